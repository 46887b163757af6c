// Saving the preferences of a business: every refusal carries its message
// and field and writes nothing it should not; saved values read back from
// the records; the regional page keeps what it wrote before a refusal; logo
// copies of two businesses never replace each other.

#include <gtest/gtest.h>

#include <string>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "shell/settings/LCompanyPreferences.h"
#include "shell/settings/LOrderPreferences.h"
#include "shell/settings/LPreferenceLengths.h"
#include "shell/settings/LRegionalPreferences.h"
#include "shell/settings/LTaxPreferences.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Returns the raw stored file of a record. Comparing it before and after a refused save notices a
// change in any field, not just in those a test names.
std::string Misc(const LProfile& profile, const char* key) {
  return KTest::ReadFile(std::string(profile.DataFolder()) + "/Misc/" + key + ".dat");
}

// Opens the record anew on each call, so it sees what was stored and not what a test holds in
// memory. The two marker texts keep an absent record or field apart from a field stored empty.
std::string Field(const LProfile& profile, const char* key, const char* name) {
  LRecord record;
  if (!record.Open(profile.TablePath(kTableMisc), key)) return "<no record>";
  char value[kLTextSize];
  record.GetString(name, "<missing>", value);
  return value;
}

// Gives each test a business called "Main Co" in a freshly reset shared folder, along with a
// picture file outside that folder.
class PreferencesSaveTest : public ::testing::Test {
 protected:
  // The folder is reset before the profile is made, so no business or logo copy of an earlier test
  // remains. The WebServer key is deleted because the access code test expects browser access to
  // be off at first and then turns it on. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    KInventoryTest::ResetSharedFolder();
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
    profile = std::make_unique<LProfile>();
    ASSERT_EQ(RenameBusiness(profile.get(), "Main Co"), LRenameResult::kRenamed);
    logo = KTest::MakeTempDir("logo") + "/logo.jpg";
    // Plain text will do as a picture, since saving checks for a regular file and copies it
    // without decoding it.
    ASSERT_TRUE(KTest::WriteFile(logo, "not really a jpeg"));
  }
  // An edit that passes every check and has no logo. Tests change one field of a copy, so a
  // refusal can have only that cause. The unit is left at its default, inches.
  LCompanyEdit Company() const {
    LCompanyEdit edit;
    edit.name = "Kestrel Hardware";
    edit.number = "HRB 1234";
    edit.address = "1 Quay Street\nPortsmouth";
    edit.logoHeight = "1";
    return edit;
  }
  std::unique_ptr<LProfile> profile;
  std::string logo;
};

// Runs one logo range through both units, with the wording of each refusal, and then checks the
// formatter alone.
TEST_F(PreferencesSaveTest, LengthsShowAndCheckInTheBusinessUnit) {
  struct Case {
    i32 units;
    const char* text;
    bool bAccepted;
    const char* message;
  };
  const LLengthLimits logoLimits{kMinLogoHeight, kMaxLogoHeight, "Logo height must be positive and greater than",
                                 "Logo height must be positive and less than"};
  // The millimetre rows use the same limits converted: 3 inches is 76.2 mm, so "76.20" passes and
  // "80" fails, and 0.1 inch is 2.54 mm, so "2" fails. Whole limits appear as "3" and others with
  // two decimals, such as "0.10".
  const Case cases[] = {
      {kUnitsInches, "3", true, ""},
      {kUnitsInches, "3.01", false, "Logo height must be positive and less than 3 in."},
      {kUnitsInches, "0.05", false, "Logo height must be positive and greater than 0.10 in."},
      {kUnitsInches, "-1", false, "Must be a positive number."},
      {kUnitsInches, "abc", false, "Must be a positive number."},
      {kUnitsInches, "", false, "Must be a positive number."},
      {kUnitsMillimetres, "76.20", true, ""},
      {kUnitsMillimetres, "80", false, "Logo height must be positive and less than 76.20 mm."},
      {kUnitsMillimetres, "2", false, "Logo height must be positive and greater than 2.54 mm."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double inches = -1;
    // Not initialised, so the empty message expected for accepted texts also shows that the parser
    // clears it.
    char message[kLTextSize];
    EXPECT_EQ(ParsePreferenceLength(profile.get(), c.units, c.text, logoLimits, &inches, message), c.bAccepted);
    EXPECT_STREQ(message, c.message);
  }
  char shown[kLTextSize];
  // 0.75 times 25.4 is 19.05, which is not whole and keeps its decimals.
  FormatPreferenceLength(profile.get(), kUnitsMillimetres, 0.75, shown);
  EXPECT_STREQ(shown, "19.05");
  FormatPreferenceLength(profile.get(), kUnitsInches, 2, shown);
  EXPECT_STREQ(shown, "2");
}

// Refused edits come first and are compared with the untouched file; the accepted edit follows,
// because it changes that file.
TEST_F(PreferencesSaveTest, CompanyRefusalsWriteNothingAndAcceptedDetailsReadBack) {
  // Taken once before the loop. This works only while every case in the table is a refusal.
  const std::string before = Misc(*profile, kMiscCompany);
  struct Case {
    const char* label;
    LCompanyEdit edit;
    const char* field;
    const char* message;
  };
  // Three blanks, which trimming turns into an empty name.
  LCompanyEdit blank = Company();
  blank.name = "   ";
  LCompanyEdit missingLogo = Company();
  missingLogo.logoPath = "/no/such/logo.jpg";
  // Just over the 3 inch maximum, and far enough to lie outside the rounding tolerance.
  LCompanyEdit tall = Company();
  tall.logoHeight = "3.01";
  const Case cases[] = {
      {"blank name", blank, kCompanyFieldName, "Please enter your business name."},
      {"missing logo", missingLogo, kCompanyFieldLogo,
       "The logo image file does not exist. Please click on the Browse button and locate the file. If you do not "
       "want a logo leave the field entirely blank."},
      {"tall logo", tall, kCompanyFieldLogoHeight, "Logo height must be positive and less than 3 in."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new refusal for each case, so a message or field cannot be carried over from the one
    // before.
    LRefusal refusal;
    EXPECT_FALSE(SaveCompanySettings(profile.get(), c.edit, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_TRUE(refusal.IsField(c.field));
    EXPECT_EQ(Misc(*profile, kMiscCompany), before);
  }
  LCompanyEdit edit = Company();
  // The blanks around the name must be gone when it is read back as "Kestrel Hardware".
  edit.name = "  Kestrel Hardware  ";
  edit.logoPath = logo.c_str();
  LRefusal refusal;
  ASSERT_TRUE(SaveCompanySettings(profile.get(), edit, &refusal)) << refusal.szMessage;
  LRecord company;
  ASSERT_TRUE(company.Open(profile->TablePath(kTableMisc), kMiscCompany));
  LCompanySettings settings;
  ReadCompanySettings(company, &settings);
  EXPECT_STREQ(settings.szName, "Kestrel Hardware");
  EXPECT_STREQ(settings.szNumber, "HRB 1234");
  EXPECT_EQ(settings.dLogoHeight, 1.0);
  const std::string copy = settings.szLogoJpeg;
  // The shared folder was reset, so no file has this name yet and the copy keeps the title and
  // extension of the picture.
  EXPECT_EQ(copy, KInventoryTest::SharedFolder() + "/Images/logo.jpg");
  EXPECT_EQ(KTest::ReadFile(copy), "not really a jpeg");
  LStringLong address;
  // Reads the address under its stored name; the line break between its two lines must survive
  // storing.
  company.GetStringLong("Address", "", &address);
  EXPECT_STREQ(address.c_str(), "1 Quay Street\nPortsmouth");
}

// Follows the picture files of two businesses through saving, saving again and removing a logo.
TEST_F(PreferencesSaveTest, LogoCopiesOfTwoBusinessesStayApart) {
  LCompanyEdit edit = Company();
  edit.logoPath = logo.c_str();
  LRefusal refusal;
  ASSERT_TRUE(SaveCompanySettings(profile.get(), edit, &refusal));
  // The stored path is the copy in the Images folder, not the file chosen by the person.
  const std::string firstCopy = Field(*profile, kMiscCompany, "LogoJpeg");

  // A second business with a different picture of the same file name.
  char folder[kLTextSize];
  ASSERT_TRUE(CreateBusinessFolder(folder));
  LProfile second(folder);
  // Both pictures are called logo.jpg but lie in different folders, so the second copy meets a
  // taken name in the Images folder and must get another one.
  const std::string otherLogo = KTest::MakeTempDir("logo2") + "/logo.jpg";
  ASSERT_TRUE(KTest::WriteFile(otherLogo, "another picture"));
  edit.name = "Second Co";
  edit.logoPath = otherLogo.c_str();
  ASSERT_TRUE(SaveCompanySettings(&second, edit, &refusal));
  const std::string secondCopy = Field(second, kMiscCompany, "LogoJpeg");
  EXPECT_NE(secondCopy, firstCopy);
  // The contents are compared as well as the paths: different names alone would not show that the
  // first picture was left as it was.
  EXPECT_EQ(KTest::ReadFile(firstCopy), "not really a jpeg");
  EXPECT_EQ(KTest::ReadFile(secondCopy), "another picture");

  // Saving again with its own copy keeps it; dropping the logo removes only
  // the second business's copy.
  edit.logoPath = secondCopy.c_str();
  // The chosen file already lies in the Images folder, so it is used as it is. The old and new
  // paths are then equal, and the clean-up after saving must not delete it.
  ASSERT_TRUE(SaveCompanySettings(&second, edit, &refusal));
  EXPECT_EQ(Field(second, kMiscCompany, "LogoJpeg"), secondCopy);
  edit.logoPath = "";
  // The new path is empty and differs from the old one, so the old copy is deleted once the record
  // is saved.
  ASSERT_TRUE(SaveCompanySettings(&second, edit, &refusal));
  EXPECT_EQ(Field(second, kMiscCompany, "LogoJpeg"), "");
  EXPECT_FALSE(KTest::FileExists(secondCopy));
  // The first business still refers to its own copy, so that file must outlive the change in the
  // second.
  EXPECT_TRUE(KTest::FileExists(firstCopy));
}

// Covers both outcomes: "Main Co" was named in SetUp and keeps its name, while a business folder
// just created has none and gets the placeholder.
TEST_F(PreferencesSaveTest, UnnamedBusinessGetsThePlaceholderOnlyWhenItHasNoName) {
  NameUnnamedBusiness(profile.get());
  EXPECT_EQ(Field(*profile, kMiscCompany, "Name"), "Main Co");
  char folder[kLTextSize];
  ASSERT_TRUE(CreateBusinessFolder(folder));
  LProfile second(folder);
  NameUnnamedBusiness(&second);
  EXPECT_EQ(Field(second, kMiscCompany, "Name"), "[Change the company name]");
}

// Checks the two refusals, then the rule that the next order number is written only when the
// person changed it.
TEST_F(PreferencesSaveTest, OrderTextsCheckAndKeepANumberTakenMeanwhile) {
  LOrderEdit edit;
  edit.title = "Purchase Order";
  edit.number = "10000";
  edit.numberShown = "10000";
  edit.logoHeight = "0.75";
  edit.quantityTitle = "Qty";
  edit.unitPriceTitle = "Price";
  edit.footerText = "Thank you";
  edit.footerAlign = 2;
  edit.notesFontSize = 1;
  // One refusal can serve all the calls here, since SaveOrderSettings only sets it and does not
  // read it.
  LRefusal refusal;
  // A single blank trims to nothing; the logo height is valid here, so the title is what gets
  // refused.
  edit.title = " ";
  EXPECT_FALSE(SaveOrderSettings(profile.get(), edit, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Blank is not allowed.");
  edit.title = "Purchase Order";
  // Now the title is valid and the height is not, so the other check has to answer.
  edit.logoHeight = "4";
  EXPECT_FALSE(SaveOrderSettings(profile.get(), edit, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Logo height must be positive and less than 3 in.");
  EXPECT_TRUE(refusal.IsField(kOrderFieldLogoHeight));
  edit.logoHeight = "0.75";

  // An order recorded while the page was open advanced the number: an
  // unchanged box leaves it.
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOrder, true, [](LRecord* order) {
    // Written straight to the record, past the edit, which still holds 10000 both as the number
    // and as the number shown.
    order->SetInt("Number", 10001);
    return true;
  }));
  ASSERT_TRUE(SaveOrderSettings(profile.get(), edit, &refusal)) << refusal.szMessage;
  LRecord order;
  ASSERT_TRUE(order.Open(profile->TablePath(kTableMisc), kMiscOrder));
  LOrderSettings settings;
  ReadOrderSettings(order, &settings);
  // Had the save written the edit's number, this would be 10000 and the next order would repeat a
  // number already used.
  EXPECT_EQ(settings.iNumber, 10001);
  EXPECT_STREQ(settings.szUnitPriceTitle, "Price");
  EXPECT_STREQ(settings.szFooterText, "Thank you");
  // The other fields are written even though the number was skipped.
  EXPECT_EQ(settings.iFooterAlign, 2);
  EXPECT_EQ(settings.iNotesFontSize, 1);
  // Now the typed text differs from the number shown, 10000, so it replaces the stored 10001.
  edit.number = "20000";
  ASSERT_TRUE(SaveOrderSettings(profile.get(), edit, &refusal));
  EXPECT_EQ(Field(*profile, kMiscOrder, "Number"), "20000");
}

// Files written by earlier releases are read by these names: every save
// writes each field under the name the stored records have always used.
TEST_F(PreferencesSaveTest, SavesWriteTheStoredFieldNames) {
  LRefusal refusal;
  LCompanyEdit company = Company();
  // Company() leaves the shipping address and contact empty; they are filled here so that each
  // field has a value to look for.
  company.shippingAddress = "Dock 4";
  company.contact = "Ann";
  company.logoPath = logo.c_str();
  ASSERT_TRUE(SaveCompanySettings(profile.get(), company, &refusal)) << refusal.szMessage;
  LOrderEdit order;
  order.title = "Bestellung";
  order.number = "30000";
  // Differs from the number above; with equal texts the number would not be written and the 30000
  // expected below would not be found.
  order.numberShown = "10000";
  order.numberPrefix = "PO-";
  order.logoHeight = "0.5";
  order.quantityTitle = "Menge";
  order.unitPriceTitle = "Preis";
  order.notesText = "Call first";
  order.notesAlign = 1;
  order.notesFontSize = 1;
  order.footerText = "Danke";
  order.footerAlign = 2;
  order.footerFontSize = 1;
  ASSERT_TRUE(SaveOrderSettings(profile.get(), order, &refusal)) << refusal.szMessage;
  LTaxEdit tax;
  // The three rates below cover a whole number, a fraction and zero.
  tax.taxSystem = 3;
  tax.names[0] = "VAT";
  tax.names[1] = "Low";
  tax.names[2] = "Zero";
  tax.rates[0] = "20";
  tax.rates[1] = "7.5";
  tax.rates[2] = "0";
  tax.defaultRate = 2;
  tax.bInclusive = true;
  tax.bDefaultExempt = true;
  ASSERT_TRUE(SaveTaxSettings(profile.get(), tax, &refusal)) << refusal.szMessage;

  // One expected field: the record's key, the field name as it stands in the file and the value as
  // text.
  struct Stored {
    const char* record;
    const char* field;
    const char* value;
  };
  // The field names are spelt out instead of taken from constants, so a changed constant makes
  // this test fail. Lengths and rates are stored with six decimals, so "7.5" is found as
  // "7.500000", and the flags are stored as "1".
  const Stored stored[] = {
      {kMiscCompany, "Name", "Kestrel Hardware"},
      {kMiscCompany, "Number", "HRB 1234"},
      {kMiscCompany, "Address", "1 Quay Street\nPortsmouth"},
      {kMiscCompany, "ShippingAddress", "Dock 4"},
      {kMiscCompany, "Contact", "Ann"},
      {kMiscCompany, "LogoHeight", "1.000000"},
      {kMiscOrder, "Title", "Bestellung"},
      {kMiscOrder, "Number", "30000"},
      {kMiscOrder, "NumberPrefix", "PO-"},
      {kMiscOrder, "LogoHeight", "0.500000"},
      {kMiscOrder, "QuantityTitle", "Menge"},
      {kMiscOrder, "UnitPriceTitle", "Preis"},
      {kMiscOrder, "NotesText", "Call first"},
      {kMiscOrder, "NotesAlign", "1"},
      {kMiscOrder, "NotesFontSize", "1"},
      {kMiscOrder, "FooterText", "Danke"},
      {kMiscOrder, "FooterAlign", "2"},
      {kMiscOrder, "FooterFontSize", "1"},
      {kMiscTax, "TaxSystem", "3"},
      {kMiscTax, "TaxName1", "VAT"},
      {kMiscTax, "TaxName2", "Low"},
      {kMiscTax, "TaxName3", "Zero"},
      {kMiscTax, "TaxRate1", "20.000000"},
      {kMiscTax, "TaxRate2", "7.500000"},
      {kMiscTax, "TaxRate3", "0.000000"},
      {kMiscTax, "DefaultRate", "2"},
      {kMiscTax, "TaxInclusive", "1"},
      {kMiscTax, "DefaultExempt", "1"},
  };
  for (const Stored& s : stored) {
    EXPECT_EQ(Field(*profile, s.record, s.field), s.value) << s.record << " " << s.field;
  }
  // The logo is copied into the shared Images folder under its stored name.
  EXPECT_NE(Field(*profile, kMiscCompany, "LogoJpeg").find("/Images/"), std::string::npos);
}

// The tax system is 1 in every case, yet a bad second or third rate must still be refused.
TEST_F(PreferencesSaveTest, TaxRatesAreCheckedEvenWhenNotUsed) {
  // The accepted case has to stay last in the table: it changes the record, and any refusal after
  // it would no longer match this text.
  const std::string before = Misc(*profile, kMiscTax);
  struct Case {
    const char* rates[3];
    // Counts from 0, while the field names count from 1: index 1 stands for "rate2".
    int refusedRate;  // -1 accepted
  };
  // Covers a rate above 100, a negative one, one that is no number, and the accepted edges:
  // exactly 100 and an empty text.
  const Case cases[] = {
      {{"7.5", "100.5", "0"}, 1},
      {{"7.5", "0", "-1"}, 2},
      {{"ten", "0", "0"}, 0},
      {{"100", "0", ""}, -1},
  };
  for (const Case& c : cases) {
    // The accepted case has -1 here, which is no index, so its first rate labels the trace
    // instead.
    SCOPED_TRACE(c.rates[c.refusedRate < 0 ? 0 : c.refusedRate]);
    LTaxEdit edit;
    edit.taxSystem = 1;
    edit.names[0] = "VAT";
    for (int i = 0; i < 3; ++i) edit.rates[i] = c.rates[i];
    LRefusal refusal;
    const bool bSaved = SaveTaxSettings(profile.get(), edit, &refusal);
    EXPECT_EQ(bSaved, c.refusedRate < 0);
    if (c.refusedRate >= 0) {
      EXPECT_STREQ(refusal.szMessage, "Please enter a positive number between 0 and 100.");
      EXPECT_TRUE(refusal.IsField(kTaxFieldRate[c.refusedRate]));
      EXPECT_EQ(Misc(*profile, kMiscTax), before);
    }
  }
  // Reads what the last, accepted case stored.
  LRecord tax;
  ASSERT_TRUE(tax.Open(profile->TablePath(kTableMisc), kMiscTax));
  LTaxSettings settings;
  ReadTaxSettings(tax, &settings);
  EXPECT_EQ(settings.iTaxSystem, 1);
  EXPECT_STREQ(settings.szName[0], "VAT");
  EXPECT_EQ(settings.dRate[0], 100.0);
}

// An edit that passes every check. The blanks around the currency symbol test trimming, and the
// comma as decimal symbol with the point as thousands symbol can be told apart from the values the
// refusal test stores first. Neither confirmation is given.
LRegionalEdit Regional() {
  LRegionalEdit edit;
  edit.currencySymbol = " EUR ";
  edit.currencyOrder = 1;
  edit.currencyDigits = 2;
  edit.quantityDigits = "2";
  edit.units = kUnitsInches;
  // In the order of LMarginIndex and inside the limits: 2.5 lies between 1.75 and 3.25, and 5.8
  // between 5.05 and 6.55.
  static const char* const margins[6] = {"0.5", "0.75", "0.75", "2.5", "5.8", "2.5"};
  for (int i = 0; i < 6; ++i) edit.margins[i] = margins[i];
  edit.decimalSymbol = ",";
  edit.thousandsSymbol = ".";
  edit.dateChoice = 8;
  edit.paperSize = 2;
  return edit;
}

// Shows how far a refused save gets: the currency symbol is written before the first check, the
// decimal symbol only after the margins.
TEST_F(PreferencesSaveTest, RegionalRefusalsKeepWhatWasWrittenBefore) {
  struct Case {
    const char* label;
    // Lambdas without captures convert to this pointer type; each one spoils a single field of a
    // valid edit.
    void (*change)(LRegionalEdit*);
    const char* field;
    const char* message;
    const char* storedDecimal;  // whether the decimal symbol was reached
  };
  // The cases follow the order of the checks. The first six stop before the decimal symbol is
  // written, so "." remains. The last two fail at the thousands symbol, after "," has been stored.
  const Case cases[] = {
      {"seven places", [](LRegionalEdit* e) { e->quantityDigits = "7"; }, kRegionalFieldDecimals,
       "The value must be within 0 to 6.", "."},
      {"negative places", [](LRegionalEdit* e) { e->quantityDigits = "-1"; }, kRegionalFieldDecimals,
       "The value must be within 0 to 6.", "."},
      {"billing top", [](LRegionalEdit* e) { e->margins[kMarginBillingTop] = "1.5"; }, kRegionalFieldMargin[3],
       "The margin must be positive and greater than 1.75 in.", "."},
      {"side margin", [](LRegionalEdit* e) { e->margins[kMarginSides] = "x"; }, kRegionalFieldMargin[0],
       "Must be a positive number.", "."},
      {"dash decimal", [](LRegionalEdit* e) { e->decimalSymbol = "-"; }, kRegionalFieldDecimalSymbol,
       "Please choose a different symbol.", "."},
      {"two-character decimal", [](LRegionalEdit* e) { e->decimalSymbol = ".."; }, kRegionalFieldDecimalSymbol,
       "The decimal symbol must be a single character", "."},
      {"thousands like decimal", [](LRegionalEdit* e) { e->thousandsSymbol = ","; }, kRegionalFieldThousandsSymbol,
       "Please choose a different symbol.", ","},
      {"long thousands", [](LRegionalEdit* e) { e->thousandsSymbol = "ab"; }, kRegionalFieldThousandsSymbol,
       "The thousands symbol must be a single character", ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Put back for each case, because a refused save still stores values. Otherwise "EUR" or ","
    // could be left from the case before and prove nothing.
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [](LRecord* options) {
      options->SetString(kOptionsCurrencySymbol, "$");
      options->SetString(kOptionsDecimalSymbol, ".");
      return true;
    }));
    LRegionalEdit edit = Regional();
    c.change(&edit);
    LRefusal refusal;
    EXPECT_FALSE(SaveRegionalSettings(profile.get(), edit, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_TRUE(refusal.IsField(c.field)) << refusal.szField;
    // Expected in every case, trimmed from " EUR ", since no check stands before it.
    EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCurrencySymbol), "EUR");
    EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsDecimalSymbol), c.storedDecimal);
  }
}

// Goes through the two questions of the page: an unconfirmed change of the currency digits is
// passed over, while an unconfirmed reduction of the quantity digits stops the save.
TEST_F(PreferencesSaveTest, RegionalQuestionsDecideDigitsAndPlaces) {
  // Sets a known starting value, so that 3 is a change whatever a new business begins with.
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [](LRecord* options) {
    options->SetInt(kOptionsCurrencyDigits, 2);
    return true;
  }));
  LRegionalEdit edit = Regional();
  edit.currencyDigits = 3;
  // The later steps lower the places from this value.
  edit.quantityDigits = "3";
  EXPECT_TRUE(RegionalDigitsChange(profile.get(), 3));
  LRefusal refusal;
  // "Don't Change" keeps the digits and goes on.
  ASSERT_TRUE(SaveRegionalSettings(profile.get(), edit, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCurrencyDigits), "2");
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsQuantityDigits), "3");
  edit.bConfirmDigitsChange = true;
  ASSERT_TRUE(SaveRegionalSettings(profile.get(), edit, &refusal));
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCurrencyDigits), "3");

  // Lowering the places from 3 to 2 needs the confirmation; without it the
  // page stays, with the currency settings already stored.
  edit.quantityDigits = "2";
  edit.currencySymbol = "GBP";
  EXPECT_TRUE(RegionalReducesQuantityDigits(profile.get(), "2"));
  // 7 is out of range, so it counts as no reduction; saving it would be refused with a message
  // instead.
  EXPECT_FALSE(RegionalReducesQuantityDigits(profile.get(), "7"));
  EXPECT_FALSE(SaveRegionalSettings(profile.get(), edit, &refusal));
  // The save failed although there is no text to show; the caller learns it from the result and
  // the field.
  EXPECT_STREQ(refusal.szMessage, "");
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsQuantityDigits), "3");
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCurrencySymbol), "GBP");
  edit.bConfirmReduceDigits = true;
  // The old refusal still names the decimals field, which UpdateOptions reads as a refusal, so
  // reusing it would make this successful save return false.
  refusal = LRefusal();
  ASSERT_TRUE(SaveRegionalSettings(profile.get(), edit, &refusal));
  LRecord options;
  ASSERT_TRUE(options.Open(profile->TablePath(kTableMisc), kMiscOptions));
  LOptionsSettings settings;
  ReadOptionsSettings(options, false, 0, &settings);
  EXPECT_EQ(settings.iPaperSize, 2);
  // The format, order and separator checked here are row 8 of kPrintedDateChoices, the choice made
  // in Regional().
  EXPECT_EQ(settings.iPrintedDateFormat, 2);
  EXPECT_EQ(settings.iPrintedDateOrder, 1);
  EXPECT_STREQ(settings.szPrintedDateSeparator, "-");
  EXPECT_EQ(settings.dMarginSides, 0.5);
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsQuantityDigits), "2");
  // A point is allowed for grouping because the decimal symbol of this edit is a comma.
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsThousandsSymbol), ".");

  // A single blank as thousands symbol is stored as it is.
  edit.thousandsSymbol = " ";
  ASSERT_TRUE(SaveRegionalSettings(profile.get(), edit, &refusal));
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsThousandsSymbol), " ");
}

// Label 1 is trimmed and stored before label 2 is looked at, so refusing the second does not take
// back the first.
TEST_F(PreferencesSaveTest, CustomLabelTwoRefusedAfterLabelOneIsStored) {
  const bool checked[2] = {true, true};
  const char* const labels[2] = {" Colour ", "  "};
  LRefusal refusal;
  EXPECT_FALSE(SaveCustomFieldLabels(profile.get(), checked, labels, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Invalid Value");
  EXPECT_TRUE(refusal.IsField("custom2"));
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCustomField1), "Colour");
  const bool onlyFirst[2] = {true, false};
  // UpdateOptions would take the message left from the refused call for a new refusal.
  refusal = LRefusal();
  // The second text is still only blanks, but its box is not checked, so it is not examined and an
  // empty label is stored.
  ASSERT_TRUE(SaveCustomFieldLabels(profile.get(), onlyFirst, labels, &refusal));
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCustomField2), "");
}

// Another business takes a code and is then deleted; its code must stay taken. After that, the
// first business saves and drops a code of its own.
TEST_F(PreferencesSaveTest, AccessCodeIsUniqueAcrossBusinessesEvenDeletedOnes) {
  char folder[kLTextSize];
  ASSERT_TRUE(CreateBusinessFolder(folder));
  LProfile other(folder);
  ASSERT_EQ(RenameBusiness(&other, "Other Co"), LRenameResult::kRenamed);
  bool bNeedsWeb = false;
  LRefusal refusal;
  // Stored without its blanks, otherwise the comparison with "shared-code" further down would find
  // no match.
  ASSERT_TRUE(SaveAdvancedSettings(&other, true, " shared-code ", false, &refusal, &bNeedsWeb));
  EXPECT_TRUE(bNeedsWeb);  // browser access is off
  bool bNowDeleted = false;
  // Marks the business as deleted but leaves its folder, so its options can still be read when the
  // codes are compared.
  ASSERT_EQ(ToggleBusinessDeleted(profile.get(), "Other Co", &bNowDeleted), LToggleDeletedResult::kDone);
  ASSERT_TRUE(bNowDeleted);

  // The refusal can be reused from here on because both calls are refused before the record update
  // and set it anew.
  EXPECT_FALSE(SaveAdvancedSettings(profile.get(), true, "shared-code", true, &refusal, &bNeedsWeb));
  EXPECT_STREQ(refusal.szMessage,
               "Please enter an Access Authentication Code that is unique to this business. This code is already in "
               "use by another business in Kestrova.");
  EXPECT_FALSE(SaveAdvancedSettings(profile.get(), true, "   ", true, &refusal, &bNeedsWeb));
  EXPECT_TRUE(refusal.IsField(kAdvancedFieldCode));
  // The marker shows that the field was never written: both refusals returned before the record
  // was touched.
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsSyncAuthKey), "<missing>");

  // Turns browser access on, so the next save with a code has no need to ask for it.
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Enabled", "1"));
  // This save is meant to succeed and reaches UpdateOptions, which would stop at the refusal left
  // from the blank code.
  refusal = LRefusal();
  ASSERT_TRUE(SaveAdvancedSettings(profile.get(), true, "own-code", true, &refusal, &bNeedsWeb));
  EXPECT_FALSE(bNeedsWeb);
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsSyncAuthKey), "own-code");
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCsvByteOrderMark), "1");
  // Turning synchronisation off empties the code.
  ASSERT_TRUE(SaveAdvancedSettings(profile.get(), false, "own-code", false, &refusal, &bNeedsWeb));
  // Empty and not "<missing>": the field is still there, but the code passed along with
  // synchronisation off was ignored.
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsSyncAuthKey), "");
  EXPECT_EQ(Field(*profile, kMiscOptions, kOptionsCsvByteOrderMark), "0");
}

}  // namespace
