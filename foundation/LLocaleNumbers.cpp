#include "foundation/LLocaleNumbers.h"

#include <langinfo.h>
#include <locale.h>
#include <cmath>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr i32 kMaxCurrencyDigits = 18;  // 10^18 still fits a 64-bit count
constexpr i32 kMaxWholeDigits = 14;     // 15 digits or more count as the cap

// Beyond this many digits any amount other than zero is over the cap.
constexpr i32 kMaxParseScale = 24;

u64 PowerOfTen(i32 exponent) {
  u64 result = 1;
  for (i32 i = 0; i < exponent; ++i) result *= 10;
  return result;
}

unsigned __int128 WidePowerOfTen(i32 exponent) {
  unsigned __int128 result = 1;
  for (i32 i = 0; i < exponent; ++i) result *= 10;
  return result;
}

i32 ClampedCurrencyDigits(const LProfileNumberFormat* settings) {
  const i32 digits = settings->CurrencyDigits;
  if (digits < 0) return 0;
  return digits > kMaxCurrencyDigits ? kMaxCurrencyDigits : digits;
}

// The separators of other scripts that stand for a one-byte one: the blanks
// (no-break, figure, punctuation, thin, hair and narrow no-break space) and
// the typographic apostrophe.
constexpr struct {
  const char* text;
  const char* oneByte;
} kSeparatorEquivalents[] = {
    {"\xC2\xA0", " "},     {"\xE2\x80\x87", " "}, {"\xE2\x80\x88", " "}, {"\xE2\x80\x89", " "},
    {"\xE2\x80\x8A", " "}, {"\xE2\x80\xAF", " "}, {"\xE2\x80\x99", "'"},
};

// A separator of the locale as a business can hold it: the business reads a
// typed number by the first byte of its separators, so a separator of several
// bytes would be written where it cannot be read back. One byte stays, a
// blank or apostrophe of another script becomes its one-byte equivalent,
// anything else the fallback (also when the locale gives none).
void CopySeparator(char out[kLTextSize], const char* text, const char* fallback) {
  const char* chosen = fallback;
  if (text && text[0] && !text[1]) {
    chosen = text;
  } else if (text && text[0]) {
    for (const auto& equivalent : kSeparatorEquivalents) {
      if (std::strcmp(text, equivalent.text) == 0) chosen = equivalent.oneByte;
    }
  }
  LStrCopyN(out, chosen, kLTextSize);
}

// Replaces `length` bytes at `at` inside a zero-terminated text of a
// kLTextSize buffer by `with`; leaves the text alone when the result would not fit.
void ReplaceBytes(char* text, char* at, u64 length, const char* with) {
  const u64 withLength = std::strlen(with);
  if (std::strlen(text) - length + withLength >= kLTextSize) return;
  std::memmove(at + withLength, at + length, std::strlen(at + length) + 1);
  std::memcpy(at, with, withLength);
}

}  // namespace

void LPutMoneyWhole(LBoundedAppender* out, u64 whole, const char* thousands) {
  if (whole < 1000) {
    LPutDecimalDigits(out, whole, 1);
    return;
  }
  if (whole < 1000000) {
    LPutDecimalDigits(out, whole / 1000, 1);
    out->PutString(thousands);
    LPutDecimalDigits(out, whole % 1000, 3);
    return;
  }
  // Millions and above stay one group: amounts are capped well below 10^13.
  LPutDecimalDigits(out, whole / 1000000, 1);
  out->PutString(thousands);
  LPutDecimalDigits(out, whole / 1000 % 1000, 3);
  out->PutString(thousands);
  LPutDecimalDigits(out, whole % 1000, 3);
}

void LLocaleSeparators(LProfileNumberFormat* settings) {
  locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  const char* decimal = userLocale ? nl_langinfo_l(RADIXCHAR, userLocale) : nullptr;
  const char* grouping = userLocale ? nl_langinfo_l(THOUSEP, userLocale) : nullptr;
  CopySeparator(settings->DecimalSymbol, decimal, ".");
  CopySeparator(settings->ThousandsSymbol, grouping, ",");
  // A fallback must not take the decimal symbol's place.
  if (std::strcmp(settings->ThousandsSymbol, settings->DecimalSymbol) == 0) {
    LStrCopyN(settings->ThousandsSymbol, settings->DecimalSymbol[0] == ',' ? "." : ",", kLTextSize);
  }
  if (userLocale) freelocale(userLocale);
  settings->NumberOfDigitsAfterDecimalPoint = 2;
}

void LLocaleFormatFloatToText(const LProfileNumberFormat* settings, char out[kLTextSize], double value) {
  if (std::isfinite(value) && value == std::trunc(value)) {
    LFormatFixedInvariant(out, kLTextSize, value, 0);
    return;
  }
  LFormatFixedInvariant(out, kLTextSize, value, settings->NumberOfDigitsAfterDecimalPoint);
  char* point = std::strchr(out, '.');
  if (point && settings->DecimalSymbol[0]) *point = settings->DecimalSymbol[0];
}

double LLocaleFormatTextToFloat(const char* decimalSymbol, const char* text) {
  char copy[kLTextSize];
  LStrCopyN(copy, text ? text : "", sizeof copy);
  char* at = decimalSymbol && *decimalSymbol ? std::strstr(copy, decimalSymbol) : nullptr;
  if (at) ReplaceBytes(copy, at, std::strlen(decimalSymbol), ".");
  return LLeadingDoubleInvariant(copy);
}

void LLocaleFormatCurrencyToText(const LProfileNumberFormat* settings, i64 minorUnits, char out[kLTextSize],
                                 const char* suffix, bool bParentheses) {
  LBoundedAppender text(out, kLTextSize - 1);
  const bool bNegative = minorUnits < 0;
  // Made positive without overflow, also for the most negative amount.
  const u64 amount = bNegative ? 0 - static_cast<u64>(minorUnits) : static_cast<u64>(minorUnits);
  if (bNegative) text.PutChar(bParentheses ? '(' : '-');
  if (settings->CurrencyOrder == 0) text.PutString(settings->CurrencySymbol);

  const i32 digits = ClampedCurrencyDigits(settings);
  const u64 unit = PowerOfTen(digits);
  const u64 whole = amount / unit;
  const char* thousands = settings->ThousandsSymbol;
  LPutMoneyWhole(&text, whole, thousands);
  if (digits >= 1) {
    text.PutString(settings->DecimalSymbol[0] ? settings->DecimalSymbol : ".");
    LPutDecimalDigits(&text, amount % unit, digits);
  }

  if (settings->CurrencyOrder == 1) text.PutString(settings->CurrencySymbol);
  if (bNegative && bParentheses) text.PutChar(')');
  if (suffix && *suffix) text.PutString(suffix);
  text.Terminate();
}

i64 LParseMoneyText(const LProfileNumberFormat* settings, const char* text, i32 currencyDigits, i32 maxFractionDigits,
                    i32* pOutDigits) {
  const char* symbol = settings->CurrencySymbol;
  const u64 symbolLength = std::strlen(symbol);
  const char decimal = settings->DecimalSymbol[0];

  u64 whole = 0;
  i32 wholeDigits = 0;  // significant digits: leading zeros carry no value
  u64 fraction = 0;
  i32 fractionDigits = 0;
  bool bInFraction = false;
  bool bNegative = false;
  const char* p = text ? text : "";
  while (*p) {
    if (symbolLength > 0) {
      u64 matched = 0;
      while (matched < symbolLength && p[matched] == symbol[matched]) ++matched;
      if (matched > 0) {
        p += matched;
        continue;
      }
    }
    const char c = *p++;
    if (c == '-') {
      bNegative = true;
    } else if (decimal && c == decimal) {
      bInFraction = true;
      if (fractionDigits >= maxFractionDigits) break;
    } else if (c >= '0' && c <= '9') {
      const u64 digit = static_cast<u64>(c - '0');
      if (bInFraction) {
        fraction = fraction * 10 + digit;
        if (++fractionDigits >= maxFractionDigits) break;
      } else if (wholeDigits > 0 || digit != 0) {
        if (wholeDigits <= kMaxWholeDigits) whole = whole * 10 + digit;
        ++wholeDigits;
      }
    }
  }

  const u64 cap = static_cast<u64>(kLMaxCurrencyMinorUnits);
  const i32 digits = fractionDigits > currencyDigits ? fractionDigits : currencyDigits;
  if (pOutDigits) *pOutDigits = digits;

  u64 magnitude = cap;
  if (wholeDigits <= kMaxWholeDigits) {
    if (digits == 0) {
      magnitude = whole;
    } else if (digits > kMaxParseScale) {
      magnitude = (whole == 0 && fraction == 0) ? 0 : cap;
    } else {
      const i32 fractionShift = currencyDigits - fractionDigits;
      // Both terms stay below 10^38 for at most kMaxParseScale digits.
      const unsigned __int128 scaled =
          static_cast<unsigned __int128>(whole) * WidePowerOfTen(digits) +
          static_cast<unsigned __int128>(fraction) * WidePowerOfTen(fractionShift > 0 ? fractionShift : 0);
      magnitude = scaled > cap ? cap : static_cast<u64>(scaled);
    }
  }
  if (magnitude > cap) magnitude = cap;
  const i64 result = static_cast<i64>(magnitude);
  return bNegative ? -result : result;
}

i64 LLocaleFormatTextToCurrency(const LProfileNumberFormat* settings, const char* text) {
  const i32 digits = ClampedCurrencyDigits(settings);
  return LParseMoneyText(settings, text, digits, digits, nullptr);
}

i32 LFormatDoubleInvariant(char out[kLTextSize], double value) {
  return static_cast<i32>(LFormatFixedInvariant(out, kLTextSize, value, 6));
}

double LParseDoubleInvariant(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*p && *p < 33) ++p;
  char whole[kLTextSize];
  u64 wholeLength = 0;
  u64 fraction = 0;
  i32 fractionDigits = 0;
  bool bInFraction = false;
  bool bNegative = false;
  for (; *p >= 33; ++p) {
    if (*p == '-') {
      bNegative = true;
    } else if (*p == '.' && !bInFraction) {
      bInFraction = true;
    } else if (*p >= '0' && *p <= '9') {
      if (!bInFraction) {
        if (wholeLength < kLTextSize - 1) whole[wholeLength++] = static_cast<char>(*p);
        continue;
      }
      fraction = fraction * 10 + (*p - '0');
      if (++fractionDigits == 6) break;
    }
  }
  whole[wholeLength] = 0;
  double value = wholeLength ? LLeadingDoubleInvariant(whole) : 0.0;
  value += static_cast<double>(fraction) / static_cast<double>(PowerOfTen(fractionDigits));
  return bNegative ? -value : value;
}
