#pragma once

#include "foundation/LTypes.h"

// What a new business takes from the user's locale: number separators,
// currency, date order, country and measurement system. Read from the
// environment's locale (LC_ALL, LC_MONETARY, LANG ...) once per process.
struct LUserLocale {
  // One byte each (LLocaleSeparators); "." and "," when the locale has none.
  char szDecimal[kLTextSize] = ".";
  char szThousands[kLTextSize] = ",";
  // The local currency symbol, at most 5 bytes of UTF-8; empty when none.
  char szCurrencySymbol[kLTextSize] = "";
  // Fraction digits of the local currency; 2 when the locale gives none (the
  // C and C.UTF-8 locales, a locale that is named but not installed).
  i32 iCurrencyDigits = 2;
  // 0 month-day-year, 1 day-month-year, 2 year-month-day.
  i32 iDateOrder = 0;
  // Two-letter region code ("US" when the locale has none).
  char szCountry[3] = "US";
  bool bMetric = true;
};

// Fills locale with the user's locale, or with the values set for testing.
void LGetUserLocale(LUserLocale* pLocale);

// Reads the environment's locale now, without the once-per-process copy that
// LGetUserLocale keeps (tests that change LANG).
void LReadUserLocaleNow(LUserLocale* pLocale);

// Replaces what LGetUserLocale reports (tests); null goes back to the real locale.
void LSetUserLocaleForTesting(const LUserLocale* pLocale);
