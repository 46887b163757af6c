// Fuzz target for the readers of an item's stock rows and bill of materials.
// Checks that no text outgrows its buffer and that rows with plain keys and
// ordinary numbers read back the same after being written again, as every
// stock change writes them.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "inventory/LItemRows.h"

namespace {

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

bool IsPlainKey(const char* key) {
  for (; *key; ++key) {
    if (!std::isalnum(static_cast<unsigned char>(*key))) return false;
  }
  return true;
}

bool IsOrdinary(double value) {
  return std::isfinite(value) && std::fabs(value) < 1e12;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  for (const BomEntry* part = parts.first; part; part = part->next) Check(std::strlen(part->itemCode) < kLTextSize);

  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());
  LStringLong rewritten;
  bool bPlain = true;
  int count = 0;
  for (const LocationQuantity* row = rows.first; row; row = row->next, ++count) {
    Check(std::strlen(row->locationId) < kLTextSize);
    bPlain = bPlain && IsPlainKey(row->locationId) && IsOrdinary(row->quantity) && IsOrdinary(row->warnQuantity) &&
             IsOrdinary(row->idealQuantity);
    AppendLocationEntry(&rewritten, row->locationId, row->quantity, row->warnQuantity, row->idealQuantity, 2);
  }
  if (!bPlain) return 0;

  LocationQuantityList again;
  ParseLocationsAndQuantities(&again, rewritten.c_str());
  const LocationQuantity* before = rows.first;
  const LocationQuantity* after = again.first;
  for (; before && after; before = before->next, after = after->next) {
    Check(std::strcmp(before->locationId, after->locationId) == 0);
    // Two decimals are kept; the reader takes them back within a rounding step.
    Check(std::fabs(before->quantity - after->quantity) <= 0.005 + 1e-9 * std::fabs(before->quantity));
    Check(std::fabs(before->idealQuantity - after->idealQuantity) <= 0.005 + 1e-9 * std::fabs(before->idealQuantity));
  }
  Check(!before && !after);
  return 0;
}
