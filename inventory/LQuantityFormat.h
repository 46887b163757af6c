#pragma once

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"

// Quantities (doubles) as a business writes and reads them.

// As many decimals as the value needs, at most ten (the value is first
// rounded to ten decimals), the business's decimal symbol, and the whole part
// grouped by threes with the thousands symbol. "-" for a negative value; a
// value that rounds to zero is "0".
void FormatQuantity(const LProfileNumberFormat* pProfile, char out[kLTextSize], double value);

// The text trimmed of blanks; a leading '-' stays; of the rest only digits and
// the business's decimal symbol count. An empty result reads as 0.
[[nodiscard]] double ParseQuantity(const LProfileNumberFormat* pProfile, const char* text);
