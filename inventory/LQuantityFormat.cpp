#include "inventory/LQuantityFormat.h"

#include <cmath>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr int kQuantityDecimals = 10;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char DecimalCharacter(const LProfileNumberFormat* pProfile) {
  return pProfile->DecimalSymbol[0] ? pProfile->DecimalSymbol[0] : '.';
}

}  // namespace

void FormatQuantity(const LProfileNumberFormat* pProfile, char out[kLTextSize], double value) {
  LBoundedAppender text(out, kLTextSize - 1);
  if (!std::isfinite(value)) {
    text.PutString(std::isnan(value) ? "0" : (value < 0 ? "-inf" : "inf"));
    text.Terminate();
    return;
  }
  // Rounded to ten decimals in text, so whole and fraction digits are exact.
  char printed[400];
  LFormatFixedInvariant(printed, sizeof printed, std::fabs(value), kQuantityDecimals);
  u64 wholeLength = 0;
  while (IsDigit(printed[wholeLength])) ++wholeLength;
  const char* fraction = printed[wholeLength] ? printed + wholeLength + 1 : "";
  u64 fractionLength = std::strlen(fraction);
  while (fractionLength > 0 && fraction[fractionLength - 1] == '0') --fractionLength;
  const bool bZero = fractionLength == 0 && wholeLength == 1 && printed[0] == '0';

  if (value < 0 && !bZero) text.PutChar('-');
  const char* thousands = pProfile->ThousandsSymbol;
  for (u64 i = 0; i < wholeLength; ++i) {
    if (thousands[0] && wholeLength >= 4 && i > 0 && (wholeLength - i) % 3 == 0) text.PutString(thousands);
    text.PutChar(printed[i]);
  }
  if (fractionLength > 0) {
    text.PutChar(DecimalCharacter(pProfile));
    for (u64 i = 0; i < fractionLength; ++i) text.PutChar(fraction[i]);
  }
  text.Terminate();
}

double ParseQuantity(const LProfileNumberFormat* pProfile, const char* text) {
  char copy[kLTextSize];
  LStrCopyN(copy, text ? text : "", sizeof copy);
  LTrimSpaces(copy);
  const char decimal = DecimalCharacter(pProfile);
  char kept[kLTextSize];
  u64 length = 0;
  const char* p = copy;
  if (*p == '-') kept[length++] = *p++;
  for (; *p; ++p) {
    if (IsDigit(*p) || *p == decimal) kept[length++] = *p;
  }
  kept[length] = 0;
  const char decimalSymbol[2] = {decimal, 0};
  return LLocaleFormatTextToFloat(decimalSymbol, kept);
}

LQuantityFit FitStoredQuantity(const LProfileNumberFormat* pProfile, double quantity, double* rounded) {
  *rounded = 0;
  if (!std::isfinite(quantity) || std::fabs(quantity) >= kMaxStoredQuantity) return LQuantityFit::kTooLarge;
  int digits = pProfile->NumberOfDigitsAfterDecimalPoint;
  if (digits < 0) digits = 0;
  if (digits > kQuantityDecimals) digits = kQuantityDecimals;
  const double scale = std::pow(10.0, digits);
  *rounded = std::round(quantity * scale) / scale;
  if (quantity != 0 && *rounded == 0) return LQuantityFit::kRoundsToZero;
  return LQuantityFit::kFits;
}
