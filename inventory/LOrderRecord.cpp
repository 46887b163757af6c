/*
 * Builds numbered order field names in the caller's buffer, keeping no state between calls.
 */
#include "inventory/LOrderRecord.h"

#include "foundation/LFormat.h"

void OrderLineField(char out[kOrderFieldNameSize], i32 line, const char* suffix) {
  LFormatToBuffer(out, kOrderFieldNameSize, "Item%d%s", line, suffix);
}

void OrderTaxAmountField(char out[kOrderFieldNameSize], i32 group) {
  LFormatToBuffer(out, kOrderFieldNameSize, "TaxAmount%d", group);
}

void OrderTaxAmountNameField(char out[kOrderFieldNameSize], i32 group) {
  // Group 2 gives "TaxAmountName2".
  LFormatToBuffer(out, kOrderFieldNameSize, "TaxAmountName%d", group);
}
