// A business's numbers under the locale the program is started in: a new
// business takes from the locale only separators it can write and read back,
// and an item's cost shown in the business's format saves back unchanged,
// whatever the process's locale and whichever decimal symbol the business
// writes; a business added while one of another locale is open takes the
// first-run formats of the locale it is added under.

#include <gtest/gtest.h>

#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemSave.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LUserLocale.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestLocales.h"

namespace {

// Saves the item with its cost as costText and everything else as before.
bool SaveCost(const LProfile* pProfile, const char* key, const char* costText, char savedKey[kLTextSize],
              LRefusal* refusal) {
  LItemEdit edit;
  edit.rules = &kItemSheetRules;
  edit.code = "PEN";
  edit.category = "Office";
  edit.costText = costText;
  edit.priceText = "";
  return SaveItem(pProfile, key, edit, savedKey, refusal);
}

// The cost as the item sheet shows it.
std::string ShownCost(const LProfile* pProfile, const std::string& key) {
  LRecord record;
  if (!record.Open(pProfile->pItems->Path(), key.c_str())) return "<no item>";
  const LItemView item(record);
  char text[kLTextSize];
  FormatAmount(pProfile, item.Cost(), item.CostDigits(pProfile->CurrencyDigits), text, "", false, true);
  return text;
}

struct FirstRunCase {
  const char* locale;
  const char* options;  // what the first run writes of the formats
  const char* shownCost;
};

class FirstRunUnderLocaleTest : public ::testing::TestWithParam<FirstRunCase> {};

TEST_P(FirstRunUnderLocaleTest, TheBusinessReadsBackTheCostItShows) {
  LUserLocale read;
  {
    KTest::ScopedProcessLocale locale(GetParam().locale);
    ASSERT_TRUE(locale.ok()) << locale.why();
    LReadUserLocaleNow(&read);
  }
  KInventoryTest::ScopedLocale pinned(read);
  const std::string folder = KTest::MakeTempDir("business");
  LProfile profile(folder.c_str());
  const std::string options = KTest::ReadFile(folder + "/Misc/Options.dat");
  EXPECT_NE(options.find(GetParam().options), std::string::npos) << options;

  // A new item with a cost of 1234.50 typed as the business writes it, then
  // saved again as it is shown.
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveCost(&profile, "", GetParam().shownCost, key, &refusal)) << refusal.szMessage;
  const std::string item = KTest::ReadFile(folder + "/Items/" + key + ".dat");
  EXPECT_NE(item.find("Value=123450&CostDigits=2"), std::string::npos) << item;
  const std::string shown = ShownCost(&profile, key);
  EXPECT_EQ(shown, GetParam().shownCost);
  char savedKey[kLTextSize];
  ASSERT_TRUE(SaveCost(&profile, key, shown.c_str(), savedKey, &refusal)) << refusal.szMessage;
  EXPECT_EQ(ShownCost(&profile, key), GetParam().shownCost);
}

// The narrow no-break space that fr_FR groups with is three bytes: the
// business takes a blank, which it writes and reads as one.
INSTANTIATE_TEST_SUITE_P(Locales, FirstRunUnderLocaleTest,
                         ::testing::Values(FirstRunCase{"de_DE.UTF-8", "DecimalSymbol=%2C&ThousandsSymbol=.&",
                                                        "\xE2\x82\xAC"
                                                        "1.234,50"},
                                           FirstRunCase{"fr_FR.UTF-8", "DecimalSymbol=%2C&ThousandsSymbol=%20&",
                                                        "\xE2\x82\xAC"
                                                        "1 234,50"},
                                           FirstRunCase{"C.UTF-8", "DecimalSymbol=.&ThousandsSymbol=%2C&",
                                                        "$1,234.50"}),
                         [](const auto& info) {
                           const std::string name = info.param.locale;
                           return name.substr(0, name.find('.'));
                         });

// The user's locale as a program started under that locale reads it.
bool ReadLocaleOf(const char* name, LUserLocale* out, std::string* pWhy) {
  KTest::ScopedProcessLocale locale(name);
  if (!locale.ok()) {
    *pWhy = locale.why();
    return false;
  }
  LReadUserLocaleNow(out);
  return true;
}

struct AddedBusinessCase {
  const char* openLocale;  // the locale the open business was made under
  const char* addLocale;   // the locale the program runs under when it adds one
  const char* options;     // the added business's Options record
};

class BusinessAddedUnderLocaleTest : public ::testing::TestWithParam<AddedBusinessCase> {};

// The open business's owner has chosen other currency decimals, symbol
// order and quantity decimals than any first run writes; the program is then
// started under another locale with that business open, and a business is
// added: it holds the first-run formats of the locale it was added under.
TEST_P(BusinessAddedUnderLocaleTest, TakesTheFirstRunFormatsOfItsLocale) {
  const AddedBusinessCase& c = GetParam();
  LUserLocale open, adding;
  std::string why;
  ASSERT_TRUE(ReadLocaleOf(c.openLocale, &open, &why)) << why;
  ASSERT_TRUE(ReadLocaleOf(c.addLocale, &adding, &why)) << why;
  KInventoryTest::ResetSharedFolder();
  {
    KInventoryTest::ScopedLocale pinned(open);
    LProfile made;
    ASSERT_TRUE(LRecordTable::Update(made.TablePath(kTableMisc), kMiscOptions, false, [](LRecord* options) {
      options->SetInt(kOptionsCurrencyOrder, 1);
      options->SetInt(kOptionsCurrencyDigits, 3);
      options->SetInt(kOptionsQuantityDigits, 4);
      return true;
    }));
  }
  KInventoryTest::ScopedLocale pinned(adding);
  LProfile main;
  const std::string openOptions = KTest::ReadFile(std::string(main.DataFolder()) + "/Misc/Options.dat");
  const i32 number = AddBusiness(&main, nullptr, nullptr);
  ASSERT_GT(number, 0);
  char added[kLTextSize];
  ASSERT_TRUE(GetBusinessFolder(number, added));
  EXPECT_EQ(KTest::ReadFile(std::string(added) + "/Misc/Options.dat"), c.options);
  // The open business keeps its own formats, on disk and in the context.
  EXPECT_EQ(KTest::ReadFile(std::string(main.DataFolder()) + "/Misc/Options.dat"), openOptions);
  EXPECT_EQ(main.CurrencyOrder, 1);
  EXPECT_EQ(main.CurrencyDigits, 3);
  EXPECT_EQ(main.NumberOfDigitsAfterDecimalPoint, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, BusinessAddedUnderLocaleTest,
    ::testing::Values(AddedBusinessCase{"C.UTF-8", "de_DE.UTF-8",
                                        "CurrencySymbol=%E2%82%AC&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=%2C"
                                        "&ThousandsSymbol=.&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1"
                                        "&DatabaseVersion=4"},
                      AddedBusinessCase{"de_DE.UTF-8", "fr_FR.UTF-8",
                                        "CurrencySymbol=%E2%82%AC&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=%2C"
                                        "&ThousandsSymbol=%20&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1"
                                        "&DatabaseVersion=4"}),
    [](const auto& info) {
      const std::string name = info.param.addLocale;
      return name.substr(0, name.find('.'));
    });

class CostUnderLocaleTest : public ::testing::TestWithParam<KTest::LocaleCase> {};

TEST_P(CostUnderLocaleTest, ACostShownIsSavedBackUnchanged) {
  const KTest::LocaleCase& c = GetParam();
  KInventoryTest::ScopedLocale pinned(KInventoryTest::MakeLocale("US"));
  const std::string folder = KTest::MakeTempDir("business");
  LProfile profile(folder.c_str());
  ASSERT_TRUE(LRecordTable::Update(profile.TablePath(kTableMisc), kMiscOptions, true, [&](LRecord* options) {
    options->SetString(kOptionsDecimalSymbol, c.decimal);
    options->SetString(kOptionsThousandsSymbol, c.thousands);
    return true;
  }));
  profile.LoadOptions();

  const std::string options = KTest::ReadFile(folder + "/Misc/Options.dat");

  KTest::ScopedProcessLocale locale(c.locale);
  ASSERT_TRUE(locale.ok()) << locale.why();
  const std::string typed = std::string("$1") + c.thousands + "234" + c.decimal + "56";
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveCost(&profile, "", typed.c_str(), key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(ShownCost(&profile, key), typed);
  char savedKey[kLTextSize];
  ASSERT_TRUE(SaveCost(&profile, key, ShownCost(&profile, key).c_str(), savedKey, &refusal)) << refusal.szMessage;
  const std::string item = KTest::ReadFile(folder + "/Items/" + key + ".dat");
  EXPECT_NE(item.find("Value=123456&CostDigits=2"), std::string::npos) << item;
  // Reading the business's format leaves its record as it was.
  EXPECT_EQ(KTest::ReadFile(folder + "/Misc/Options.dat"), options);
}

INSTANTIATE_TEST_SUITE_P(LocalesAndBusinesses, CostUnderLocaleTest, ::testing::ValuesIn(KTest::kLocaleCases),
                         [](const auto& info) { return KTest::LocaleCaseName(info.param); });

}  // namespace
