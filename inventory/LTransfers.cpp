#include "inventory/LTransfers.h"

#include <strings.h>
#include <time.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRecordNumbering.h"
#include "inventory/LStockChange.h"
#include "inventory/LStockJournal.h"
#include "inventory/LTransferRecord.h"

namespace {

// One change of state: the state it starts from, the state it ends in, the
// fields naming who and when, and the way stock moves.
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
                                kTransferSentBy,
                                kTransferDepartureDate,
                                -1,
                                "Transfer %s was not sent: its status is \"%s\", and only a requested transfer "
                                "can be sent."};
constexpr TransferStep kReceive = {kTransferInTransit,
                                   kTransferReceived,
                                   kTransferReceivedBy,
                                   kTransferReceiveDate,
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

struct TransferLine {
  char szCode[kLTextSize] = {};
  double dQuantity = 0;
};

// The lines of the record; ItemCount is read again after each line.
std::vector<TransferLine> ReadLines(const LRecord& transfer) {
  std::vector<TransferLine> lines;
  const LTransferView view(transfer);
  for (i32 line = 1; line <= view.LineCount(); ++line) {
    TransferLine entry;
    view.LineCode(line, entry.szCode);
    entry.dQuantity = view.LineQuantity(line);
    lines.push_back(entry);
  }
  return lines;
}

// Moves every line's quantity at the location, each under its item's lock,
// as changes of the operation. A line that cannot move refuses the whole
// step (false, message set; the caller then undoes the operation): its item
// named as in use when another writer holds its record or a part's past the
// lock wait, as gone when no item has its code any more, as short when,
// leaving the origin, the stock as stored does not cover it.
bool MoveLineStock(const LProfile* pProfile, LStockOperation* pOperation, const std::vector<TransferLine>& lines,
                   const char* locationName, int direction, const char* number, char message[kLTextSize],
                   bool* pShort) {
  for (const TransferLine& line : lines) {
    // The line as the stock row holds it: a request written before
    // quantities were rounded may ask for finer ones, or for less than a row
    // can hold (nothing moves for it).
    double delta = 0;
    (void)FitStoredQuantity(pProfile, direction * line.dQuantity, &delta);
    if (delta == 0) continue;
    char gone[kLTextSize];
    LFormatToBuffer(gone, sizeof gone, kTransferItemGone, line.szCode);
    LRecord item;
    if (!LoadItemToChange(pProfile, &item, line.szCode, gone, message)) return false;
    if (pOperation->ChangeStock(&item, locationName, /*allowNegative=*/direction > 0, delta)) continue;
    if (FormatHeldItemInUse(pProfile, item.Key(), message)) return false;
    if (direction < 0) {
      *pShort = true;
      LFormatToBuffer(message, kLTextSize, kTransferNotEnoughStock, line.szCode, number);
    } else {
      LFormatToBuffer(message, kLTextSize, "Transfer %s could not be saved.", number);
    }
    return false;
  }
  return true;
}

// The operation of a step that moves stock is done once the transfer is in
// the step's new state or one that can only follow it.
LStockCommitRecord CommitOf(const char* table, const char* number, const TransferStep& step) {
  LStockCommitRecord commit;
  commit.table = table;
  commit.key = number;
  commit.field = kTransferStatus;
  commit.doneStates.emplace_back(step.pszTo);
  if (std::strcmp(step.pszTo, kTransferInTransit) == 0) commit.doneStates.emplace_back(kTransferReceived);
  return commit;
}

bool RefuseMissing(const char* number, LRefusal* refusal) {
  char message[kLTextSize];
  LFormatToBuffer(message, sizeof message, "Transfer %s no longer exists.", number);
  refusal->Set(message);
  return false;
}

bool ApplyStep(const LProfile* pProfile, const char* number, const TransferStep& step, const char* byName,
               LRefusal* refusal) {
  *refusal = LRefusal();
  if (number == nullptr) number = "";
  if (step.pszByField != nullptr && (byName == nullptr || byName[0] == 0)) {
    refusal->Set(kTransferNoSalesperson, kTransferFieldSalesperson);
    return false;
  }
  const char* table = pProfile->pTransfers->Path();
  if (!number[0] || !LRecordTable::Exists(table, number)) return RefuseMissing(number, refusal);
  char today[kLTextSize];
  LFormatDateIso(static_cast<i64>(time(nullptr)), today);
  char status[kLTextSize] = {};
  bool bWrongState = false;
  char lineRefusal[kLTextSize] = {};
  bool bLineRefused = false;
  bool bShort = false;
  // The stock a step moves and the transfer's new state are one operation:
  // a process that dies between them leaves an intent that the next open of
  // the business finishes from the state the record reached.
  LStockOperation operation(pProfile);
  if (step.iStockDirection == 0) {
    // A step without stock still waits for an interrupted one to be finished.
    (void)RecoverStockJournal(pProfile);
  } else if (!operation.BeginWithRecord(CommitOf(table, number, step))) {
    char failure[kLTextSize];
    LFormatToBuffer(failure, sizeof failure, "Transfer %s could not be saved.", number);
    refusal->Set(failure);
    return false;
  }
  const bool bWritten = LRecordTable::Update(table, number, /*bCreate=*/false, [&](LRecord* pRecord) {
    pRecord->GetString(kTransferStatus, "", status);
    if (std::strcmp(status, step.pszFrom) != 0) {
      bWrongState = true;
      return false;
    }
    if (step.iStockDirection != 0) {
      char location[kLTextSize];
      LocationNameOf(pRecord, pProfile, step.iStockDirection < 0 ? kTransferOrigin : kTransferDestination, location);
      if (!MoveLineStock(pProfile, &operation, ReadLines(*pRecord), location, step.iStockDirection, number, lineRefusal,
                         &bShort)) {
        bLineRefused = true;
        return false;
      }
    }
    pRecord->SetString(kTransferStatus, step.pszTo);
    if (step.pszByField) pRecord->SetString(step.pszByField, byName);
    if (step.pszDateField) pRecord->SetString(step.pszDateField, today);
    return true;
  });
  // Written: the changes stay. Refused or not written: the record did not
  // reach its new state, so every change is put back.
  if (bWritten && step.iStockDirection != 0) {
    (void)operation.Finish();
  } else {
    operation.Undo();
  }
  char message[kLTextSize];
  if (bWrongState) {
    LFormatToBuffer(message, sizeof message, step.pszRefusal, number, status);
    refusal->Set(message);
    return false;
  }
  if (bLineRefused) {
    refusal->Set(lineRefusal, bShort ? kTransferFieldQuantity : "");
    return false;
  }
  if (!bWritten) {
    LFormatToBuffer(message, sizeof message, "Transfer %s could not be saved.", number);
    refusal->Set(message);
    return false;
  }
  return true;
}

}  // namespace

bool NewTransferRecord(const LProfile* pProfile, LRecord* out) {
  out->Release();
  const LRecordNumbering numbering = {kMiscTransfer, kTransferNextNumber, kDefaultTransferNumber,
                                      pProfile->pTransfers->Path(), ""};
  char key[kLTextSize];
  if (!ClaimNextRecordKey(pProfile, numbering, key, nullptr)) return false;
  out->BindKey(pProfile->pTransfers->Path(), key);
  LTransferRecord(*out).SetReceiveDate("");
  return true;
}

bool LoadTransfer(const LProfile* pProfile, LRecord* out, const char* transferNumber) {
  if (!transferNumber || !*transferNumber) return false;
  if (!LRecordTable::Exists(pProfile->pTransfers->Path(), transferNumber)) return false;
  out->Release();
  return out->Open(pProfile->pTransfers->Path(), transferNumber);
}

void GetTransferOriginName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]) {
  LocationNameOf(transfer, pProfile, kTransferOrigin, out);
}

void GetTransferDestinationName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]) {
  LocationNameOf(transfer, pProfile, kTransferDestination, out);
}

namespace {

// True when some transfer record passes test.
template <class F>
bool AnyTransfer(const LProfile* pProfile, const F& test) {
  LRecord transfer;
  auto walk = LRecordTable::Enumerate(pProfile->pTransfers->Path(), &transfer);
  bool bFound = false;
  while (transfer.IsBound() && !bFound) {
    bFound = test(transfer);
    if (!bFound) walk->Next(&transfer);
  }
  return bFound;
}

}  // namespace

bool TransfersNameItem(const LProfile* pProfile, const char* itemCode) {
  if (!itemCode || !itemCode[0]) return false;
  return AnyTransfer(pProfile, [itemCode](const LRecord& transfer) {
    for (const TransferLine& line : ReadLines(transfer)) {
      if (strcasecmp(line.szCode, itemCode) == 0) return true;
    }
    return false;
  });
}

bool TransfersUseLocation(const LProfile* pProfile, const char* locationKey) {
  if (!locationKey || !locationKey[0]) return false;
  return AnyTransfer(pProfile, [locationKey](const LRecord& transfer) {
    char key[kLTextSize];
    for (const char* field : {kTransferOrigin, kTransferDestination}) {
      transfer.GetString(field, "", key);
      if (std::strcmp(key, locationKey) == 0) return true;
    }
    return false;
  });
}

bool SendTransfer(const LProfile* pProfile, const char* transferNumber, const char* sentBy, LRefusal* refusal) {
  return ApplyStep(pProfile, transferNumber, kSend, sentBy, refusal);
}

bool ReceiveTransfer(const LProfile* pProfile, const char* transferNumber, const char* receivedBy, LRefusal* refusal) {
  return ApplyStep(pProfile, transferNumber, kReceive, receivedBy, refusal);
}

bool CancelTransfer(const LProfile* pProfile, const char* transferNumber, LRefusal* refusal) {
  return ApplyStep(pProfile, transferNumber, kCancel, nullptr, refusal);
}

bool AnnotateTransfer(const LProfile* pProfile, const char* transferNumber, const char* notes, LRefusal* refusal) {
  *refusal = LRefusal();
  if (transferNumber == nullptr) transferNumber = "";
  const char* table = pProfile->pTransfers->Path();
  if (!transferNumber[0] || !LRecordTable::Exists(table, transferNumber)) return RefuseMissing(transferNumber, refusal);
  std::string text = notes ? notes : "";
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  u64 first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  text.erase(0, first);
  if (LRecordTable::Update(table, transferNumber, /*bCreate=*/false, [&](LRecord* pRecord) {
        LTransferRecord(*pRecord).SetNotes(text.c_str());
        return true;
      })) {
    return true;
  }
  char message[kLTextSize];
  LFormatToBuffer(message, sizeof message, "Transfer %s could not be saved.", transferNumber);
  refusal->Set(message);
  return false;
}

bool CanSendTransfer(const LProfile* pProfile, const LRecord& transfer) {
  char status[kLTextSize];
  transfer.GetString(kTransferStatus, "", status);
  if (std::strcmp(status, kTransferRequested) != 0) return false;
  char origin[kLTextSize];
  LocationNameOf(&transfer, pProfile, kTransferOrigin, origin);
  for (const TransferLine& line : ReadLines(transfer)) {
    LRecord item;
    if (!LoadItemByCode(pProfile, &item, line.szCode)) return false;
    if (GetItemLocationQuantity(pProfile, &item, origin, kStockQuantity) < line.dQuantity) return false;
  }
  return true;
}
