#include "purchasing/LOrderReceipts.h"

#include <math.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockMovementRoad.h"
#include "purchasing/POrderRecord.h"

namespace {

constexpr double kQuantityTolerance = 0.000001;

// Tells which order lines are of one item code. Codes are unique ignoring
// case, so at most one item has exactly the code: the lines of the code are
// the lines naming that item's key, found once rather than per line.
class LineMatcher {
 public:
  LineMatcher(const LProfile* pProfile, const char* itemCode)
      : pProfile_(pProfile), pszCode_(itemCode ? itemCode : "") {
    LRecord item;
    std::string key;
    if (pszCode_[0] && LoadItemByCode(pProfile, &item, pszCode_)) {
      key = item.Key();
    } else if (pszCode_[0]) {
      // An item whose record another writer holds is still the item of its
      // code: the catalogue reads records without their lock.
      (void)LItemCatalogue::For(pProfile->pItems->Path()).KeyOfCode(pszCode_, &key);
    }
    // Lines whose item is gone have the empty code: those are compared one by one.
    bByKey_ = !key.empty();
    bNoItem_ = pszCode_[0] && !bByKey_;
    if (bByKey_) LStrCopyN(szKey_, key.c_str(), sizeof szKey_);
  }

  bool Matches(const LRecord& order, i32 index) const {
    if (bNoItem_) return false;
    char key[kLTextSize];
    GetOrderLineString(order, index, kLineId, key);
    if (bByKey_) return strcmp(key, szKey_) == 0;
    char code[kLTextSize] = {};
    LRecord item;
    if (key[0] && item.Open(pProfile_->pItems->Path(), key)) LItemView(item).Code(code);
    return strcmp(code, pszCode_) == 0;
  }

 private:
  const LProfile* pProfile_;
  const char* pszCode_;
  bool bByKey_ = false;
  bool bNoItem_ = false;
  char szKey_[kLTextSize] = {};
};

void SetStatusFromLines(LRecord* order) {
  const i32 count = GetOrderItemCount(*order);
  bool bAll = true;
  bool bSome = false;
  for (i32 index = 0; index < count; ++index) {
    const double received = GetOrderLineDouble(*order, index, kLineQtyRecd);
    if (received < GetOrderLineDouble(*order, index, kLineQty)) bAll = false;
    if (received > 0) bSome = true;
  }
  if (bAll) {
    order->SetString(kOrderStockReceived, "1");
    order->RemoveField(kOrderStockPartial);
    return;
  }
  order->SetString(kOrderStockReceived, "0");
  if (bSome) {
    order->SetString(kOrderStockPartial, "1");
  } else {
    order->RemoveField(kOrderStockPartial);
  }
}

// Every line's received quantity set to its ordered quantity, or to 0.
void SetAllReceived(LRecord* order, bool bFull) {
  const i32 count = GetOrderItemCount(*order);
  for (i32 index = 0; index < count; ++index) {
    SetOrderLineDouble(order, index, kLineQtyRecd, bFull ? GetOrderLineDouble(*order, index, kLineQty) : 0);
  }
}

// Sets the refusal (when there is one to set) to text with the order key, at field.
void SetRefusal(LRefusal* refusal, const char* text, const char* orderKey, const char* field = kOrderFieldOrder) {
  if (refusal == nullptr) return;
  char message[kLTextSize];
  LFormatToBuffer(message, sizeof message, text, orderKey);
  refusal->Set(message, field);
}

}  // namespace

void ApplyOrderReceipt(LRecord* order, const LProfile* pProfile, const char* itemCode, double quantity) {
  if (quantity == 0 || !isfinite(quantity)) return;
  const bool bReturn = quantity < 0;
  if (!bReturn && GetOrderStatus(*order) == kOrderReceived) return;
  if (bReturn && GetOrderStatus(*order) == kOrderReceived) {
    // An order received as a whole holds no received quantities yet.
    order->SetString(kOrderStockReceived, "0");
    order->SetString(kOrderStockPartial, "1");
    SetAllReceived(order, /*bFull=*/true);
  }
  if (!bReturn && GetOrderStatus(*order) == kOrderOpen) {
    // Quantities left by earlier returns do not count for an open order.
    order->SetString(kOrderStockReceived, "0");
    order->SetString(kOrderStockPartial, "1");
    SetAllReceived(order, /*bFull=*/false);
  }
  double remaining = quantity;
  const LineMatcher matcher(pProfile, itemCode);
  const i32 count = GetOrderItemCount(*order);
  for (i32 index = 0; index < count && fabs(remaining) >= kQuantityTolerance; ++index) {
    if (!matcher.Matches(*order, index)) continue;
    const double ordered = GetOrderLineDouble(*order, index, kLineQty);
    const double received = GetOrderLineDouble(*order, index, kLineQtyRecd);
    double step = bReturn ? fmax(remaining, -received) : fmin(remaining, ordered - received);
    if (fabs(step) < kQuantityTolerance) continue;
    // A line never goes beyond what was ordered or below nothing received.
    if ((!bReturn && step < 0) || (bReturn && step > 0)) continue;
    double now = received + step;
    if (fabs(now - ordered) < kQuantityTolerance) now = ordered;
    if (fabs(now) < kQuantityTolerance) now = 0;
    SetOrderLineDouble(order, index, kLineQtyRecd, now);
    remaining -= step;
  }
  SetStatusFromLines(order);
}

double GetOrderLineOpenQuantity(const LRecord& order, i32 index) {
  switch (GetOrderStatus(order)) {
    case kOrderOpen:
      return GetOrderLineDouble(order, index, kLineQty);
    case kOrderPartial:
      return GetOrderLineDouble(order, index, kLineQty) - GetOrderLineDouble(order, index, kLineQtyRecd);
    default:
      return 0;
  }
}

double GetOrderLineReceivedQuantity(const LRecord& order, i32 index) {
  switch (GetOrderStatus(order)) {
    case kOrderReceived:
      return GetOrderLineDouble(order, index, kLineQty);
    case kOrderPartial:
      return GetOrderLineDouble(order, index, kLineQtyRecd);
    default:
      return 0;
  }
}

double GetOrderItemOpenQuantity(const LRecord& order, const LProfile* pProfile, const char* itemCode) {
  double sum = 0;
  const LineMatcher matcher(pProfile, itemCode);
  const i32 count = GetOrderItemCount(order);
  for (i32 index = 0; index < count; ++index) {
    if (matcher.Matches(order, index)) sum += GetOrderLineOpenQuantity(order, index);
  }
  return sum;
}

double GetOrderItemReceivedQuantity(const LRecord& order, const LProfile* pProfile, const char* itemCode) {
  double sum = 0;
  const LineMatcher matcher(pProfile, itemCode);
  const i32 count = GetOrderItemCount(order);
  for (i32 index = 0; index < count; ++index) {
    if (matcher.Matches(order, index)) sum += GetOrderLineReceivedQuantity(order, index);
  }
  return sum;
}

namespace {

// Calls visit(order, index, location name) for every line of the recorded
// orders (not drafts or templates) that are not received, in table order. A
// location's name is read once per walk, not once per order.
template <class F>
void ForEachLineOnOrder(const LProfile* pProfile, const F& visit) {
  std::unordered_map<std::string, std::string> locationNames;
  LRecord order;
  auto walk = LRecordTable::Enumerate(pProfile->pOrders->Path(), &order);
  char key[kLTextSize];
  char location[kLTextSize];
  while (order.IsBound()) {
    if (GetOrderStatus(order) != kOrderReceived) {
      order.GetString(kOrderLocation, "", key);
      auto known = locationNames.find(key);
      if (known == locationNames.end()) {
        GetOrderLocationName(order, pProfile, location);
        known = locationNames.emplace(key, location).first;
      }
      const i32 count = GetOrderItemCount(order);
      for (i32 index = 0; index < count; ++index) visit(order, index, known->second);
    }
    walk->Next(&order);
  }
}

// What a line still has to bring: an open order's leftovers of earlier
// returns are taken off too, as the stored received quantity stands.
double LineOnOrder(const LRecord& order, i32 index) {
  return GetOrderLineDouble(order, index, kLineQty) - GetOrderLineDouble(order, index, kLineQtyRecd);
}

// The key of a quantity of LQuantitiesOnOrder: item key, NUL, location name.
std::string SumKey(const char* itemKey, const char* locationName) {
  std::string key(itemKey);
  key += '\0';
  key += locationName;
  return key;
}

}  // namespace

double GetQuantityOnOrder(const LProfile* pProfile, const char* itemCode, const char* locationName) {
  double sum = 0;
  const LineMatcher matcher(pProfile, itemCode);
  ForEachLineOnOrder(pProfile, [&](const LRecord& order, i32 index, const std::string& location) {
    if (location == locationName && matcher.Matches(order, index)) sum += LineOnOrder(order, index);
  });
  return sum;
}

LQuantitiesOnOrder::LQuantitiesOnOrder(const LProfile* pProfile) : pProfile_(pProfile) {
  char itemKey[kLTextSize];
  ForEachLineOnOrder(pProfile, [&](const LRecord& order, i32 index, const std::string& location) {
    GetOrderLineString(order, index, kLineId, itemKey);
    sums_[SumKey(itemKey, location.c_str())] += LineOnOrder(order, index);
  });
}

double LQuantitiesOnOrder::Get(const char* itemKey, const char* itemCode, const char* locationName) const {
  if (itemCode && itemCode[0]) {
    const auto found = sums_.find(SumKey(itemKey, locationName));
    return found == sums_.end() ? 0 : found->second;
  }
  // The empty code is the code of every line whose item is gone or has no
  // code: those lines are few, so they are found when asked for.
  double sum = 0;
  const std::string suffix = SumKey("", locationName);
  char code[kLTextSize];
  for (const auto& [key, quantity] : sums_) {
    if (key.size() < suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string lineItem = key.substr(0, key.size() - suffix.size());
    if (lineItem.find('\0') != std::string::npos) continue;
    code[0] = 0;
    LRecord item;
    if (!lineItem.empty() && item.Open(pProfile_->pItems->Path(), lineItem.c_str())) LItemView(item).Code(code);
    if (!code[0]) sum += quantity;
  }
  return sum;
}

namespace {

enum class Refusal {
  kNone,
  kMissing,
  kAlreadyReceived,
  kNothingReceived,
  kReturnTooLarge,
  kReceiptTooLarge,
  kBadDate,
  kStockNotMoved  // the stock's own refusal, as given
};

// Runs change(order, stockRefusal) on the recorded order under its lock and
// turns the outcome into the result and message of the public operations. A
// change whose stock could not move sets stockRefusal and answers
// kStockNotMoved: the order is then not written.
template <class F>
bool ChangeOrderUnderLock(const LProfile* pProfile, const char* orderKey, LRefusal* pRefusal, const F& change) {
  if (pRefusal) *pRefusal = LRefusal();
  Refusal refusal = Refusal::kMissing;
  LRefusal stockRefusal;
  const bool bDone = orderKey && orderKey[0] &&
                     LRecordTable::Update(pProfile->pOrders->Path(), orderKey, /*bCreate=*/false, [&](LRecord* order) {
                       refusal = change(order, &stockRefusal);
                       return refusal == Refusal::kNone;
                     });
  if (bDone) return true;
  switch (refusal) {
    case Refusal::kStockNotMoved:
      if (pRefusal) *pRefusal = stockRefusal;
      break;
    case Refusal::kMissing:
      if (!orderKey || !orderKey[0] || !LRecordTable::Exists(pProfile->pOrders->Path(), orderKey)) {
        SetRefusal(pRefusal, kOrderMissing, orderKey ? orderKey : "");
      } else {
        SetRefusal(pRefusal, kOrderNotSaved, orderKey);
      }
      break;
    case Refusal::kAlreadyReceived:
      SetRefusal(pRefusal, kOrderAlreadyReceived, orderKey);
      break;
    case Refusal::kNothingReceived:
      SetRefusal(pRefusal, kOrderNothingReceived, orderKey);
      break;
    case Refusal::kReturnTooLarge:
      SetRefusal(pRefusal, kOrderReturnTooLarge, orderKey);
      break;
    case Refusal::kReceiptTooLarge:
      SetRefusal(pRefusal, kOrderReceiptTooLarge, orderKey);
      break;
    case Refusal::kBadDate:
      SetRefusal(pRefusal, kOrderBadDate, orderKey, kOrderFieldDate);
      break;
    case Refusal::kNone:
      // The change was accepted but the order could not be written.
      SetRefusal(pRefusal, kOrderNotSaved, orderKey);
      LogTextWithSuffix("An order could not be written after stock moved against it: ", orderKey);
      break;
  }
  return false;
}

// The rows of stock moved against an order, on the one movement road: row i
// names its item (by key, or else by code), its location, and its step (the
// signed quantity as the stock row holds it, and the unit cost); a step of 0
// leaves the row out.
struct OrderMovement {
  std::vector<LStockMovementRow> rows;
  std::vector<LMovementStep> steps;

  void Add(const char* itemKey, const char* itemCode, const char* location, double delta, i64 cost, i32 digits) {
    LStockMovementRow row;
    LStrCopyN(row.szItemKey, itemKey, sizeof row.szItemKey);
    LStrCopyN(row.szItemCode, itemCode, sizeof row.szItemCode);
    LStrCopyN(row.szLocation, location, sizeof row.szLocation);
    rows.push_back(row);
    LMovementStep step;
    step.delta = delta;
    step.amount = cost;
    step.digits = digits;
    steps.push_back(step);
  }
};

// Moves the rows' stock as one operation, each with a receive history line
// naming the order's supplier and number (a return's quantity negative).
// Every row moves or none does: false with the refusal (naming the row's
// item when it is in use elsewhere) and nothing written otherwise.
bool MoveOrderRows(const LProfile* pProfile, const LRecord& order, const char* orderKey, const char* date,
                   const char* note, const OrderMovement& movement, LRefusal* refusal) {
  char supplier[kLTextSize];
  GetOrderSupplierName(order, pProfile, supplier);
  char notSaved[kLTextSize];
  LFormatToBuffer(notSaved, sizeof notSaved, kOrderNotSaved, orderKey);
  const LMovementMessages messages = {notSaved, kMovementFieldRows, notSaved, kMovementFieldRows, notSaved};
  const LMovementLineMaker makeLine = [&](const char* itemKey, const LStockMovementRow& row, const LMovementStep& step,
                                          LPreparedHistoryLine* line) {
    return PrepareReceiveHistoryLine(pProfile, line, itemKey, row.szLocation, supplier, date, note, step.amount,
                                     orderKey, step.digits, step.delta);
  };
  if (MoveStockRows(pProfile, movement.rows.data(), movement.steps, /*allowNegative=*/true, messages, makeLine,
                    LMovementPartner(), refusal)) {
    return true;
  }
  LogTextWithSuffix("Stock was not moved against order ", orderKey);
  return false;
}

// Moves each line's quantity (from quantityOf) into or out of the order's
// location, one receive history line per line; sign -1 takes stock out. A
// line that names no item moves nothing.
template <class Q>
bool MoveOrderLines(const LProfile* pProfile, const LRecord& order, const char* orderKey, const char* date,
                    const char* note, double sign, const Q& quantityOf, LRefusal* refusal) {
  char location[kLTextSize];
  GetOrderLocationName(order, pProfile, location);
  const i32 count = GetOrderItemCount(order);
  char itemKey[kLTextSize];
  OrderMovement movement;
  for (i32 index = 0; index < count; ++index) {
    // The line as the stock row holds it: an order written before its
    // quantities were rounded may hold finer ones.
    double quantity = 0;
    (void)FitStoredQuantity(pProfile, quantityOf(index), &quantity);
    GetOrderLineString(order, index, kLineId, itemKey);
    if (!itemKey[0]) quantity = 0;
    // A line names its item by key; one that names no record may hold the
    // item's code instead.
    const bool bKey = LRecordTable::Exists(pProfile->pItems->Path(), itemKey);
    movement.Add(bKey ? itemKey : "", bKey ? "" : itemKey, location, sign * quantity,
                 GetOrderLineInt64(order, index, kLineUnitValue), GetOrderLineDigits(order, pProfile, index));
  }
  return MoveOrderRows(pProfile, order, orderKey, date, note, movement, refusal);
}

}  // namespace

bool ApplyOrderReceiptByKey(const LProfile* pProfile, const char* orderKey, const char* itemCode, double quantity,
                            LRefusal* refusal) {
  return ChangeOrderUnderLock(pProfile, orderKey, refusal, [&](LRecord* order, LRefusal*) {
    if (quantity > 0 && GetOrderStatus(*order) == kOrderReceived) return Refusal::kAlreadyReceived;
    if (quantity < 0 && -quantity > GetOrderItemReceivedQuantity(*order, pProfile, itemCode) + kQuantityTolerance) {
      return Refusal::kReturnTooLarge;
    }
    ApplyOrderReceipt(order, pProfile, itemCode, quantity);
    return Refusal::kNone;
  });
}

bool ReceiveOrder(const LProfile* pProfile, const char* orderKey, const char* date, const char* note,
                  LRefusal* refusal) {
  return ChangeOrderUnderLock(pProfile, orderKey, refusal, [&](LRecord* order, LRefusal* stockRefusal) {
    if (!IsValidOrderDate(date)) return Refusal::kBadDate;
    if (GetOrderStatus(*order) == kOrderReceived) return Refusal::kAlreadyReceived;
    if (!MoveOrderLines(
            pProfile, *order, orderKey, date, note, 1.0,
            [&](i32 index) { return GetOrderLineOpenQuantity(*order, index); }, stockRefusal)) {
      return Refusal::kStockNotMoved;
    }
    order->SetString(kOrderStockReceived, "1");
    order->RemoveField(kOrderStockPartial);
    order->SetString(kOrderReceiptDate, date);
    return Refusal::kNone;
  });
}

bool ReturnOrderStock(const LProfile* pProfile, const char* orderKey, const char* date, const char* note,
                      LRefusal* refusal) {
  return ChangeOrderUnderLock(pProfile, orderKey, refusal, [&](LRecord* order, LRefusal* stockRefusal) {
    if (!IsValidOrderDate(date)) return Refusal::kBadDate;
    if (GetOrderStatus(*order) == kOrderOpen) return Refusal::kNothingReceived;
    if (!MoveOrderLines(
            pProfile, *order, orderKey, date, note, -1.0,
            [&](i32 index) { return GetOrderLineReceivedQuantity(*order, index); }, stockRefusal)) {
      return Refusal::kStockNotMoved;
    }
    order->SetString(kOrderStockReceived, "0");
    order->RemoveField(kOrderStockPartial);
    // Everything received went back: nothing received remains to count.
    const i32 count = GetOrderItemCount(*order);
    char name[kOrderFieldNameSize];
    for (i32 index = 0; index < count; ++index) {
      OrderLineField(name, index + 1, kLineQtyRecd);
      char text[kLTextSize];
      order->GetString(name, "", text);
      if (text[0]) SetOrderLineDouble(order, index, kLineQtyRecd, 0);
    }
    return Refusal::kNone;
  });
}

bool CorrectOrderReceipt(const LProfile* pProfile, const char* orderKey, const char* itemCode, double quantity) {
  return ChangeOrderUnderLock(pProfile, orderKey, nullptr, [&](LRecord* order, LRefusal*) {
    ApplyOrderReceipt(order, pProfile, itemCode, quantity);
    return Refusal::kNone;
  });
}

bool MoveStockAgainstOrder(const LProfile* pProfile, const char* orderKey, const LOrderStockRow* rows, i32 count,
                           bool bReturn, const char* date, const char* note, bool bMarkReceived, LRefusal* refusal) {
  return ChangeOrderUnderLock(pProfile, orderKey, refusal, [&](LRecord* order, LRefusal* stockRefusal) {
    if (!IsValidOrderDate(date)) return Refusal::kBadDate;
    const i32 status = GetOrderStatus(*order);
    if (!bReturn && status == kOrderReceived) return Refusal::kAlreadyReceived;
    if (bReturn && status == kOrderOpen) return Refusal::kNothingReceived;
    // Rows of the same item together may not take back more than came in,
    // nor receive more than is still open (a receipt made meanwhile counts).
    for (i32 i = 0; i < count; ++i) {
      double total = 0;
      for (i32 j = 0; j < count; ++j) {
        if (strcmp(rows[j].pszItemCode, rows[i].pszItemCode) == 0) total += rows[j].dQuantity;
      }
      const double limit = bReturn ? GetOrderItemReceivedQuantity(*order, pProfile, rows[i].pszItemCode)
                                   : GetOrderItemOpenQuantity(*order, pProfile, rows[i].pszItemCode);
      if (total > limit + kQuantityTolerance) return bReturn ? Refusal::kReturnTooLarge : Refusal::kReceiptTooLarge;
    }
    const double sign = bReturn ? -1.0 : 1.0;
    // Rows name items by code (never by key: a code may read like another
    // item's key), so the movement finds each by its code.
    OrderMovement movement;
    std::vector<double> moved(static_cast<u64>(count > 0 ? count : 0));
    for (i32 i = 0; i < count; ++i) {
      const LOrderStockRow& row = rows[i];
      double quantity = 0;
      (void)FitStoredQuantity(pProfile, row.dQuantity, &quantity);
      if (!(quantity > 0)) quantity = 0;
      moved[static_cast<u64>(i)] = sign * quantity;
      movement.Add("", row.pszItemCode, row.pszLocation, sign * quantity, row.iUnitCost, row.iCostDigits);
    }
    if (!MoveOrderRows(pProfile, *order, orderKey, date, note, movement, stockRefusal)) return Refusal::kStockNotMoved;
    for (i32 i = 0; i < count; ++i) {
      if (moved[static_cast<u64>(i)] != 0)
        ApplyOrderReceipt(order, pProfile, rows[i].pszItemCode, moved[static_cast<u64>(i)]);
    }
    if (!bReturn) {
      order->SetString(kOrderReceiptDate, date);
      if (bMarkReceived) {
        order->SetString(kOrderStockReceived, "1");
        order->RemoveField(kOrderStockPartial);
      }
    }
    return Refusal::kNone;
  });
}
