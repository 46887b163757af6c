// Money amounts written and read in a business's own format: tables of cases
// for a business that writes 1,234.56 and one that writes 1.234,56.

#include "inventory/LMoneyFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"

namespace {

// Checks the money functions against tables of cases. An amount is an integer with a count of
// fraction digits, so 150 at two digits is 1.50 and the same amount at three digits is 1500.
// ParseMoney turns text into such a pair, RescaleAmount moves it to other digits, and FormatMoney
// and FormatAmount write it out; NormalizeMoneyText gives the result of the whole round trip.
// MakeFormat builds the business formats, with kDollars and kEuros shared by the tests and special
// ones made where a test needs them.
LProfileNumberFormat MakeFormat(const char* decimal, const char* thousands, const char* symbol, i32 order,
                                i32 currencyDigits) {
  LProfileNumberFormat format;
  LStrCopyN(format.DecimalSymbol, decimal, kLTextSize);
  LStrCopyN(format.ThousandsSymbol, thousands, kLTextSize);
  LStrCopyN(format.CurrencySymbol, symbol, kLTextSize);
  format.CurrencyOrder = order;
  format.CurrencyDigits = currencyDigits;
  return format;
}

// Order 0 writes the symbol before the number and 1, as in kEuros, after it.
const LProfileNumberFormat kDollars = MakeFormat(".", ",", "$", 0, 2);
// A business that writes 1.234,56€.
const LProfileNumberFormat kEuros = MakeFormat(",", ".", "\xE2\x82\xAC", 1, 2);

TEST(FormatMoneyTest, Cases) {
  struct Case {
    const LProfileNumberFormat* format;
    i64 value;
    // Fraction digits held in value; FormatMoney does not round, it only places the decimal mark.
    i32 digits;
    bool bParentheses;
    bool bSymbol;
    const char* suffix;
    const char* expected;
  };
  const LProfileNumberFormat noSymbolOrder = MakeFormat(".", ",", "$", 2, 2);
  const LProfileNumberFormat noThousands = MakeFormat(".", "", "$", 0, 2);
  // The fallback to the currency's digits has no limit of five: -1 with seven digits gives
  // 1.2345678.
  const LProfileNumberFormat sevenDigits = MakeFormat(".", ",", "$", 0, 7);
  // The last row needs care with the sign: the magnitude of INT64_MIN does not fit an i64, so
  // plain negation would overflow.
  const Case cases[] = {
      {&kDollars, 123456789, 2, false, true, "", "$1,234,567.89"},
      {&kDollars, -5, 2, false, true, "", "-$0.05"},
      {&kDollars, -5, 2, true, true, "", "($0.05)"},
      {&kDollars, 0, 0, false, true, "", "$0"},
      {&kDollars, 999, 0, false, true, "", "$999"},
      {&kDollars, 1000, 0, false, false, "", "1,000"},
      {&kDollars, 999999, 0, false, false, "", "999,999"},
      {&kDollars, 1000000, 0, false, false, "", "1,000,000"},
      // A thousand million or more keeps its leading digits together.
      {&kDollars, 123456789012, 2, false, true, "", "$1234,567,890.12"},
      {&kDollars, 1234, 3, false, true, " each", "$1.234 each"},
      {&kDollars, 5, 5, false, false, "", "0.00005"},
      // Digits outside 0-5 mean the currency's digits.
      {&kDollars, 100000, 7, false, true, "", "$1,000.00"},
      {&kDollars, 100000, -1, false, true, "", "$1,000.00"},
      {&sevenDigits, 12345678, -1, false, false, "", "1.2345678"},
      {&noSymbolOrder, 150, 2, false, true, "", "1.50"},
      {&noThousands, 1000005, 0, false, false, "", "1000005"},
      {&kEuros, 123456, 2, false, true, "", "1.234,56\xE2\x82\xAC"},
      {&kEuros, -123456, 2, true, true, "", "(1.234,56\xE2\x82\xAC)"},
      {&kEuros, -123456, 2, false, true, "", "-1.234,56\xE2\x82\xAC"},
      {&kEuros, 1234567, 2, false, false, "", "12.345,67"},
      {&kDollars, INT64_MIN, 2, false, true, "", "-$92233720368,547,758.08"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    FormatMoney(c.format, c.value, out, c.suffix, c.digits, c.bParentheses, c.bSymbol);
    EXPECT_STREQ(out, c.expected) << c.value << " digits " << c.digits;
  }
}

// The amount is first rescaled to two digits by adding a half and taking the floor. 125 at three
// digits is 12.5 cents and becomes 13, while -125 is -12.5 and becomes -12. An amount rounded to
// zero loses its minus: -5 at five digits prints 0.00.
TEST(FormatAmountTest, RescalesToTheCurrencyDigitsRoundingHalvesUp) {
  struct Case {
    i64 value;
    i32 digits;
    const char* expected;
  };
  const Case cases[] = {
      {125, 3, "0.13"}, {-125, 3, "-0.12"}, {-126, 3, "-0.13"},   {5, 0, "5.00"},    {1234567, 5, "12.35"},
      {-5, 5, "0.00"},  {7, 2, "0.07"},     {999995, 5, "10.00"}, {-15, 1, "-1.50"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    FormatAmount(&kDollars, c.value, c.digits, out, "", false, false);
    EXPECT_STREQ(out, c.expected) << c.value << " digits " << c.digits;
  }
  char out[kLTextSize];
  FormatAmount(&kEuros, 123456789, 5, out, "", true, true);
  EXPECT_STREQ(out, "1.234,57\xE2\x82\xAC");
}

TEST(ParseMoneyTest, Cases) {
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    i64 value;
    u64 digits;
  };
  const LProfileNumberFormat crowns = MakeFormat(".", ",", "kr", 0, 2);
  const LProfileNumberFormat yen = MakeFormat(".", ",", "\xC2\xA5", 0, 0);
  const Case cases[] = {
      {&kDollars, "$1,234.56", 123456, 2},
      {&kDollars, "1.5", 150, 2},
      {&kDollars, "1.23456789", 123456, 5},
      {&kDollars, "12-", -1200, 2},
      {&kDollars, "", 0, 2},
      {&kDollars, "abc", 0, 2},
      {&kDollars, "-$0.05", -5, 2},
      {&kDollars, "1.2.3", 123, 2},
      // Reading stops after the fifth fraction digit, so this '-' is not seen.
      {&kDollars, "1.23456-", 123456, 5},
      {&kDollars, "99999999999.99", 9999999999999, 2},
      {&kDollars, "100000000000.00", 10000000000000, 2},
      {&kDollars, "123456789012345", 10000000000000, 2},
      {&kDollars, "99999999999999.99999", 10000000000000, 5},
      {&kDollars, "-99999999999999", -10000000000000, 2},
      {&kDollars, "999999999999999999999999999999", 10000000000000, 2},
      // Leading zeros carry no value.
      {&kDollars, "000000000000000012.5", 1250, 2},
      {&crowns, "kr 12", 1200, 2},
      {&crowns, "k5", 500, 2},
      {&crowns, "12kr", 1200, 2},
      {&kEuros, "1.234,56 \xE2\x82\xAC", 123456, 2},
      {&kEuros, "-1.234,5\xE2\x82\xAC", -123450, 2},
      {&kEuros, "12,345678", 1234567, 5},
      {&kEuros, "1.5", 1500, 2},
      {&yen,
       "\xC2\xA5"
       "1,234",
       1234, 0},
      {&yen, "12.5", 125, 1},
  };
  for (const Case& c : cases) {
    u64 digits = 99;
    EXPECT_EQ(ParseMoney(c.format, c.text, &digits), c.value) << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
  }
}

// Scaling 1 by thirty digits would pass the i64 range, so the value has to stop at the cap before
// it overflows; the digits still come back as 30.
TEST(ParseMoneyTest, HugeCurrencyDigitsStayWithinTheCap) {
  const LProfileNumberFormat wide = MakeFormat(".", ",", "$", 0, 30);
  u64 digits = 0;
  EXPECT_EQ(ParseMoney(&wide, "1", &digits), kLMaxCurrencyMinorUnits);
  EXPECT_EQ(digits, 30u);
  EXPECT_EQ(ParseMoney(&wide, "0", &digits), 0);
  const LProfileNumberFormat twenty = MakeFormat(".", ",", "$", 0, 20);
  EXPECT_EQ(ParseMoney(&twenty, "-0.1", &digits), -kLMaxCurrencyMinorUnits);
}

// The text is read at up to five digits before it is rounded, so -0,005 is half a cent and goes up
// to 0,00, while -0,00501 lies just below and becomes -0,01.
TEST(NormalizeMoneyTextTest, RewritesInTheBusinessFormatWithTheSymbol) {
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {&kDollars, "-12", "-$12.00"},
      {&kDollars, "1234.5", "$1,234.50"},
      {&kDollars, "1.23456", "$1.23"},
      {&kDollars, "1.235", "$1.24"},
      {&kDollars, "", "$0.00"},
      {&kEuros, "1234,5", "1.234,50\xE2\x82\xAC"},
      {&kEuros, "-0,005", "0,00\xE2\x82\xAC"},
      {&kEuros, "-0,00501", "-0,01\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    char text[kLTextSize];
    LStrCopyN(text, c.text, sizeof text);
    NormalizeMoneyText(c.format, text);
    EXPECT_STREQ(text, c.expected) << c.text;
  }
}

// Negative digits count as 0, so 7.6 at -3 gives 8. Results past the i64 range stop at its ends.
TEST(ScaleAmountTest, FloorOfValuePlusAHalf) {
  struct Case {
    i32 digits;
    double amount;
    i64 expected;
  };
  const Case cases[] = {
      {2, 1.5, 150},  {2, 12.5, 1250}, {2, -0.005, 0},       {0, 2.5, 3},          {0, -2.5, -2},         {-3, 7.6, 8},
      {3, 0.0004, 0}, {3, 0.0005, 1},  {5, 1.23456, 123456}, {2, 1e30, INT64_MAX}, {2, -1e30, INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleAmount(c.digits, c.amount), c.expected) << c.amount;
  // Converting NaN to an integer is undefined in C++, so it needs an answer of its own.
  EXPECT_EQ(ScaleAmount(2, std::nan("")), 0);
}

// The extreme rows need integer arithmetic: a double cannot hold all nineteen digits of INT64_MAX,
// and adding the half to it before dividing by 10^18 would overflow.
TEST(RescaleAmountTest, ExactRoundingAndSaturation) {
  struct Case {
    i64 value;
    i32 from;
    i32 to;
    i64 expected;
  };
  const Case cases[] = {
      {125, 3, 2, 13},
      {-125, 3, 2, -12},
      {-126, 3, 2, -13},
      {-15, 1, 0, -1},
      {15, 1, 0, 2},
      {5, 0, 2, 500},
      {123456, 5, 5, 123456},
      {INT64_MAX, 0, 5, INT64_MAX},
      {INT64_MIN, 0, 5, INT64_MIN},
      {INT64_MAX, 18, 0, 9},
      {INT64_MIN, 1, 0, -922337203685477581},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RescaleAmount(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
  }
}

TEST(AddAmountsTest, AmountsOfDifferentDigitsAreRescaledBeforeAdding) {
  // 1.5 + 0.25 at two digits.
  EXPECT_EQ(AddAmounts(15, 1, 25, 2, 2), 175);
  // 10.00 + 0.12345 at five digits: 1000000 + 12345, not 1000 + 12345.
  EXPECT_EQ(AddAmounts(1000, 2, 12345, 5, 5), 1012345);
  // The sum stops at the limit and does not wrap to a negative amount.
  EXPECT_EQ(AddAmounts(INT64_MAX, 0, 1, 0, 0), INT64_MAX);
}

// Unlike FormatMoney this goes on grouping by three digits however large the number, and the mark
// may be a text of several characters.
TEST(FormatGroupedIntegerTest, Cases) {
  struct Case {
    i64 value;
    const char* thousands;
    const char* expected;
  };
  const Case cases[] = {
      {0, ",", "0"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {1000005, ",", "1,000,005"},
      {100000000000, ",", "100,000,000,000"},
      {-1234567, ".", "-1.234.567"},
      {1234567, "", "1234567"},
      {1234567, "&nbsp;", "1&nbsp;234&nbsp;567"},
      {INT64_MIN, ",", "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    FormatGroupedInteger(c.value, c.thousands, out);
    EXPECT_STREQ(out, c.expected) << c.value;
  }
}

}  // namespace
