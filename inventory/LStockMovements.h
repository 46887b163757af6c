#pragma once

#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"

class LProfile;

// Receiving and returning stock, and the rows every stock movement (a sale
// too) is made of: the checks and the writes of the movement dialogs, with no
// window, so the desktop dialogs and the browser pages run the same rules.
//
// A movement is a list of rows as the dialogs show them (texts typed or
// filled in the business's formats). Every check runs before the first
// write; a refusal names its message and the field it belongs to and changes
// nothing.

struct LStockMovementRow {
  char szItemCode[kLTextSize] = {};
  char szItemKey[kLTextSize] = {};  // the item's record key when the form knows it; else found by code
  char szLocation[kLTextSize] = {};
  char szQuantity[kLTextSize] = {};
  char szAmount[kLTextSize] = {};  // unit price (sales) or unit cost, a money text
};

// The fields a movement's refusal names (LRefusal::szField). A row's field
// comes with the row's index; kMovementFieldRows with -1 is the list as a whole.
inline constexpr char kMovementFieldRows[] = "rows";
inline constexpr char kMovementFieldLocation[] = "location";
inline constexpr char kMovementFieldQuantity[] = "quantity";
inline constexpr char kMovementFieldAmount[] = "amount";
inline constexpr char kMovementFieldPartner[] = "partner";  // the customer or supplier
inline constexpr char kMovementFieldOrder[] = "order";      // movements against a purchase order
inline constexpr char kMovementFieldDate[] = "date";

// The column kinds a cell commit knows.
enum class LMovementCell : u8 { kQuantity, kAmount };

// The commit of a typed quantity or amount: the text must be a number (an
// amount) in the business's format, and is rewritten in its normal form (a
// quantity rounded to the decimals the stock rows keep, unless it would round
// to nothing; a written-off row's amount becomes 0). False with the message
// otherwise.
[[nodiscard]] bool CommitMovementCell(const LProfile* pProfile, LMovementCell cell, bool damaged, char text[kLTextSize],
                                      char message[kLTextSize]);

// Selling and writing off: LSellStock.h.

// The check of one receive row as the list holds it: a known item, a known
// location, a quantity of 0 or more and a cost from 0 to below 10^13 units.
[[nodiscard]] bool CheckReceiveRow(const LProfile* pProfile, const LStockMovementRow& row, char message[kLTextSize]);

// Receives the rows of specific items from supplier (blanks at both ends
// removed) as one stock operation (LStockJournal.h) with their receive
// lines; the supplier's record is added, or its name's letter case updated,
// once every row's stock has changed. Rows of quantity 0 are left out. A row
// whose item is gone (kBlankItems) or whose stock cannot be changed (its
// item held locked past the wait: "The receipt could not be saved.") puts
// back the rows before it and refuses the receipt, naming the row: no stock,
// line or supplier is written.
[[nodiscard]] bool ReceiveStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count,
                                const char* supplier, const char* date, const char* note, LRefusal* refusal);

// The stock a return row is checked against: the item's own row at the
// location named exactly so; 0 for a built item, an unknown item or no row.
[[nodiscard]] double ReturnableStock(const LProfile* pProfile, const char* itemCode, const char* location);

// The check of one return row: item and location given, a quantity above 0
// that the item's stock there covers, a cost from 0 to below 10^13 units
// written with at least one digit (or left empty).
[[nodiscard]] bool CheckReturnRow(const LProfile* pProfile, const LStockMovementRow& row, char message[kLTextSize]);

// The return dialog's check of a committed quantity or cost cell (a number
// already): a quantity below 0 ("Qty must be positive."), a cost below 0 or
// of 10^13 units or more. False with the message otherwise.
[[nodiscard]] bool CheckReturnCell(const LProfile* pProfile, LMovementCell cell, const char* text,
                                   char message[kLTextSize]);

// Returns the rows of specific items to supplier: stock leaves the location
// and a receive line with the negated quantity is written. No supplier record
// is written. Each row's stock is taken under its item's lock against the
// stock as stored; when a row no longer has enough, the rows before it are
// put back and the return is refused.
[[nodiscard]] bool ReturnStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, const char* supplier,
                               const char* date, const char* note, LRefusal* refusal);
