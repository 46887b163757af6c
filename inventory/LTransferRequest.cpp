/*
 * Checks a transfer request and writes it as a single record. RequestTransfer first settles the
 * fields shared by the whole request, stopping at the first that fails, then weighs each item with
 * CheckTransferStock and adds the ones that pass as lines of a record held in memory. That record
 * is saved once, after the last item, so other readers do not see it half filled. The remaining
 * functions word the confirmation and keep the user's choice of whether to see it.
 */
#include "inventory/LTransferRequest.h"

#include <time.h>

#include <cstring>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LNumberText.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LSimpleLists.h"
#include "inventory/LTransferRecord.h"
#include "inventory/LTransfers.h"

namespace {

// The quantity of the first line of the transfer that names itemCode; 0 for none.
double LineQuantityOf(const LRecord* transfer, const char* itemCode) {
  const LTransferView view(*transfer);
  char code[kLTextSize];
  const i32 count = view.LineCount();
  for (i32 line = 1; line <= count; ++line) {
    view.LineCode(line, code);
    if (std::strcmp(code, itemCode) != 0) continue;
    return view.LineQuantity(line);
  }
  return 0;
}

// Returns false so that a check on the whole request can return it directly. The item loop ignores
// the value and goes on, so a later refusal overwrites the message of an earlier one.
bool Refuse(LTransferRequestResult* result, LTransferRequestPlace place, const char* message) {
  LStrCopyN(result->szMessage, message, sizeof result->szMessage);
  result->place = place;
  return false;
}

// The key and stored name of the location named (ignoring case) name; false
// when there is none.
bool FindLocation(const LProfile* pProfile, const char* name, char key[kLTextSize], char storedName[kLTextSize]) {
  LRecord location;
  // The caller gets the spelling as stored, which matters because origin names are later compared
  // exactly: "main" typed for a location stored as "Main" comes back as "Main".
  if (!name || !*name || !FindLocationByName(pProfile->TablePath(kTableLocations), &location, name)) return false;
  LStrCopyN(key, location.Key(), kLTextSize);
  location.GetString(kLocationName, "", storedName);
  return true;
}

void Trimmed(const char* text, char out[kLTextSize]) {
  LStrCopyN(out, text ? text : "", kLTextSize);
  LTrimSpaces(out);
}

}  // namespace

LTransferStock CheckTransferStock(const LProfile* pProfile, const LRecord* item, const char* originName,
                                  double requested) {
  // Stock alone is tested first, so a plain shortage is answered without walking the transfers
  // table. Wanting exactly what is there is allowed: 4 in stock less 4 requested is 0, which is
  // not below zero.
  double available = GetItemLocationQuantity(pProfile, item, originName, kStockQuantity);
  if (available - requested < 0) return LTransferStock::kNotEnough;
  char code[kLTextSize];
  // The item's stored code is used because LineQuantityOf matches exactly, and RequestTransfer
  // writes this same field into the lines.
  item->GetString(kItemName, "", code);
  char status[kLTextSize];
  char origin[kLTextSize];
  LRecord transfer;
  auto pEnum = LRecordTable::Enumerate(pProfile->pTransfers->Path(), &transfer);
  while (transfer.IsBound()) {
    LTransferView(transfer).Status(status);
    // Only requested transfers still have a claim on the origin's stock. One in transit had its
    // quantity taken out when it was sent, so counting it here would subtract it twice.
    if (std::strcmp(status, kTransferRequested) == 0) {
      GetTransferOriginName(&transfer, pProfile, origin);
      if (std::strcmp(origin, originName) == 0) available -= LineQuantityOf(&transfer, code);
    }
    pEnum->Next(&transfer);
  }
  // With 10 in stock, 4 requested and 7 already promised, the first test passes (10 - 4 = 6) but 3
  // remain here, and 3 - 4 is below zero: pending.
  return available - requested < 0 ? LTransferStock::kPending : LTransferStock::kAvailable;
}

// The result must come in freshly constructed: iAccepted is counted up from its starting value and
// decides when the record is created, and acceptedCodes is appended to, neither being reset here.
bool RequestTransfer(const LProfile* pProfile, const LTransferRequest& request, LTransferRequestResult* result) {
  char originKey[kLTextSize];
  char destinationKey[kLTextSize];
  char origin[kLTextSize];
  char destination[kLTextSize];
  // Names that are no location, or a destination that is the origin, could
  // not have been chosen in the lists: they count as nothing chosen. Stock is
  // looked up under the names as stored.
  if (!FindLocation(pProfile, request.pszOrigin, originKey, origin))
    return Refuse(result, LTransferRequestPlace::kOrigin, "Please enter the source location for the item to transfer.");
  if (request.iItemCount <= 0)
    return Refuse(result, LTransferRequestPlace::kItems, "Please select one or more items to transfer.");
  if (!FindLocation(pProfile, request.pszDestination, destinationKey, destination) ||
      std::strcmp(destination, origin) == 0)
    return Refuse(result, LTransferRequestPlace::kDestination,
                  "Please enter the destination location for the item to transfer.");
  char typed[kLTextSize];
  Trimmed(request.pszQuantity, typed);
  // Read as every typed quantity is, rounded there to the decimals the stock
  // rows keep: what the origin gives up is what arrives.
  double requested = 0;
  const LQuantityReading reading = ReadQuantityAsStored(pProfile, typed, &requested);
  if (reading == LQuantityReading::kNotANumber || reading == LQuantityReading::kTooLarge)
    return Refuse(result, LTransferRequestPlace::kQuantity, "The input value is not valid.");
  if (!typed[0]) return Refuse(result, LTransferRequestPlace::kQuantity, "Please enter a quantity to transfer.");
  char requester[kLTextSize];
  Trimmed(request.pszRequestedBy, requester);
  if (!requester[0])
    return Refuse(result, LTransferRequestPlace::kRequestedBy, "Please enter your name in the Requested By field.");
  // A quantity that reads as zero ("0.0", "00") or rounds to it asks for nothing either.
  if (reading == LQuantityReading::kRoundsToZero || !(requested > 0))
    return Refuse(result, LTransferRequestPlace::kQuantity, "Must be a positive number.");

  LRecord transfer;
  // Bound to the record before it has a key; the lines set through it go into the record that
  // NewTransferRecord prepares at the first accepted item.
  LTransferRecord written(transfer);
  char code[kLTextSize];
  for (i32 i = 0; i < request.iItemCount; ++i) {
    const char* itemCode = request.ppszItemCodes[i] ? request.ppszItemCodes[i] : "";
    LRecord item;
    const bool bLoaded = LoadItemByCode(pProfile, &item, itemCode);
    // A code that loads no item is treated like an item without stock and gets the same message.
    const LTransferStock stock =
        bLoaded ? CheckTransferStock(pProfile, &item, origin, requested) : LTransferStock::kNotEnough;
    if (stock == LTransferStock::kNotEnough) {
      Refuse(result, LTransferRequestPlace::kQuantity, "Not enough items.");
      continue;
    }
    if (stock == LTransferStock::kPending) {
      LFormatToBuffer(result->szMessage, sizeof result->szMessage, "Pending transfers prevent the transfer of %s.",
                      itemCode);
      result->place = LTransferRequestPlace::kQuantity;
      continue;
    }
    // The number is claimed only when the first item passes, so a request whose items are all
    // refused uses up none. A failed claim therefore comes while nothing is accepted, and leaving
    // the loop ends in the false return below.
    if (result->iAccepted == 0 && !NewTransferRecord(pProfile, &transfer)) {
      Refuse(result, LTransferRequestPlace::kQuantity, "The transfer could not be saved.");
      break;
    }
    const i32 line = ++result->iAccepted;
    item.GetString(kItemName, "", code);
    written.SetLine(line, code, requested);
    result->acceptedCodes.Append(code);
    result->acceptedCodes.Append("\n");
  }

  if (result->iAccepted > 0) {
    char today[kLTextSize];
    LFormatDateIso(static_cast<i64>(time(nullptr)), today);
    // Set after the loop, when the final number of lines is known.
    written.SetLineCount(result->iAccepted);
    written.SetRequestDate(today);
    written.SetRequestBy(requester);
    // From the save on, this state makes the transfer count as pending in later calls of
    // CheckTransferStock.
    written.SetStatus(kTransferRequested);
    written.SetOriginKey(originKey);
    written.SetDestinationKey(destinationKey);
    LStrCopyN(result->szTransferNumber, transfer.Key(), sizeof result->szTransferNumber);
    if (!transfer.Save()) {
      Refuse(result, LTransferRequestPlace::kQuantity, "The transfer could not be saved.");
      return true;
    }
  }
  if (result->iAccepted == 0) return false;
  // The requester joins the salespeople only with a request that was written:
  // a refused one leaves the business as it was.
  char heading[kLTextSize];
  char message[kLTextSize];
  (void)AddSimpleListEntry(pProfile, kSalesPersonList, requester, heading, message);
  return true;
}

void FormatTransferConfirmation(const char* quantity, const char* originName, const char* destinationName,
                                const char* acceptedCodes, LStringLong* out) {
  char typed[kLTextSize];
  Trimmed(quantity, typed);
  out->Format("A request to transfer %s of each of the following items from %s to %s has been submitted: \n\n", typed,
              originName, destinationName);
  // The codes bring their own line ends from RequestTransfer, so none are added here.
  out->Append(acceptedCodes);
}

bool ShowsTransferConfirmation(const LProfile* pProfile) {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  return options.GetBool(kOptionsShowTransferConfirmation, true);
}

bool SetTransferConfirmationShown(const LProfile* pProfile, bool bShown) {
  // Creating the record when it is missing lets the choice be kept even in a business that has no
  // Options record yet.
  return LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscOptions, /*bCreate=*/true, [&](LRecord* pOptions) {
    pOptions->SetString(kOptionsShowTransferConfirmation, bShown ? "1" : "0");
    return true;
  });
}
