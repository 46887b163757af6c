#pragma once

#include <string>
#include <unordered_map>

#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LProfile;
class LRecord;
struct LRefusal;

// Receiving and returning stock against recorded orders.
//
// Each order line keeps how much of it has been received (`Item%dQtyRecd`);
// the order as a whole is open, partly received or received (`StockReceived`,
// `StockPartial`). A line's item is matched by item code (the `Name` of the
// item its `Item%dID` names, compared case-sensitively). Quantities closer
// than 0.000001 are equal.
//
// The operations that take an order key change the order as one step under
// the order record's exclusive lock (reload, check, apply, write), so a
// receipt and a return made at the same moment in two processes both count,
// and a check always sees the state it changes: a received order is not
// received again, receiving a partly received order receives only what is
// still open, and a return never takes back more than was received.

// Texts of the refusals ("%s" is the order key).
inline constexpr char kOrderMissing[] = "Order %s does not exist.";
inline constexpr char kOrderAlreadyReceived[] = "Stock for order %s has already been received.";
inline constexpr char kOrderNothingReceived[] =
    "No stock has been received for order %s, so there is nothing to return.";
inline constexpr char kOrderReturnTooLarge[] =
    "More of this item is being returned than was received against order %s.";
inline constexpr char kOrderReceiptTooLarge[] =
    "The total quantity received cannot exceed the total quantity ordered.  If there are additional items, you can "
    "enter them separately on another ticket.";
inline constexpr char kOrderNotSaved[] = "Order %s could not be saved.";
// A date that is not "%.4d-%.2d-%.2d" of a real day.
inline constexpr char kOrderBadDate[] = "Please enter a valid date.";
// The fields a refusal names: the order, or the date of the receipt or return.
inline constexpr char kOrderFieldOrder[] = "order";
inline constexpr char kOrderFieldDate[] = "date";

// Records a receipt (quantity > 0) or return (quantity < 0) of the item
// against the order's lines in memory and sets the status; the caller saves.
// An amount no line can take is left over. A receipt against a received order
// records nothing (the order stays received).
LWRITES_RECORD void ApplyOrderReceipt(LRecord* order, const LProfile* pProfile, const char* itemCode, double quantity);

// What is still open on the 0-based line: the ordered quantity of an open
// order, ordered less received of a partly received one, 0 when received.
[[nodiscard]] double GetOrderLineOpenQuantity(const LRecord& order, i32 index);
// What of the 0-based line has been received: the ordered quantity of a
// received order, the stored received quantity of a partly received one, 0
// for an open one.
[[nodiscard]] double GetOrderLineReceivedQuantity(const LRecord& order, i32 index);
// The sums of those over the lines of the item.
[[nodiscard]] double GetOrderItemOpenQuantity(const LRecord& order, const LProfile* pProfile, const char* itemCode);
[[nodiscard]] double GetOrderItemReceivedQuantity(const LRecord& order, const LProfile* pProfile, const char* itemCode);

// The open quantity of the item on recorded orders (not drafts or templates)
// that are not received and ship to the location with that name
// (case-sensitive comparisons).
[[nodiscard]] double GetQuantityOnOrder(const LProfile* pProfile, const char* itemCode, const char* locationName);

// The answers of GetQuantityOnOrder for every item and location at once: the
// recorded orders are read once, when it is made, so a list of many stock
// rows costs one pass over the orders instead of one per row. It holds what
// the orders said then.
class LQuantitiesOnOrder {
 public:
  explicit LQuantitiesOnOrder(const LProfile* pProfile);
  // GetQuantityOnOrder(itemCode, locationName) for the item of that key and
  // code: codes are unique, so the item of the code is the item of the key.
  [[nodiscard]] double Get(const char* itemKey, const char* itemCode, const char* locationName) const;

 private:
  const LProfile* pProfile_;
  std::unordered_map<std::string, double> sums_;  // by item key and location name
};

// ApplyOrderReceipt on the recorded order of that key under its lock. Refused
// (false, refusal set, nothing written): a missing order, a receipt against a
// received order, a return of more than was received of the item.
[[nodiscard]] bool ApplyOrderReceiptByKey(const LProfile* pProfile, const char* orderKey, const char* itemCode,
                                          double quantity, LRefusal* refusal);

// Receives what is open on every line of the recorded order (each line's
// ordered quantity for an open order, its open rest for a partly received
// one) into the order's location, with one receive history line per line, and
// marks the order received with `Receipt Date` = date; received quantities
// are not written. Refused: a missing or received order.
//
// The lines' stock moves on the one movement road (MoveStockRows), under the
// order's lock: every line's stock changes or none does. A line whose item
// cannot be changed (held by another writer past the lock wait, or gone)
// puts back the lines before it and refuses the whole step, naming the item
// as in use (FormatItemInUse) when its record is still there, else with
// kOrderNotSaved: no stock, history line or order field is written. This
// holds for ReturnOrderStock and MoveStockAgainstOrder too.
[[nodiscard]] bool ReceiveOrder(const LProfile* pProfile, const char* orderKey, const char* date, const char* note,
                                LRefusal* refusal);

// Takes back out what was received on every line (each line's ordered
// quantity for a received order, its received quantity for a partly received
// one), with a negative receive history line per line; the order becomes open
// with nothing received. Refused: a missing order or one with nothing received.
[[nodiscard]] bool ReturnOrderStock(const LProfile* pProfile, const char* orderKey, const char* date, const char* note,
                                    LRefusal* refusal);

// ApplyOrderReceipt on the recorded order of that key under its lock, with
// no refusals: the correction made when a receive history line of the order
// is deleted. False when the order is missing or could not be written.
bool CorrectOrderReceipt(const LProfile* pProfile, const char* orderKey, const char* itemCode, double quantity);

// One row of stock received or returned against an order.
struct LOrderStockRow {
  const char* pszItemCode = "";
  const char* pszLocation = "";  // location name
  double dQuantity = 0;          // > 0 (the direction is the call's)
  i64 iUnitCost = 0;
  i32 iCostDigits = 2;
};

// Receives (bReturn false) or returns the rows against the recorded order,
// all under the order's lock: each row's stock change and receive history
// line (negative for a return, naming the order's supplier), then the row
// applied to the order's lines.
// A receipt sets `Receipt Date` to date, and with bMarkReceived the order
// becomes received whatever its lines hold. A row whose stock cannot move
// refuses every row, as ReceiveOrder's lines do (the refusal names the row).
// Refused before anything moves:
// a missing order; a receipt against a received order, or of more of an item
// than is still open on it; a return against an order with nothing received,
// or of more of an item than was received.
[[nodiscard]] bool MoveStockAgainstOrder(const LProfile* pProfile, const char* orderKey, const LOrderStockRow* rows,
                                         i32 count, bool bReturn, const char* date, const char* note,
                                         bool bMarkReceived, LRefusal* refusal);
