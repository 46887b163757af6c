#pragma once

#include "foundation/LFormat.h"
#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"

// Numbers as people read them (with a business's decimal, thousands and
// currency settings) and as the data files store them (locale-independent).
//
// Money amounts are signed counts of minor units (amount * 10^CurrencyDigits);
// parsed amounts are capped at kLMaxCurrencyMinorUnits.

inline constexpr i64 kLMaxCurrencyMinorUnits = 10000000000000LL;  // 10^13

// Writes the whole part of an amount with the thousands symbol between the
// groups of thousands and millions (millions and above are not split further).
void LPutMoneyWhole(LBoundedAppender* out, u64 whole, const char* thousands);

// Decimal and grouping separators of the user's locale ("." and "," when it
// has none), each one byte a business can write and read back: a blank or
// apostrophe of another script becomes " " or "'", any other separator of
// several bytes the fallback, and a grouping fallback equal to the decimal
// symbol the other of "." and ","; two digits for quantities.
void LLocaleSeparators(LProfileNumberFormat* settings);

// A whole value as "%.0f", otherwise with NumberOfDigitsAfterDecimalPoint
// digits and the business's decimal separator; no grouping.
void LLocaleFormatFloatToText(const LProfileNumberFormat* settings, char out[kLTextSize], double value);
// Reads a number written with decimalSymbol (or with "." when that does not occur).
double LLocaleFormatTextToFloat(const char* decimalSymbol, const char* text);

// Money text of minorUnits: sign or parentheses, currency symbol before or
// after, thousands grouped up to the millions, then the suffix.
void LLocaleFormatCurrencyToText(const LProfileNumberFormat* settings, i64 minorUnits, char out[kLTextSize],
                                 const char* suffix, bool bParentheses);
// The one reader of money text, for the display reader below and for the
// stored amounts (ParseMoney). The text is scanned once: wherever the currency
// symbol begins, its characters are skipped (a partial match skips the
// matched characters); "-" anywhere before the scan stops makes the amount
// negative; the first decimal symbol starts the fraction, and the scan stops
// right after maxFractionDigits fraction digits (at the decimal symbol for
// 0); every other character is ignored. A whole part of 15 or more
// significant digits counts as the cap. *pOutDigits (may be null) receives
// the digits of the result: the larger of the fraction digits read and
// currencyDigits. The magnitude is capped at kLMaxCurrencyMinorUnits.
[[nodiscard]] i64 LParseMoneyText(const LProfileNumberFormat* settings, const char* text, i32 currencyDigits,
                                  i32 maxFractionDigits, i32* pOutDigits);
// Money text to minor units at the business's currency digits: LParseMoneyText
// reading at most those digits after the decimal symbol (more are cut off).
i64 LLocaleFormatTextToCurrency(const LProfileNumberFormat* settings, const char* text);

// "%.6lf" with a "." whatever the locale, cut to kLTextSize - 1 bytes;
// returns the length written.
i32 LFormatDoubleInvariant(char out[kLTextSize], double value);
// Reads a number written by LFormatDoubleInvariant whatever the locale.
double LParseDoubleInvariant(const char* text);
