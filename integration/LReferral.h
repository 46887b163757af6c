#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// The referral text an installer package can carry, and the usage data the
// installer clears.

// The first line of "resources/ref.txt" among the application's resources
// (at most 259 bytes); "" when the file is missing.
void ReadReferralFile(char out[kLTextSize]);
// Software/RefData, percent-encoded (A-Z a-z 0-9 ! - . _ ~ kept); true when
// it is not empty.
[[nodiscard]] bool GetReferralData(LStringLong* out);
// Percent-encodes text: bytes outside A-Z a-z 0-9 ! - . _ ~ become "%XX"
// (upper-case hexadecimal); at most limit characters are written.
void PercentEncode(const char* text, LStringLong* out, u64 limit = ~u64{0});
// Deletes the split-test assignment (Software/SVar) and the usage counters.
void ResetUsageData();
