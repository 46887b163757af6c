#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// A request to transfer one quantity of each of several items from one
// location to another: the checks and the record of the transfer dialog and
// the browser's request page. A request moves no stock.

// What the stock of the origin says about one requested line.
enum class LTransferStock : u8 {
  kAvailable,
  kNotEnough,  // the origin holds less than requested
  kPending,    // enough, but not once the pending "Requested" transfers from the origin are counted
};

// The stock at the origin (named exactly) less what every "Requested"
// transfer from that origin asks of the item (the first line of the item in
// each), against requested.
[[nodiscard]] LTransferStock CheckTransferStock(const LProfile* pProfile, const LRecord* item, const char* originName,
                                                double requested);

struct LTransferRequest {
  const char* pszOrigin = "";  // location names
  const char* pszDestination = "";
  const char* const* ppszItemCodes = nullptr;  // the selected items, in list order
  i32 iItemCount = 0;
  const char* pszQuantity = "";  // as typed, applied to every item
  const char* pszRequestedBy = "";
};

// Where a message belongs.
enum class LTransferRequestPlace : u8 { kNone, kOrigin, kItems, kDestination, kQuantity, kRequestedBy };

struct LTransferRequestResult {
  // The refusal of the request as a whole, or the last refused item's reason.
  char szMessage[kLTextSize] = {};
  LTransferRequestPlace place = LTransferRequestPlace::kNone;
  // The number of the transfer written ("" when no item was accepted).
  char szTransferNumber[kLTextSize] = {};
  i32 iAccepted = 0;
  LStringLong acceptedCodes;  // each accepted code followed by "\n"
};

// Checks the request, then writes one "Requested" transfer of the accepted
// items (an item the origin cannot spare is passed over with its message).
// A requester name that is new is added to the salespeople once the transfer
// is written. False when the request as a whole was refused or no item was
// accepted (nothing written then), or no transfer number could be had.
[[nodiscard]] bool RequestTransfer(const LProfile* pProfile, const LTransferRequest& request,
                                   LTransferRequestResult* result);

// The confirmation text of an accepted request: quantity as typed (blanks
// trimmed), the location names, then the accepted codes one per line.
void FormatTransferConfirmation(const char* quantity, const char* originName, const char* destinationName,
                                const char* acceptedCodes, LStringLong* out);

// Whether an accepted request is confirmed with a message (the Options flag
// `ShowTransferConfirmation`, on when missing), and the user's choice to keep
// or drop the message, stored under the Options record's lock.
[[nodiscard]] bool ShowsTransferConfirmation(const LProfile* pProfile);
[[nodiscard]] bool SetTransferConfirmationShown(const LProfile* pProfile, bool bShown);
