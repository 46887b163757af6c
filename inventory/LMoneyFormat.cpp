/*
 * Turns scaled 64-bit amounts into text and back, and moves them between digit counts. Typed text
 * goes through ParseMoney, which yields a value and its digits; the two must travel together,
 * because the value alone does not tell its scale. FormatAmount rescales such a pair to the
 * business's currency digits and hands it to FormatMoney, which only lays out text and never
 * rounds. Sums and rescaling run in 128-bit integers and saturate on the way back to 64 bits.
 */
#include "inventory/LMoneyFormat.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"

namespace {

// 10^18 is the largest power of ten a 64-bit count holds.
constexpr i32 kMaxScaleDigits = 18;
constexpr i32 kMaxFormatDigits = 5;
constexpr i32 kMaxParsedFractionDigits = 5;

// The exponent must stay at 19 or below to fit; callers here pass at most 18, through ClampDigits.
u64 PowerOfTen(i32 exponent) {
  u64 result = 1;
  for (i32 i = 0; i < exponent; ++i) result *= 10;
  return result;
}

i32 ClampDigits(i32 digits) {
  if (digits < 0) return 0;
  return digits > kMaxScaleDigits ? kMaxScaleDigits : digits;
}

// Negating after the cast to unsigned keeps INT64_MIN valid: it gives 2^63, which a signed
// negation could not hold.
u64 Magnitude(i64 value) {
  return value < 0 ? 0 - static_cast<u64>(value) : static_cast<u64>(value);
}

i64 Saturate(__int128 value) {
  if (value > INT64_MAX) return INT64_MAX;
  if (value < INT64_MIN) return INT64_MIN;
  return static_cast<i64>(value);
}

// Recurses to the leading group first, so groups come out left to right. Only later groups are
// padded to three digits: 1005 gives "1", the mark, then "005".
void PutGrouped(LBoundedAppender* out, u64 value, const char* thousands) {
  if (value <= 999) {
    LPutDecimalDigits(out, value, 1);
    return;
  }
  PutGrouped(out, value / 1000, thousands);
  out->PutString(thousands);
  LPutDecimalDigits(out, value % 1000, 3);
}

}  // namespace

void FormatMoney(const LProfileNumberFormat* pProfile, i64 value, char out[kLTextSize], const char* suffix, i32 digits,
                 bool bParenthesesForNegative, bool bWithSymbol) {
  LBoundedAppender text(out, kLTextSize - 1);
  if (digits < 0 || digits > kMaxFormatDigits) digits = ClampDigits(pProfile->CurrencyDigits);
  const bool bNegative = value < 0;
  const u64 magnitude = Magnitude(value);
  if (bNegative) text.PutChar(bParenthesesForNegative ? '(' : '-');
  if (bWithSymbol && pProfile->CurrencyOrder == 0) text.PutString(pProfile->CurrencySymbol);

  // With 2 digits, -123456 has magnitude 123456 and unit 100: whole part 1234, fraction 56.
  const u64 unit = PowerOfTen(digits);
  const u64 whole = magnitude / unit;
  const char* thousands = pProfile->ThousandsSymbol;
  LPutMoneyWhole(&text, whole, thousands);
  if (digits > 0) {
    text.PutString(pProfile->DecimalSymbol);
    LPutDecimalDigits(&text, magnitude % unit, digits);
  }

  if (bWithSymbol && pProfile->CurrencyOrder == 1) text.PutString(pProfile->CurrencySymbol);
  if (bNegative && bParenthesesForNegative) text.PutChar(')');
  if (suffix && *suffix) text.PutString(suffix);
  text.Terminate();
}

i64 RescaleAmount(i64 value, i32 fromDigits, i32 toDigits) {
  fromDigits = ClampDigits(fromDigits);
  toDigits = ClampDigits(toDigits);
  if (toDigits == fromDigits) return value;
  if (toDigits > fromDigits) {
    return Saturate(static_cast<__int128>(value) * static_cast<__int128>(PowerOfTen(toDigits - fromDigits)));
  }
  // floor(value / p + 0.5) == floor((value + p / 2) / p) for even p, done exactly.
  const __int128 p = static_cast<__int128>(PowerOfTen(fromDigits - toDigits));
  // Integer division truncates towards zero, so a negative inexact quotient is lowered by one to
  // make it a floor. From 2 digits to 1, -125 becomes -120 / 10 = -12, while -126 becomes -121 /
  // 10 = -12, then -13.
  const __int128 shifted = static_cast<__int128>(value) + p / 2;
  __int128 quotient = shifted / p;
  if (shifted % p != 0 && shifted < 0) --quotient;
  return Saturate(quotient);
}

i64 AddAmounts(i64 a, i32 aDigits, i64 b, i32 bDigits, i32 toDigits) {
  return Saturate(static_cast<__int128>(RescaleAmount(a, aDigits, toDigits)) +
                  static_cast<__int128>(RescaleAmount(b, bDigits, toDigits)));
}

void FormatAmount(const LProfileNumberFormat* pProfile, i64 value, i32 digits, char out[kLTextSize], const char* suffix,
                  bool bParenthesesForNegative, bool bWithSymbol) {
  const i32 currencyDigits = ClampDigits(pProfile->CurrencyDigits);
  const i64 rescaled = RescaleAmount(value, digits, currencyDigits);
  FormatMoney(pProfile, rescaled, out, suffix, currencyDigits, bParenthesesForNegative, bWithSymbol);
}

i64 ParseMoney(const LProfileNumberFormat* pProfile, const char* text, u64* pOutDigits) {
  i32 digits = 0;
  const i64 value = LParseMoneyText(pProfile, text, pProfile->CurrencyDigits, kMaxParsedFractionDigits,
                                    pOutDigits ? &digits : nullptr);
  if (pOutDigits) *pOutDigits = static_cast<u64>(digits);
  return value;
}

void NormalizeMoneyText(const LProfileNumberFormat* pProfile, char text[kLTextSize]) {
  u64 digits = 0;
  // The text is fully read before the same buffer is overwritten. With 2 currency digits, "1.235"
  // reads as 1235 with 3 digits and is written back as 1.24.
  const i64 value = ParseMoney(pProfile, text, &digits);
  FormatAmount(pProfile, value, static_cast<i32>(digits), text, "", false, true);
}

i64 ScaleAmount(i32 digits, double amount) {
  double scale = 1.0;
  for (i32 i = 0; i < digits; ++i) scale *= 10.0;
  const double scaled = std::floor(amount * scale + 0.5);
  // NaN fails both range comparisons below, so it must be caught before the cast, which would be
  // undefined for it.
  if (std::isnan(scaled)) return 0;
  // 2^63 is exact as a double but INT64_MAX is not, hence >= here and a strict < for the lower
  // bound, which itself fits.
  if (scaled >= 9223372036854775808.0) return INT64_MAX;
  if (scaled < -9223372036854775808.0) return INT64_MIN;
  return static_cast<i64>(scaled);
}

void FormatGroupedInteger(i64 value, const char* thousandsSymbol, char out[kLTextSize]) {
  LBoundedAppender text(out, kLTextSize - 1);
  if (value < 0) text.PutChar('-');
  PutGrouped(&text, Magnitude(value), thousandsSymbol ? thousandsSymbol : "");
  text.Terminate();
}

void FormatAmountLimit(const LProfileNumberFormat* pProfile, char out[kLTextSize]) {
  i64 limit = kLMaxCurrencyMinorUnits;
  // Two currency digits turn 10^13 into 10^11; the limit stops at 1 and never reaches zero.
  for (i32 i = 0; i < pProfile->CurrencyDigits && limit > 1; ++i) limit /= 10;
  FormatGroupedInteger(limit, pProfile->ThousandsSymbol, out);
}
