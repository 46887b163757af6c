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

// The largest quantity a stock row holds exactly, as for amounts (10^13).
inline constexpr double kMaxStoredQuantity = 1e13;

// Whether a quantity that is to change stock can be stored as it is meant.
enum class LQuantityFit : u8 {
  kFits,
  kTooLarge,      // not a finite number below 10^13 in size
  kRoundsToZero,  // non-zero, but 0 at the business's quantity decimals
};
// The quantity as a stock row will hold it: rounded to the business's
// quantity decimals (halves away from zero) into *rounded, so that the stock
// and the history line record the same amount. The rounding is done on the
// decimal digits, never on the binary double: a quantity read from "1.005"
// (a double just below 1.005) is 1.01 at two decimals, and 2.675 is 2.68.
// A double is rounded on the shortest decimal text that reads back as it,
// which for a number typed with up to 15 significant digits is the number
// as typed.
[[nodiscard]] LQuantityFit FitStoredQuantity(const LProfileNumberFormat* pProfile, double quantity, double* rounded);
// The same for a quantity still in the plain text it was read into (digits,
// at most one '.', an optional leading '-'; ReadEnteredQuantityText): rounded
// on its digits as they stand, so a text of any length rounds as typed.
[[nodiscard]] LQuantityFit FitStoredQuantityText(const LProfileNumberFormat* pProfile, const char* plain,
                                                 double* rounded);
