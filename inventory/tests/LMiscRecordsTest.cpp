// The settings records of a business read with their defaults, the tax table
// by country, and the text of an item's tax choice.

#include "inventory/LMiscRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

using KInventoryTest::MakeLocale;
using KInventoryTest::ScopedLocale;

// Opens a business's settings records with OpenMiscRecord, reads them into plain structs and
// compares the fields. A test writes the raw field text of a file under Misc, opens the record by
// its key and hands it to the matching read function, which fills in defaults for what is not
// stored. SetUp builds the profile on a temporary folder, so files written by a test are put there
// after the profile exists. The locale member is declared first and so is in force before SetUp
// runs and until the profile is gone. The country tax table is checked without a profile.
class LMiscRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = KTest::MakeTempDir("business");
    profile = std::make_unique<LProfile>(folder.c_str());
  }
  ScopedLocale locale{MakeLocale("US")};
  std::string folder;
  std::unique_ptr<LProfile> profile;
};

TEST_F(LMiscRecordsTest, MissingRecordsReadWithTheirDefaults) {
  // The unlink has to succeed, which means SetUp has already left an Order.dat; with it gone, the
  // values below can only be the reader's own defaults.
  ASSERT_EQ(::unlink((folder + "/Misc/Order.dat").c_str()), 0);
  LRecord order;
  OpenMiscRecord(profile.get(), kMiscOrder, &order);
  LOrderSettings orderSettings;
  ReadOrderSettings(order, &orderSettings);
  EXPECT_EQ(orderSettings.iNumber, 10000);
  EXPECT_STREQ(orderSettings.szTitle, "Purchase Order");
  EXPECT_STREQ(orderSettings.szSalesOrderTitle, "Sales Order");
  EXPECT_STREQ(orderSettings.szQuantityTitle, "Qty");
  EXPECT_STREQ(orderSettings.szUnitPriceTitle, "Unit price");
  EXPECT_EQ(orderSettings.iDraftNumber, 1);
  EXPECT_EQ(orderSettings.iRecurringNumber, 1);
  EXPECT_DOUBLE_EQ(orderSettings.dLogoHeight, 0.75);
  EXPECT_STREQ(orderSettings.szFooterText, "");
  order.Release();
  // Reading writes nothing.
  EXPECT_FALSE(KTest::FileExists(folder + "/Misc/Order.dat"));

  LRecord company;
  OpenMiscRecord(profile.get(), kMiscCompany, &company);
  LCompanySettings companySettings;
  ReadCompanySettings(company, &companySettings);
  EXPECT_STREQ(companySettings.szName, "");
  EXPECT_DOUBLE_EQ(companySettings.dLogoHeight, 0.75);
  EXPECT_FALSE(companySettings.bDeleted);

  LRecord transfer;
  OpenMiscRecord(profile.get(), kMiscTransfer, &transfer);
  EXPECT_EQ(ReadNextTransferNumber(transfer), 10000);

  LRecord options;
  OpenMiscRecord(profile.get(), kMiscOptions, &options);
  LOptionsSettings optionsSettings;
  // The paper size 1 expected here is also what FirstRunPaperSize gives for US, the fixture's
  // locale, and the expected date order is the localeDateOrder passed in.
  ReadOptionsSettings(options, /*bMetricLocale=*/false, /*localeDateOrder=*/1, &optionsSettings);
  EXPECT_EQ(optionsSettings.iPaperSize, 1);
  EXPECT_EQ(optionsSettings.iMeasurementUnits, 1);
  EXPECT_EQ(optionsSettings.iPrintedDateFormat, 2);
  EXPECT_EQ(optionsSettings.iPrintedDateOrder, 1);
  EXPECT_STREQ(optionsSettings.szPrintedDateSeparator, "/");
  EXPECT_DOUBLE_EQ(optionsSettings.dSupplierShippingMarginLeft, 5.8);
  EXPECT_DOUBLE_EQ(optionsSettings.dSupplierAddressMarginTop, 2.5);
  EXPECT_TRUE(optionsSettings.bShowTransferConfirmation);
  EXPECT_FALSE(optionsSettings.bCsvByteOrderMark);
  EXPECT_EQ(optionsSettings.iDatabaseVersion, 4);
}

TEST_F(LMiscRecordsTest, StoredFieldsWin) {
  ASSERT_TRUE(
      KTest::WriteFile(folder + "/Misc/Order.dat", "Number=20500&NumberPrefix=PO-&QuantityTitle=Menge&NotesAlign=2"));
  // The reader has to look for CSVBOMInclued letter for letter; under another spelling the stored
  // 1 would be missed and the default false returned.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Options.dat",
                               "Init=1&PrintedDateFormat=0&MarginSides=1.250000&ShowTransferConfirmation=0"
                               "&CSVBOMInclued=1&MeasurementUnits=0"));
  LRecord order;
  OpenMiscRecord(profile.get(), kMiscOrder, &order);
  LOrderSettings orderSettings;
  ReadOrderSettings(order, &orderSettings);
  EXPECT_EQ(orderSettings.iNumber, 20500);
  EXPECT_STREQ(orderSettings.szNumberPrefix, "PO-");
  EXPECT_STREQ(orderSettings.szQuantityTitle, "Menge");
  EXPECT_EQ(orderSettings.iNotesAlign, 2);

  LRecord options;
  OpenMiscRecord(profile.get(), kMiscOptions, &options);
  LOptionsSettings optionsSettings;
  ReadOptionsSettings(options, /*bMetricLocale=*/false, 0, &optionsSettings);
  // No separator is stored: format 0 with locale order 0 gives a blank, where format 2 with order
  // 1 gave a slash in the defaults test.
  EXPECT_STREQ(optionsSettings.szPrintedDateSeparator, " ");
  EXPECT_DOUBLE_EQ(optionsSettings.dMarginSides, 1.25);
  // A stored 0 must count as a value and not as a missing field, since the default is true.
  EXPECT_FALSE(optionsSettings.bShowTransferConfirmation);
  EXPECT_TRUE(optionsSettings.bCsvByteOrderMark);
  EXPECT_EQ(optionsSettings.iMeasurementUnits, 0);
}

// Every field of the Company, Order and Tax records is read under the name
// the stored files have always used.
TEST_F(LMiscRecordsTest, EveryStoredSettingReadsBack) {
  // The values differ from each other and, where the defaults test shows one, from the default
  // (LogoHeight 1.5 against 0.75), so a field read under a wrong name or into the wrong member is
  // noticed.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Company.dat",
                               "Name=Kestrel&Number=HRB1&Address=Quay&ShippingAddress=Dock&Contact=Ann"
                               "&LogoJpeg=logo.png&LogoHeight=1.500000&Deleted=1"));
  // LogoHeight is a field of Company as well; 0.5 here and 1.5 there show that each comes from its
  // own record.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Order.dat",
                               "Title=Bestellung&SalesOrderTitle=Rechnung&Number=30000&NumberPrefix=PO-"
                               "&DraftNumber=7&RecurringNumber=9&LogoHeight=0.500000&NotesText=Call"
                               "&NotesAlign=1&NotesFontSize=1&FooterText=Danke&FooterAlign=2&FooterFontSize=1"
                               "&QuantityTitle=Menge&UnitPriceTitle=Preis&PreferredMethod=3"));
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Tax.dat",
                               "TaxSystem=3&TaxName1=VAT&TaxName2=Low&TaxName3=Zero&TaxRate1=20.000000"
                               "&TaxRate2=7.500000&TaxRate3=1.250000&DefaultRate=2&TaxInclusive=1&DefaultExempt=1"));
  LRecord company;
  OpenMiscRecord(profile.get(), kMiscCompany, &company);
  LCompanySettings companySettings;
  ReadCompanySettings(company, &companySettings);
  EXPECT_STREQ(companySettings.szName, "Kestrel");
  EXPECT_STREQ(companySettings.szNumber, "HRB1");
  EXPECT_STREQ(companySettings.szAddress, "Quay");
  EXPECT_STREQ(companySettings.szShippingAddress, "Dock");
  EXPECT_STREQ(companySettings.szContact, "Ann");
  EXPECT_STREQ(companySettings.szLogoJpeg, "logo.png");
  EXPECT_DOUBLE_EQ(companySettings.dLogoHeight, 1.5);
  EXPECT_TRUE(companySettings.bDeleted);

  LRecord order;
  OpenMiscRecord(profile.get(), kMiscOrder, &order);
  LOrderSettings orderSettings;
  ReadOrderSettings(order, &orderSettings);
  EXPECT_STREQ(orderSettings.szTitle, "Bestellung");
  EXPECT_STREQ(orderSettings.szSalesOrderTitle, "Rechnung");
  EXPECT_EQ(orderSettings.iNumber, 30000);
  EXPECT_STREQ(orderSettings.szNumberPrefix, "PO-");
  EXPECT_EQ(orderSettings.iDraftNumber, 7);
  EXPECT_EQ(orderSettings.iRecurringNumber, 9);
  EXPECT_DOUBLE_EQ(orderSettings.dLogoHeight, 0.5);
  EXPECT_STREQ(orderSettings.szNotesText, "Call");
  EXPECT_EQ(orderSettings.iNotesAlign, 1);
  EXPECT_EQ(orderSettings.iNotesFontSize, 1);
  EXPECT_STREQ(orderSettings.szFooterText, "Danke");
  EXPECT_EQ(orderSettings.iFooterAlign, 2);
  EXPECT_EQ(orderSettings.iFooterFontSize, 1);
  EXPECT_STREQ(orderSettings.szQuantityTitle, "Menge");
  EXPECT_STREQ(orderSettings.szUnitPriceTitle, "Preis");
  EXPECT_EQ(orderSettings.iPreferredMethod, 3);

  LRecord tax;
  OpenMiscRecord(profile.get(), kMiscTax, &tax);
  LTaxSettings taxSettings;
  ReadTaxSettings(tax, &taxSettings);
  EXPECT_EQ(taxSettings.iTaxSystem, 3);
  // The stored names count from 1 and the array from 0: TaxName1 and TaxRate1 land in element 0.
  EXPECT_STREQ(taxSettings.szName[0], "VAT");
  EXPECT_STREQ(taxSettings.szName[1], "Low");
  EXPECT_STREQ(taxSettings.szName[2], "Zero");
  EXPECT_DOUBLE_EQ(taxSettings.dRate[0], 20);
  EXPECT_DOUBLE_EQ(taxSettings.dRate[1], 7.5);
  EXPECT_DOUBLE_EQ(taxSettings.dRate[2], 1.25);
  EXPECT_EQ(taxSettings.iDefaultRate, 2);
  EXPECT_TRUE(taxSettings.bInclusive);
  EXPECT_TRUE(taxSettings.bDefaultExempt);
}

// Only the first two letters count, so CHE finds the CH row. Codes without a row are answered too
// and do not fail: BR gets a null pszCountry, an empty code tax system 0 and xx the name Sales Tax
// 2.
TEST(CountryTaxDefaultsTest, RowsByTheFirstTwoLetters) {
  EXPECT_EQ(FindCountryTaxDefaults("CH").iTaxSystem, 3);
  EXPECT_STREQ(FindCountryTaxDefaults("CHE").pszName1, "MWST(7,6%)");
  EXPECT_DOUBLE_EQ(FindCountryTaxDefaults("ES").dRate3, 7);
  EXPECT_DOUBLE_EQ(FindCountryTaxDefaults("GB").dRate1, 17.5);
  EXPECT_STREQ(FindCountryTaxDefaults("AU").pszInclusive, "1");
  EXPECT_EQ(FindCountryTaxDefaults("BR").pszCountry, nullptr);
  EXPECT_EQ(FindCountryTaxDefaults("").iTaxSystem, 0);
  EXPECT_STREQ(FindCountryTaxDefaults("xx").pszName2, "Sales Tax 2");
  EXPECT_EQ(FirstRunPaperSize("US"), 1);
  EXPECT_EQ(FirstRunPaperSize("CA"), 1);
  EXPECT_EQ(FirstRunPaperSize("DE"), 0);
}

// TaxRate 1 means no tax and n from 2 up picks tax n-1, as long as that is within TaxSystem. With
// two taxes, 2 gives VAT, 3 gives Low and 4 would be a third tax, so the name is empty. A missing
// field gives Default; with TaxSystem 0 the answer is None for both stored choices tried.
TEST_F(LMiscRecordsTest, ItemTaxNameFollowsTheTaxesInUse) {
  struct Case {
    const char* tax;
    const char* itemTaxRate;  // null: no TaxRate field
    const char* expected;
  };
  const Case cases[] = {
      {"TaxSystem=0", "3", "None"},
      {"TaxSystem=0", "0", "None"},
      {"TaxSystem=2&TaxName1=VAT&TaxName2=Low", nullptr, "Default"},
      {"TaxSystem=2&TaxName1=VAT&TaxName2=Low", "1", "None"},
      {"TaxSystem=2&TaxName1=VAT&TaxName2=Low", "2", "VAT"},
      {"TaxSystem=2&TaxName1=VAT&TaxName2=Low", "3", "Low"},
      {"TaxSystem=2&TaxName1=VAT&TaxName2=Low", "4", ""},
      {"TaxSystem=1", "3", ""},
      {"TaxSystem=3", "4", "Sales Tax 3"},
      {"TaxSystem=3", "9", ""},
      {"TaxSystem=3", "-1", ""},
  };
  for (const Case& c : cases) {
    // Both files are rewritten under one profile in each round, so GetItemTaxName has to read the
    // current text and not an earlier one.
    ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Tax.dat", c.tax));
    std::string item = "Name=Widget";
    if (c.itemTaxRate) item += std::string("&TaxRate=") + c.itemTaxRate;
    ASSERT_TRUE(KTest::WriteFile(folder + "/Items/1.dat", item));
    // Left unset: the function must write a terminated text even where the choice names no tax.
    char name[kLTextSize];
    GetItemTaxName(profile.get(), "1", name);
    EXPECT_STREQ(name, c.expected) << c.tax << " / " << (c.itemTaxRate ? c.itemTaxRate : "(none)");
  }
}

}  // namespace
