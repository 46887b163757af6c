/*
 * Turns the stock and parts texts of an item into rows, and stock rows back into text. A CSV
 * cursor splits a text into fields, and each field is then cut at its slashes into a key or code
 * and its numbers. The list parser for stock is built on the visiting one, so both read a row
 * alike. Numbers are read and written without regard to the locale.
 */
#include "inventory/LItemRows.h"

#include <cmath>
#include <cstring>

#include "foundation/LCsvLine.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"

namespace {

// Copies the text up to the first of stops (or the end) into out, cut to
// size - 1 bytes, and returns where the copy stopped.
const char* CopyPart(const char* text, const char* stops, char* out, u64 size) {
  u64 length = 0;
  const char* p = text;
  while (*p && !std::strchr(stops, *p)) {
    // An overlong part is cut, but the scan goes on to the stop, so the next part still starts in
    // the right place.
    if (length + 1 < size) out[length++] = *p;
    ++p;
  }
  out[length] = 0;
  return p;
}

// The next '/'-separated number of an entry; stops at the separator.
const char* ReadNumber(const char* p, const char* stops, double* value) {
  char number[kLTextSize];
  p = CopyPart(p, stops, number, sizeof number);
  *value = number[0] ? LParseDoubleInvariant(number) : 0;
  // At the end of the text p stays on the closing zero, so further reads find an empty part and
  // give 0: "K/5" yields quantity 5 and both levels 0.
  if (*p == '/') ++p;
  return p;
}

// Calls parse(field) for each CSV field of an item list text.
template <class F>
void ForEachEntry(const char* text, const F& parse) {
  LCsvLine cursor;
  cursor.Begin(text);
  while (!cursor.bAtEnd) {
    parse(cursor.field.c_str());
    cursor.NextField();
  }
}

}  // namespace

void ForEachLocationQuantity(const char* text, const std::function<void(const LocationQuantity&)>& visit) {
  ForEachEntry(text, [&visit](const char* field) {
    LocationQuantity row;
    const char* p = CopyPart(field, "/", row.locationId, sizeof row.locationId);
    if (*p == '/') ++p;
    p = ReadNumber(p, "/", &row.quantity);
    p = ReadNumber(p, "/", &row.warnQuantity);
    ReadNumber(p, "\r\n", &row.idealQuantity);
    visit(row);
  });
}

void ParseLocationsAndQuantities(LocationQuantityList* list, const char* text) {
  ForEachLocationQuantity(text, [list](const LocationQuantity& row) {
    LocationQuantity* node = list->Append();
    *node = row;
    // The node is the list's tail, and its next must stay null for the list to end there.
    node->next = nullptr;
  });
}

void ParseBillOfMaterials(BomEntryList* list, const char* text) {
  ForEachEntry(text, [list](const char* field) {
    // The quantity follows the last "/": a part's code may hold "/" itself.
    BomEntry* part = list->Append();
    // "A/B/2" is split into code "A/B" and quantity 2; without a slash the whole field is the code
    // and the quantity stays 0.
    const char* slash = std::strrchr(field, '/');
    const u64 codeLength = slash ? static_cast<u64>(slash - field) : std::strlen(field);
    const u64 kept = codeLength < sizeof part->itemCode - 1 ? codeLength : sizeof part->itemCode - 1;
    std::memcpy(part->itemCode, field, kept);
    part->itemCode[kept] = 0;
    part->quantity = 0;
    if (slash) ReadNumber(slash + 1, "\r\n", &part->quantity);
  });
}

bool RecordHasBillOfMaterials(const LRecord* item) {
  char text[kLTextSize];
  item->GetString(kItemBillOfMaterials, "", text);
  LTrimSpaces(text);
  return text[0] != 0;
}

void FormatFixedInvariant(char out[kLTextSize], double value, i32 digits) {
  if (digits < 0) digits = 0;
  if (digits > 10) digits = 10;
  // NaN and infinities become 0, so an entry holds only plain numbers.
  if (!std::isfinite(value)) value = 0;
  LFormatFixedInvariant(out, kLTextSize, value, digits);
}

void AppendLocationEntry(LStringLong* out, const char* locationKey, double quantity, double warnQuantity,
                         double idealQuantity, i32 digits) {
  char q[kLTextSize];
  char w[kLTextSize];
  char i[kLTextSize];
  FormatFixedInvariant(q, quantity, digits);
  FormatFixedInvariant(w, warnQuantity, digits);
  FormatFixedInvariant(i, idealQuantity, digits);
  out->AppendFormat("\"%s/%s/%s/%s\",", locationKey, q, w, i);
}
