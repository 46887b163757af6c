#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// The data behind the order list: which orders are listed, what each row
// shows, the list total, and deleting orders. (Receiving a whole order is
// ReceiveOrder of LOrderReceipts.h.)

// The display choices, in the order the list offers them.
enum class LOrderListChoice : u8 { kRecorded, kDraft, kAll };
inline constexpr const char* kOrderListChoiceNames[] = {"Recorded", "Draft", "All"};

struct LOrderListFilter {
  bool bHideReceived = false;   // received orders are left out
  bool bOnlyReceiving = false;  // open orders are left out
};

struct LOrderListRow {
  char szIssueDate[kLTextSize] = {};
  char szReceiptDate[kLTextSize] = {};
  char szKey[kLTextSize] = {};
  char szSupplier[kLTextSize] = {};
  char szAmount[kLTextSize] = {};  // Total with the currency symbol and a trailing blank
  char szStatus[kLTextSize] = {};  // "Open", "Partial", "Received"; "" for a draft
  i32 iStatus = 0;
  bool bDraft = false;
  i64 iTotalAt5 = 0;  // Total at 5 fraction digits
};

// The order's Total at 5 fraction digits (from the digits of line 1, or the
// business's currency digits for an order without lines).
[[nodiscard]] i64 OrderTotalAt5(const LRecord& order, const LProfile* pProfile);

// The rows of the chosen tables in store order (recorded before drafts for
// kAll), filtered; *pTotalAt5 receives the sum of their totals at 5 digits,
// INT64_MAX (or INT64_MIN) when the sum is past what an amount holds.
void FillOrderList(const LProfile* pProfile, LOrderListChoice choice, const LOrderListFilter& filter,
                   std::vector<LOrderListRow>* rows, i64* pTotalAt5);

// "%d Orders. Total %s" with the count and the total (5 digits) in the
// business's currency format with its symbol and a trailing blank; a total
// at either end of the 64-bit range (a sum that no amount holds) shows as
// kOrderListTotalTooLarge.
inline constexpr char kOrderListTotalTooLarge[] = "Too large";
void FormatOrderListStatus(const LProfile* pProfile, i32 count, i64 totalAt5, char out[kLTextSize]);
// "Selected %d Orders. Total %s " with the sum of the rows' amount texts read
// back in the business's format (at the most digits any of them has), or
// kOrderListTotalTooLarge when no amount holds it.
void FormatSelectedOrdersStatus(const LProfile* pProfile, const char* const* amountTexts, i32 count,
                                char out[kLTextSize]);

// The questions the list asks before deleting and receiving.
inline constexpr char kReceiveOrderHeading[] = "Receive Stock";
inline constexpr char kReceiveOrderQuestion[] = "Are you sure you want to receive stock for the selected order?";
// "Delete Order" for one order, "Delete Orders" with the count for several.
void FormatDeleteOrdersQuestion(i32 count, char heading[kLTextSize], char text[kLTextSize]);

// Removes the order's file from `OrdersDrafts`, `OrdersRecurring` and
// `Orders`, wherever it exists; no stock or history changes. True when some
// file was removed.
bool DeleteOrder(const LProfile* pProfile, const char* orderKey);
