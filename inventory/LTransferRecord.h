/*
 * Maps typed getters and setters onto the named fields of a transfer record. The view reads
 * through a borrowed record and gives an empty text or zero for a missing field; the writing class
 * extends it and changes the same record in memory, leaving the save to its caller. Lines have no
 * container of their own: a line number is turned into field names, and readers trust the stored
 * count to know where to stop.
 */
#pragma once

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The record of the `Transfers` table (key: the transfer number): its field
// names and a typed view. The locations are named by key, the items of the
// lines by code; lines are numbered 1..ItemCount in the fields
// "Item%d<suffix>". The states stored in Status are in LTransfers.h.

inline constexpr char kTransferStatus[] = "Status";
inline constexpr char kTransferOrigin[] = "Origin";
inline constexpr char kTransferDestination[] = "Destination";
inline constexpr char kTransferRequestDate[] = "RequestDate";
inline constexpr char kTransferRequestBy[] = "RequestBy";
// The send step in LTransfers.cpp writes this date and SentBy through these constants, as the
// receive step does with its own pair; that is why some fields have no setter below.
inline constexpr char kTransferDepartureDate[] = "DepartureDate";
inline constexpr char kTransferSentBy[] = "SentBy";
inline constexpr char kTransferReceiveDate[] = "ReceiveDate";
inline constexpr char kTransferReceivedBy[] = "ReceivedBy";
inline constexpr char kTransferNotes[] = "Notes";
inline constexpr char kTransferItemCount[] = "ItemCount";
// Suffixes of the per-line fields: the item's code and the quantity, stored
// in the invariant "%.6lf" form.
inline constexpr char kTransferLineCode[] = "ID";
inline constexpr char kTransferLineQuantity[] = "Qty";

// "Item%d<suffix>" of the 1-based line.
inline void TransferLineField(i32 line, const char* suffix, char out[kLTextSize]) {
  LFormatToBuffer(out, kLTextSize, "Item%d%s", line, suffix);
}

class LTransferView {
 public:
  // Only a reference is kept, so the record must outlive the view.
  explicit LTransferView(const LRecord& record) : record_(record) {}

  const char* Key() const { return record_.Key(); }
  void Status(char out[kLTextSize]) const { record_.GetString(kTransferStatus, "", out); }
  void OriginKey(char out[kLTextSize]) const { record_.GetString(kTransferOrigin, "", out); }
  void DestinationKey(char out[kLTextSize]) const { record_.GetString(kTransferDestination, "", out); }
  void RequestDate(char out[kLTextSize]) const { record_.GetString(kTransferRequestDate, "", out); }
  void RequestBy(char out[kLTextSize]) const { record_.GetString(kTransferRequestBy, "", out); }
  void Notes(LStringLong* out) const { record_.GetStringLong(kTransferNotes, "", out); }
  // This is the stored count, not a search for line fields: a line numbered above it is not seen
  // by loops that run from 1 to LineCount.
  i32 LineCount() const { return record_.GetInt(kTransferItemCount, 0); }
  void LineCode(i32 line, char out[kLTextSize]) const {
    char field[kLTextSize];
    TransferLineField(line, kTransferLineCode, field);
    record_.GetString(field, "", out);
  }
  double LineQuantity(i32 line) const {
    char field[kLTextSize];
    TransferLineField(line, kTransferLineQuantity, field);
    return record_.GetDoubleOr(field, 0);
  }

 private:
  const LRecord& record_;
};

class LWRITES_RECORD LTransferRecord : public LTransferView {
 public:
  // The base keeps a const reference and this class a writable one, both to the same record.
  explicit LTransferRecord(LRecord& record) : LTransferView(record), record_(record) {}

  void SetStatus(const char* status) { record_.SetString(kTransferStatus, status); }
  void SetOriginKey(const char* key) { record_.SetString(kTransferOrigin, key); }
  void SetDestinationKey(const char* key) { record_.SetString(kTransferDestination, key); }
  void SetRequestDate(const char* date) { record_.SetString(kTransferRequestDate, date); }
  void SetRequestBy(const char* name) { record_.SetString(kTransferRequestBy, name); }
  // NewTransferRecord stores an empty text here, so a transfer not yet received has a blank date.
  void SetReceiveDate(const char* date) { record_.SetString(kTransferReceiveDate, date); }
  void SetNotes(const char* text) { record_.SetString(kTransferNotes, text); }
  void SetLineCount(i32 count) { record_.SetInt(kTransferItemCount, count); }
  void SetLine(i32 line, const char* code, double quantity) {
    char field[kLTextSize];
    char text[kLTextSize];
    LFormatToBuffer(text, sizeof text, "%.6lf", quantity);
    TransferLineField(line, kTransferLineQuantity, field);
    record_.SetString(field, text);
    TransferLineField(line, kTransferLineCode, field);
    record_.SetString(field, code);
  }

 private:
  LRecord& record_;
};
