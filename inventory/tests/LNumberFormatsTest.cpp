// Quantities, typed numbers and the integer readers: tables of cases for a
// business that writes 1,234.5 and one that writes 1.234,5.

#include <gtest/gtest.h>

#include <climits>

#include "foundation/LTextRoutines.h"
#include "inventory/LNumberText.h"
#include "inventory/LQuantityFormat.h"

namespace {

// Puts quantities and typed numbers through their format, check and read functions. These differ
// in strictness: ParseQuantity and ParseIntegerText read what they can and answer 0 where there is
// nothing to read, ValidateNumberText, ValidateMoneyText and NormalizeNumberText refuse a text or
// rewrite it in place without grouping marks, and IsNumericText only answers yes or no. kPoint and
// kComma are the two businesses shared by the tables. The in-place functions work on a writable
// copy of each case, made by the loop around the call.
LProfileNumberFormat MakeFormat(const char* decimal, const char* thousands, const char* symbol) {
  LProfileNumberFormat format;
  LStrCopyN(format.DecimalSymbol, decimal, kLTextSize);
  LStrCopyN(format.ThousandsSymbol, thousands, kLTextSize);
  LStrCopyN(format.CurrencySymbol, symbol, kLTextSize);
  return format;
}

const LProfileNumberFormat kPoint = MakeFormat(".", ",", "$");
const LProfileNumberFormat kComma = MakeFormat(",", ".", "\xE2\x82\xAC");

// At most ten fraction digits are written and trailing zeros dropped. 0.99999999999 has eleven
// nines, so rounding carries into the whole part and gives 1, and -1e-12 rounds to 0 without its
// minus.
TEST(FormatQuantityTest, Cases) {
  struct Case {
    const LProfileNumberFormat* format;
    double value;
    const char* expected;
  };
  const LProfileNumberFormat noThousands = MakeFormat(".", "", "$");
  const LProfileNumberFormat longThousands = MakeFormat(".", "&#8239;", "$");
  const Case cases[] = {
      {&kPoint, 1234.5, "1,234.5"},
      {&kPoint, 12, "12"},
      {&kPoint, 0.125, "0.125"},
      {&kPoint, 0.99999999999, "1"},
      {&kPoint, -2.5, "-2.5"},
      {&kPoint, 1000000, "1,000,000"},
      {&kPoint, 999, "999"},
      {&kPoint, 0.1, "0.1"},
      {&kPoint, 1e-10, "0.0000000001"},
      {&kPoint, -1e-12, "0"},
      {&kPoint, 123456789.25, "123,456,789.25"},
      {&kComma, 1234.5, "1.234,5"},
      {&kComma, -0.75, "-0,75"},
      {&noThousands, 1234.5, "1234.5"},
      {&longThousands, 1234567, "1&#8239;234&#8239;567"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    FormatQuantity(c.format, out, c.value);
    EXPECT_STREQ(out, c.expected) << c.value;
  }
}

// Blanks and grouping marks are passed over and text after the number is ignored, so 12 pcs is 12.
// An unreadable text gives 0, the same as a typed zero.
TEST(ParseQuantityTest, Cases) {
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {&kPoint, " 1,234.5 ", 1234.5},
      {&kPoint, "-2.5", -2.5},
      {&kPoint, "", 0},
      {&kPoint, "abc", 0},
      {&kPoint, "12 pcs", 12},
      {&kPoint, "-", 0},
      {&kComma, "1.234,5", 1234.5},
      {&kComma, "-1,5", -1.5},
      {&kComma, "3", 3},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseQuantity(c.format, c.text), c.expected) << c.text;
}

struct TextCase {
  const char* text;
  bool bValid;
  const char* rewritten;  // what the text reads after a successful check
};

void RunTextCases(const LProfileNumberFormat& format, const TextCase* cases, size_t count, bool bMoney) {
  for (size_t i = 0; i < count; ++i) {
    const TextCase& c = cases[i];
    char text[kLTextSize];
    LStrCopyN(text, c.text, sizeof text);
    const bool bValid = bMoney ? ValidateMoneyText(&format, text) : ValidateNumberText(&format, text);
    EXPECT_EQ(bValid, c.bValid) << "'" << c.text << "'";
    // A refused text is checked for its verdict only, as rewritten has no meaning there.
    if (c.bValid && bValid) {
      EXPECT_STREQ(text, c.rewritten) << "'" << c.text << "'";
    }
  }
}

// Grouping marks are the business's thousands mark between groups of three
// digits; a text grouped any other way is not a number of the business and
// is refused rather than read as another number ("12,50" is not 1250).
TEST(ValidateNumberTextTest, PointDecimalBusiness) {
  // Blanks around the number, a plus and the grouping marks go; the minus and the decimal mark
  // stay. An empty text and a lone minus pass this check, though IsNumericText refuses both.
  const TextCase cases[] = {
      {"1,234.50", true, "1234.50"},
      {"1,234,567.8", true, "1234567.8"},
      {"12,345", true, "12345"},
      {"1,5", false, ""},
      {"12,50", false, ""},
      {"1234,567", false, ""},
      {"1.234.567", false, ""},
      {"1.234,5", false, ""},
      {"12.5.3", false, ""},
      {"1O.00", false, ""},
      {"1,2,3.4,5", false, ""},
      {"12a", false, ""},
      {"0x10", false, ""},
      {"nan", false, ""},
      {"inf", false, ""},
      {"1e300", false, ""},
      {".", false, ""},
      {".5", true, ".5"},
      {"", true, ""},
      {"-", true, "-"},
      {"+5", true, "5"},
      {"   ", true, ""},
      {" -1,234.5 ", true, "-1234.5"},
      {"1.5.", false, ""},
      {"1 234", false, ""},
      {"--5", false, ""},
  };
  RunTextCases(kPoint, cases, std::size(cases), false);
}

TEST(ValidateNumberTextTest, CommaDecimalBusiness) {
  // With a blank as grouping mark the point is free to be a decimal mark: 1 234.5 is accepted and
  // rewritten with the business's comma. For kComma, where the point groups, 1.5 is refused.
  const LProfileNumberFormat blanks = MakeFormat(",", " ", "$");
  const TextCase comma[] = {
      {"1.234,56", true, "1234,56"},      {"1,234.56", false, ""}, {"1,5", true, "1,5"}, {"1.5", false, ""},
      {"1.234.567,8", true, "1234567,8"},
  };
  RunTextCases(kComma, comma, std::size(comma), false);
  const TextCase blank[] = {
      {"1 234,5", true, "1234,5"},
      {"1 234.5", true, "1234,5"},
      // A blank can only group: as the second mark after a grouping comma it is refused.
      {"1,234 5", false, ""},
  };
  RunTextCases(blanks, blank, std::size(blank), false);
}

TEST(ValidateMoneyTextTest, SymbolBeforeOrAfterStaysWhereItIs) {
  // The symbol may come before or after the number, and a minus before the symbol; blanks between
  // symbol and number are dropped, so $ 7 becomes $7.
  const TextCase dollars[] = {
      {"12.50$", true, "12.50$"},
      {"$1,234.50", true, "$1234.50"},
      {"-$1,234.50", true, "-$1234.50"},
      {"+$5", true, "$5"},
      {"$12a", false, ""},
      {" 1,234 ", true, "1234"},
      {"$ 7", true, "$7"},
      {"7 $", true, "7$"},
      {"1,2,3.4,5$", false, ""},
  };
  RunTextCases(kPoint, dollars, std::size(dollars), true);
  const TextCase euros[] = {
      {"1.234,56\xE2\x82\xAC", true, "1234,56\xE2\x82\xAC"},
      {"-\xE2\x82\xAC"
       "1.234",
       true,
       "-\xE2\x82\xAC"
       "1234"},
      {"12 EUR", false, ""},
  };
  RunTextCases(kComma, euros, std::size(euros), true);
  const LProfileNumberFormat noSymbol = MakeFormat(".", ",", "");
  const TextCase plain[] = {{"1,5", false, ""}, {"1,500", true, "1500"}, {"x", false, ""}};
  RunTextCases(noSymbol, plain, std::size(plain), true);
}

// No business format is involved: the point is the decimal mark and a comma is refused. Leading
// blanks pass, trailing ones do not, and at least one digit is required.
TEST(IsNumericTextTest, Cases) {
  struct Case {
    const char* text;
    bool bNumeric;
  };
  const Case cases[] = {
      {"12", true},     {"  -1.5", true}, {"+3", true},   {".5", true},   {"5.", true},
      {nullptr, false}, {"", false},      {"-", false},   {"+", false},   {".", false},
      {"1.2.3", false}, {"1,5", false},   {"12 ", false}, {"1e5", false}, {"--1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumericText(c.text), c.bNumeric) << (c.text ? c.text : "(null)");
}

// Looser than ValidateNumberText on grouping but without signs, so -5 is refused. With decimal
// commas the first mark met is the decimal one and a point after it is dropped: 2,5.1 becomes
// 2,51.
TEST(NormalizeNumberTextTest, Cases) {
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    bool bValid;
    const char* rewritten;
  };
  const Case cases[] = {
      {&kPoint, "1,234.5", true, "1234.5"},
      {&kPoint, "0", true, "0"},
      {&kPoint, "1.2.3", false, ""},
      {&kPoint, "-5", false, ""},
      {&kPoint, "12a", false, ""},
      {&kComma, "1234,5", true, "1234,5"},
      // With decimal commas a '.' before any comma is the decimal mark: "1.234"
      // stays as typed, and "1.234,5" holds two decimal marks.
      {&kComma, "1.234", true, "1.234"},
      {&kComma, "1.234,5", false, ""},
      {&kComma, "1,2,3", false, ""},
      {&kComma, "12a", false, ""},
      {&kComma, "1,5", true, "1,5"},
      {&kComma, "2,5,1", false, ""},
      {&kComma, "2,5.1", true, "2,51"},
      {&kPoint, "", true, ""},
  };
  for (const Case& c : cases) {
    char text[kLTextSize];
    LStrCopyN(text, c.text, sizeof text);
    EXPECT_EQ(NormalizeNumberText(c.format, text), c.bValid) << c.text;
    // A refused text is left as it was typed.
    EXPECT_STREQ(text, c.bValid ? c.rewritten : c.text) << c.text;
  }
}

// Characters that are not digits are skipped, so -12a3 gives -123 and 1,000 gives 1000. Overlong
// numbers stop at the limits of i64, and INT64_MIN itself is still read exactly.
TEST(ParseIntegerTextTest, Cases) {
  struct Case {
    const char* text;
    i64 expected;
  };
  const Case cases[] = {
      {nullptr, 0},
      {"", 0},
      {"  -12a3", -123},
      {"+7", 7},
      {"1,000", 1000},
      {"x", 0},
      {"99999999999999999999", INT64_MAX},
      {"-99999999999999999999", INT64_MIN},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerText(c.text), c.expected) << (c.text ? c.text : "(null)");
}

// A slash marks a rate given as a number: 7.5/ returns -1 and sets the rate to 7.5. A plain 3 is
// returned as it is and leaves the rate untouched, which the starting value -9 shows. Null and
// empty texts return -1 with rate 0.
TEST(ParseTaxRateFieldTest, Cases) {
  struct Case {
    const char* text;
    i32 expected;
    double rate;
  };
  const Case cases[] = {
      {"7.5/", -1, 7.5}, {"3", 3, -9}, {"", -1, 0}, {nullptr, -1, 0}, {"0.00/", -1, 0}, {"/", -1, 0},
  };
  for (const Case& c : cases) {
    double rate = -9;
    EXPECT_EQ(ParseTaxRateField(c.text, &rate), c.expected);
    EXPECT_DOUBLE_EQ(rate, c.rate);
  }
}

}  // namespace
