#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Selling (and writing off), receiving and returning stock: the checks and
// the writes of the three stock movement dialogs, with no window, so the
// desktop dialogs and the browser pages run the same rules.
//
// A movement is a list of rows as the dialogs show them (texts typed or
// filled in the business's formats). Every check runs before the first
// write; a refusal names its message and the place it belongs to and changes
// nothing. Once the checks have passed, the rows are written one by one: the
// row's stock change (saved at once with the item), then that row's history
// line, then the next row. There is no undo across rows.

struct LStockMovementRow {
  char szItemCode[kLTextSize] = {};
  char szLocation[kLTextSize] = {};
  char szQuantity[kLTextSize] = {};
  char szAmount[kLTextSize] = {};  // unit price (sales) or unit cost, a money text
};

// Where a refusal is shown.
enum class LMovementPlace : u8 {
  kRows,     // the row list (iRow names the row, -1 the list as a whole)
  kPartner,  // the customer or supplier field
  kOrder,    // the order field (movements against a purchase order)
};

struct LMovementRefusal {
  char szMessage[kLTextSize] = {};
  LMovementPlace place = LMovementPlace::kRows;
  i32 iRow = -1;
};

// The column kinds a cell commit knows.
enum class LMovementCell : u8 { kQuantity, kAmount };

// The commit of a typed quantity or amount: the text must be a number (an
// amount) in the business's format, and is rewritten in its normal form (a
// written-off row's amount becomes 0). False with the message otherwise.
[[nodiscard]] bool CommitMovementCell(const LProfile* pProfile, LMovementCell cell, bool damaged, char text[kLTextSize],
                                      char message[kLTextSize]);

// True when the item's stock at the location (for a built item: the whole
// units its parts allow there) covers quantity plus what the other rows
// (skipRow excluded, -1 for none) already sell of the same item and location.
[[nodiscard]] bool IsSellStockAvailable(const LProfile* pProfile, const LStockMovementRow* rows, i32 count,
                                        const char* itemCode, const char* location, i32 skipRow, double quantity);

// The sale check of one row's location, quantity and price.
[[nodiscard]] bool CheckSellRow(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, i32 row,
                                bool damaged, char message[kLTextSize]);

// Sells the rows to customer on date ("%.4d-%.2d-%.2d") with note, or, when
// damaged, writes them off as "Damaged/lost" at a price of 0. Rows without an
// item code are left out. A customer name that is new gets its record first.
[[nodiscard]] bool SellStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, const char* customer,
                             bool damaged, const char* date, const char* note, LMovementRefusal* refusal);

// The check of one receive row as the list holds it: a known item, a known
// location, a quantity of 0 or more and a cost from 0 to below 10^13 units.
[[nodiscard]] bool CheckReceiveRow(const LProfile* pProfile, const LStockMovementRow& row, char message[kLTextSize]);

// Receives the rows of specific items from supplier (blanks at both ends
// removed); the supplier's record is added, or its name's letter case
// updated, once every row has passed. Rows of quantity 0 are left out.
[[nodiscard]] bool ReceiveStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count,
                                const char* supplier, const char* date, const char* note, LMovementRefusal* refusal);

// The stock a return row is checked against: the item's own row at the
// location named exactly so; 0 for a built item, an unknown item or no row.
[[nodiscard]] double ReturnableStock(const LProfile* pProfile, const char* itemCode, const char* location);

// The check of one return row: item and location given, a quantity above 0
// that the item's stock there covers, a cost from 0 to below 10^13 units
// written with at least one digit (or left empty).
[[nodiscard]] bool CheckReturnRow(const LProfile* pProfile, const LStockMovementRow& row, char message[kLTextSize]);

// Returns the rows of specific items to supplier: stock leaves the location
// and a receive line with the negated quantity is written. No supplier record
// is written.
[[nodiscard]] bool ReturnStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, const char* supplier,
                               const char* date, const char* note, LMovementRefusal* refusal);
