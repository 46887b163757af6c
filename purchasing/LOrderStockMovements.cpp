#include "purchasing/LOrderStockMovements.h"

#include <math.h>
#include <string.h>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockMovementRoad.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"

namespace {

constexpr double kQuantityTolerance = 0.000001;
constexpr char kNoItems[] = "There are no items in your list.";

bool Refuse(LRefusal* refusal, const char* field, i32 row, const char* message) {
  refusal->Set(message, field, row);
  return false;
}

// Only recorded orders take stock: drafts and templates are no orders yet.
bool LoadRecordedOrder(const LProfile* pProfile, const char* orderNumber, LRecord* order) {
  return orderNumber && orderNumber[0] && LRecordTable::LoadRecord(pProfile->pOrders->Path(), orderNumber, order);
}

// The order's refusals for the OK of either mode, before any row is looked
// at: no number, an unknown one, and a state the movement cannot start from
// (a received order takes no receipt, an open one has nothing to return).
// True when the order loaded and may move.
bool LoadOrderOrRefuse(const LProfile* pProfile, const char* orderNumber, bool bReturn, LRecord* order,
                       LRefusal* refusal) {
  if (!orderNumber || !orderNumber[0]) return Refuse(refusal, kOrderFieldOrder, -1, kOrderNotChosen);
  if (!LoadRecordedOrder(pProfile, orderNumber, order)) {
    return Refuse(refusal, kOrderFieldOrder, -1, kOrderNotFound);
  }
  const i32 status = GetOrderStatus(*order);
  if (bReturn ? status != kOrderOpen : status != kOrderReceived) return true;
  char message[kLTextSize];
  LFormatToBuffer(message, sizeof message, bReturn ? kOrderNothingReceived : kOrderAlreadyReceived, orderNumber);
  return Refuse(refusal, kOrderFieldOrder, -1, message);
}

// The order's location, else the first location of the business.
void OrderRowLocation(const LProfile* pProfile, const LRecord& order, char out[kLTextSize]) {
  GetOrderLocationName(order, pProfile, out);
  if (out[0]) return;
  LRecord location;
  auto walk = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
  if (location.IsBound()) location.GetString(kLocationName, "", out);
}

// The item code of the 0-based line ("" past the lines).
void LineItemCode(const LProfile* pProfile, const LRecord& order, i32 index, char out[kLTextSize]) {
  GetOrderLineItemCode(order, pProfile, index, out);
  // A line whose item could not be read shows its key. An item whose record
  // another writer holds keeps its code (read without the record's lock), so
  // that its row is refused as in use, not as another item.
  char key[kLTextSize];
  GetOrderLineString(order, index, kLineId, key);
  if (key[0] && strcmp(out, key) == 0 && LRecordTable::Exists(pProfile->pItems->Path(), key)) {
    LStrCopyN(out, ItemCodeOfKey(pProfile, key).c_str(), kLTextSize);
  }
}

// The start of both loads: out emptied, the recorded order read and the
// location its rows go to found; false when the order cannot be read.
bool BeginOrderLoad(const LProfile* pProfile, const char* orderNumber, LOrderMovementLoad* out, LRecord* order,
                    char location[kLTextSize]) {
  out->rows.clear();
  out->bPartialNotice = false;
  if (!LoadRecordedOrder(pProfile, orderNumber, order)) return false;
  OrderRowLocation(pProfile, *order, location);
  return true;
}

// The row of a line: code, description, location, unit cost, the item's own
// stock row at the location (zeros without one), the quantity ordered, and
// limit as both the most the row may move and the quantity it proposes.
void FillLineRow(const LProfile* pProfile, const LRecord& order, i32 index, const char* location, double limit,
                 LOrderMovementRow* out) {
  out->iLine = index;
  out->dLimit = limit;
  FormatQuantity(pProfile, out->szOrdered, GetOrderLineDouble(order, index, kLineQty));
  FormatQuantity(pProfile, out->row.szQuantity, limit);
  LineItemCode(pProfile, order, index, out->row.szItemCode);
  GetOrderLineString(order, index, kLineDescription, out->szDescription);
  LStrCopyN(out->row.szLocation, location, sizeof out->row.szLocation);
  FormatAmount(pProfile, GetOrderLineInt64(order, index, kLineUnitValue), GetOrderLineDigits(order, pProfile, index),
               out->row.szAmount, " ", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
  double stock = 0;
  double warning = 0;
  double ideal = 0;
  LRecord item;
  // A built item has no stock rows of its own.
  if (LoadItemByCode(pProfile, &item, out->row.szItemCode) && !RecordHasBillOfMaterials(&item)) {
    stock = GetItemLocationQuantity(pProfile, &item, location, kStockQuantity);
    warning = GetItemLocationQuantity(pProfile, &item, location, kStockWarning);
    ideal = GetItemLocationQuantity(pProfile, &item, location, kStockIdeal);
  }
  FormatQuantity(pProfile, out->szStock, stock);
  FormatQuantity(pProfile, out->szWarning, warning);
  FormatQuantity(pProfile, out->szIdeal, ideal);
}

// The keys of the recorded orders whose status passes.
template <class F>
void ListOrders(const LProfile* pProfile, LStringList* out, const F& passes) {
  out->Clear();
  LRecord order;
  auto walk = LRecordTable::Enumerate(pProfile->pOrders->Path(), &order);
  while (order.IsBound()) {
    if (passes(GetOrderStatus(order))) out->AddString(order.Key());
    walk->Next(&order);
  }
}

// The rows handed to the order's own movement, in row order; the texts stay
// the caller's.
struct OrderStockRows {
  std::vector<LOrderStockRow> rows;

  OrderStockRows(const LProfile* pProfile, const LStockMovementRow* source, i32 count) {
    rows.resize(count > 0 ? static_cast<u64>(count) : 0);
    for (i32 i = 0; i < count; ++i) {
      LOrderStockRow& row = rows[static_cast<u64>(i)];
      row.pszItemCode = source[i].szItemCode;
      row.pszLocation = source[i].szLocation;
      row.dQuantity = StoredRowQuantity(pProfile, source[i].szQuantity);
      u64 digits = 0;
      row.iUnitCost = ParseMoney(pProfile, source[i].szAmount, &digits);
      row.iCostDigits = static_cast<i32>(digits);
    }
  }
};

}  // namespace

void ListOrdersToReceive(const LProfile* pProfile, LStringList* out) {
  ListOrders(pProfile, out, [](i32 status) { return status != kOrderReceived; });
}

void ListOrdersToReturn(const LProfile* pProfile, LStringList* out) {
  ListOrders(pProfile, out, [](i32 status) { return status != kOrderOpen; });
}

bool LoadOrderForReceipt(const LProfile* pProfile, const char* orderNumber, LOrderMovementLoad* out) {
  LRecord order;
  char location[kLTextSize];
  if (!BeginOrderLoad(pProfile, orderNumber, out, &order, location)) return false;
  const i32 count = GetOrderItemCount(order);
  out->rows.resize(static_cast<u64>(count));
  for (i32 index = 0; index < count; ++index) {
    FillLineRow(pProfile, order, index, location, GetOrderLineOpenQuantity(order, index),
                &out->rows[static_cast<u64>(index)]);
  }
  out->bPartialNotice = GetOrderStatus(order) == kOrderPartial;
  return true;
}

bool LoadOrderForReturn(const LProfile* pProfile, const char* orderNumber, LOrderMovementLoad* out) {
  LRecord order;
  char location[kLTextSize];
  if (!BeginOrderLoad(pProfile, orderNumber, out, &order, location)) return false;
  const bool bReceived = GetOrderStatus(order) == kOrderReceived;
  const i32 count = GetOrderItemCount(order);
  for (i32 index = 0; index < count; ++index) {
    const double ordered = GetOrderLineDouble(order, index, kLineQty);
    // An order received as a whole counts every line as received in full.
    const double received = GetOrderLineReceivedQuantity(order, index);
    if (!bReceived && fabs(received - ordered) >= 0.000000000001) out->bPartialNotice = true;
    if (!bReceived && !(received > 0)) continue;
    LOrderMovementRow row;
    FillLineRow(pProfile, order, index, location, received, &row);
    out->rows.push_back(row);
  }
  return true;
}

bool CheckOrderReceiveRow(const LProfile* pProfile, const LStockMovementRow& row, i32 index,
                          const double* openQuantities, i32 lineCount, char message[kLTextSize]) {
  message[0] = 0;
  // A row added after the order's lines belongs to no line.
  if (index < 0 || index >= lineCount) return false;
  if (!CheckReceiveRow(pProfile, row, message)) return false;
  if (StoredRowQuantity(pProfile, row.szQuantity) > openQuantities[index] + kQuantityTolerance) {
    LStrCopyN(message, kOrderReceiptTooLarge, kLTextSize);
    return false;
  }
  return true;
}

bool ReceiveStockAgainstOrder(const LProfile* pProfile, const char* orderNumber, const LStockMovementRow* rows,
                              i32 count, const char* date, const char* note, bool* pbReceived, LRefusal* refusal) {
  if (pbReceived) *pbReceived = false;
  LRecord order;
  if (!LoadOrderOrRefuse(pProfile, orderNumber, /*bReturn=*/false, &order, refusal)) return false;
  if (count <= 0) return Refuse(refusal, kOrderMovementFieldRows, -1, kNoItems);
  const i32 lineCount = GetOrderItemCount(order);
  std::vector<double> open(static_cast<u64>(lineCount));
  for (i32 index = 0; index < lineCount; ++index)
    open[static_cast<u64>(index)] = GetOrderLineOpenQuantity(order, index);
  char message[kLTextSize];
  for (i32 i = 0; i < count; ++i) {
    char code[kLTextSize] = {};
    if (i < lineCount) LineItemCode(pProfile, order, i, code);
    // Row i is line i: another item there would be booked on no line.
    if (i < lineCount && strcmp(code, rows[i].szItemCode) != 0) {
      return Refuse(refusal, kOrderMovementFieldRows, i, kOrderItemCodeChanged);
    }
    if (!CheckOrderReceiveRow(pProfile, rows[i], i, open.data(), lineCount, message)) {
      return Refuse(refusal, kOrderMovementFieldRows, i, message);
    }
  }
  char cutNote[kLTextSize];
  LStrCopyN(cutNote, note ? note : "", sizeof cutNote);
  const OrderStockRows stockRows(pProfile, rows, count);
  if (!MoveStockAgainstOrder(pProfile, orderNumber, stockRows.rows.data(), count, /*bReturn=*/false, date, cutNote,
                             /*bMarkReceived=*/false, refusal)) {
    return false;
  }
  if (pbReceived && LoadRecordedOrder(pProfile, orderNumber, &order)) {
    *pbReceived = GetOrderStatus(order) == kOrderReceived;
  }
  return true;
}

bool MarkOrderReceived(const LProfile* pProfile, const char* orderNumber) {
  return orderNumber && orderNumber[0] &&
         LRecordTable::Update(pProfile->pOrders->Path(), orderNumber, /*bCreate=*/false, [](LRecord* order) {
           order->SetString(kOrderStockReceived, "1");
           order->RemoveField(kOrderStockPartial);
           return true;
         });
}

bool ReturnStockAgainstOrder(const LProfile* pProfile, const char* orderNumber, const LStockMovementRow* rows,
                             i32 count, const char* date, const char* note, LRefusal* refusal) {
  LRecord order;
  if (!LoadOrderOrRefuse(pProfile, orderNumber, /*bReturn=*/true, &order, refusal)) return false;
  if (count <= 0) return Refuse(refusal, kOrderMovementFieldRows, -1, kNoItems);
  char message[kLTextSize];
  for (i32 i = 0; i < count; ++i) {
    if (!CheckReturnRow(pProfile, rows[i], message)) return Refuse(refusal, kOrderMovementFieldRows, i, message);
  }
  char cutNote[kLTextSize];
  LStrCopyN(cutNote, note ? note : "", sizeof cutNote);
  const OrderStockRows stockRows(pProfile, rows, count);
  return MoveStockAgainstOrder(pProfile, orderNumber, stockRows.rows.data(), count, /*bReturn=*/true, date, cutNote,
                               /*bMarkReceived=*/false, refusal);
}
