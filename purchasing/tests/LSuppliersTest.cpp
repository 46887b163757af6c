// Supplier rules: names checked and unique ignoring case, renames carried into
// items and receive history (and put back when stopped), deletes refused while
// orders name the supplier, and the mail-merge export.

#include "purchasing/LSuppliers.h"

#include <string>

#include "foundation/LFormat.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LHistoryFiles.h"
#include "purchasing/LMailMergeCsv.h"
#include "purchasing/tests/PartnerTestSupport.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

// Requests a stop exactly once. With stopAfter at 5 the first five polls count down from 5 to 1
// and answer false, the sixth finds 0 and answers true, and the counter is then -1, so later polls
// answer false again. The code under test must therefore act on that single true answer.
class StoppingJob : public LSyncJobContext {
 public:
  int stopAfter = -1;
  bool IsStopRequested() override { return stopAfter >= 0 && stopAfter-- == 0; }
};

// Holds the buffers that SaveSupplier fills, so a test can read key and refusal right after Save.
// Both are shared by the calls in a test and describe the latest one.
class LSuppliersTest : public KPurchasingTest::OrderFixture {
 protected:
  // The key goes both ways: an empty editKey asks for a new supplier, and the number given to it
  // comes back in the member key. The local sync job serves callers that pass no job of their own.
  LPartnerSave Save(const char* editKey, const LSupplierFields& fields, LJobContext* job = nullptr) {
    LSyncJobContext sync;
    LStrCopyN(key, editKey, sizeof key);
    return SaveSupplier(profile.get(), job ? job : &sync, key, fields, *texts, &refusal);
  }
  // Fields other than the name stay empty, so saving this over an existing supplier writes the
  // rest as empty too.
  static LSupplierFields Named(const char* name) {
    LSupplierFields fields;
    LStrCopyN(fields.szName, name, sizeof fields.szName);
    return fields;
  }
  std::string SupplierFile(const std::string& supplierKey) {
    return KTest::ReadFile(folder + "/Suppliers/" + supplierKey + ".dat");
  }

  // As a member it registers the check before a test's body runs and clears it afterwards. Each
  // test gets a new fixture, so a test that unregisters the check does not affect the next.
  KPurchasingTest::ScopedEmailCheck emailCheck;
  char key[kLTextSize] = {};
  // Selects the wording of refusals. A test may point it at another set before calling Save.
  const LPartnerTexts* texts = &kSupplierSheetTexts;
  LRefusal refusal;
};

TEST_F(LSuppliersTest, NewSupplierIsStoredTrimmedUnderTheNextNumber) {
  // Takes number 1, so the supplier saved below must come out as 2.
  AddSupplier("Other");
  LSupplierFields fields = Named("  Acme, Inc  ");
  LStrCopyN(fields.szContact, " John Smith ", sizeof fields.szContact);
  fields.address.Assign(" 1 Road\r\nTown ");
  LStrCopyN(fields.szPhone, " 555 1 ", sizeof fields.szPhone);
  LStrCopyN(fields.szFax, " 555 3 ", sizeof fields.szFax);
  LStrCopyN(fields.szEmail, " a@acme.com,b@acme.com ", sizeof fields.szEmail);
  ASSERT_EQ(Save("", fields), LPartnerSave::kSaved);
  EXPECT_STREQ(key, "2");
  // The contact's first name is empty and stored so; the address keeps its blanks.
  EXPECT_EQ(SupplierFile("2"),
            "Name=Acme%2C%20Inc&Contact=John%20Smith&ContactFirst=&Address=%201%20Road%0D%0ATown%20&Phone=555%201&"
            "Phone2=&Fax=555%203&Email=a%40acme.com%2Cb%40acme.com");
}

TEST_F(LSuppliersTest, RefusedInputNamesItsControlAndWritesNothing) {
  AddSupplier("Acme");
  // Compared after each refused case, so even a rewrite of supplier 1 with other content would
  // show.
  const std::string before = SupplierFile("1");
  const KPurchasingTest::RefusalCase cases[] = {
      {"", "   ", "", "Please enter the supplier name.", "name"},
      {"1", "", "", "Please enter the supplier name.", "name"},
      {"", "Beta", "not an address", kPartnerEmailInvalid, "email"},
      {"", " ACME ", "", "A supplier with the same name already exists.", "name"},
      {"", "acme", "", "A supplier with the same name already exists.", "name"},
  };
  // Supplier 1 is the only one stored, so a wrongly accepted addition would appear as 2.dat. The
  // case with key 1 shows that an edit must give a name as well.
  KPurchasingTest::ExpectRefusals<LSupplierFields>(
      cases, refusal, [&](const char* editKey, const LSupplierFields& fields) { return Save(editKey, fields); },
      [&] {
        EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/2.dat"));
        EXPECT_EQ(SupplierFile("1"), before);
      });
}

TEST_F(LSuppliersTest, TheBrowserFormWordsItsRefusalsItsOwnWay) {
  AddSupplier("Acme");
  const std::string before = SupplierFile("1");
  texts = &kSupplierWebTexts;
  // The fourth case edits supplier 1 to another spelling of its own name and must be told about
  // the email, not about a duplicate. The last names a supplier that does not exist; no control is
  // at fault, so the field is empty.
  const KPurchasingTest::RefusalCase cases[] = {
      {"", "   ", "", "Enter a supplier name.", "name"},
      {"", "Beta", "not an address", kPartnerWebEmailInvalid, "email"},
      {"", "ACME", "", "There is another supplier with the same name already exists.", "name"},
      {"1", "ACME", "x", kPartnerWebEmailInvalid, "email"},
      {"7", "Beta", "", "This supplier no longer exists.", ""},
  };
  KPurchasingTest::ExpectRefusals<LSupplierFields>(
      cases, refusal, [&](const char* editKey, const LSupplierFields& fields) { return Save(editKey, fields); },
      [&] {
        EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/2.dat"));
        EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/7.dat"));
        EXPECT_EQ(SupplierFile("1"), before);
      });
}

TEST_F(LSuppliersTest, ASupplierRemovedMeanwhileIsNotRecreated) {
  // With the sheet texts a missing record gives kFailed, whereas the web texts turn the same
  // situation into a refusal with a message.
  EXPECT_EQ(Save("7", Named("Acme")), LPartnerSave::kFailed);
  EXPECT_STREQ(key, "7");
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/7.dat"));
  // The save must not fall back to adding the supplier under the next free number either.
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/1.dat"));
}

TEST_F(LSuppliersTest, WithoutARegisteredCheckNoAddressIsAccepted) {
  // With no check registered an address cannot be verified and is refused. An empty email needs no
  // check, so the second save goes through.
  SetPartnerEmailCheck(nullptr);
  LSupplierFields fields = Named("Acme");
  LStrCopyN(fields.szEmail, "a@acme.com", sizeof fields.szEmail);
  EXPECT_EQ(Save("", fields), LPartnerSave::kRefused);
  EXPECT_EQ(Save("", Named("Acme")), LPartnerSave::kSaved);
}

TEST_F(LSuppliersTest, RenameIsCarriedIntoItemsAndReceiveHistory) {
  const std::string acme = AddSupplier("Acme");
  const std::string beta = AddSupplier("Beta");
  const std::string widget = AddItem({{"Name", "W1"}, {"Supplier", "Acme"}, {"Value", "100"}});
  // Spelled in another letter case than the stored supplier. The rename matches the exact text, so
  // this item is expected to keep "acme".
  const std::string other = AddItem({{"Name", "W2"}, {"Supplier", "acme"}});
  const std::string none = AddItem({{"Name", "W3"}});
  // The last argument is the quantity: a cost of 100 is written as $1.00, and the totals are $1.00
  // for this line and $2.00 for the next one, where the quantity is 2.
  ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), widget.c_str(), "Main Warehouse", "Acme", "2026-01-02", "n", 100,
                                       "10000", 2, 1));
  ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), widget.c_str(), "Main Warehouse", "Beta", "2026-01-02", "", 100,
                                       "", 2, 2));
  ASSERT_TRUE(
      AppendSalesHistoryLine(profile.get(), widget.c_str(), "Main Warehouse", "Acme", "2026-01-02", "", 100, 2, 1));
  // The sales line names a customer who is also called Acme. A rename that searched the sales
  // files as well would change this copy.
  const std::string sales = DayFile("Sellhistory", "2026-01-02");

  // Renaming onto another supplier's name (any letter case) is refused and changes nothing.
  ASSERT_EQ(Save(acme.c_str(), Named("BETA")), LPartnerSave::kRefused);
  // An edit that clashes has its own wording, "this name", where adding a supplier says "the same
  // name".
  EXPECT_STREQ(refusal.szMessage, "A supplier with this name already exists.");
  EXPECT_EQ(Field(widget, "Supplier"), "Acme");

  ASSERT_EQ(Save(acme.c_str(), Named("Apex Ltd")), LPartnerSave::kSaved);
  // AddSupplier stored just the name. The save writes the full set of fields, which is why the
  // empty ones appear now.
  EXPECT_EQ(SupplierFile(acme), "Name=Apex%20Ltd&Contact=&ContactFirst=&Address=&Phone=&Phone2=&Fax=&Email=");
  EXPECT_EQ(ItemFile(widget), "Name=W1&Supplier=Apex%20Ltd&Value=100");
  EXPECT_EQ(ItemFile(other), "Name=W2&Supplier=acme");
  EXPECT_EQ(ItemFile(none), "Name=W3");
  // Only the line naming Acme changes; the Beta line in the same file keeps its supplier. The
  // expected text also fixes the line ends: \r\n between the two lines and a bare \n after the
  // last.
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-01-02"),
            "\"1\",\"" + widget + "\",\"$1.00\",\"Main Warehouse\",\"Apex Ltd\",\"10000\",\"$1.00\",\"n\"\r\n" +
                "\"2\",\"" + widget + "\",\"$1.00\",\"Main Warehouse\",\"Beta\",\"\",\"$2.00\",\"\"\n");
  // Sales lines name customers, never suppliers.
  EXPECT_EQ(DayFile("Sellhistory", "2026-01-02"), sales);

  // A change of letter case alone is allowed and carried along too.
  ASSERT_EQ(Save(acme.c_str(), Named("APEX LTD")), LPartnerSave::kSaved);
  EXPECT_EQ(Field(widget, "Supplier"), "APEX LTD");
  EXPECT_NE(DayFile("ReceiveHistory", "2026-01-02").find("\"APEX LTD\""), std::string::npos);
  // Still the short form written by AddSupplier, so renaming Acme has not saved Beta again.
  EXPECT_EQ(SupplierFile(beta), "Name=Beta");
}

TEST_F(LSuppliersTest, StoppedRenamePutsBackEveryHistoryFile) {
  const std::string acme = AddSupplier("Acme");
  const std::string widget = AddItem({{"Name", "W1"}, {"Supplier", "Acme"}});
  const auto mayDay = [](int day) { return LFormatString("2026-05-%02d", day); };
  // History is kept in one file per date, so this makes twelve files for the rename to work
  // through.
  for (int day = 1; day <= 12; ++day) {
    const LStringLong date = mayDay(day);
    ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), widget.c_str(), "Main Warehouse", "Acme", date.c_str(), "", 100,
                                         "", 2, 1));
  }
  const std::string original = DayFile("ReceiveHistory", "2026-05-03");
  StoppingJob job;
  // The sixth poll asks for the stop, while the rename is under way.
  job.stopAfter = 5;
  EXPECT_EQ(Save(acme.c_str(), Named("Apex"), &job), LPartnerSave::kCancelled);
  // Looks at all twelve days, because a file may have been rewritten before the stop or not
  // reached at all; in both cases it must name Acme at the end.
  for (int day = 1; day <= 12; ++day) {
    const LStringLong date = mayDay(day);
    EXPECT_NE(DayFile("ReceiveHistory", date.c_str()).find("\"Acme\""), std::string::npos) << date.c_str();
  }
  // The item and the supplier record must agree with the history again, otherwise items would
  // point to a name that no supplier has.
  EXPECT_EQ(Field(widget, "Supplier"), "Acme");
  EXPECT_EQ(SupplierFile(acme), "Name=Acme");
}

TEST_F(LSuppliersTest, DeleteStopsAtTheFirstSupplierThatOrdersName) {
  const std::string first = AddSupplier("First");
  const std::string second = AddSupplier("Second");
  const std::string third = AddSupplier("Third");
  // A draft is enough to block the delete; no recorded order is needed.
  PutRecord(profile->pDraftOrders->Path(), "DFT1", {{"Supplier", second.c_str()}});
  const char* keys[] = {first.c_str(), second.c_str(), third.c_str()};
  // Returns how many suppliers were deleted, here just First. The refused row counts from zero, so
  // Second is row 1. Third stays although no order names it, because the work ends at the first
  // refusal.
  EXPECT_EQ(DeleteSuppliers(profile.get(), keys, 3, kSupplierDeleteRefused, &refusal), 1);
  EXPECT_EQ(refusal.iRow, 1);
  EXPECT_STREQ(refusal.szMessage, "You can not delete Supplier Second because it may be referenced by orders");
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/" + first + ".dat"));
  EXPECT_TRUE(KTest::FileExists(folder + "/Suppliers/" + second + ".dat"));
  EXPECT_TRUE(KTest::FileExists(folder + "/Suppliers/" + third + ".dat"));
}

TEST_F(LSuppliersTest, DeleteRemovesTheChosenRecordNotAnotherSpelling) {
  // Two spellings can exist from imports; an order names the first by key.
  const std::string lower = AddSupplier("Acme");
  const std::string upper = AddSupplier("ACME");
  // The order holds the key of "Acme". If the check compared names ignoring case, deleting "ACME"
  // would be refused here.
  PutRecord(profile->pOrders->Path(), "10000", {{"Supplier", lower.c_str()}});
  PutRecord(profile->pRecurringOrders->Path(), "RCR1", {{"Supplier", "99"}});
  const char* keys[] = {upper.c_str()};
  EXPECT_EQ(DeleteSuppliers(profile.get(), keys, 1, kSupplierWebDeleteRefused, &refusal), 1);
  EXPECT_FALSE(refusal.IsRefused());
  EXPECT_TRUE(KTest::FileExists(folder + "/Suppliers/" + lower + ".dat"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/" + upper + ".dat"));
  // A template still holding a supplier key keeps whoever gets that number from being deleted.
  EXPECT_TRUE(SupplierReferencedByOrders(profile.get(), "99", "Nobody"));
  // The name "Nobody" matches no supplier, so the answer rests on the key alone: 99 is held by the
  // template above, 98 by nothing.
  EXPECT_FALSE(SupplierReferencedByOrders(profile.get(), "98", "Nobody"));
}

TEST_F(LSuppliersTest, MailMergeExportWritesFourAddressLines) {
  // Makes the export begin with the UTF-8 byte order mark, the three bytes EF BB BF expected
  // below.
  SetMisc("Options", {{"CSVBOMInclued", "1"}});
  const std::string six = AddSupplier("Six \"Lines\"");
  // Writes to the record AddSupplier made, whose name must survive for the export. The address has
  // six lines with mixed line ends; the file has columns for four, so L5 and L6 are dropped.
  PutRecord(profile->TablePath("Suppliers"), six.c_str(),
            {{"Contact", "Jo Bloggs"},
             {"Address", "L1\r\nL2\nL3\rL4\n\rL5\r\nL6"},
             {"Phone", "1"},
             {"Phone2", "2"},
             {"Fax", "3"},
             {"Email", "a@b.c"}});
  const std::string one = AddSupplier("One");
  PutRecord(profile->TablePath("Suppliers"), one.c_str(),
            {{"Contact", "Ann"}, {"ContactFirst", "A"}, {"Address", "Only line"}});
  const std::string path = folder + "/out.csv";
  // Longer than the export, so any old text left after the new end would make the comparison fail.
  ASSERT_TRUE(KTest::WriteFile(path,
                               "old content that is longer than the export will be........................"
                               "................................................................................"
                               "................................................................................"
                               "................................................................................"));
  // The key in the middle has no record. It must give no row and must not make the export fail.
  const char* keys[] = {six.c_str(), "missing", one.c_str()};
  char message[kLTextSize];
  ASSERT_TRUE(ExportSuppliersCsv(profile.get(), path.c_str(), keys, 3, message));
  // Quotes inside a value are doubled. Without a ContactFirst the FirstName column repeats the
  // contact, as for Jo Bloggs, while Ann has her own "A".
  EXPECT_EQ(
      KTest::ReadFile(path),
      "\xEF\xBB\xBF\"Supplier\",\"Contact\",\"FirstName\",\"Address1\",\"Address2\",\"Address3\",\"Address4\","
      "\"Phone (Primary)\",\"Phone (Alternative)\",\"Fax\",\"Email\"\r\n"
      "\"Six \"\"Lines\"\"\",\"Jo Bloggs\",\"Jo Bloggs\",\"L1\",\"L2\",\"L3\",\"L4\",\"1\",\"2\",\"3\",\"a@b.c\"\r\n"
      "\"One\",\"Ann\",\"A\",\"Only line\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");

  // The folder does not exist, so the file cannot be created and the reason comes back in message.
  EXPECT_FALSE(ExportSuppliersCsv(profile.get(), (folder + "/no/such/folder/x.csv").c_str(), keys, 1, message));
  EXPECT_STREQ(message, "Cannot open the file you selected for writing. Check you have write access.");
}

TEST_F(LSuppliersTest, AddressLinesBreakAtEitherLineEnd) {
  struct Case {
    const char* text;
    const char* lines[4];
  };
  // \r\n and \n\r each count as one break, and two breaks in a row give a blank line. In the last
  // case the text has six lines, of which the first four are kept.
  const Case cases[] = {
      {"", {"", "", "", ""}},
      {"A\r\nB", {"A", "B", "", ""}},
      {"A\n\rB", {"A", "B", "", ""}},
      {"A\r\n\r\nB", {"A", "", "B", ""}},
      {"A\n\nB\rC\rD\rE", {"A", "", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Left uninitialised on purpose of the check: SplitAddressLines itself has to write an empty
    // string into each unused line.
    char lines[4][kLTextSize];
    SplitAddressLines(c.text, lines);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(lines[i], c.lines[i]);
  }
  // Of the 300 characters 259 fit beside the terminator. The rest is dropped rather than carried
  // into the second line, which must still be "B".
  const std::string longLine(300, 'x');
  char lines[4][kLTextSize];
  SplitAddressLines((longLine + "\nB").c_str(), lines);
  EXPECT_EQ(std::string(lines[0]), longLine.substr(0, 259));
  EXPECT_STREQ(lines[1], "B");
}

TEST_F(LSuppliersTest, FindOrAddAndImportMatchNamesIgnoringCase) {
  const std::string acme = AddSupplier("Acme");
  char found[kLTextSize];
  // The trimmed name matches "Acme" in another letter case, so the existing key is returned and no
  // supplier is added.
  ASSERT_TRUE(FindOrAddSupplier(profile.get(), " ACME ", found));
  EXPECT_EQ(found, acme);
  ASSERT_TRUE(FindOrAddSupplier(profile.get(), " Beta ", found));
  EXPECT_EQ(SupplierFile(found), "Name=Beta");
  EXPECT_FALSE(FindOrAddSupplier(profile.get(), "  ", found));

  // An import that matches a stored supplier overwrites it, including the spelling of its name.
  // The address is trimmed here, while SaveSupplier keeps its blanks.
  LSupplierFields imported = Named("acme");
  imported.address.Assign("  Street  ");
  LStrCopyN(imported.szPhone, " 9 ", sizeof imported.szPhone);
  ASSERT_TRUE(StoreImportedSupplier(profile.get(), imported));
  EXPECT_EQ(SupplierFile(acme), "Name=acme&Contact=&ContactFirst=&Address=Street&Phone=9&Phone2=&Fax=&Email=");
  EXPECT_FALSE(StoreImportedSupplier(profile.get(), Named("")));
}

TEST_F(LSuppliersTest, TwoProcessesAddingOneNameMakeOneSupplier) {
  // Four children add the same name at once. Zero means that each save was kept or refused, and
  // the files then show that one supplier came of it. Each child uses its own profile, key and
  // refusal instead of the fixture's.
  EXPECT_EQ(KPurchasingTest::RunConcurrentSaves(folder, 4,
                                                [&](int, LProfile* own) {
                                                  LSyncJobContext job;
                                                  char newKey[kLTextSize] = {};
                                                  LRefusal why;
                                                  return SaveSupplier(own, &job, newKey, Named("Acme"),
                                                                      kSupplierSheetTexts, &why);
                                                }),
            0);
  EXPECT_TRUE(KTest::FileExists(folder + "/Suppliers/1.dat"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/2.dat"));
}

}  // namespace
