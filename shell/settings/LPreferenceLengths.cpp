#include "shell/settings/LPreferenceLengths.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LTextRoutines.h"
#include "inventory/LNumberText.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

double ToUnit(i32 units, double inches) {
  return units == kUnitsInches ? inches : inches * kMillimetresPerInch;
}

}  // namespace

void FormatPreferenceLength(const LProfileNumberFormat* pFormat, i32 units, double inches, char out[kLTextSize]) {
  const double value = ToUnit(units, inches);
  const double rounded = std::floor(value + 0.5);
  if (std::fabs(value - rounded) < 1e-9) {
    std::snprintf(out, kLTextSize, "%.0f", rounded);
    return;
  }
  const i32 digits = pFormat->NumberOfDigitsAfterDecimalPoint < 0 ? 0 : pFormat->NumberOfDigitsAfterDecimalPoint;
  std::snprintf(out, kLTextSize, "%.*f", static_cast<int>(digits), value);
  char* point = std::strchr(out, '.');
  if (point != nullptr && pFormat->DecimalSymbol[0] != 0) *point = pFormat->DecimalSymbol[0];
}

bool ParsePreferenceLength(const LProfileNumberFormat* pFormat, i32 units, const char* text,
                           const LLengthLimits& limits, double* pInches, char message[kLTextSize]) {
  message[0] = 0;
  char number[kLTextSize];
  LStrCopyN(number, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(number);
  if (number[0] == 0 || number[0] == '-' || !ValidateNumberText(pFormat, number) || number[0] == 0 ||
      std::strcmp(number, "-") == 0) {
    LStrCopyN(message, kMessageNotPositiveNumber, kLTextSize);
    return false;
  }
  // The check leaves the business's decimal character; strtod wants '.'.
  for (char* c = number; *c != 0; ++c) {
    if (*c == pFormat->DecimalSymbol[0]) *c = '.';
  }
  const double value = std::strtod(number, nullptr);
  const double inches = units == kUnitsInches ? value : value / kMillimetresPerInch;
  const char* unitText = units == kUnitsInches ? "in" : "mm";
  char limit[kLTextSize];
  // A small tolerance so that a limit typed as shown (76.20 mm) passes.
  if (limits.dMinInches > 0 && inches < limits.dMinInches - 1e-9) {
    FormatPreferenceLength(pFormat, units, limits.dMinInches, limit);
    LStrCopyN(message, (std::string(limits.belowLead) + " " + limit + " " + unitText + ".").c_str(), kLTextSize);
    return false;
  }
  if (inches > limits.dMaxInches + 1e-6) {
    FormatPreferenceLength(pFormat, units, limits.dMaxInches, limit);
    LStrCopyN(message, (std::string(limits.aboveLead) + " " + limit + " " + unitText + ".").c_str(), kLTextSize);
    return false;
  }
  *pInches = inches;
  return true;
}
