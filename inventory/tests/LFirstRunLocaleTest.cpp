// A new business on a machine whose locale says nothing about money: the
// C.UTF-8 locale of minimal and container installs, or a locale that is named
// but not installed. The business still gets cents, a currency symbol,
// separators and paper, and an amount typed with cents keeps them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "inventory/LItemSave.h"
#include "inventory/LProfile.h"
#include "inventory/LUserLocale.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Sets the locale variables for the life of the object, restoring them after.
class ScopedLocaleEnvironment {
 public:
  explicit ScopedLocaleEnvironment(const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_[Index(name)] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(name);
    }
    setenv("LANG", lang, 1);
  }
  ~ScopedLocaleEnvironment() {
    for (const char* name : kNames) {
      const auto& value = saved_[Index(name)];
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ScopedLocaleEnvironment(const ScopedLocaleEnvironment&) = delete;
  ScopedLocaleEnvironment& operator=(const ScopedLocaleEnvironment&) = delete;

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MONETARY", "LC_NUMERIC", "LC_ADDRESS", "LANG"};
  static int Index(const char* name) {
    for (int i = 0; i < 5; ++i) {
      if (std::string(kNames[i]) == name) return i;
    }
    return 0;
  }
  std::optional<std::string> saved_[5];
};

struct FirstRunCase {
  const char* lang;
};

class LFirstRunLocaleTest : public ::testing::TestWithParam<FirstRunCase> {};

TEST_P(LFirstRunLocaleTest, NewBusinessKeepsCentsAndGetsTheDefaultFormats) {
  LUserLocale read;
  {
    ScopedLocaleEnvironment environment(GetParam().lang);
    LReadUserLocaleNow(&read);
  }
  EXPECT_EQ(read.iCurrencyDigits, 2);
  EXPECT_STREQ(read.szDecimal, ".");
  EXPECT_STREQ(read.szThousands, ",");
  EXPECT_STREQ(read.szCountry, "US");

  KInventoryTest::ScopedLocale pinned(read);
  const std::string folder = KTest::MakeTempDir("business");
  LProfile profile(folder.c_str());
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Options.dat"),
            "CurrencySymbol=%24&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%2C"
            "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=1&Init=1&DatabaseVersion=4");
  EXPECT_EQ(profile.CurrencyDigits, 2);
  EXPECT_STREQ(profile.CurrencySymbol, "$");

  // A new item typed on the item sheet with a cost and a price in cents.
  LItemEdit edit;
  edit.rules = &kItemSheetRules;
  edit.code = "PEN";
  edit.category = "Office";
  edit.costText = "12.50";
  edit.priceText = "19.95";
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(&profile, "", edit, key, &refusal)) << refusal.szMessage;
  const std::string item = KTest::ReadFile(folder + "/Items/" + key + ".dat");
  EXPECT_NE(item.find("Value=1250&CostDigits=2"), std::string::npos) << item;
  EXPECT_NE(item.find("Price=1995&ValueDigits=2"), std::string::npos) << item;
}

INSTANTIATE_TEST_SUITE_P(LocalesThatGiveNothing, LFirstRunLocaleTest,
                         ::testing::Values(FirstRunCase{"C.UTF-8"}, FirstRunCase{"zz_ZZ.UTF-8"}),
                         [](const auto& info) { return info.index == 0 ? "CUtf8" : "NamedButNotInstalled"; });

}  // namespace
