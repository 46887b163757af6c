// The location, category, supplier and customer forms and the history lists
// through the real service, driven with curl: every save and its refusals,
// viewers changing nothing, a submit without the form token refused, and the
// records those saves leave on disk.

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "net/LWebAccount.h"
#include "testsupport/FullFileSystem.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Spelled out as text, so a change to the wording the service sends makes the viewer checks fail.
constexpr char kViewerRefusal[] = "Your account may view data only. Nothing was saved.";

using Fields = std::vector<std::pair<std::string, std::string>>;

// How often text occurs in body.
u64 Count(const std::string& body, const std::string& text) {
  u64 count = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (u64 at = body.find(text); at != std::string::npos; at = body.find(text, at + 1)) ++count;
  return count;
}

// Every file of the business's tables and history folders (the service's own
// logs and sessions, kept beside the first business, left out).
std::string BusinessFiles(const std::string& folder) {
  // Tests compare this text before and after a refused request. A change in a table that is not in
  // the list would go unnoticed, so a new table has to be added here to be covered.
  return KTest::SnapshotTables(
      folder, {kTableItems, kTableCategories, kTableLocations, kTableSuppliers, kTableCustomers, kTableSalesPerson,
               kTableShipBy, kTableUnitMeasure, kTableOrders, kTableOrdersDrafts, kTableOrdersRecurring,
               kTableTransfers, kTableMisc, kFolderSellHistory, kFolderReceiveHistory});
}

// Every record of a table as key -> one field.
std::vector<std::pair<std::string, std::string>> ReadTable(const std::string& folder, const char* table,
                                                           const char* field) {
  LProfile profile(folder.c_str());
  std::vector<std::pair<std::string, std::string>> out;
  LRecord record;
  // Enumerate already places the first record, so the loop reads before it advances; an empty
  // table leaves the record unbound and gives an empty list. The order is the enumerator's.
  auto pEnum = LRecordTable::Enumerate(profile.TablePath(table), &record);
  while (record.IsBound()) {
    LStringLong text;
    record.GetStringLong(field, "", &text);
    out.emplace_back(record.Key(), text.c_str());
    pEnum->Next(&record);
  }
  return out;
}

std::string FieldOf(const std::string& folder, const char* table, const std::string& key, const char* field) {
  LProfile profile(folder.c_str());
  LRecord record;
  // The marker keeps a record that cannot be opened apart from one whose field is empty, which
  // gives "".
  if (!record.Open(profile.TablePath(table), key.c_str())) return "<missing>";
  LStringLong text;
  record.GetStringLong(field, "", &text);
  return text.c_str();
}

// Prepares a fresh home with one business and two accounts, and leaves the service stopped. Tests
// first write their records directly to the tables, then call StartAndLogOn, and afterwards
// compare what the pages say with what the tables hold.
class WebFormPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Main Co");
    // The two accounts differ, besides the address, in their third value, 2 against 3. The tests
    // rely on the first being able to save and the second being refused.
    ServiceData::MakeAccount({"user@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::MakeAccount({"viewer@example.org", "secret1", 3, true, "0,", 0});
  }

  // Separate cookie jars keep two sessions open at once, so a test can switch between the user and
  // the viewer from one request to the next. The log-on answers are not checked here; a failed
  // log-on shows up in later expectations.
  void StartAndLogOn() {
    ASSERT_TRUE(service.Start(port));
    jar = home + "/jar";
    viewerJar = home + "/viewer";
    (void)Logon(jar, "user@example.org");
    (void)Logon(viewerJar, "viewer@example.org");
  }

  std::string Url(const std::string& page) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + page; }

  CurlResult Logon(const std::string& cookies, const std::string& email) {
    // The log-on form is posted without a form token, unlike the forms that go through Submit. The
    // button's caption is sent with its surrounding spaces.
    return Curl(cookies, {"--data-urlencode", "101=" + email, "--data-urlencode", "102=secret1", "--data-urlencode",
                          "submit=  Login  ", Url("logon")});
  }

  CurlResult Get(const std::string& cookies, const std::string& page) { return Curl(cookies, {Url(page)}); }

  // The form token of the session, read from a form page as the browser would.
  std::string TokenOf(const std::string& cookies, const std::string& page) {
    const CurlResult form = Get(cookies, page);
    std::smatch match;
    // The result is empty when the page has no token field, for example when the session is not
    // logged on and another page is served.
    if (!std::regex_search(form.body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'"))) return "";
    return match[1];
  }

  // Posts a form's submit with the session's token (unless bWithoutToken).
  CurlResult Submit(const std::string& cookies, const std::string& page, const Fields& fields,
                    const std::string& button = "  OK  ", bool bWithoutToken = false) {
    std::vector<std::string> args;
    for (const auto& [name, value] : fields) {
      args.push_back("--data-urlencode");
      args.push_back(name + "=" + value);
    }
    // Fetching the token costs a GET of the same page before the POST, under the same cookies.
    // Viewers send a valid token as well, so their refusals come from the account and not from the
    // token.
    if (!bWithoutToken) {
      args.push_back("--data-urlencode");
      args.push_back("csrftoken=" + TokenOf(cookies, page));
    }
    args.push_back("--data-urlencode");
    args.push_back("submit=" + button);
    args.push_back(Url(page));
    return Curl(cookies, args);
  }

  static bool Accepted(const CurlResult& answer, const std::string& target) {
    // The closing quotation mark is part of the search, so the target must match to its end:
    // "customerotherprop?id=" is found only when nothing follows the equals sign.
    return answer.body.find("window.location = '" + target + "'") != std::string::npos;
  }
  // Done: the browser is sent on (the item list once that page is served).
  static bool Redirected(const CurlResult& answer) {
    // Looser than Accepted, since any target will do, but a body that contains
    // DisableSubmits(false) does not count even if it also names a location.
    return answer.body.find("window.location = '") != std::string::npos &&
           answer.body.find("DisableSubmits(false)") == std::string::npos;
  }
  static bool Says(const CurlResult& answer, const std::string& text) {
    return answer.body.find(text) != std::string::npos;
  }

  std::string home;
  u16 port = 0;
  std::string folder;
  std::string jar;
  std::string viewerJar;
  ServiceProcess service;
};

TEST_F(WebFormPagesTest, LocationPageAddsRenamesAndRefusesDuplicates) {
  // The key is kept because the edit requests below name the location by it, and it has to stay
  // the same when the name changes.
  const std::string storeKey = ServiceData::AddNamedRecord(folder, kTableLocations, "Store");
  // A business starts with its default location.
  const u64 iBefore = ReadTable(folder, kTableLocations, "Name").size();
  StartAndLogOn();
  const CurlResult form = Get(jar, "locprop?id=" + storeKey);
  EXPECT_NE(form.body.find("Edit Location"), std::string::npos);
  EXPECT_NE(form.body.find("value='Store'"), std::string::npos);

  // An empty id asks for a new location. A name made only of spaces counts as no name.
  EXPECT_TRUE(Says(Submit(jar, "locprop", {{"id", ""}, {"101", "   "}, {"102", ""}}), "Enter a location name."));
  // Another case of an existing name is the same location.
  EXPECT_TRUE(Says(Submit(jar, "locprop", {{"id", ""}, {"101", "STORE"}, {"102", ""}}),
                   "There is another location with the same name already exists."));
  // Counted after both refusals, so neither may have left a record behind.
  EXPECT_EQ(ReadTable(folder, kTableLocations, "Name").size(), iBefore);

  // The spaces around the name are dropped before it is stored, which is why the search below
  // looks for "Back room" exactly.
  EXPECT_TRUE(Accepted(Submit(jar, "locprop", {{"id", ""}, {"101", "  Back room "}, {"102", ""}}), "loclist"));
  const auto locations = ReadTable(folder, kTableLocations, "Name");
  ASSERT_EQ(locations.size(), iBefore + 1);
  // The service picks the key of a new location, so the test has to find it by its name.
  std::string backKey;
  for (const auto& [key, name] : locations) {
    if (name == "Back room") backKey = key;
  }
  ASSERT_FALSE(backKey.empty());
  EXPECT_EQ(FieldOf(folder, kTableLocations, backKey, "Address"), "");

  // Renaming only in letter case is accepted; the address is stored as sent.
  EXPECT_TRUE(
      Accepted(Submit(jar, "locprop", {{"id", storeKey}, {"101", "STORE"}, {"102", "1 Main St\nTown"}}), "loclist"));
  // The record's own name does not count as a duplicate of itself, although "STORE" equals "Store"
  // when case is ignored. The key is unchanged, so the same record is read again.
  EXPECT_EQ(FieldOf(folder, kTableLocations, storeKey, "Name"), "STORE");
  EXPECT_EQ(FieldOf(folder, kTableLocations, storeKey, "Address"), "1 Main St\nTown");
  // The duplicate check also runs on an edit and again ignores case: "back ROOM" collides with the
  // "Back room" added above.
  EXPECT_TRUE(Says(Submit(jar, "locprop", {{"id", storeKey}, {"101", "back ROOM"}, {"102", ""}}),
                   "There is another location with the same name already exists."));

  // A viewer is sent on, and nothing changes; no token, nothing changes.
  EXPECT_TRUE(Says(Submit(viewerJar, "locprop", {{"id", storeKey}, {"101", "Viewed"}, {"102", ""}}), kViewerRefusal));
  (void)Submit(jar, "locprop", {{"id", storeKey}, {"101", "Forged"}, {"102", ""}}, "  OK  ", /*bWithoutToken=*/true);
  // One check covers both requests before it: neither "Viewed" nor "Forged" may have reached the
  // record.
  EXPECT_EQ(FieldOf(folder, kTableLocations, storeKey, "Name"), "STORE");
}

TEST_F(WebFormPagesTest, LocationRenameIsCarriedIntoTheHistory) {
  const std::string storeKey = ServiceData::AddNamedRecord(folder, kTableLocations, "Store");
  ServiceData::AddItemWithStock(folder, "Bolt", "Store", 5);
  {
    LProfile profile(folder.c_str());
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, "Bolt"));
    // The sale is written under the old location name before the service runs, so only the rename
    // can move it to the new one.
    ASSERT_TRUE(AppendSalesHistoryLine(&profile, item.Key(), "Store", "Acme", "2026-01-05", "", 100, 2, 1));
  }
  StartAndLogOn();
  EXPECT_TRUE(Accepted(Submit(jar, "locprop", {{"id", storeKey}, {"101", "Shop"}, {"102", ""}}), "loclist"));
  LProfile profile(folder.c_str());
  char path[kLTextSize];
  ASSERT_TRUE(SellHistoryPath(&profile, path, "2026-01-05"));
  // Both directions matter: finding the history under Shop shows it was carried over, and finding
  // none under Store shows it was moved and not copied.
  EXPECT_TRUE(ListHistoryFiles(&profile, "Sellhistory", 4, "Shop"));
  EXPECT_FALSE(ListHistoryFiles(&profile, "Sellhistory", 4, "Store"));
}

TEST_F(WebFormPagesTest, CategoryPageStoresTrimmedDistinctSubcategories) {
  const std::string toolsKey = ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
  StartAndLogOn();
  EXPECT_TRUE(Says(Submit(jar, "catprop", {{"id", ""}, {"101", " "}, {"rowscount", "0"}}), "Enter a category name."));
  // Exact comparison: "tools" beside "Tools" is a new category.
  EXPECT_TRUE(Accepted(Submit(jar, "catprop",
                              {{"id", ""},
                               {"101", " tools "},
                               {"rowscount", "5"},
                               {"2001", " Bolts"},
                               {"2002", "Bolts"},
                               {"2003", ""},
                               {"2004", "del"},
                               {"2005", "Nuts"}}),
                       "catlist"));
  const auto categories = ReadTable(folder, kTableCategories, "Subcategory");
  ASSERT_EQ(categories.size(), 2u);
  // Exactly two categories exist, so the new one is whichever does not have the key made at the
  // start.
  std::string newKey = categories[0].first == toolsKey ? categories[1].first : categories[0].first;
  EXPECT_EQ(FieldOf(folder, kTableCategories, newKey, "Name"), "tools");
  // Of the five rows, " Bolts" is trimmed and kept, "Bolts" is then a duplicate, the third is
  // empty, "del" marks a removed row, and "Nuts" is kept. The field joins the remaining two with a
  // comma.
  EXPECT_EQ(FieldOf(folder, kTableCategories, newKey, "Subcategory"), "Bolts,Nuts");
  EXPECT_TRUE(Says(Submit(jar, "catprop", {{"id", ""}, {"101", "Tools"}, {"rowscount", "0"}}),
                   "Another category with the same name already exists."));
  // The same check on an edit: the new category may not take the exact name of the existing one.
  EXPECT_TRUE(Says(Submit(jar, "catprop", {{"id", newKey}, {"101", "Tools"}, {"rowscount", "0"}}),
                   "Another category with the same name already exists."));

  // A comma would split the name when the list is read back.
  EXPECT_TRUE(Says(Submit(jar, "catprop", {{"id", newKey}, {"101", "tools"}, {"rowscount", "1"}, {"2001", "a,b"}}),
                   "A sub-category name cannot contain a comma or a quotation mark."));
  // The refused edit must not have replaced the stored list with part of its own rows.
  EXPECT_EQ(FieldOf(folder, kTableCategories, newKey, "Subcategory"), "Bolts,Nuts");
  // An empty start reaches back to the first day the calendar has.
  EXPECT_NE(Get(jar, "itemselllist?start=&end=2026-01-01").body.find("class='hltbl'"), std::string::npos);

  // The edit form shows the rows; a saved edit replaces them.
  const CurlResult form = Get(jar, "catprop?id=" + newKey);
  // Rows are numbered from 2001 in stored order, so the comma-joined field comes back as one input
  // for each sub-category.
  EXPECT_NE(form.body.find("id=2001 name=2001 size='30' type='text' value='Bolts'"), std::string::npos);
  EXPECT_NE(form.body.find("id=2002 name=2002 size='30' type='text' value='Nuts'"), std::string::npos);
  EXPECT_TRUE(
      Accepted(Submit(jar, "catprop",
                      {{"id", newKey}, {"101", "Hardware"}, {"rowscount", "2"}, {"2001", "del"}, {"2002", "Nuts"}}),
               "catlist"));
  EXPECT_EQ(FieldOf(folder, kTableCategories, newKey, "Name"), "Hardware");
  // The first row was sent as "del", so of the two rows only the second is left.
  EXPECT_EQ(FieldOf(folder, kTableCategories, newKey, "Subcategory"), "Nuts");

  // A viewer sees plain text rows and saves nothing.
  const CurlResult viewed = Get(viewerJar, "catprop?id=" + newKey);
  // The name must appear as cell text and, in the next check, not as the value of an input.
  EXPECT_NE(viewed.body.find(">Nuts</td>"), std::string::npos);
  EXPECT_EQ(viewed.body.find("value='Nuts'"), std::string::npos);
  EXPECT_TRUE(
      Says(Submit(viewerJar, "catprop", {{"id", newKey}, {"101", "Viewed"}, {"rowscount", "0"}}), kViewerRefusal));
  EXPECT_EQ(FieldOf(folder, kTableCategories, newKey, "Name"), "Hardware");
}

TEST_F(WebFormPagesTest, SupplierPageChecksNameAndEmail) {
  const std::string acmeKey = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  StartAndLogOn();
  // The fields common to the supplier submits, with the email in 108 left empty. The spaces around
  // the name in 102 are sent on purpose as a user might type them.
  const Fields blank = {{"102", " Jo Smith "}, {"103", "Jo"}, {"104", "1 Road\nCity"}, {"105", "555"}, {"106", ""},
                        {"107", ""},           {"108", ""}};
  // Overlays a submit's own fields on the common ones. A name already present is replaced, so an
  // email given as 108 is not posted twice; other names, such as id and 101, are appended. The
  // common list is copied and stays unchanged for the next call.
  auto with = [&](Fields extra) {
    Fields all = blank;
    for (auto& entry : extra) {
      bool bReplaced = false;
      for (auto& have : all) {
        if (have.first == entry.first) {
          have.second = entry.second;
          bReplaced = true;
        }
      }
      if (!bReplaced) all.push_back(entry);
    }
    return all;
  };
  EXPECT_TRUE(Says(Submit(jar, "supplierprop", with({{"id", ""}, {"101", "  "}})), "Enter a supplier name."));
  EXPECT_TRUE(Says(Submit(jar, "supplierprop", with({{"id", ""}, {"101", "Bolts Ltd"}, {"108", "not an address"}})),
                   "Email address is not valid. Email addresses must be in the for "));
  // A new supplier called "ACME" collides with "Acme", because case is ignored.
  EXPECT_TRUE(Says(Submit(jar, "supplierprop", with({{"id", ""}, {"101", "ACME"}})),
                   "There is another supplier with the same name already exists."));
  // Still only the supplier made at the start, so none of the three refusals stored anything.
  EXPECT_EQ(ReadTable(folder, kTableSuppliers, "Name").size(), 1u);

  // The email field takes several addresses separated by commas, and they are stored as sent,
  // while the name is trimmed.
  EXPECT_TRUE(Accepted(
      Submit(jar, "supplierprop", with({{"id", ""}, {"101", "  Bolts Ltd "}, {"108", "a@example.com, b@example.com"}})),
      "supplierlist"));
  std::string boltsKey;
  for (const auto& [key, name] : ReadTable(folder, kTableSuppliers, "Name")) {
    if (name == "Bolts Ltd") boltsKey = key;
  }
  ASSERT_FALSE(boltsKey.empty());
  EXPECT_EQ(FieldOf(folder, kTableSuppliers, boltsKey, "Address"), "1 Road\nCity");
  EXPECT_EQ(FieldOf(folder, kTableSuppliers, boltsKey, "Email"), "a@example.com, b@example.com");

  // An edit that takes another supplier's name is refused with a different message from the one
  // for a new supplier, so the two cases are checked separately.
  EXPECT_TRUE(Says(Submit(jar, "supplierprop", with({{"id", boltsKey}, {"101", "acme"}})),
                   "A supplier with this name already exists."));
  // Changing only the case of a supplier's own name is allowed, as it is for locations.
  EXPECT_TRUE(Accepted(Submit(jar, "supplierprop", with({{"id", acmeKey}, {"101", "ACME"}})), "supplierlist"));
  EXPECT_EQ(FieldOf(folder, kTableSuppliers, acmeKey, "Name"), "ACME");
  EXPECT_TRUE(Says(Submit(viewerJar, "supplierprop", with({{"id", acmeKey}, {"101", "Viewed"}})), kViewerRefusal));
  EXPECT_EQ(FieldOf(folder, kTableSuppliers, acmeKey, "Name"), "ACME");
}

TEST_F(WebFormPagesTest, CustomerPagesSaveBothHalvesAndRename) {
  {
    LProfile profile(folder.c_str());
    LRecord other;
    // A customer's key is its name, with no separate number. That is why the requests below pass
    // names as ids and why a rename has to move the record to another key.
    other.BindKey(profile.TablePath(kTableCustomers), "Other Co");
    other.SetString("City", "Hamburg");
    ASSERT_TRUE(other.Save());
  }
  StartAndLogOn();
  EXPECT_TRUE(
      Says(Submit(jar, "customerprop", {{"id", ""}, {"101", " "}}, "Save Changes"), "Please enter the customer name."));
  // The name holds a plus sign, a space and a percent sign, which must survive both the form post
  // and the link. Encoded for a link it becomes A%2BB%20%2520: the plus is %2B, the space %20, and
  // the percent sign %25 followed by its own "20".
  EXPECT_TRUE(Says(Submit(jar, "customerprop", {{"id", ""}, {"101", "A+B %20"}, {"112", "bad@"}}, "Save Changes"),
                   "Email address is not valid."));
  // Typed in lower case, the name still collides with "Other Co", although the keys differ as
  // text.
  const CurlResult taken = Submit(jar, "customerprop", {{"id", ""}, {"101", "other co"}}, "Save Changes");
  EXPECT_TRUE(Says(taken, "A customer with the same name already exists.")) << taken.body;

  // "Other Options" saves a new customer and opens its other page.
  const CurlResult saved =
      Submit(jar, "customerprop", {{"id", ""}, {"101", " A+B %20 "}, {"105", "Berlin"}, {"112", ""}}, "Other Options");
  EXPECT_TRUE(Accepted(saved, "customerotherprop?id=")) << saved.body;
  // The record is found under the trimmed name, so the spaces sent around it did not become part
  // of the key.
  EXPECT_EQ(FieldOf(folder, kTableCustomers, "A+B %20", "City"), "Berlin");
  // The other page falls back on the customer just saved.
  const CurlResult other = Get(jar, "customerotherprop?id=");
  EXPECT_NE(other.body.find("value='A+B %20'"), std::string::npos) << other.iStatus << other.headers << other.body;
  EXPECT_NE(other.body.find("combobox.css"), std::string::npos);
  EXPECT_TRUE(Accepted(
      Submit(jar, "customerotherprop",
             {{"id", "A+B %20"}, {"2001", "Dock 4"}, {"2006", " Sam "}, {"2007", "Rings twice"}}, "Save Changes"),
      "customerlist"));
  EXPECT_EQ(FieldOf(folder, kTableCustomers, "A+B %20", "ShippingAddress"), "Dock 4");
  // "Main Options" of the page opened without an id goes back to that customer.
  EXPECT_TRUE(
      Accepted(Submit(jar, "customerotherprop",
                      {{"id", ""}, {"2001", "Dock 4"}, {"2006", "Sam"}, {"2007", "Rings twice"}}, "Main Options"),
               "customerprop?id=A%2BB%20%2520"));
  EXPECT_EQ(FieldOf(folder, kTableCustomers, "A+B %20", "SalesPerson"), "Sam");
  // Naming a salesperson on a customer also creates that person's own record if there was none.
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableSalesPerson, "Sam"));

  // A rename moves the record; another customer's name is refused.
  EXPECT_TRUE(Says(Submit(jar, "customerprop", {{"id", "A+B %20"}, {"101", "OTHER CO"}}, "Save Changes"),
                   "A customer with this name already exists."));
  EXPECT_TRUE(
      Accepted(Submit(jar, "customerprop", {{"id", "A+B %20"}, {"101", "Zed"}, {"105", "Bonn"}}, "Save Changes"),
               "customerlist"));
  // The old key has to be gone; otherwise the customer would be listed twice, once under each
  // name.
  EXPECT_FALSE(ServiceData::RecordExists(folder, kTableCustomers, "A+B %20"));
  // "Other Options" after a rename opens the customer under its new name.
  EXPECT_TRUE(
      Accepted(Submit(jar, "customerprop", {{"id", "Zed"}, {"101", "Zed Ltd"}, {"105", "Bonn"}}, "Other Options"),
               "customerotherprop?id=Zed%20Ltd"));
  EXPECT_TRUE(
      Accepted(Submit(jar, "customerprop", {{"id", "Zed Ltd"}, {"101", "Zed"}, {"105", "Bonn"}}, "Save Changes"),
               "customerlist"));
  // The customer has been renamed three times by now: to Zed, to Zed Ltd and back to Zed. The city
  // was sent with each of those saves, but the shipping address was not, so it can only have been
  // carried along with the record.
  EXPECT_EQ(FieldOf(folder, kTableCustomers, "Zed", "City"), "Bonn");
  EXPECT_EQ(FieldOf(folder, kTableCustomers, "Zed", "ShippingAddress"), "Dock 4");

  // The other page of a customer that does not exist stores nothing.
  EXPECT_FALSE(
      Accepted(Submit(jar, "customerotherprop", {{"id", "Nobody"}, {"2001", "x"}}, "Save Changes"), "customerlist"));
  // An unknown id must not be taken as a request for a new customer.
  EXPECT_FALSE(ServiceData::RecordExists(folder, kTableCustomers, "Nobody"));
  EXPECT_TRUE(Says(Submit(viewerJar, "customerprop", {{"id", "Zed"}, {"101", "Viewed"}}, "  OK  "), kViewerRefusal));
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableCustomers, "Zed"));
}

TEST_F(WebFormPagesTest, HistoryListsFilterAndShareTheirRange) {
  ServiceData::AddItemWithStock(folder, "Bolt", "Store", 50);
  ServiceData::AddItemWithStock(folder, "Nut", "Store", 50);
  std::string boltKey;
  {
    LProfile profile(folder.c_str());
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, "Bolt"));
    boltKey = item.Key();
    LRecord nut;
    ASSERT_TRUE(LoadItemByCode(&profile, &nut, "Nut"));
    // The notes "first", "broken" and "third" act as markers: the tests look for them in the page
    // to see which lines are listed. Prices are whole hundredths, so 250 is 2.50.
    ASSERT_TRUE(AppendSalesHistoryLine(&profile, boltKey.c_str(), "Store", "Acme", "2026-03-01", "first", 250, 2, 9));
    // This sale has the damaged/lost marker in place of a customer, which is what the two
    // damaged/lost filters below go by.
    ASSERT_TRUE(AppendSalesHistoryLine(&profile, nut.Key(), "Store", kDamagedLost, "2026-03-02", "broken", 100, 2, 10));
    ASSERT_TRUE(
        AppendReceiveHistoryLine(&profile, boltKey.c_str(), "Store", "Supply Co", "2026-03-01", "", 300, "17", 2, 4));
    ASSERT_TRUE(AppendSalesHistoryLine(&profile, boltKey.c_str(), "Store", "Acme", "2026-03-01", "third", 1000, 2, 1));
  }
  StartAndLogOn();
  // Without a filter only today is listed.
  CurlResult list = Get(jar, "itemselllist");
  // The sales are dated 2026-03-01 and 2026-03-02, so a list limited to the current day does not
  // contain them.
  EXPECT_EQ(list.body.find("first"), std::string::npos);
  // The range given here stays in force for the session. The requests that follow name only an
  // item filter or a sort column and still list these two days.
  list = Get(jar, "itemselllist?start=2026-03-01&end=2026-03-02&itemcode=All&location=All&customer=All");
  EXPECT_NE(list.body.find("first"), std::string::npos);
  EXPECT_NE(list.body.find("broken"), std::string::npos);
  EXPECT_NE(list.body.find("itemprop?id=" + boltKey + "&onok=itemselllist"), std::string::npos);
  // Decoded, the filter reads "All but damaged/lost"; it keeps the ordinary sale and drops the
  // damaged one. The next request asks for the reverse.
  list = Get(jar, "itemselllist?itemcode=All%20but%20damaged%2Flost");
  EXPECT_NE(list.body.find("first"), std::string::npos);
  EXPECT_EQ(list.body.find("broken"), std::string::npos);
  list = Get(jar, "itemselllist?itemcode=Damaged%2Flost%20item");
  EXPECT_EQ(list.body.find("first"), std::string::npos);
  EXPECT_NE(list.body.find("broken"), std::string::npos);

  // Sorted by price on the server: 1.00, 2.50, 10.00 (as texts 10.00 would come second).
  list = Get(jar, "itemselllist?itemcode=All&iCol=2&bAsc=1");
  const size_t broken = list.body.find("broken"), first = list.body.find("first"), third = list.body.find("third");
  // Only "third" needs its own check. A missing text gives npos, the largest value, so a missing
  // "broken" or "first" already fails a comparison below, whereas a missing "third" would let the
  // last one pass.
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(broken, first);
  EXPECT_LT(first, third);

  // The range chosen on the sales page is in force on the receive page; the
  // item filter too.
  list = Get(jar, "itemreceivelist?itemcode=All");
  EXPECT_NE(list.body.find("Supply Co"), std::string::npos);
  EXPECT_NE(list.body.find("value='2026-03-01'"), std::string::npos);
  list = Get(jar, "itemreceivelist?supplier=Other");
  // The closing cell tag is included so that only a table row counts, not the supplier's name
  // elsewhere on the page.
  EXPECT_EQ(list.body.find("Supply Co</td>"), std::string::npos);

  // A viewer sees the code without a link.
  const CurlResult viewed = Get(viewerJar, "itemselllist?start=2026-03-01&end=2026-03-01");
  EXPECT_NE(viewed.body.find(">Bolt</td>"), std::string::npos) << viewed.body;
  EXPECT_EQ(viewed.body.find("itemprop?id="), std::string::npos);
  // Text from the request is shown escaped.
  list = Get(jar, "itemselllist?location=%3Cscript%3Ex");
  EXPECT_EQ(list.body.find("<script>x"), std::string::npos);
}

// The item filter offers every item's code in the table's order, escaped,
// as the items are when the page is asked for: an item written by another
// process after the service started is there, a deleted one is gone.
TEST_F(WebFormPagesTest, HistoryItemFilterListsEveryItemAsItIsNow) {
  ServiceData::AddItemWithStock(folder, "Bolt", "Store", 5);
  ServiceData::AddItemWithStock(folder, "Nut", "Store", 5);
  ServiceData::AddItemWithStock(folder, "Gone", "Store", 5);
  StartAndLogOn();
  // Reads the item filter from a page and turns each option into "value|text", with a star after
  // the value when it is selected: a selected Nut becomes "Nut*|Nut". A page without the select
  // gives an empty list, which then fails the comparison with the expected one.
  const auto itemOptions = [&](const std::string& page) {
    const std::string body = Get(jar, page).body;
    const size_t start = body.find("<select id=104 name=104>");
    const size_t end = body.find("</select>", start);
    std::vector<std::string> options;
    if (start == std::string::npos || end == std::string::npos) return options;
    const std::string select = body.substr(start, end - start);
    const std::regex option("<option value='([^']*)'( selected)?>([^<]*)</option>");
    for (auto it = std::sregex_iterator(select.begin(), select.end(), option); it != std::sregex_iterator(); ++it) {
      options.push_back((*it)[1].str() + ((*it)[2].matched ? "*" : "") + "|" + (*it)[3].str());
    }
    return options;
  };
  // The codes the table holds, in its order, as the page must escape them.
  const std::map<std::string, std::string> shown = {
      {"Bolt", "Bolt"}, {"Nut", "Nut"}, {"Gone", "Gone"}, {"A&B <x>", "A&amp;B &lt;x&gt;"}};
  // Builds the expected list from the fixed entries followed by the table as it is at the time of
  // the call, so it also fixes the order. A code absent from the map makes at() throw, so an item
  // added to this test needs an entry there.
  const auto expected = [&](std::vector<std::string> fixed, const std::string& selected) {
    for (const auto& [key, code] : ReadTable(folder, "Items", "Name")) {
      fixed.push_back(shown.at(code) + (code == selected ? "*" : "") + "|" + shown.at(code));
    }
    return fixed;
  };
  const std::vector<std::string> before = itemOptions("itemselllist");
  EXPECT_EQ(
      before,
      expected({"All*|All", "All but damaged/lost|All but damaged/lost", "Damaged/lost item|Damaged/lost item"}, ""));
  // Three fixed entries and three items. The count guards against both lists being short in the
  // same way.
  EXPECT_EQ(before.size(), 6u);

  ServiceData::AddItemWithStock(folder, "A&B <x>", "Store", 1);
  {
    LProfile profile(folder.c_str());
    LRecord gone;
    ASSERT_TRUE(LoadItemByCode(&profile, &gone, "Gone"));
    // The key is copied first, because the record it is read from is released before the file is
    // deleted.
    const std::string goneKey = gone.Key();
    gone.Release();
    ASSERT_TRUE(LRecordTable::Delete(profile.pItems->Path(), goneKey.c_str()));
  }
  // The receive page has a single fixed entry, where the sales page has three. Asking for Nut
  // moves the selection from All to that item.
  const std::vector<std::string> after = itemOptions("itemreceivelist?itemcode=Nut");
  EXPECT_EQ(after, expected({"All|All"}, "Nut"));
  // The fixed entry plus Bolt, Nut and the new item; Gone no longer counts.
  ASSERT_EQ(after.size(), 4u);
  EXPECT_NE(std::find(after.begin(), after.end(), "A&amp;B &lt;x&gt;|A&amp;B &lt;x&gt;"), after.end());
  EXPECT_EQ(std::find(after.begin(), after.end(), "Gone|Gone"), after.end());
}

TEST_F(WebFormPagesTest, TransferRequestCountsPendingRequestsFromTheOrigin) {
  ServiceData::AddNamedRecord(folder, kTableLocations, "Store");
  ServiceData::AddNamedRecord(folder, kTableLocations, "Back");
  ServiceData::AddItemWithStock(folder, "Bolt", "Store", 10);
  std::string boltKey;
  {
    LProfile profile(folder.c_str());
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, "Bolt"));
    boltKey = item.Key();
  }
  StartAndLogOn();
  const std::string page = "itemtransfer?id=" + boltKey;
  const CurlResult form = Get(jar, page);
  EXPECT_NE(form.body.find("Transfer Stock"), std::string::npos);
  EXPECT_NE(form.body.find("<option value='0$Store'"), std::string::npos) << form.body;
  // The locations are sent as index, dollar sign and name. The indexes are fixed at 0 and 1
  // whatever the names are, so the Store to Store request below is recognised as the same location
  // by name and not by index.
  const auto request = [&](const std::string& from, const std::string& to, const std::string& quantity,
                           const std::string& by) {
    return Submit(jar, "itemtransfer",
                  {{"id", boltKey}, {"109", "0$" + from}, {"110", "1$" + to}, {"101", quantity}, {"114", by}});
  };
  // Each of these requests has one thing wrong, so each message can be tied to its cause. The last
  // asks for 11 with 10 in stock.
  EXPECT_TRUE(Says(request("Store", "Store", "1", "Ann"), "Cannot transfer items to the same location."));
  EXPECT_TRUE(Says(request("Store", "Back", "abc", "Ann"), "The quantity is not valid."));
  EXPECT_TRUE(Says(request("Store", "Back", "0", "Ann"), "The quantity must be positive."));
  EXPECT_TRUE(Says(request("Store", "Back", "1", " "), "Please select your name from the Requested By: list."));
  EXPECT_TRUE(Says(request("Store", "Back", "11", "Ann"), "Not enough items."));
  // None of the five refusals may have left a transfer record.
  EXPECT_TRUE(ReadTable(folder, kTableTransfers, "Status").empty());
  // A refused request writes nothing at all: not the new requester it names.
  const std::string before = BusinessFiles(folder);
  const struct {
    const char* quantity;
    const char* message;
  } refused[] = {{"100000000000000000000", "The quantity is not valid."}, {"11", "Not enough items."}};
  // The first quantity is 10 to the power 20, more than a 64-bit integer holds, and must be
  // refused as not valid instead of wrapping round to a small number. The second parses but
  // exceeds the stock of 10.
  for (const auto& [quantity, message] : refused) {
    EXPECT_TRUE(Says(request("Store", "Back", quantity, "Newperson"), message)) << quantity;
    EXPECT_EQ(BusinessFiles(folder), before) << quantity;
  }
  EXPECT_FALSE(ServiceData::RecordExists(folder, kTableSalesPerson, "Newperson"));

  // Pending requests reduce what can still be asked for: after 7 of 10, a request for 4 is refused
  // because only 3 are left, and one for exactly 3 is accepted.
  EXPECT_TRUE(Redirected(request("Store", "Back", "7", "Ann")));
  EXPECT_TRUE(Says(request("Store", "Back", "4", "Ann"), "Pending transfers prevent this transfer."));
  EXPECT_TRUE(Redirected(request("Store", "Back", "3", "Ann")));
  const auto transfers = ReadTable(folder, kTableTransfers, "Status");
  ASSERT_EQ(transfers.size(), 2u);
  for (const auto& [key, status] : transfers) {
    EXPECT_EQ(status, "Requested");
    // The transfer refers to its item by code, although the form was sent the item's key.
    EXPECT_EQ(FieldOf(folder, kTableTransfers, key, "Item1ID"), "Bolt");
    EXPECT_EQ(FieldOf(folder, kTableTransfers, key, "ItemCount"), "1");
    EXPECT_EQ(FieldOf(folder, kTableTransfers, key, "RequestBy"), "Ann");
  }
  // The request moves no stock; the new requester is a salesperson now.
  EXPECT_EQ(ServiceData::ItemQuantity(folder, "Bolt"), 10);
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableSalesPerson, "Ann"));
  // A viewer's request writes nothing.
  EXPECT_TRUE(Says(Submit(viewerJar, "itemtransfer",
                          {{"id", boltKey}, {"109", "0$Store"}, {"110", "1$Back"}, {"101", "1"}, {"114", "V"}}),
                   kViewerRefusal));
  // Still the two accepted requests, so the viewer's one added nothing.
  EXPECT_EQ(ReadTable(folder, kTableTransfers, "Status").size(), 2u);
}

// On a full disk the customer form and Change Password say that nothing was
// saved, and leave every file as it was: no empty customer that the list
// would show as a row, the old password still the one stored.
TEST_F(WebFormPagesTest, FullDiskRefusalsSayAndWriteNothing) {
  char accounts[kLTextSize];
  LWebAccount::GetFolder(accounts);
  // The customers, the suppliers and the accounts each on a small file
  // system of their own, filled once the service runs.
  KTest::FullFileSystem customers;
  KTest::FullFileSystem suppliers;
  KTest::FullFileSystem accountFolder;
  {
    LProfile profile(folder.c_str());
    (void)profile.TablePath(kTableCustomers);
    (void)profile.TablePath(kTableSuppliers);
  }
  // Mounting needs rights that an ordinary user lacks, so the test is skipped there and not
  // failed.
  if (!customers.Mount(folder + "/" + kTableCustomers) || !suppliers.Mount(folder + "/" + kTableSuppliers) ||
      !accountFolder.Mount(accounts)) {
    GTEST_SKIP() << "a small file system could not be mounted (not root)";
  }
  // The service starts only after the mounts, so it works on the small file systems from its first
  // access. Logging on also happens while there is still room.
  StartAndLogOn();
  // A customer and a supplier saved while there was room.
  ASSERT_TRUE(Accepted(Submit(jar, "customerprop", {{"id", ""}, {"101", "Zed"}}, "Save Changes"), "customerlist"));
  ASSERT_TRUE(Redirected(Submit(jar, "supplierprop", {{"id", ""}, {"101", "Acme"}})));
  ASSERT_TRUE(customers.Fill());
  ASSERT_TRUE(suppliers.Fill());
  ASSERT_TRUE(accountFolder.Fill());
  // Taken after the two good saves and after the filling, so any later difference comes from the
  // refused requests.
  const std::string businessBefore = BusinessFiles(folder);
  const std::string accountsBefore = KTest::SnapshotFolder(accounts);

  const CurlResult customer =
      Submit(jar, "customerprop", {{"id", ""}, {"101", "Newcust"}, {"105", "Berlin"}}, "Save Changes");
  EXPECT_TRUE(Says(customer, "The record could not be saved. Nothing was changed.")) << customer.body;
  EXPECT_EQ(BusinessFiles(folder), businessBefore);
  // Counts delete links, one for each row, so a second one would mean that the refused customer
  // had left a record.
  EXPECT_EQ(Count(Get(jar, "customerlist").body, "customerdelete?id="), 1u) << "Zed alone";
  const CurlResult supplier = Submit(jar, "supplierprop", {{"id", ""}, {"101", "Newsup"}});
  EXPECT_TRUE(Says(supplier, "The record could not be saved. Nothing was changed.")) << supplier.body;
  EXPECT_EQ(BusinessFiles(folder), businessBefore);

  // The old password goes in 101 and the new one, twice, in 102 and 103. The input is correct, so
  // only the full disk can cause the refusal.
  const CurlResult password =
      Submit(jar, "changepassword", {{"101", "secret1"}, {"102", "secret2"}, {"103", "secret2"}});
  EXPECT_TRUE(Says(password, "The new password could not be saved. Your password was not changed.")) << password.body;
  EXPECT_FALSE(Accepted(password, "changepasswordchanged"));
  EXPECT_EQ(KTest::SnapshotFolder(accounts), accountsBefore);
  // Checked against the stored account directly and not through the service, so it shows what is
  // on disk.
  EXPECT_EQ(LWebAccountCheckPassword("user@example.org", "secret1"), kLWebPasswordCorrect);
}

// An empty record file (a record being made, or one a killed process left)
// is no record: no list shows it as a row, however new it is.
TEST_F(WebFormPagesTest, EmptyRecordFilesShowInNoList) {
  const std::string storeKey = ServiceData::AddNamedRecord(folder, kTableLocations, "Store");
  const std::string supplierKey = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  (void)ServiceData::AddNamedRecord(folder, kTableCustomers, "Zed");
  ServiceData::AddItemWithStock(folder, "Bolt", "Store", 10);
  ServiceData::AddOrder(folder, supplierKey, storeKey);
  // For each list: its table, the name of the empty file to create, the page, and the start of a
  // delete link that appears once in each row.
  const struct {
    const char* table;
    const char* file;
    const char* page;
    const char* rowMark;
  } lists[] = {
      {kTableSuppliers, "90", "supplierlist", "supplierdelete?id="},
      {kTableCustomers, "Half made", "customerlist", "customerdelete?id="},
      {kTableOrders, "10090", "orderlist?type=recorded", "orderdelete?type=recorded&amp;id="},
      {kTableItems, "90", "itemlist", "itemdelete?id="},
  };
  StartAndLogOn();
  // A first pass with one real record shows that the mark is found exactly once; without it, a
  // mark that never matched could not be told from a list that hides the empty file.
  for (const auto& list : lists) {
    const std::string body = Get(jar, list.page).body;
    EXPECT_EQ(Count(body, list.rowMark), 1u) << list.page << " shows its one record";
  }
  for (const auto& list : lists) {
    // The files are added while the service is running and after each list has been shown once, so
    // the lists must cope with a file that appears between two requests.
    const std::string path = folder + "/" + list.table + "/" + list.file + ".dat";
    ASSERT_TRUE(KTest::WriteFile(path, ""));
  }
  for (const auto& list : lists) {
    const std::string body = Get(jar, list.page).body;
    // The real record must still be listed: skipping the empty file may not end the listing early.
    EXPECT_EQ(Count(body, list.rowMark), 1u) << list.page << " shows no row for the empty file";
    // Younger than the clean-up age: someone may still be filling it.
    EXPECT_TRUE(KTest::FileExists(folder + "/" + list.table + "/" + list.file + ".dat")) << list.page;
  }
}

}  // namespace
