#pragma once

#include <vector>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LProfile;
class LRecord;

// Ordering low stock: the list of stock rows (item at a location) whose stock
// plus what is already on order lies below the row's ideal quantity, edited
// by the user, and one recorded order per supplier and location written from
// the ticked rows.

// Columns of a proposed order line, as the list shows them.
enum LLowStockColumn : i32 {
  kLowStockItem,
  kLowStockDescription,
  kLowStockLocation,
  kLowStockSupplier,
  kLowStockOrderQty,
  kLowStockUnitCost,
  kLowStockTax,
  kLowStockStockQty,
  kLowStockOnOrder,
  kLowStockIdealQty,
  kLowStockLineTotal,
  kLowStockColumnCount,
};

struct LLowStockRow {
  char columns[kLowStockColumnCount][kLTextSize] = {};
  bool bTicked = true;
};

inline constexpr char kLowStockQtyNotNumber[] = "The entered value \"%s\" is not valid number.";
inline constexpr char kLowStockQtyNegative[] = "Qty must be positive.";
inline constexpr char kLowStockQtyTooLarge[] = "The entered value \"%s\" is too large.";
inline constexpr char kLowStockCostNotValid[] = "The entered value \"%s\" is not valid.";
inline constexpr char kLowStockCostNegative[] = "Cost must be positive.";
inline constexpr char kLowStockCostTooHigh[] = "Cost is too high.";
inline constexpr char kLowStockCostMissing[] =
    "Enter a proper cost currency value. For description only (non charge items) enter 0.";
inline constexpr char kLowStockSupplierMissing[] = "You must select a supplier for each item before placing an order.";
// An order line, or an order of one supplier at one location, whose total is
// more than an amount holds.
inline constexpr char kLowStockLineTotalTooLarge[] = "The line total of %s is too large to be stored.";
inline constexpr char kLowStockOrderTotalTooLarge[] =
    "The total of the order from %s for %s is too large to be stored.";
inline constexpr char kLowStockNothingWritten[] =
    "No order was written: tick at least one item whose supplier and location are in the lists.";
inline constexpr char kLowStockHint[] =
    "If an item is not shown, it may already be on a pending order.  Please see the list of 'Items on Order'.";

// The rows of every item's stock rows in table order (items with a bill of
// materials have none) whose shortfall, ideal - (stock + on order), is above
// the threshold: 0 when percentBelow is 0, else percentBelow % of the ideal
// quantity. Each row is ticked and proposes the shortfall, with its line total.
void FillLowStockRows(const LProfile* pProfile, i32 percentBelow, std::vector<LLowStockRow>* rows);

// Line total = floor(quantity x unit cost + 0.5) at the cost's digits.
void RecomputeLowStockLineTotal(const LProfile* pProfile, LLowStockRow* row);

// An edit of one cell: the quantity and the cost are checked (message holds
// the refusal and the cell keeps its text), other columns take the text as
// typed; an accepted edit recomputes the line total. True when accepted. A
// quantity is rounded to the stock's decimals where it is read; one that
// rounds to nothing is refused as too small.
[[nodiscard]] bool EditLowStockCell(const LProfile* pProfile, LLowStockRow* row, i32 column, const char* text,
                                    char message[kLTextSize]);

// The supplier names for the pull-down: every supplier's Name sorted ignoring
// case, equal names in table order.
void ListSupplierNamesSorted(const LProfile* pProfile, LStringListTemplate<char>* out);

// The header of a generated order: today as order and receipt date, the
// supplier and location keys, the location's address as ship-to and the
// bill-to address (empty texts remove those fields).
LWRITES_RECORD void InitLowStockOrderHeader(const LProfile* pProfile, LRecord* order, const char* supplierKey,
                                            const char* locationKey, const char* billTo);

// Writes one recorded order per supplier and location from the ticked rows in
// row order; a row's supplier and location must equal a supplier's and a
// location's Name exactly (others give no line). Refused, with nothing
// written, when a ticked row has no supplier, a ticked row's quantity or
// cost fails its cell's check (EditLowStockCell), or a line or an order
// would total more than an amount holds, and with
// kLowStockNothingWritten when no order came of the ticked rows. orderKeys (may be
// null) gets the keys written. False with an empty message when an order
// could not be written (the orders before it stay).
[[nodiscard]] bool GenerateLowStockOrders(const LProfile* pProfile, const LLowStockRow* rows, i32 count,
                                          char message[kLTextSize], LStringListTemplate<char>* orderKeys);
