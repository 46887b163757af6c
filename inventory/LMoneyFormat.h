#pragma once

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"

// Money amounts as a business writes and reads them.
//
// An amount is a signed 64-bit count of scaled units with its digits d beside
// it (the amount is value / 10^d). Text read back never yields a magnitude
// above 10^13 scaled units (kLMaxCurrencyMinorUnits) and keeps at most five
// fraction digits (more only when the business's CurrencyDigits is larger).
// Rounding is floor(x + 0.5) throughout: a half goes towards +infinity.

// Sign (or an opening parenthesis), the currency symbol when withSymbol is set
// and CurrencyOrder is 0, the integer part grouped up to the millions (a part
// of a thousand million or more keeps its leading digits together), the
// decimal symbol and the fraction zero-padded to the digits, the symbol after
// the number for CurrencyOrder 1 (no symbol for any other order), the closing
// parenthesis, then the suffix. Digits outside 0-5 mean CurrencyDigits.
void FormatMoney(const LProfileNumberFormat* pProfile, i64 value, char out[kLTextSize], const char* suffix, i32 digits,
                 bool bParenthesesForNegative, bool bWithSymbol);

// FormatMoney of the value rescaled from its own digits to CurrencyDigits.
void FormatAmount(const LProfileNumberFormat* pProfile, i64 value, i32 digits, char out[kLTextSize], const char* suffix,
                  bool bParenthesesForNegative, bool bWithSymbol);

// Reads an amount typed in the business's format: the currency symbol is
// skipped wherever it stands, digits before the first decimal symbol are the
// integer part, at most five fraction digits are read, a '-' anywhere before
// the end of the reading makes it negative, anything else is ignored. The
// digits are the larger of the fraction digits read and CurrencyDigits.
[[nodiscard]] i64 ParseMoney(const LProfileNumberFormat* pProfile, const char* text, u64* pOutDigits);

// Rewrites text (260 bytes) as ParseMoney reads it, in the business's money
// format with the symbol.
void NormalizeMoneyText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// floor(amount * 10^digits + 0.5); digits of 0 or less scale by 1. Values
// beyond the 64-bit range saturate; a NaN gives 0.
[[nodiscard]] i64 ScaleAmount(i32 digits, double amount);

// The value moved from fromDigits to toDigits: multiplied by ten per digit
// gained (saturating), or divided with floor(x + 0.5) rounding per digit lost.
// Amounts of different digits are brought to one scale this way before they
// are added.
[[nodiscard]] i64 RescaleAmount(i64 value, i32 fromDigits, i32 toDigits);

// The sum of two amounts in toDigits, each rescaled first; saturates.
[[nodiscard]] i64 AddAmounts(i64 a, i32 aDigits, i64 b, i32 bDigits, i32 toDigits);

// "-" for a negative value, then its digits grouped by threes from the right
// with the thousands text between groups.
void FormatGroupedInteger(i64 value, const char* thousandsSymbol, char out[kLTextSize]);

// The whole amount that an amount of the business's currency must stay below
// (10^13 minor units), grouped with its thousands symbol: the number the
// refusals of too large an amount show.
void FormatAmountLimit(const LProfileNumberFormat* pProfile, char out[kLTextSize]);
