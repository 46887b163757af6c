#pragma once

#include "foundation/LTypes.h"

class LProfileNumberFormat;

// Checks a quantity typed in the business's format: the first '.' or decimal
// symbol is the decimal mark and stays as it is, thousands symbols after it
// or elsewhere are dropped, digits are kept; anything else (a second mark
// included) makes it false and leaves the text unchanged.
[[nodiscard]] bool NormalizeNumberText(const LProfileNumberFormat* pFormat, char text[kLTextSize]);
// Blanks, an optional sign, then digits with at most one '.'.
[[nodiscard]] bool IsNumericText(const char* text);
