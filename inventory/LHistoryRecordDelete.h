#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Deleting a movement from the history gives its stock back: a sale's
// quantity returns to the location, a receipt's (or return's) is taken out
// again. The line is looked for by the texts the history lists show; the stock
// changes only when a line was actually removed, so deleting a line that
// another user removed a moment before changes nothing twice.

// The item is found by its code; a line whose item no longer exists is looked
// for under the code text and changes no stock. True when a line was removed.
[[nodiscard]] bool DeleteSalesHistoryRecord(const LProfile* pProfile, const char* itemCode, const char* location,
                                            const char* customer, const char* date, const char* quantityText,
                                            const char* note);
[[nodiscard]] bool DeleteReceiveHistoryRecord(const LProfile* pProfile, const char* itemCode, const char* location,
                                              const char* supplier, const char* date, const char* quantityText,
                                              const char* note, const char* costText, const char* orderNumber);

// The correction of an order's received quantities after one of its receive
// lines was deleted (quantity is the amount to apply: minus the deleted line's
// quantity). Purchasing registers it at start-up; until then orders are left
// as they are.
using LOrderReceiptCorrection = void (*)(const LProfile* pProfile, const char* orderNumber, const char* itemCode,
                                         double quantity);
void SetOrderReceiptCorrection(LOrderReceiptCorrection correction);
