#pragma once

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"

// Checking and normalising numbers typed by a user, and the small integer
// readers of stored texts.

// Trims blanks, keeps a leading '-', drops a leading '+', and accepts only
// digits with '.', ',', the business's decimal or thousands character as
// separators, of which at most two kinds may appear: a grouping mark (which
// may repeat) and one decimal mark. On success every grouping mark is
// removed and the decimal mark becomes the business's decimal character; the
// text (260 bytes) is rewritten in place. An empty text, or "-", passes.
[[nodiscard]] bool ValidateNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// The same for an amount: a currency symbol in front of the number (after an
// optional sign) or after it is kept where it stands.
[[nodiscard]] bool ValidateMoneyText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// A plain number text: leading blanks, an optional '-' or '+', then digits
// with at most one '.' and nothing else. Null, "" and a sign alone are not.
[[nodiscard]] bool IsNumericText(const char* text);

// Drops the business's thousands character, keeps the first '.' or decimal
// character as it is, and fails on any other character that is not a digit
// (a sign or a second decimal mark included). Rewrites text in place.
[[nodiscard]] bool NormalizeNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// Leading blanks skipped, one sign, then every digit to the end of the text
// (other characters skipped); saturates at the 64-bit range. Null or "" is 0.
[[nodiscard]] i64 ParseIntegerText(const char* text);

// An order line's tax field: an empty text or a text with '/' is a custom
// rate (the number before the '/', 0 when empty) and gives -1 with the rate
// in *pCustomRate; any other text gives its decimal value, the tax choice.
[[nodiscard]] i32 ParseTaxRateField(const char* text, double* pCustomRate);
