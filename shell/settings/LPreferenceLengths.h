#pragma once

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"

// Lengths on the preference pages (logo heights, print margins): stored in
// inches, shown and typed in inches (units 1) or millimetres (units 0) with
// the business's number format.

inline constexpr i32 kUnitsMillimetres = 0;
inline constexpr i32 kUnitsInches = 1;
inline constexpr char kMessageNotPositiveNumber[] = "Must be a positive number.";

// The range a length must lie in, in inches; a minimum of 0 means none. The
// lead texts begin the message of a value below or above its range.
struct LLengthLimits {
  double dMinInches = 0;
  double dMaxInches = 0;
  const char* belowLead = "";
  const char* aboveLead = "";
};

// The length in the unit: whole values without decimals, others with the
// business's number of quantity digits and its decimal symbol.
void FormatPreferenceLength(const LProfileNumberFormat* pFormat, i32 units, double inches, char out[kLTextSize]);

// Reads a typed length in the unit. False with the message the person sees
// when it is no number, begins with "-", or lies outside the limits ("%s %s
// %s." of the lead text, the limit in the unit and "in" or "mm").
[[nodiscard]] bool ParsePreferenceLength(const LProfileNumberFormat* pFormat, i32 units, const char* text,
                                         const LLengthLimits& limits, double* pInches, char message[kLTextSize]);
