#pragma once

#include <vector>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"
#include "inventory/LStockMovements.h"
#include "purchasing/LOrderReceipts.h"

class LProfile;
struct LRefusal;

// The "Purchase Order" modes of the receive and return stock dialogs, with no
// window: the orders each dialog offers, the rows an order loads as, the row
// checks and the OK of each mode.
//
// Only recorded orders (`Orders`) take stock movements; drafts and recurring
// templates are no orders yet and are refused like unknown numbers. The stock
// moves and the order's received quantities change together under the order
// record's lock (MoveStockAgainstOrder), so the order is checked again in the
// state the movement changes: an order already received is not received
// again, a receipt takes at most what is still open on the order, and a
// return at most what was received.

inline constexpr char kOrderPartialReceiptNotice[] =
    "The order is partially received.  Only the remaining quantities will be shown.";
inline constexpr char kOrderPartialReceiptTitle[] = "Receive Partial Order";
inline constexpr char kOrderPartialReturnNotice[] =
    "This order is only partially received.  Only items that have been received will be listed.";
inline constexpr char kOrderPartialReturnTitle[] = "Partial Order";
inline constexpr char kOrderItemCodeChanged[] = "You cannot change item code of purchase order.";
inline constexpr char kOrderNotChosen[] = "Select an order from the orders list.";
inline constexpr char kOrderNotFound[] = "Select a proper order from the orders list.";

// The fields a refusal names: the order box (kOrderFieldOrder), the date
// (kOrderFieldDate), or the row list (the refusal's row is the row, -1 the
// list as a whole).
inline constexpr char kOrderMovementFieldRows[] = "rows";

// One order line as the receive or return dialog lists it.
struct LOrderMovementRow {
  LStockMovementRow row;                // item code, location, quantity to move, unit cost (texts)
  char szDescription[kLTextSize] = {};  // the line's description
  char szOrdered[kLTextSize] = {};      // the ordered quantity
  char szStock[kLTextSize] = {};        // the item's stock, warning and ideal levels at the location
  char szWarning[kLTextSize] = {};
  char szIdeal[kLTextSize] = {};
  i32 iLine = 0;      // the order line (from 0)
  double dLimit = 0;  // most the row may move: open (receipt) or received (return)
};

struct LOrderMovementLoad {
  std::vector<LOrderMovementRow> rows;
  // The dialog tells the user that only part of the order is listed.
  bool bPartialNotice = false;
};

// The numbers of the recorded orders, in store order, that can still be
// received (not received) or returned against (some stock received).
void ListOrdersToReceive(const LProfile* pProfile, LStringList* out);
void ListOrdersToReturn(const LProfile* pProfile, LStringList* out);

// The rows of the recorded order for receiving: one per line, in line order,
// at the order's location (else the first location), with what is still open
// as the quantity to receive; the notice for a partly received order. False
// (out empty) for an empty or unknown number.
[[nodiscard]] bool LoadOrderForReceipt(const LProfile* pProfile, const char* orderNumber, LOrderMovementLoad* out);

// The rows of the recorded order for returning: the lines with stock
// received, each with what was received (all that was ordered, for an order
// received as a whole); the notice when some line was not received in full.
[[nodiscard]] bool LoadOrderForReturn(const LProfile* pProfile, const char* orderNumber, LOrderMovementLoad* out);

// The check of row index of a receipt against an order whose lines have the
// open quantities given: a row beyond the order's lines is refused without a
// message (message ""); otherwise the receive row check, then a quantity above
// its line's open quantity is refused.
[[nodiscard]] bool CheckOrderReceiveRow(const LProfile* pProfile, const LStockMovementRow& row, i32 index,
                                        const double* openQuantities, i32 lineCount, char message[kLTextSize]);

// Receives the rows against the recorded order: row i belongs to line i and
// keeps its item. Every row is checked against the order as it is now before
// any stock moves; rows of quantity 0 are left out. The order's supplier is
// named in the history, the order's received quantities, status and
// `Receipt Date` (date) are written. *pbReceived (may be null) tells whether
// the order is received afterwards (the dialog offers to mark it so only when
// it is not). Refusals: no order chosen, an unknown order, no rows, a row
// check, or the order's own refusal (already received, more than is open).
[[nodiscard]] bool ReceiveStockAgainstOrder(const LProfile* pProfile, const char* orderNumber,
                                            const LStockMovementRow* rows, i32 count, const char* date,
                                            const char* note, bool* pbReceived, LRefusal* refusal);

// Marks the recorded order as received whatever its lines hold (the user's
// choice after a receipt that left some lines open). False when the order is
// unknown or could not be written.
[[nodiscard]] bool MarkOrderReceived(const LProfile* pProfile, const char* orderNumber);

// Returns the rows against the recorded order: each row's stock leaves its
// location, a receive history line with the negated quantity names the
// order's supplier and number, and the order's received quantities go down.
// Refusals: no order chosen, an unknown order, no rows, a return row check,
// or the order's own refusal (nothing received, more than was received).
[[nodiscard]] bool ReturnStockAgainstOrder(const LProfile* pProfile, const char* orderNumber,
                                           const LStockMovementRow* rows, i32 count, const char* date, const char* note,
                                           LRefusal* refusal);
