#include "inventory/LQuantityFormat.h"

#include <charconv>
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

namespace {

int QuantityDecimals(const LProfileNumberFormat* pProfile) {
  const int digits = pProfile->NumberOfDigitsAfterDecimalPoint;
  return digits < 0 ? 0 : (digits > kQuantityDecimals ? kQuantityDecimals : digits);
}

// Room for a plain number of any double, written out in full (the smallest
// has 324 fraction digits).
constexpr u64 kPlainNumberSize = 400;

// The plain decimal text (digits, at most one '.', an optional leading '-')
// rounded to `digits` decimals, halves away from zero, on its digits; *value
// receives the result. False when the text is no such number.
bool RoundPlainDecimal(const char* plain, int digits, double* value) {
  *value = 0;
  const char* p = plain;
  const bool bNegative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The digits kept, without the point: the whole part, then `digits`
  // fraction digits (fewer when fewer were written).
  char kept[kPlainNumberSize + kQuantityDecimals + 2];
  u64 length = 1;
  kept[0] = '0';  // room for a carry out of the first digit
  for (; IsDigit(*p); ++p) {
    if (length == kPlainNumberSize) return false;
    kept[length++] = *p;
  }
  const u64 whole = length;
  const char* fraction = *p == '.' ? p + 1 : p;
  int taken = 0;
  for (; taken < digits && IsDigit(fraction[taken]); ++taken) kept[length++] = fraction[taken];
  const char* rest = fraction + taken;
  while (IsDigit(*rest)) ++rest;
  if (*rest || length == 1) return false;
  if (taken == digits && IsDigit(fraction[taken]) && fraction[taken] >= '5') {
    u64 i = length - 1;
    for (; kept[i] == '9'; --i) kept[i] = '0';
    ++kept[i];
  }
  char rounded[sizeof kept + 3];
  u64 out = 0;
  for (u64 i = 0; i < whole; ++i) rounded[out++] = kept[i];
  rounded[out++] = '.';
  for (u64 i = whole; i < length; ++i) rounded[out++] = kept[i];
  rounded[out++] = '0';
  rounded[out] = 0;
  double magnitude = 0;
  if (!LReadDoubleInvariant(rounded, &magnitude)) return false;
  *value = bNegative ? -magnitude : magnitude;
  return true;
}

LQuantityFit FitRounded(double quantity, double rounded) {
  if (quantity != 0 && rounded == 0) return LQuantityFit::kRoundsToZero;
  return LQuantityFit::kFits;
}

}  // namespace

LQuantityFit FitStoredQuantity(const LProfileNumberFormat* pProfile, double quantity, double* rounded) {
  *rounded = 0;
  if (!std::isfinite(quantity) || std::fabs(quantity) >= kMaxStoredQuantity) return LQuantityFit::kTooLarge;
  // The shortest decimal that reads back as the quantity, in full.
  char plain[kPlainNumberSize];
  const std::to_chars_result written =
      std::to_chars(plain, plain + sizeof plain - 1, quantity, std::chars_format::fixed);
  *written.ptr = 0;
  if (written.ec != std::errc() || !RoundPlainDecimal(plain, QuantityDecimals(pProfile), rounded)) {
    return LQuantityFit::kTooLarge;
  }
  return FitRounded(quantity, *rounded);
}

LQuantityFit FitStoredQuantityText(const LProfileNumberFormat* pProfile, const char* plain, double* rounded) {
  *rounded = 0;
  double quantity = 0;
  if (!LReadDoubleInvariant(plain, &quantity) || !std::isfinite(quantity) ||
      std::fabs(quantity) >= kMaxStoredQuantity) {
    return LQuantityFit::kTooLarge;
  }
  if (!RoundPlainDecimal(plain, QuantityDecimals(pProfile), rounded)) return LQuantityFit::kTooLarge;
  return FitRounded(quantity, *rounded);
}
