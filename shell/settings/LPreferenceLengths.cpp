/*
 * Converts preference lengths between the inches that are stored and the inches or millimetres a
 * person sees. Parsing reads the typed text, converts it to inches and compares it with the
 * limits, and it uses the formatter to put a broken limit into its message in the person's own
 * unit.
 */
#include "shell/settings/LPreferenceLengths.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LNumberText.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Any unit other than kUnitsInches is treated as millimetres.
double ToUnit(i32 units, double inches) {
  return units == kUnitsInches ? inches : inches * kMillimetresPerInch;
}

}  // namespace

void FormatPreferenceLength(const LProfileNumberFormat* pFormat, i32 units, double inches, char out[kLTextSize]) {
  const double value = ToUnit(units, inches);
  // 3 inches rounds to 3 and is shown as "3"; 3 inches in millimetres is 76.2, which is 0.2 away
  // from 76 and keeps its decimals.
  const double rounded = std::floor(value + 0.5);
  // The business's fixed form: whole values without decimals.
  LLocaleFormatFloatToText(pFormat, out, std::fabs(value - rounded) < 1e-9 ? rounded : value);
}

bool ParsePreferenceLength(const LProfileNumberFormat* pFormat, i32 units, const char* text,
                           const LLengthLimits& limits, double* pInches, char message[kLTextSize]) {
  // An accepted length leaves the message empty. *pInches is set only on success, so a refused
  // text leaves the caller's value alone.
  message[0] = 0;
  char number[kLTextSize];
  LStrCopyN(number, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(number);
  double value = 0;
  // A length has digits: "", "-" and "+" are none.
  if (number[0] == '-' || std::strpbrk(number, "0123456789") == nullptr ||
      ReadEnteredQuantity(pFormat, number, &value) != LEnteredNumber::kValid) {
    LStrCopyN(message, kMessageNotPositiveNumber, kLTextSize);
    return false;
  }
  const double inches = units == kUnitsInches ? value : value / kMillimetresPerInch;
  const char* unitText = units == kUnitsInches ? "in" : "mm";
  char limit[kLTextSize];
  // A small tolerance so that a limit typed as shown (76.20 mm) passes.
  if (limits.dMinInches > 0 && inches < limits.dMinInches - 1e-9) {
    FormatPreferenceLength(pFormat, units, limits.dMinInches, limit);
    LStrCopyN(message, (std::string(limits.belowLead) + " " + limit + " " + unitText + ".").c_str(), kLTextSize);
    return false;
  }
  // 80 mm is about 3.15 inches and fails a 3 inch limit; the message then names 76.2 mm, the limit
  // converted back.
  if (inches > limits.dMaxInches + 1e-6) {
    FormatPreferenceLength(pFormat, units, limits.dMaxInches, limit);
    LStrCopyN(message, (std::string(limits.aboveLead) + " " + limit + " " + unitText + ".").c_str(), kLTextSize);
    return false;
  }
  *pInches = inches;
  return true;
}
