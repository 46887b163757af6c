#include "inventory/LTransfers.h"

#include <time.h>

#include <cstring>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LRecordNumbering.h"
#include "inventory/LStockChange.h"

namespace {

constexpr char kFieldStatus[] = "Status";

// One change of state: the state it starts from, the state it ends in, the
// fields naming who and when, and the way stock moves afterwards.
struct TransferStep {
  const char* pszFrom;
  const char* pszTo;
  const char* pszByField;    // null: no name written
  const char* pszDateField;  // null: no date written
  int iStockDirection;       // -1 out of the origin, +1 into the destination, 0 none
  const char* pszRefusal;    // "%s" transfer number, "%s" its status
};

constexpr TransferStep kSend = {kTransferRequested,
                                kTransferInTransit,
                                "SentBy",
                                "DepartureDate",
                                -1,
                                "Transfer %s was not sent: its status is \"%s\", and only a requested transfer "
                                "can be sent."};
constexpr TransferStep kReceive = {kTransferInTransit,
                                   kTransferReceived,
                                   "ReceivedBy",
                                   "ReceiveDate",
                                   +1,
                                   "Transfer %s was not received: its status is \"%s\", and only a transfer in "
                                   "transit can be received."};
constexpr TransferStep kCancel = {kTransferRequested,
                                  kTransferCancelled,
                                  nullptr,
                                  nullptr,
                                  0,
                                  "Transfer %s was not cancelled: its status is \"%s\", and only a transfer not yet "
                                  "sent can be cancelled."};

void LocationNameOf(const LRecord* transfer, const LProfile* pProfile, const char* field, char out[kLTextSize]) {
  char key[kLTextSize];
  transfer->GetString(field, "", key);
  GetLocationName(pProfile, key, out);
}

// Moves every line's quantity at the named location; ItemCount is read again
// after each line.
void MoveLineStock(const LProfile* pProfile, const LRecord* transfer, const char* locationName, int direction) {
  char field[kLTextSize];
  char code[kLTextSize];
  for (i32 line = 1; line <= transfer->GetInt("ItemCount", 0); ++line) {
    LFormatToBuffer(field, sizeof field, "Item%dID", line);
    transfer->GetString(field, "", code);
    LFormatToBuffer(field, sizeof field, "Item%dQty", line);
    const double quantity = transfer->GetDoubleOr(field, 0);
    LRecord item;
    if (!LoadItemByCode(pProfile, &item, code)) continue;
    (void)ChangeItemStock(pProfile, &item, locationName, /*allowNegative=*/true, direction * quantity);
  }
}

LTransferChange ApplyStep(const LProfile* pProfile, LRecord* transfer, const TransferStep& step, const char* byName,
                          char message[kLTextSize]) {
  message[0] = 0;
  const char* table = pProfile->pTransfers->Path();
  char number[kLTextSize];
  LFormatToBuffer(number, sizeof number, "%s", transfer->Key());
  if (transfer->IsDirty()) (void)transfer->Save();
  if (!number[0] || !LRecordTable::Exists(table, number)) {
    LFormatToBuffer(message, kLTextSize, "Transfer %s no longer exists.", number);
    return LTransferChange::kRefused;
  }
  char today[kLTextSize];
  LFormatDateIso(static_cast<i64>(time(nullptr)), today);
  char status[kLTextSize] = {};
  bool bWrongState = false;
  const bool bWritten = LRecordTable::Update(table, number, /*bCreate=*/false, [&](LRecord* pRecord) {
    pRecord->GetString(kFieldStatus, "", status);
    if (std::strcmp(status, step.pszFrom) != 0) {
      bWrongState = true;
      return false;
    }
    pRecord->SetString(kFieldStatus, step.pszTo);
    if (step.pszByField) pRecord->SetString(step.pszByField, byName ? byName : "");
    if (step.pszDateField) pRecord->SetString(step.pszDateField, today);
    return true;
  });
  if (bWrongState) {
    LFormatToBuffer(message, kLTextSize, step.pszRefusal, number, status);
    return LTransferChange::kRefused;
  }
  if (!bWritten) {
    LFormatToBuffer(message, kLTextSize, "Transfer %s could not be saved.", number);
    return LTransferChange::kFailed;
  }
  (void)LRecordTable::LoadRecord(table, number, transfer);
  if (step.iStockDirection == 0) return LTransferChange::kDone;
  char location[kLTextSize];
  LocationNameOf(transfer, pProfile, step.iStockDirection < 0 ? "Origin" : "Destination", location);
  MoveLineStock(pProfile, transfer, location, step.iStockDirection);
  return LTransferChange::kDone;
}

}  // namespace

bool NewTransferRecord(const LProfile* pProfile, LRecord* out) {
  out->Release();
  const LRecordNumbering numbering = {kMiscTransfer, kTransferNextNumber, kDefaultTransferNumber,
                                      pProfile->pTransfers->Path(), ""};
  char key[kLTextSize];
  if (!ClaimNextRecordKey(pProfile, numbering, key, nullptr)) return false;
  out->BindKey(pProfile->pTransfers->Path(), key);
  out->SetString("ReceiveDate", "");
  return true;
}

bool LoadTransfer(const LProfile* pProfile, LRecord* out, const char* transferNumber) {
  if (!transferNumber || !*transferNumber) return false;
  if (!LRecordTable::Exists(pProfile->pTransfers->Path(), transferNumber)) return false;
  out->Release();
  return out->Open(pProfile->pTransfers->Path(), transferNumber);
}

void GetTransferOriginName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]) {
  LocationNameOf(transfer, pProfile, "Origin", out);
}

void GetTransferDestinationName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]) {
  LocationNameOf(transfer, pProfile, "Destination", out);
}

LTransferChange SendTransfer(const LProfile* pProfile, LRecord* transfer, const char* sentBy,
                             char message[kLTextSize]) {
  return ApplyStep(pProfile, transfer, kSend, sentBy, message);
}

LTransferChange ReceiveTransfer(const LProfile* pProfile, LRecord* transfer, const char* receivedBy,
                                char message[kLTextSize]) {
  return ApplyStep(pProfile, transfer, kReceive, receivedBy, message);
}

LTransferChange CancelTransfer(const LProfile* pProfile, LRecord* transfer, char message[kLTextSize]) {
  return ApplyStep(pProfile, transfer, kCancel, nullptr, message);
}
