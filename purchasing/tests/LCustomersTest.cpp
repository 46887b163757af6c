// Customer rules: names checked and unique ignoring case, renames move the
// record, the second page's salesperson joins its list, and the mail-merge export.

#include "purchasing/LCustomers.h"

#include <string>

#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCustomerRecords.h"
#include "inventory/LSellStock.h"
#include "purchasing/LPurchasingHooks.h"
#include "purchasing/tests/PartnerTestSupport.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

// Exercises saving, renaming, exporting, selling to and deleting customers, then checks the
// outcome through the raw .dat files under folder as well as through return values. Save copies
// the edit key into key and passes it to SaveCustomer, which changes key on success and fills
// refusal when it turns the input down. The texts pointer selects the wording and the treatment of
// a gone record; it starts with the desktop sheet's, and a test wanting the browser form's must
// switch it before calling Save.
class LCustomersTest : public KPurchasingTest::OrderFixture {
 protected:
  // An empty editKey adds a customer; any other value names the record being edited. Each call
  // overwrites key, so check it before saving again.
  LPartnerSave Save(const char* editKey, const LCustomerFields& fields) {
    LStrCopyN(key, editKey, sizeof key);
    return SaveCustomer(profile.get(), key, fields, *texts, &refusal);
  }
  static LCustomerFields Named(const char* name) {
    LCustomerFields fields;
    LStrCopyN(fields.szName, name, sizeof fields.szName);
    return fields;
  }
  // Takes the escaped file name, not the customer's name, and returns the raw text, so comparisons
  // also pin the order of the fields.
  std::string CustomerFile(const char* fileName) { return KTest::ReadFile(folder + "/Customers/" + fileName + ".dat"); }
  // Takes the name unescaped. Letter case counts here, unlike in FindCustomerByName: after a
  // rename from "Smith" to "SMITH" the old spelling must report false.
  bool CustomerExists(const char* name) { return LRecordTable::Exists(profile->TablePath(kTableCustomers), name); }

  KPurchasingTest::ScopedEmailCheck emailCheck;
  char key[kLTextSize] = {};
  const LPartnerTexts* texts = &kCustomerSheetTexts;
  LRefusal refusal;
};

TEST_F(LCustomersTest, NewCustomerIsKeyedByItsTrimmedName) {
  LCustomerFields fields = Named("  Smith & Sons  ");
  LStrCopyN(fields.szContact, " Jo ", sizeof fields.szContact);
  LStrCopyN(fields.szAddress, " 1 Road ", sizeof fields.szAddress);
  LStrCopyN(fields.szCity, " Town ", sizeof fields.szCity);
  LStrCopyN(fields.szEmail, " jo@smith.com ", sizeof fields.szEmail);
  ASSERT_EQ(Save("", fields), LPartnerSave::kSaved);
  // The key is both input and output: it went in empty and comes back as the trimmed name under
  // which the record was stored.
  EXPECT_STREQ(key, "Smith & Sons");
  // The file name is the escaped name; address, city and the like stay as typed.
  EXPECT_EQ(CustomerFile("Smith%20%26%20Sons"),
            "Contact=Jo&ContactFirst=&Address=%201%20Road%20&Phone=&Phone2=&Fax=&Email=jo%40smith.com&City=%20Town%20&"
            "State=&ZIPCode=&Country=");
  LRecord found;
  // The search ignores case but hands back the stored spelling, so callers can use found.Key() as
  // the edit key.
  ASSERT_TRUE(FindCustomerByName(profile->TablePath(kTableCustomers), &found, "SMITH & SONS"));
  EXPECT_STREQ(found.Key(), "Smith & Sons");
}

TEST_F(LCustomersTest, RefusedInputNamesItsControlAndWritesNothing) {
  PutRecord(profile->TablePath(kTableCustomers), "Smith", {{"Contact", "S"}});
  PutRecord(profile->TablePath(kTableCustomers), "Jones", {{"Contact", "J"}});
  // Each row gives edit key, name, email, expected message and the control to blame. A duplicate
  // is worded by operation: adding "SMITH" says "the same name", while renaming "Smith" to "jones"
  // says "this name".
  const KPurchasingTest::RefusalCase cases[] = {
      {"", "  ", "", "Please enter the customer name.", "name"},
      {"Smith", "", "", "Please enter the customer name.", "name"},
      {"", "Brown", "brown at home", kPartnerEmailInvalid, "email"},
      {"", "SMITH", "", "A customer with the same name already exists.", "name"},
      {"Smith", "jones", "", "A customer with this name already exists.", "name"},
  };
  KPurchasingTest::ExpectRefusals<LCustomerFields>(
      cases, refusal, [&](const char* editKey, const LCustomerFields& fields) { return Save(editKey, fields); },
      [&] {
        EXPECT_EQ(CustomerFile("Smith"), "Contact=S");
        EXPECT_EQ(CustomerFile("Jones"), "Contact=J");
        EXPECT_FALSE(CustomerExists("Brown"));
        // Because this check is exact about case, the existing "Smith" does not satisfy it; it
        // would be true only if a second spelling had been written.
        EXPECT_FALSE(CustomerExists("SMITH"));
      });
}

TEST_F(LCustomersTest, TheBrowserFormRefusesAGoneCustomerAndWordsTheAddressItsWay) {
  PutRecord(profile->TablePath(kTableCustomers), "Smith", {{"Contact", "S"}});
  texts = &kCustomerWebTexts;
  // The gone-customer refusal carries an empty control name, since no single input is at fault.
  const KPurchasingTest::RefusalCase cases[] = {
      {"", "Brown", "brown at home", kPartnerWebEmailInvalid, "email"},
      {"Gone", "Brown", "", "This customer no longer exists.", ""},
      {"", "smith", "", "A customer with the same name already exists.", "name"},
  };
  KPurchasingTest::ExpectRefusals<LCustomerFields>(
      cases, refusal, [&](const char* editKey, const LCustomerFields& fields) { return Save(editKey, fields); },
      [&] {
        EXPECT_EQ(CustomerFile("Smith"), "Contact=S");
        EXPECT_FALSE(CustomerExists("Brown"));
        EXPECT_FALSE(CustomerExists("Gone"));
      });
  // The desktop sheet has no such refusal: a gone record is a failed save.
  texts = &kCustomerSheetTexts;
  EXPECT_EQ(Save("Gone", Named("Brown")), LPartnerSave::kFailed);
  EXPECT_FALSE(CustomerExists("Brown"));
}

TEST_F(LCustomersTest, RenameMovesTheRecordAlsoForLetterCase) {
  PutRecord(profile->TablePath(kTableCustomers), "Smith", {{"Contact", "S"}, {"Notes", "keep"}});
  LCustomerFields fields = Named("SMITH");
  LStrCopyN(fields.szContact, "S", sizeof fields.szContact);
  // A search that ignores case finds the record being renamed itself, so the duplicate check must
  // not count that record as a clash.
  ASSERT_EQ(Save("Smith", fields), LPartnerSave::kSaved);
  EXPECT_STREQ(key, "SMITH");
  EXPECT_FALSE(CustomerExists("Smith"));
  // Existing fields keep their position and value, and those the record lacked are appended. Notes
  // belongs to the other page, so this save must carry it over untouched.
  EXPECT_EQ(CustomerFile("SMITH"),
            "Contact=S&Notes=keep&ContactFirst=&Address=&Phone=&Phone2=&Fax=&Email=&City=&State=&ZIPCode=&Country=");

  fields = Named("Smythe");
  ASSERT_EQ(Save("SMITH", fields), LPartnerSave::kSaved);
  EXPECT_STREQ(key, "Smythe");
  EXPECT_FALSE(CustomerExists("SMITH"));
  EXPECT_TRUE(CustomerExists("Smythe"));
}

TEST_F(LCustomersTest, OtherPageStoresShippingAndAddsANewSalesperson) {
  PutRecord(profile->TablePath(kTableCustomers), "Smith", {{"Contact", "S"}});
  PutRecord(profile->TablePath(kTableSalesPerson), "Ann", {});
  LCustomerOtherFields other;
  LStrCopyN(other.szShippingAddress, " Dock 4 ", sizeof other.szShippingAddress);
  LStrCopyN(other.szShipCountry, "NZ", sizeof other.szShipCountry);
  LStrCopyN(other.szSalesPerson, "  Bob  ", sizeof other.szSalesPerson);
  LStrCopyN(other.szNotes, "Line 1\r\nLine 2", sizeof other.szNotes);
  ASSERT_TRUE(SaveCustomerOther(profile.get(), "Smith", other));
  // Only the salesperson is trimmed; the shipping address keeps its spaces. The line break in the
  // notes is escaped as %0D%0A, and Contact from the first page survives.
  EXPECT_EQ(CustomerFile("Smith"),
            "Contact=S&ShippingAddress=%20Dock%204%20&ShipCity=&ShipState=&ShipZIPCode=&ShipCountry=NZ&SalesPerson=Bob&"
            "Notes=Line%201%0D%0ALine%202");
  EXPECT_TRUE(LRecordTable::Exists(profile->TablePath(kTableSalesPerson), "Bob"));
  // A salesperson record has no fields of its own: the existence of the file is the whole entry.
  EXPECT_EQ(KTest::ReadFile(folder + "/SalesPerson/Bob.dat"), "");
  // A customer that is gone gets nothing written, and no record appears for it.
  EXPECT_FALSE(SaveCustomerOther(profile.get(), "Nobody", other));
  EXPECT_FALSE(CustomerExists("Nobody"));
}

TEST_F(LCustomersTest, MailMergeExportTakesCityStateAndPostalCodeAsAddressLines) {
  PutRecord(profile->TablePath(kTableCustomers), "Smith",
            {{"Contact", "Jo"},
             {"Address", "1 Road"},
             {"City", "Town"},
             {"State", "CA"},
             {"ZIPCode", "90210"},
             {"Country", "USA"},
             {"Fax", "555"},
             {"SalesPerson", "Ann"}});
  PutRecord(profile->TablePath(kTableCustomers), "Brown", {{"ContactFirst", "Bo"}, {"City", "Ville"}});
  const std::string path = folder + "/customers.csv";
  const char* keys[] = {"Smith", "Brown"};
  char message[kLTextSize];
  ASSERT_TRUE(ExportCustomersCsv(profile.get(), path.c_str(), keys, 2, message));
  // Rows follow the order of keys, and empty values are quoted too. Smith has no ContactFirst, so
  // FirstName takes "Jo" from Contact; Brown's Contact stays empty although ContactFirst is "Bo".
  // Country is left out.
  EXPECT_EQ(KTest::ReadFile(path),
            "\"Customer\",\"Contact\",\"FirstName\",\"Address1\",\"Address2\",\"Address3\",\"Address4\",\"Fax\","
            "\"SalesPerson\"\r\n"
            "\"Smith\",\"Jo\",\"Jo\",\"1 Road\",\"Town\",\"CA\",\"90210\",\"555\",\"Ann\"\r\n"
            "\"Brown\",\"\",\"Bo\",\"\",\"Ville\",\"\",\"\",\"\",\"\"\r\n");
}

TEST_F(LCustomersTest, ACustomerThatIsGoneIsNotRecreated) {
  EXPECT_EQ(Save("Ghost", Named("Ghost Two")), LPartnerSave::kFailed);
  // A failed save leaves the caller's key as it was, so the form still points at the record it was
  // editing.
  EXPECT_STREQ(key, "Ghost");
  EXPECT_FALSE(CustomerExists("Ghost"));
  EXPECT_FALSE(CustomerExists("Ghost Two"));
  const char* keys[] = {"Ghost"};
  char message[kLTextSize];
  // The folders in this path are never created, so the file cannot be opened, and that is the
  // failure reported although the customer is gone too.
  EXPECT_FALSE(ExportCustomersCsv(profile.get(), (folder + "/missing/dir/c.csv").c_str(), keys, 1, message));
  EXPECT_STREQ(message, "Cannot open the file you selected for writing. Check you have write access.");
}

// A sale names its customer as typed; with purchasing's hooks in place the
// customer is found ignoring case, so "smith" is the existing "Smith".
TEST_F(LCustomersTest, ASaleFindsTheCustomerIgnoringCase) {
  ASSERT_EQ(Save("", Named("Smith")), LPartnerSave::kSaved);
  const std::string smith = CustomerFile("Smith");
  // Location 1 starts with 5.00 on hand, enough for both sales of 1 below.
  AddItem({{"Name", "W1"}, {"Quantity", "5.000000"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  LStockMovementRow row;
  LStrCopyN(row.szItemCode, "W1", sizeof row.szItemCode);
  LStrCopyN(row.szLocation, "Main Warehouse", sizeof row.szLocation);
  LStrCopyN(row.szQuantity, "1", sizeof row.szQuantity);
  LStrCopyN(row.szAmount, "$1.00", sizeof row.szAmount);

  RegisterPurchasingHooks();
  LRefusal why;
  LSale sale;
  sale.rows = &row;
  sale.count = 1;
  sale.customer = "smith";
  sale.date = "2026-03-04";
  ASSERT_TRUE(SellStock(profile.get(), sale, kSellDialogRules, &why)) << why.szMessage;
  EXPECT_FALSE(CustomerExists("smith"));
  EXPECT_EQ(CustomerFile("Smith"), smith);
  // A name not seen yet still becomes a customer of its own.
  sale.customer = "Jones";
  ASSERT_TRUE(SellStock(profile.get(), sale, kSellDialogRules, &why)) << why.szMessage;
  // A customer made by a sale has just an empty Contact, not the full set of fields that
  // SaveCustomer writes.
  EXPECT_EQ(CustomerFile("Jones"), "Contact=");
  EXPECT_EQ(CustomerFile("Smith"), smith);
  // The hook is set without reference to a profile, so it would outlast this fixture; clearing it
  // keeps later tests independent of this one.
  SetAddCustomerHook(nullptr);
}

TEST_F(LCustomersTest, DeleteRemovesOnlyTheChosenCustomers) {
  PutRecord(profile->TablePath(kTableCustomers), "Smith", {{"Contact", "S"}});
  PutRecord(profile->TablePath(kTableCustomers), "Jones", {{"Contact", "J"}});
  const char* keys[] = {"Smith", "Nobody"};
  // The result counts records actually removed: two keys go in, "Nobody" matches nothing, and 1
  // comes back.
  EXPECT_EQ(DeleteCustomers(profile.get(), keys, 2), 1);
  EXPECT_FALSE(CustomerExists("Smith"));
  EXPECT_TRUE(CustomerExists("Jones"));
}

TEST_F(LCustomersTest, ProcessesAddingOneNameInTwoSpellingsMakeOneCustomer) {
  const char* const spellings[] = {"Smith", "SMITH", "smith", "Smith"};
  EXPECT_EQ(KPurchasingTest::RunConcurrentSaves(folder, 4,
                                                [&](int i, LProfile* own) {
                                                  // Every save has its own empty key, making it an
                                                  // add, and its own refusal, so nothing is shared
                                                  // with the fixture's members.
                                                  char newKey[kLTextSize] = {};
                                                  LRefusal why;
                                                  return SaveCustomer(own, newKey, Named(spellings[i]),
                                                                      kCustomerSheetTexts, &why);
                                                }),
            0);
  int count = 0;
  // Any of the spellings may win the race, so the exact checks are summed. "Smith" is listed once
  // here although two processes save it; listing it twice would count one record as two.
  for (const char* name : {"Smith", "SMITH", "smith"}) count += CustomerExists(name) ? 1 : 0;
  EXPECT_EQ(count, 1);
}

}  // namespace
