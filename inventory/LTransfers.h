#pragma once

#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"

class LProfile;
class LRecord;

// Stock transfers between two locations of a business: records of
// `Transfers` keyed by their number (their fields are in LTransferRecord.h),
// moving through "Requested", then "In Transit" (the stock has left the
// origin), then "Received" (it has arrived at the destination); a request not
// yet sent can be "Cancelled".
//
// Records name their locations by key and their items by code; names are
// looked up each time they are shown. Every change of state is decided under
// the transfer record's lock from the state on the disk, so a transfer is
// never sent, received or cancelled twice, not even by two processes at once;
// the stock of a send or receive is moved only once its new state is written.

inline constexpr char kTransferRequested[] = "Requested";
inline constexpr char kTransferInTransit[] = "In Transit";
inline constexpr char kTransferReceived[] = "Received";
inline constexpr char kTransferCancelled[] = "Cancelled";

// Reserves the next transfer number (the Misc record `Transfer`, field
// kTransferNextNumber, 10000 when missing; numbers already taken are skipped)
// and binds out to its new record with kTransferReceiveDate "". No two
// callers in any process get the same number. False, out released, when no
// number could be claimed.
[[nodiscard]] bool NewTransferRecord(const LProfile* pProfile, LRecord* out);

// Opens the transfer of that number into out; false (out untouched) when
// there is none.
[[nodiscard]] bool LoadTransfer(const LProfile* pProfile, LRecord* out, const char* transferNumber);

// The Name of the transfer's origin (destination) location; "" when that
// location no longer exists.
void GetTransferOriginName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]);
void GetTransferDestinationName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]);

// The fields a refusal names (LRefusal::szField); "" is the transfer as a whole.
inline constexpr char kTransferFieldSalesperson[] = "salesperson";
// A line's quantity that the origin's stock as stored does not cover.
inline constexpr char kTransferFieldQuantity[] = "quantity";
inline constexpr char kTransferNoSalesperson[] = "Please select a salesperson from the list.";
// "%s" the item code, then the transfer number.
inline constexpr char kTransferNotEnoughStock[] = "There is not sufficient stock of %s to send transfer %s.";
// "%s" the item code of a line that names no item any more.
inline constexpr char kTransferItemGone[] = "The item %s could not be found. Nothing was saved.";

// Each step below is one operation under the transfer record's lock: the
// record is read again, its state checked, the stock moved (each line under
// its item's lock) and the new state written before the lock is released.
// Every line moves or none does: a line that cannot move puts back the lines
// before it and the transfer keeps its state. A refusal changes nothing; it
// names the transfer that is missing or in another state, the salesperson
// left empty, or the line's item: in use (FormatItemInUse) when another
// writer holds its record, or a part's, past the lock wait, or gone
// (kTransferItemGone).

// "Requested" to "In Transit": kTransferSentBy, kTransferDepartureDate = today; each line's
// quantity leaves the origin. The origin's stock as stored must cover every
// line, or nothing moves and the send is refused with kTransferNotEnoughStock.
[[nodiscard]] bool SendTransfer(const LProfile* pProfile, const char* transferNumber, const char* sentBy,
                                LRefusal* refusal);
// "In Transit" to "Received": kTransferReceivedBy, kTransferReceiveDate = today; each line's
// quantity arrives at the destination (a missing row is added).
[[nodiscard]] bool ReceiveTransfer(const LProfile* pProfile, const char* transferNumber, const char* receivedBy,
                                   LRefusal* refusal);
// "Requested" to "Cancelled"; no stock moves.
[[nodiscard]] bool CancelTransfer(const LProfile* pProfile, const char* transferNumber, LRefusal* refusal);
// kTransferNotes = notes without blanks at either end, in any state.
[[nodiscard]] bool AnnotateTransfer(const LProfile* pProfile, const char* transferNumber, const char* notes,
                                    LRefusal* refusal);

// True when a transfer, in whatever state, has a line for the item of that
// code (compared as stored, ignoring case) or goes from or to the location
// of that record key.
[[nodiscard]] bool TransfersNameItem(const LProfile* pProfile, const char* itemCode);
[[nodiscard]] bool TransfersUseLocation(const LProfile* pProfile, const char* locationKey);

// Whether the transfer is "Requested" and the origin's stock covers each of
// its lines now (what the send step will check again under the locks).
[[nodiscard]] bool CanSendTransfer(const LProfile* pProfile, const LRecord& transfer);
