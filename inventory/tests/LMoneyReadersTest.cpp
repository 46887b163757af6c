// The display reader of money text (LLocaleFormatTextToCurrency) and the
// reader of typed and stored amounts (ParseMoney) share one scan: these are
// the texts on which the two used to disagree. Each row gives what both
// readers return; they still differ in how many fraction digits they read
// (the currency digits against five) and so in the scale of the result.

#include <gtest/gtest.h>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMoneyFormat.h"

namespace {

LProfileNumberFormat Format(const char* decimal, const char* symbol, i32 currencyDigits) {
  LProfileNumberFormat format;
  LStrCopyN(format.DecimalSymbol, decimal, kLTextSize);
  LStrCopyN(format.ThousandsSymbol, decimal[0] == '.' ? "," : ".", kLTextSize);
  LStrCopyN(format.CurrencySymbol, symbol, kLTextSize);
  format.CurrencyDigits = currencyDigits;
  return format;
}

}  // namespace

TEST(MoneyReaders, AgreeOnOneRuleSet) {
  const LProfileNumberFormat dollars = Format(".", "$", 2);
  const LProfileNumberFormat whole = Format(",", "", 0);
  const LProfileNumberFormat dashSymbol = Format(".", "-kr", 2);
  const struct {
    const char* label;
    const LProfileNumberFormat* format;
    const char* text;
    i64 minorUnits;  // LLocaleFormatTextToCurrency
    i64 parsed;      // ParseMoney
    u64 parsedDigits;
  } cases[] = {
      {"a third fraction digit is cut by the display reader, kept by ParseMoney", &dollars, "1.999", 199, 1999, 3},
      {"a minus after the currency digits: past the display reader's end", &dollars, "3.07-", 307, -307, 2},
      {"a minus after five fraction digits is past both ends", &dollars, "3.07001-", 307, 307001, 5},
      {"no minor unit: the display reader stops at the decimal symbol", &whole, "1.234,9", 1234, 12349, 1},
      // The display reader used to read the '-' of a symbol it matched only in
      // part; both now skip a partly matched symbol.
      {"a partly matched symbol is skipped", &dashSymbol, "-5", 500, 500, 2},
      {"a whole symbol is skipped", &dashSymbol, "-kr5", 500, 500, 2},
      {"so is every minus that begins the symbol", &dashSymbol, "-kr-5", 500, 500, 2},
      {"the cap holds for both", &dollars, "123456789012345", kLMaxCurrencyMinorUnits, kLMaxCurrencyMinorUnits, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LLocaleFormatTextToCurrency(c.format, c.text), c.minorUnits) << c.label;
    u64 digits = 99;
    EXPECT_EQ(ParseMoney(c.format, c.text, &digits), c.parsed) << c.label;
    EXPECT_EQ(digits, c.parsedDigits) << c.label;
  }
}
