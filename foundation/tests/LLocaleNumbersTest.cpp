/*
 * Checks the conversion of money amounts and floating-point numbers to text and back, under
 * separators and symbols given by a settings record. Money is an integer count of minor units, so
 * 123456 with two currency digits stands for 1,234.56. The tables run one direction at a time,
 * including cut digits, the upper cap and odd signs, and a round trip then joins both directions.
 * The last tests cover the locale-independent double format and the separators taken from the C
 * locale.
 */
#include "foundation/LLocaleNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Fills the currency fields only; a test that formats floats sets NumberOfDigitsAfterDecimalPoint
// itself. In the cases below, order 0 puts the symbol before the number, 1 puts it after, and 2
// shows none. The strings are copied without a bound, so they must fit the fields.
LProfileNumberFormat Settings(const char* decimal, const char* thousands, const char* symbol, i32 order, i32 digits) {
  LProfileNumberFormat settings;
  std::strcpy(settings.DecimalSymbol, decimal);
  std::strcpy(settings.ThousandsSymbol, thousands);
  std::strcpy(settings.CurrencySymbol, symbol);
  settings.CurrencyOrder = order;
  settings.CurrencyDigits = digits;
  return settings;
}

std::string Money(const LProfileNumberFormat& settings, i64 amount, const char* suffix = "",
                  bool bParentheses = false) {
  char out[kLTextSize];
  LLocaleFormatCurrencyToText(&settings, amount, out, suffix, bParentheses);
  return out;
}

TEST(LLocaleNumbers, CurrencyToText) {
  const LProfileNumberFormat dollars = Settings(".", ",", "$", 0, 2);
  // The space between number and symbol is part of the symbol string; the formatter adds none of
  // its own.
  const LProfileNumberFormat euros = Settings(",", ".", " \xE2\x82\xAC", 1, 2);
  const LProfileNumberFormat yen = Settings(".", ",", "\xC2\xA5", 0, 0);
  const LProfileNumberFormat plain = Settings(".", "'", "CHF", 2, 3);
  // Only the last two groups of three digits of the whole part are split off, and everything above
  // them stays together: 123456789012 cents gives 1234,567,890.12. Parentheses replace the minus
  // of a negative amount and do nothing to zero.
  const struct {
    const char* label;
    const LProfileNumberFormat* settings;
    i64 amount;
    const char* suffix;
    bool bParentheses;
    const char* expected;
  } cases[] = {
      {"parentheses", &dollars, -123456, "", true, "($1,234.56)"},
      {"minus", &dollars, -123456, "", false, "-$1,234.56"},
      {"cents", &dollars, 5, "", false, "$0.05"},
      {"zero", &dollars, 0, "", true, "$0.00"},
      {"below a thousand", &dollars, 99999, "", false, "$999.99"},
      {"millions group not split", &dollars, 123456789012, "", false, "$1234,567,890.12"},
      {"exactly a million", &dollars, 100000000, "", false, "$1,000,000.00"},
      {"suffix", &dollars, 250, " each", false, "$2.50 each"},
      {"symbol after", &euros, -1234567, "", true, "(12.345,67 \xE2\x82\xAC)"},
      {"no minor unit", &yen, 1500, "", false,
       "\xC2\xA5"
       "1,500"},
      {"no symbol", &plain, 1234567, "", false, "1'234.567"},
  };
  for (const auto& c : cases) EXPECT_EQ(Money(*c.settings, c.amount, c.suffix, c.bParentheses), c.expected) << c.label;
  // The most negative amount is made positive without overflow.
  EXPECT_EQ(Money(Settings(".", ",", "", 0, 0), LLONG_MIN), "-9223372036854,775,808");
}

TEST(LLocaleNumbers, TextToCurrency) {
  const LProfileNumberFormat dollars = Settings(".", ",", "$", 0, 2);
  // The symbol contains the decimal character, so the reader has to skip "kr." as a unit, or its
  // dot would be taken for a decimal point.
  const LProfileNumberFormat krona = Settings(".", " ", "kr.", 1, 2);
  const LProfileNumberFormat whole = Settings(",", ".", "", 0, 0);
  const LProfileNumberFormat comma = Settings(",", ".", "\xE2\x82\xAC", 1, 2);
  // Missing fraction digits count as zeros ("$1,234.5" is 123450) and surplus ones are cut without
  // rounding ("1.999" is 199). A minus counts wherever it is met before the last fraction digit,
  // so "3-.07" is -307 while "3.07-" is 307. Values above the cap come back as the cap.
  const struct {
    const char* label;
    const LProfileNumberFormat* settings;
    const char* text;
    i64 expected;
  } cases[] = {
      {"symbol and grouping", &dollars, "$1,234.5", 123450},
      {"negative whole", &dollars, "-12", -1200},
      {"extra fraction digits cut", &dollars, "1.999", 199},
      {"parentheses are ignored, minus counts", &dollars, "(-$3.07)", -307},
      {"minus between the digits", &dollars, "3-.07", -307},
      {"reading ends with the last fraction digit", &dollars, "3.07-", 307},
      {"16-digit whole part", &dollars, "1234567890123456", kLMaxCurrencyMinorUnits},
      {"below the cap", &dollars, "99999999999.99", 9999999999999},
      {"just over the cap", &dollars, "100000000000.01", kLMaxCurrencyMinorUnits},
      {"leading zeros are not digits of value", &dollars, "0000000000000000012.34", 1234},
      {"empty", &dollars, "", 0},
      {"symbol holding the decimal byte", &krona, "12.50 kr.", 1250},
      {"symbol before", &krona, "kr. 7", 700},
      {"text ends inside the symbol", &krona, "12.3 kr", 1230},
      {"no minor unit stops at the separator", &whole, "1.234,9", 1234},
      {"comma decimal", &comma, "1.234,56 \xE2\x82\xAC", 123456},
  };
  for (const auto& c : cases) EXPECT_EQ(LLocaleFormatTextToCurrency(c.settings, c.text), c.expected) << c.label;
}

TEST(LLocaleNumbers, CurrencyRoundTrip) {
  // The four settings cover two, zero and three minor digits, with the symbol before, after and
  // empty.
  const LProfileNumberFormat settings[] = {Settings(".", ",", "$", 0, 2), Settings(",", ".", " \xE2\x82\xAC", 1, 2),
                                           Settings(".", ",", "", 3, 0), Settings(".", ",", "BD", 1, 3)};
  const i64 amounts[] = {0, 1, -1, 99, 1000, -123456, 987654321, 999999999999};
  for (const auto& s : settings) {
    for (const i64 amount : amounts) {
      // Money is called without parentheses because the reader ignores them: -123456 written as
      // ($1,234.56) would come back positive.
      const std::string text = Money(s, amount);
      EXPECT_EQ(LLocaleFormatTextToCurrency(&s, text.c_str()), amount) << text;
    }
  }
}

TEST(LLocaleNumbers, FloatToTextAndBack) {
  LProfileNumberFormat settings = Settings(",", ".", "", 0, 2);
  settings.NumberOfDigitsAfterDecimalPoint = 4;
  char out[kLTextSize];
  LLocaleFormatFloatToText(&settings, out, 3.0);
  EXPECT_STREQ(out, "3");  // whole values never show decimals
  LLocaleFormatFloatToText(&settings, out, -1250000.0);
  EXPECT_STREQ(out, "-1250000");
  // A value with a fraction is padded to the full number of digits, here four, and carries the
  // configured decimal symbol.
  LLocaleFormatFloatToText(&settings, out, 2.5);
  EXPECT_STREQ(out, "2,5000");
  settings.NumberOfDigitsAfterDecimalPoint = 1;
  // 0.75 is exact in binary, so one digit is a true tie between 0.7 and 0.8, and it goes to 0.8.
  LLocaleFormatFloatToText(&settings, out, -0.75);
  EXPECT_STREQ(out, "-0,8");
  settings.NumberOfDigitsAfterDecimalPoint = -3;  // nonsense digits read as none
  LLocaleFormatFloatToText(&settings, out, 2.25);
  EXPECT_STREQ(out, "2");
  // 1e300 is a whole value of 301 digits, more than the buffer takes; 259 characters and the
  // terminator remain.
  LLocaleFormatFloatToText(&settings, out, 1e300);
  EXPECT_EQ(std::strlen(out), 259u);  // cut, terminated

  EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(",", "2,5"), 2.5);
  // A dot is accepted as the decimal point even when the settings name a comma.
  EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(",", "3.25"), 3.25);
  EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(".", "-7.125"), -7.125);
  EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat("\xD9\xAB",
                                            "1\xD9\xAB"
                                            "5"),
                   1.5);  // a two-byte separator
  EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(",", ""), 0.0);
}

TEST(LLocaleNumbers, InvariantDoubles) {
  char out[kLTextSize];
  // The return value is the length of the text without its terminator: "1.500000" has 8
  // characters, and the minus makes "-0.250000" 9.
  EXPECT_EQ(LFormatDoubleInvariant(out, 1.5), 8);
  EXPECT_STREQ(out, "1.500000");
  EXPECT_EQ(LFormatDoubleInvariant(out, -0.25), 9);
  EXPECT_STREQ(out, "-0.250000");

  // Digits after the sixth decimal are cut, not rounded: 1.1234567 gives 1.123456, not 1.123457.
  // Reading stops at a space that follows the number, so "1.5 9" is 1.5, and a minus directly
  // after the digits still counts.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"  -1.25 ", -1.25}, {"1.1234567", 1.123456}, {"12", 12.0},         {"", 0.0}, {"1.5 9", 1.5},
      {"1-", -1.0},        {"0.000001", 1e-6},      {"\t42.5\r\n", 42.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LParseDoubleInvariant(c.text), c.expected) << c.text;
  LFormatDoubleInvariant(out, 1234.5678);
  EXPECT_DOUBLE_EQ(LParseDoubleInvariant(out), 1234.5678);
}

TEST(LLocaleNumbers, SeparatorsOfTheCLocale) {
  // The fields start with values the call must replace, so a field it left untouched would show up
  // as "x", "y" or 5.
  LProfileNumberFormat settings = Settings("x", "y", "", 0, 2);
  settings.NumberOfDigitsAfterDecimalPoint = 5;
  LLocaleSeparators(&settings);
  EXPECT_STREQ(settings.DecimalSymbol, ".");
  EXPECT_STREQ(settings.ThousandsSymbol, ",");  // the C locale has no grouping separator
  EXPECT_EQ(settings.NumberOfDigitsAfterDecimalPoint, 2);
}

}  // namespace
