// The program's own numbers read and written the same under every locale the
// process may run in, and the separators a new business takes from a locale
// are ones it can write and read back.

#include "foundation/LInvariantNumbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LStringLongTemplate.h"
#include "testsupport/TestLocales.h"

namespace {

// The parameter is a locale name, and each test below runs once for every name in the list.
class LInvariantNumbersTest : public ::testing::TestWithParam<const char*> {
 protected:
  // A fatal failure here keeps the test body from running, so a locale that can't be set is
  // reported with its reason and not as wrong numbers.
  void SetUp() override { ASSERT_TRUE(locale_.ok()) << locale_.why(); }
  // Set up with the fixture, before SetUp and the test body run.
  KTest::ScopedProcessLocale locale_{GetParam()};
};

TEST_P(LInvariantNumbersTest, WritesWithAPointAndNoGrouping) {
  // The row for 0.1 shows how the two writers differ: 17 decimals give 0.10000000000000001, the
  // exact writer gives 0.1.
  const struct {
    double value;
    i32 decimals;
    const char* fixed;
    const char* exact;
  } cases[] = {
      {8.25, 6, "8.250000", "8.25"},
      {-2.5, 2, "-2.50", "-2.5"},
      {1234567.125, 3, "1234567.125", "1234567.125"},
      {0.1, 17, "0.10000000000000001", "0.1"},
      {19.05, 2, "19.05", "19.05"},
      {3, 0, "3", "3"},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_EQ(LFormatFixedInvariant(out, sizeof out, c.value, c.decimals), std::strlen(c.fixed));
    EXPECT_STREQ(out, c.fixed);
    LFormatExactInvariant(out, sizeof out, c.value);
    EXPECT_STREQ(out, c.exact);
  }
  char small[4];
  // Returns the 3 characters written, not the 6 that "1234.5" would need.
  EXPECT_EQ(LFormatFixedInvariant(small, sizeof small, 1234.5, 1), 3u);
  EXPECT_STREQ(small, "123");  // cut, terminated
}

TEST_P(LInvariantNumbersTest, ReadsWhatItWrites) {
  // The leading reader stops at the first character that doesn't fit, so "8,25" gives 8 even where
  // the locale's decimal sign is a comma. The whole-text reader accepts a blank at the end, as in
  // "  -2.5 ", but no other rest, and refuses empty text.
  const struct {
    const char* text;
    double leading;
    const char* rest;
    bool bWhole;
  } cases[] = {
      {"8.25", 8.25, "", true},  {"  -2.5 ", -2.5, " ", true}, {"+0.125", 0.125, "", true},
      {"1e-3", 0.001, "", true}, {"8,25", 8, ",25", false},    {"12abc", 12, "abc", false},
      {"abc", 0, "abc", false},  {"", 0, "", false},           {"0.10000000000000001", 0.1, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(LLeadingDoubleInvariant(c.text, &end), c.leading);
    EXPECT_STREQ(end, c.rest);
    // None of the texts reads as -1, so finding it afterwards shows that a refused text leaves the
    // caller's value alone.
    double value = -1;
    EXPECT_EQ(LReadDoubleInvariant(c.text, &value), c.bWhole);
    EXPECT_EQ(value, c.bWhole ? c.leading : -1);
  }
}

TEST_P(LInvariantNumbersTest, TheTextFormatterWritesFractionsWithAPoint) {
  LStringLong text;
  // "%024.4f" fills to 24 characters: 17 zeros before the 7 of "19.0500".
  text.Format("%.2f|%g|%024.4f|%.6lf", 8.25, 0.5, 19.05, -2.5);
  EXPECT_STREQ(text.c_str(), "8.25|0.5|0000000000000000019.0500|-2.500000");
  char out[kLTextSize];
  LFormatDoubleInvariant(out, 147.32);
  EXPECT_STREQ(out, "147.320000");
  EXPECT_EQ(LParseDoubleInvariant("147.320000"), 147.32);
}

INSTANTIATE_TEST_SUITE_P(Locales, LInvariantNumbersTest, ::testing::ValuesIn(KTest::kTestLocales),
                         [](const auto& info) {
                           const std::string name = info.param;
                           // Test names can't contain a dot or a hyphen, so a name like
                           // de_DE.UTF-8 becomes de_DE. Two locales that differ only after the dot
                           // would clash.
                           return name.substr(0, name.find('.'));
                         });

// What a new business takes from each locale: one byte each, the narrow
// no-break space that fr_FR groups with becoming a blank.
TEST(LLocaleSeparatorsTest, EachSeparatorIsOneByteTheBusinessCanReadBack) {
  const struct {
    const char* locale;
    const char* decimal;
    // The C locale has no thousands separator of its own, so its comma is a fallback.
    const char* thousands;
  } cases[] = {{"de_DE.UTF-8", ",", "."}, {"fr_FR.UTF-8", ",", " "}, {"C.UTF-8", ".", ","}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const KTest::ScopedProcessLocale locale(c.locale);
    ASSERT_TRUE(locale.ok()) << locale.why();
    LProfileNumberFormat settings;
    LLocaleSeparators(&settings);
    EXPECT_STREQ(settings.DecimalSymbol, c.decimal);
    EXPECT_STREQ(settings.ThousandsSymbol, c.thousands);
  }
}

}  // namespace
