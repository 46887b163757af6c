#pragma once

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// Stock transfers between two locations of a business: records of
// `Transfers` keyed by their number, moving through "Requested", then
// "In Transit" (the stock has left the origin), then "Received" (it has
// arrived at the destination); a request not yet sent can be "Cancelled".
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
// `TransferNumber`, 10000 when missing; numbers already taken are skipped)
// and binds out to its new record with `ReceiveDate` "". No two callers in
// any process get the same number. False, out released, when no number could
// be claimed.
[[nodiscard]] bool NewTransferRecord(const LProfile* pProfile, LRecord* out);

// Opens the transfer of that number into out; false (out untouched) when
// there is none.
[[nodiscard]] bool LoadTransfer(const LProfile* pProfile, LRecord* out, const char* transferNumber);

// The Name of the transfer's origin (destination) location; "" when that
// location no longer exists.
void GetTransferOriginName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]);
void GetTransferDestinationName(const LRecord* transfer, const LProfile* pProfile, char out[kLTextSize]);

enum class LTransferChange : u8 {
  kDone,
  kRefused,  // the transfer is missing or not in the state the change starts from; message says which
  kFailed,   // the record could not be written; nothing changed
};

// "Requested" to "In Transit": `SentBy`, `DepartureDate` = today; then each
// line's quantity leaves the origin (stock may go below zero; lines whose
// item no longer exists are passed over). transfer holds the record as
// written afterwards.
[[nodiscard]] LTransferChange SendTransfer(const LProfile* pProfile, LRecord* transfer, const char* sentBy,
                                           char message[kLTextSize]);
// "In Transit" to "Received": `ReceivedBy`, `ReceiveDate` = today; then each
// line's quantity arrives at the destination (a missing row is added).
[[nodiscard]] LTransferChange ReceiveTransfer(const LProfile* pProfile, LRecord* transfer, const char* receivedBy,
                                              char message[kLTextSize]);
// "Requested" to "Cancelled"; no stock moves.
[[nodiscard]] LTransferChange CancelTransfer(const LProfile* pProfile, LRecord* transfer, char message[kLTextSize]);
