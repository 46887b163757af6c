// The one reader of typed numbers: the same text gives the same number in
// every business format it is a number of, whatever bytes the business's
// marks take, and whatever a business shows reads back as the number shown.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LQuantityFormat.h"

namespace {

constexpr char kNarrowNoBreakSpace[] = "\xE2\x80\xAF";
constexpr char kEuro[] = "\xE2\x82\xAC";

LProfileNumberFormat MakeFormat(const char* decimal, const char* thousands, const char* symbol, i32 order) {
  LProfileNumberFormat format;
  LStrCopyN(format.DecimalSymbol, decimal, kLTextSize);
  LStrCopyN(format.ThousandsSymbol, thousands, kLTextSize);
  LStrCopyN(format.CurrencySymbol, symbol, kLTextSize);
  format.CurrencyOrder = order;
  return format;
}

// A business that writes 1,234.5; one that writes 1.234,5 (German); a French
// one made now (a blank groups) and one made by the earlier version (U+202F).
const LProfileNumberFormat kPoint = MakeFormat(".", ",", "$", 0);
const LProfileNumberFormat kGerman = MakeFormat(",", ".", kEuro, 1);
const LProfileNumberFormat kFrench = MakeFormat(",", " ", kEuro, 1);
const LProfileNumberFormat kFrenchEarlier = MakeFormat(",", kNarrowNoBreakSpace, kEuro, 1);

constexpr double kRefused = -99;

TEST(ReadEnteredQuantityTest, OneReadingInEveryFormat) {
  struct Case {
    const char* text;
    double point, german, french, frenchEarlier;  // kRefused: not a number of that business
  };
  const Case cases[] = {
      {"2.5", 2.5, 2.5, 2.5, 2.5},
      {"2,5", kRefused, 2.5, 2.5, 2.5},
      {"1.234,5", kRefused, 1234.5, kRefused, kRefused},
      {"1,234.5", 1234.5, kRefused, kRefused, kRefused},
      {"abc", kRefused, kRefused, kRefused, kRefused},
      {"1O.00", kRefused, kRefused, kRefused, kRefused},
      {"12.5.3", kRefused, kRefused, kRefused, kRefused},
      // A '.' between groups of three is the German thousands mark.
      {"1.234", 1.234, 1234, 1.234, 1.234},
      {"1.2345", 1.2345, 1.2345, 1.2345, 1.2345},
      {" -2.5 ", -2.5, -2.5, -2.5, -2.5},
      {"+2.5", 2.5, 2.5, 2.5, 2.5},
      {"1 234,5", kRefused, kRefused, 1234.5, kRefused},
      {"1\xE2\x80\xAF"
       "234,5",
       kRefused, kRefused, kRefused, 1234.5},
      {"1\xE2\x80\xAF"
       "234\xE2\x80\xAF"
       "567",
       kRefused, kRefused, kRefused, 1234567},
      // Half a narrow blank is no mark.
      {"1\xE2\x80"
       "234",
       kRefused, kRefused, kRefused, kRefused},
      {"\x1f"
       "5",
       kRefused, kRefused, kRefused, kRefused},
      {"", 0, 0, 0, 0},
      // A leading group of zeros is never a thousands grouping: what is
      // left is read as a decimal number, or refused.
      {"0.500", 0.5, 0.5, 0.5, 0.5},
      {"0,500", kRefused, 0.5, 0.5, 0.5},
      {"0.001", 0.001, 0.001, 0.001, 0.001},
      {"-0.004", -0.004, -0.004, -0.004, -0.004},
      {"00.500", 0.5, 0.5, 0.5, 0.5},
      {"0.500,5", kRefused, kRefused, kRefused, kRefused},
      {"0.000", 0, 0, 0, 0},
      {"0 500", kRefused, kRefused, kRefused, kRefused},
      {"0\xE2\x80\xAF"
       "500",
       kRefused, kRefused, kRefused, kRefused},
      {"1.000", 1, 1000, 1, 1},
      {"1.000,5", kRefused, 1000.5, kRefused, kRefused},
      {"10.000", 10, 10000, 10, 10},
  };
  const LProfileNumberFormat* formats[] = {&kPoint, &kGerman, &kFrench, &kFrenchEarlier};
  const char* names[] = {"point", "German", "French", "French, earlier version"};
  for (const Case& c : cases) {
    const double expected[] = {c.point, c.german, c.french, c.frenchEarlier};
    for (int f = 0; f < 4; ++f) {
      double value = kRefused;
      const LEnteredNumber read = ReadEnteredQuantity(formats[f], c.text, &value);
      if (expected[f] == kRefused) {
        EXPECT_EQ(read, LEnteredNumber::kNotANumber) << names[f] << " '" << c.text << "' read as " << value;
      } else {
        EXPECT_EQ(read, LEnteredNumber::kValid) << names[f] << " '" << c.text << "'";
        EXPECT_DOUBLE_EQ(value, expected[f]) << names[f] << " '" << c.text << "'";
      }
    }
  }
}

TEST(ReadEnteredAmountTest, OneReadingInEveryFormat) {
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    LEnteredNumber read;
    i64 value;
    u64 digits;
  };
  const Case cases[] = {
      {&kPoint, "$1,234.50", LEnteredNumber::kValid, 123450, 2},
      {&kPoint, "2.5", LEnteredNumber::kValid, 250, 2},
      {&kPoint, "2,5", LEnteredNumber::kNotANumber, 0, 2},
      {&kPoint, "-$2.505", LEnteredNumber::kValid, -2505, 3},
      // An amount is read in the business's format only.
      {&kGerman, "2.5", LEnteredNumber::kNotANumber, 0, 2},
      {&kGerman, "2.50 \xE2\x82\xAC", LEnteredNumber::kNotANumber, 0, 2},
      {&kGerman, "-2,5\xE2\x82\xAC", LEnteredNumber::kValid, -250, 2},
      {&kGerman, "2,5", LEnteredNumber::kValid, 250, 2},
      {&kGerman, "1.234,5\xE2\x82\xAC", LEnteredNumber::kValid, 123450, 2},
      {&kGerman, "1,234.5", LEnteredNumber::kNotANumber, 0, 2},
      {&kGerman, "abc", LEnteredNumber::kNotANumber, 0, 2},
      {&kGerman, "\xE2\x82\xAC", LEnteredNumber::kValid, 0, 2},
      // Never five hundred: a leading group of zeros groups nothing, and
      // an amount is read in the business's format only.
      {&kGerman, "0.500", LEnteredNumber::kNotANumber, 0, 2},
      {&kGerman, "0,500", LEnteredNumber::kValid, 500, 3},
      {&kPoint, "0,500", LEnteredNumber::kNotANumber, 0, 2},
      {&kPoint, "0.500", LEnteredNumber::kValid, 500, 3},
      {&kFrenchEarlier,
       "1\xE2\x80\xAF"
       "234,56\xE2\x82\xAC",
       LEnteredNumber::kValid, 123456, 2},
      {&kFrenchEarlier, "2.5", LEnteredNumber::kValid, 250, 2},
      {&kFrenchEarlier,
       "1\xE2\x80"
       "234,56",
       LEnteredNumber::kNotANumber, 0, 2},
      {&kPoint, "99999999999999.99", LEnteredNumber::kTooLarge, 10000000000000, 2},
  };
  for (const Case& c : cases) {
    i64 value = -1;
    u64 digits = 99;
    EXPECT_EQ(ReadEnteredAmount(c.format, c.text, &value, &digits), c.read) << c.text;
    if (c.read == LEnteredNumber::kNotANumber) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
  }
}

// What a business shows reads back as what was shown, in each format: the
// quantity texts, the dialogs' fixed decimals and the money texts up to the
// largest amount a record holds (whose millions keep their digits together).
TEST(EnteredNumbersTest, WhatABusinessShowsReadsBack) {
  const LProfileNumberFormat* formats[] = {&kPoint, &kGerman, &kFrench, &kFrenchEarlier};
  const double quantities[] = {2.5, 1234.5, 1234567.25, 0.75, 1000, 999999999999.5};
  const i64 amounts[] = {250, 123456, 100000000, 123456789012, 9999999999999};
  for (const LProfileNumberFormat* format : formats) {
    for (double quantity : quantities) {
      char shown[kLTextSize];
      FormatQuantity(format, shown, quantity);
      double read = 0;
      EXPECT_EQ(ReadEnteredQuantity(format, shown, &read), LEnteredNumber::kValid) << shown;
      EXPECT_DOUBLE_EQ(read, quantity) << shown;
      LLocaleFormatFloatToText(format, shown, quantity);
      EXPECT_EQ(ReadEnteredQuantity(format, shown, &read), LEnteredNumber::kValid) << shown;
      EXPECT_DOUBLE_EQ(read, std::round(quantity * 100) / 100) << shown;
    }
    for (i64 amount : amounts) {
      char shown[kLTextSize];
      FormatMoney(format, amount, shown, "", 2, /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
      i64 value = 0;
      u64 digits = 0;
      EXPECT_EQ(ReadEnteredAmount(format, shown, &value, &digits), LEnteredNumber::kValid) << shown;
      EXPECT_EQ(value, amount) << shown;
      LLocaleFormatCurrencyToText(format, amount, shown, "", /*bParentheses=*/false);
      EXPECT_EQ(ReadEnteredAmount(format, shown, &value, &digits), LEnteredNumber::kValid) << shown;
      EXPECT_EQ(value, amount) << shown;
    }
  }
}

TEST(ValidateNumberTextTest, MarksOfSeveralBytes) {
  const LProfileNumberFormat wideDecimal = MakeFormat("\xD9\xAB", ",", "", 0);
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    bool bValid;
    const char* rewritten;
  };
  const Case cases[] = {
      {&kFrenchEarlier,
       "1\xE2\x80\xAF"
       "234,5",
       true, "1234,5"},
      {&kFrenchEarlier,
       "12\xE2\x80\xAF"
       "34,5",
       false, ""},
      {&kFrenchEarlier,
       "1\xE2\x80\xAF"
       "234\xE2\x80\xAF",
       false, ""},
      // The decimal mark becomes the symbol's first byte, as the readers take it.
      {&wideDecimal,
       "1,234\xD9\xAB"
       "5",
       true,
       "1234\xD9"
       "5"},
      {&wideDecimal, "\xD9\xAB\xD9\xAB", false, ""},
  };
  for (const Case& c : cases) {
    char text[kLTextSize];
    LStrCopyN(text, c.text, sizeof text);
    EXPECT_EQ(ValidateNumberText(c.format, text), c.bValid) << c.text;
    if (c.bValid) {
      EXPECT_STREQ(text, c.rewritten) << c.text;
    }
  }
  double value = 0;
  EXPECT_EQ(ReadEnteredQuantity(&wideDecimal,
                                "1,234\xD9\xAB"
                                "5",
                                &value),
            LEnteredNumber::kValid);
  EXPECT_DOUBLE_EQ(value, 1234.5);
}

// Rounded once, where it is read, to the decimals the stock rows keep.
TEST(ReadQuantityAsStoredTest, RoundsToTheStoredDecimals) {
  LProfileNumberFormat twoDecimals = kGerman;
  twoDecimals.NumberOfDigitsAfterDecimalPoint = 2;
  LProfileNumberFormat none = kPoint;
  none.NumberOfDigitsAfterDecimalPoint = 0;
  LProfileNumberFormat threeDecimals = kPoint;
  threeDecimals.NumberOfDigitsAfterDecimalPoint = 3;
  struct Case {
    const LProfileNumberFormat* format;
    const char* text;
    LQuantityReading read;
    double value;
  };
  const Case cases[] = {
      {&twoDecimals, "2,3333", LQuantityReading::kValid, 2.33},
      {&twoDecimals, "2.3333", LQuantityReading::kValid, 2.33},
      {&twoDecimals, "5,001", LQuantityReading::kValid, 5},
      {&twoDecimals, "2,346", LQuantityReading::kValid, 2.35},
      {&twoDecimals, "-2,346", LQuantityReading::kValid, -2.35},
      {&twoDecimals, "0,001", LQuantityReading::kRoundsToZero, 0},
      {&twoDecimals, "0", LQuantityReading::kValid, 0},
      {&twoDecimals, "1,234.5", LQuantityReading::kNotANumber, 0},
      {&twoDecimals, "10000000000000", LQuantityReading::kTooLarge, 0},
      {&none, "2.5", LQuantityReading::kValid, 3},
      {&none, "0.4", LQuantityReading::kRoundsToZero, 0},
      // Halves away from zero on the digits as typed, not on the double
      // just below them.
      {&twoDecimals, "2,675", LQuantityReading::kValid, 2.68},
      {&twoDecimals, "-2,675", LQuantityReading::kValid, -2.68},
      {&twoDecimals, "0,125", LQuantityReading::kValid, 0.13},
      {&twoDecimals, "1.000,005", LQuantityReading::kValid, 1000.01},
      {&twoDecimals, "9,995", LQuantityReading::kValid, 10},
      {&twoDecimals, "1,0049999999999999", LQuantityReading::kValid, 1},
      {&twoDecimals, "0,005", LQuantityReading::kValid, 0.01},
      {&twoDecimals, "0,0049", LQuantityReading::kRoundsToZero, 0},
      {&threeDecimals, "0.0005", LQuantityReading::kValid, 0.001},
      {&threeDecimals, "0.0004", LQuantityReading::kRoundsToZero, 0},
      {&threeDecimals, "1.0005", LQuantityReading::kValid, 1.001},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(ReadQuantityAsStored(c.format, c.text, &value), c.read) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

// A stock row keeps a quantity rounded on its decimal digits, halves away
// from zero, also when the quantity comes as a double from a reading or a
// sum: the double nearest 1.005 lies below it, and is still 1.01.
TEST(FitStoredQuantityTest, RoundsTheDecimalDigitsHalvesAwayFromZero) {
  LProfileNumberFormat two = kPoint;
  two.NumberOfDigitsAfterDecimalPoint = 2;
  LProfileNumberFormat three = kPoint;
  three.NumberOfDigitsAfterDecimalPoint = 3;
  LProfileNumberFormat none = kPoint;
  none.NumberOfDigitsAfterDecimalPoint = 0;
  struct Case {
    const LProfileNumberFormat* format;
    double quantity;
    LQuantityFit fit;
    double stored;
  };
  const Case cases[] = {
      {&two, 1.005, LQuantityFit::kFits, 1.01},
      {&two, 2.675, LQuantityFit::kFits, 2.68},
      {&two, -2.675, LQuantityFit::kFits, -2.68},
      {&two, 0.125, LQuantityFit::kFits, 0.13},
      {&two, 1.015, LQuantityFit::kFits, 1.02},
      {&two, 8.345, LQuantityFit::kFits, 8.35},
      {&two, 0.1 * 3, LQuantityFit::kFits, 0.3},
      {&two, 99999.995, LQuantityFit::kFits, 100000},
      {&two, 2.3333, LQuantityFit::kFits, 2.33},
      {&two, 0.004, LQuantityFit::kRoundsToZero, 0},
      {&two, 0, LQuantityFit::kFits, 0},
      {&three, 0.0005, LQuantityFit::kFits, 0.001},
      {&three, 1.0005, LQuantityFit::kFits, 1.001},
      {&three, 1e-300, LQuantityFit::kRoundsToZero, 0},
      {&none, 2.5, LQuantityFit::kFits, 3},
      {&none, -0.5, LQuantityFit::kFits, -1},
      {&two, 1e13, LQuantityFit::kTooLarge, 0},
  };
  for (const Case& c : cases) {
    double stored = -1;
    EXPECT_EQ(FitStoredQuantity(c.format, c.quantity, &stored), c.fit) << c.quantity;
    EXPECT_DOUBLE_EQ(stored, c.stored) << c.quantity;
  }
}

// Every road reads a typed quantity through one reader and one rounding: in
// a business keeping two decimals, each of these texts is the one stored
// value (or the one refusal) it is below, in each business's format.
TEST(ReadQuantityAsStoredTest, ALeadingGroupOfZerosIsNeverAThousandsGrouping) {
  LProfileNumberFormat point = kPoint;
  LProfileNumberFormat german = kGerman;
  LProfileNumberFormat french = kFrench;
  for (LProfileNumberFormat* format : {&point, &german, &french}) format->NumberOfDigitsAfterDecimalPoint = 2;
  constexpr double kTooSmall = -98;
  struct Case {
    const char* text;
    double point, german, french;  // kRefused: no number; kTooSmall: rounds to nothing
  };
  const Case cases[] = {
      {"0.500", 0.5, 0.5, 0.5},
      {"0,500", kRefused, 0.5, 0.5},
      {"0.001", kTooSmall, kTooSmall, kTooSmall},
      {"0.004", kTooSmall, kTooSmall, kTooSmall},
      {"00.500", 0.5, 0.5, 0.5},
      {"0.500,5", kRefused, kRefused, kRefused},
      {"1.000", 1, 1000, 1},
      {"1.000,5", kRefused, 1000.5, kRefused},
      {"10.000", 10, 10000, 10},
  };
  const LProfileNumberFormat* formats[] = {&point, &german, &french};
  const char* names[] = {"point", "German", "French"};
  for (const Case& c : cases) {
    const double expected[] = {c.point, c.german, c.french};
    for (int f = 0; f < 3; ++f) {
      double value = -1;
      const LQuantityReading read = ReadQuantityAsStored(formats[f], c.text, &value);
      const LQuantityReading expectedRead = expected[f] == kRefused    ? LQuantityReading::kNotANumber
                                            : expected[f] == kTooSmall ? LQuantityReading::kRoundsToZero
                                                                       : LQuantityReading::kValid;
      EXPECT_EQ(read, expectedRead) << names[f] << " '" << c.text << "' read as " << value;
      if (expectedRead == LQuantityReading::kValid) {
        EXPECT_DOUBLE_EQ(value, expected[f]) << names[f] << " " << c.text;
      }
    }
  }
}

}  // namespace
