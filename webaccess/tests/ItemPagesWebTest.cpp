// The item pages of the real service, driven with curl: the item list with
// its remembered filters, receiving and selling one item with the history
// line on disk, and the refusals of each form.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "purchasing/LSuppliers.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Shared ground for the page tests. SetUp writes a business and two accounts to disk, a test adds
// its own items, then StartAndLogon brings the service up and curl plays the browser. Results are
// checked twice: in the page text, and in the records and history files that the service leaves in
// the data folder.
class ItemPagesWebTest : public ::testing::Test {
 protected:
  // The service is not started here, so each test can still put items, orders or number formats on
  // disk before the first request.
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Main Co");
    // The key is kept because an item stores its category by key, not by name; tests that edit an
    // item record directly write this value.
    toolsKey = ServiceData::AddNamedRecord(folder, kTableCategories, "Tools");
    (void)ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
    // The accounts differ only in address and in the third value: ann (2) is the one whose changes
    // are expected to succeed, vic (3) is the viewer whose changes must be turned away.
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::MakeAccount({"vic@example.org", "secret1", 3, true, "0,", 0});
  }

  // Returns void because the ASSERT_ macros leave a function with a plain return. Call it after
  // the test's first records are written; jar is empty until then, and Get and Submit depend on
  // it.
  void StartAndLogon() {
    ASSERT_TRUE(service.Start(port));
    jar = home + "/jar";
    // A successful logon is recognised by the script in the answer that moves the browser on, not
    // by the HTTP status.
    ASSERT_NE(Logon(jar, "ann@example.org").body.find("window.location"), std::string::npos);
  }

  // Takes the cookie jar as a parameter so that one test can hold two sessions, ann's in the
  // fixture's jar and a viewer's in another. The password is the one SetUp gives both accounts.
  CurlResult Logon(const std::string& cookieJar, const std::string& email) {
    return Curl(cookieJar, {"--data-urlencode", "101=" + email, "--data-urlencode", "102=secret1", "--data-urlencode",
                            "submit=  Login  ", Url("logon")});
  }

  // The page text goes in as it is, query included, so callers must percent-encode values
  // themselves, as in loc=Main%20Warehouse.
  std::string Url(const std::string& page) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + page; }
  CurlResult Get(const std::string& page) { return Curl(jar, {Url(page)}); }

  // Gives the form token as hex digits, or an empty string when the page has none. Submit leaves
  // the field out for an empty token, so tests assert that it is not empty before they rely on a
  // refusal having another cause.
  static std::string Token(const std::string& body) {
    std::smatch match;
    if (!std::regex_search(body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'"))) return "";
    return match[1];
  }

  // Posts the fields as the form's submit, with the token of the page first shown.
  CurlResult Submit(const std::string& page, const std::vector<std::string>& fields, const std::string& token,
                    const std::string& cookieJar = "", const std::string& button = "  OK  ") {
    std::vector<std::string> args;
    // With --data-urlencode curl encodes only what follows the first equals sign. The field name
    // stays readable and the value may hold spaces, $, & or % unescaped.
    for (const std::string& field : fields) {
      args.push_back("--data-urlencode");
      args.push_back(field);
    }
    // An empty token drops the whole field, which is how a test posts a form that carries no
    // token.
    if (!token.empty()) {
      args.push_back("--data-urlencode");
      args.push_back("csrftoken=" + token);
    }
    args.push_back("--data-urlencode");
    args.push_back("submit=" + button);
    args.push_back(Url(page));
    // An empty cookieJar stands for the fixture's logged-on session; a viewer's post passes its
    // own jar, together with a token fetched through that jar.
    return Curl(cookieJar.empty() ? jar : cookieJar, args);
  }

  // The record's binding points into the fixture's business context.
  bool LoadItem(const char* code, LRecord* pItem) {
    // Setting the folder here also makes profile.TablePath and the history path calls work, so
    // tests call LoadItem before they use profile for anything else.
    profile.SetDataFolder(folder.c_str());
    // The service changes the item files from outside the test, so codes remembered from an
    // earlier load could be out of date.
    ClearItemCodeCache();
    return LoadItemByCode(&profile, pItem, code);
  }

  // A file that does not exist reads as an empty string, the same as an empty file. Tests use this
  // to show that no history file or order counter was written.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Besides the service's data this folder takes the cookie jars and the files written for upload.
  std::string home;
  std::string jar;
  u16 port = 0;
  std::string folder;
  std::string toolsKey;
  LProfile profile;
  ServiceProcess service;
};

TEST_F(ItemPagesWebTest, ItemListFiltersAreRememberedPerSession) {
  // Two calls with one code give one item with two stock rows, 5 at Main Warehouse and 2 at Shop,
  // so the list shows a row for each location.
  ServiceData::AddItemWithStock(folder, "XAB1", "Main Warehouse", 5);
  ServiceData::AddItemWithStock(folder, "XAB1", "Shop", 2);
  ServiceData::AddItemWithStock(folder, "Bolt", "Shop", 0);
  {
    LRecord item;
    ASSERT_TRUE(LoadItem("Bolt", &item));
    // This text serves two checks: its tag must arrive escaped in the page, and the search for
    // "ab" can find Bolt only through the description, since the code does not contain it.
    item.SetString("Description", "Abacus <b>");
    // Bolt gets a category while XAB1 stays without one, which is what separates the two in the
    // empty category filter at the end.
    item.SetString("Category", toolsKey.c_str());
    ASSERT_TRUE(item.Save());
  }
  StartAndLogon();
  const CurlResult all = Get("itemlist");
  ASSERT_EQ(all.iStatus, 200);
  EXPECT_NE(all.body.find("itempurchasesell?id="), std::string::npos);
  // The link is encoded twice over: the space of the location as %20 for the address, and the
  // ampersand as &amp; for the HTML around it.
  EXPECT_NE(all.body.find("&amp;loc=Main%20Warehouse"), std::string::npos) << all.body;
  EXPECT_NE(all.body.find("Abacus &lt;b&gt;"), std::string::npos);
  EXPECT_EQ(all.body.find("Abacus <b>"), std::string::npos);
  EXPECT_NE(all.body.find("Add New Item"), std::string::npos);

  // Location filter: only the Shop rows; the filter is remembered without parameters.
  const CurlResult shop = Get("itemlist?loc=Shop");
  EXPECT_EQ(shop.body.find("loc=Main%20Warehouse"), std::string::npos);
  EXPECT_NE(shop.body.find("loc=Shop"), std::string::npos);
  // This request names no filter, so the missing Main Warehouse row can only come from the
  // location kept since the request before.
  EXPECT_EQ(Get("itemlist").body.find("loc=Main%20Warehouse"), std::string::npos);
  // Level 3 (quantity above zero) drops Bolt's empty Shop row; the search "ab" finds code and description.
  const CurlResult positive = Get("itemlist?loc=All&lev=3");
  // Since filters persist, loc=All had to undo the Shop filter first; otherwise this check would
  // not show the effect of the level alone.
  EXPECT_EQ(positive.body.find("Abacus"), std::string::npos);
  const CurlResult search = Get("itemlist?lev=0&item=%20ab%20");
  // The search text is sent with a space on either side and in lower case, so a match with XAB1
  // and Abacus needs both trimming and a comparison that ignores case.
  EXPECT_NE(search.body.find("XAB1"), std::string::npos);
  EXPECT_NE(search.body.find("Abacus"), std::string::npos);
  // An empty category filter matches only items without one.
  const CurlResult noCategory = Get("itemlist?item=&cat=");
  // The request also sends an empty item field, which clears the remembered "ab" search; a
  // parameter present but empty replaces the old value, while an absent one keeps it.
  EXPECT_NE(noCategory.body.find("XAB1"), std::string::npos);
  EXPECT_EQ(noCategory.body.find("Abacus"), std::string::npos);

  // A viewer sees View links only and no add button.
  const std::string viewerJar = home + "/viewer";
  (void)Logon(viewerJar, "vic@example.org");
  const CurlResult viewer = Curl(viewerJar, {Url("itemlist")});
  // The icons tell the two kinds of row apart: view.gif for a row that can only be looked at,
  // trash.gif for one that offers deletion.
  EXPECT_NE(viewer.body.find("view.gif"), std::string::npos);
  EXPECT_EQ(viewer.body.find("trash.gif"), std::string::npos);
  EXPECT_EQ(viewer.body.find("Add New Item"), std::string::npos);
}

// Starts the service without StartAndLogon, so that no session exists at all.
TEST_F(ItemPagesWebTest, ItemListRedirectsToLogonWithoutSession) {
  ASSERT_TRUE(service.Start(port));
  // No logon has written this jar, so the request goes out without a session cookie.
  jar = home + "/nobody";
  const CurlResult page = Get("itemlist");
  EXPECT_EQ(page.body.find("Add New Item"), std::string::npos);
}

// The "Yes" link of a deletion question, HTML entities undone.
std::string YesLink(const std::string& body) {
  // The first group takes the address out of the link, and it must contain confirmed=yes. The
  // ampersands are turned back because curl sends the address literally: with &amp; left in, the
  // server would see a parameter called amp;deleteloc. Without a Yes link the result is empty.
  std::smatch match;
  if (!std::regex_search(body, match, std::regex("<a href=\"([^\"]*confirmed=yes[^\"]*)\">Yes</a>"))) return "";
  return std::regex_replace(match[1].str(), std::regex("&amp;"), "&");
}

// Follows one deletion through its two steps, question and confirmation, and checks the stock on
// disk after each, so that a change made too early would show.
TEST_F(ItemPagesWebTest, DeleteLinksOfTheItemListRemoveARowThenTheItem) {
  ServiceData::AddItemWithStock(folder, "XAB1", "Main Warehouse", 5);
  ServiceData::AddItemWithStock(folder, "XAB1", "Shop", 2);
  StartAndLogon();
  LRecord item;
  ASSERT_TRUE(LoadItem("XAB1", &item));
  // The key is copied into a string because the record is let go on the next line, before the
  // service works on the item.
  const std::string key = item.Key();
  item.Release();

  // The list's link for the Shop row asks first and changes nothing yet.
  const std::string list = Get("itemlist").body;
  // Written as it stands in the HTML, with &amp;; the request below uses the plain ampersand, as a
  // browser would after reading the link.
  const std::string link = "itemdelete?id=" + key + "&amp;loc=Shop";
  ASSERT_NE(list.find(link), std::string::npos) << list;
  const CurlResult question = Get("itemdelete?id=" + key + "&loc=Shop");
  EXPECT_NE(question.body.find("Are you sure you want to delete the selected item?"), std::string::npos);
  ASSERT_TRUE(LoadItem("XAB1", &item));
  // The item's quantity is the sum over its rows, 5 + 2 = 7, so it shows at once whether the
  // question has already removed a row.
  EXPECT_EQ(ServiceData::ItemQuantity(folder, "XAB1"), 7);
  item.Release();
  const std::string yes = YesLink(question.body);
  // The Yes link must carry the row it was asked about; the confirmation is a new request and
  // knows the location only from there.
  ASSERT_NE(yes.find("deleteloc=Shop"), std::string::npos) << yes;

  // A viewer's "Yes" changes nothing.
  const std::string viewerJar = home + "/viewer";
  ASSERT_NE(Logon(viewerJar, "vic@example.org").body.find("window.location"), std::string::npos);
  (void)Curl(viewerJar, {Url(yes)});
  // The viewer uses the very link that works for ann below, so the refusal rests on the account
  // and not on a wrong address.
  EXPECT_EQ(ServiceData::ItemQuantity(folder, "XAB1"), 7);

  const CurlResult done = Get(yes);
  EXPECT_EQ(done.iStatus, 200);
  EXPECT_NE(done.body.find("XAB1"), std::string::npos) << "the list again";
  // Only the Shop row with 2 pieces is gone: 7 - 2 = 5, and the item itself lives on with its Main
  // Warehouse row.
  EXPECT_EQ(ServiceData::ItemQuantity(folder, "XAB1"), 5);

  // The last row takes the item with it.
  const std::string last = YesLink(Get("itemdelete?id=" + key + "&loc=Main%20Warehouse").body);
  (void)Get(last);
  EXPECT_FALSE(ServiceData::RecordExists(folder, kTableItems, key));
}

// Sets an item that is held back by its sales history beside an order that nothing holds back.
// Both go through the same question and Yes link.
TEST_F(ItemPagesWebTest, DeletingAnItemThatHistoryNamesIsRefusedAndAnOrderIsDeleted) {
  ServiceData::AddItemWithStock(folder, "W9", "Main Warehouse", 3);
  const std::string supplier = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
  ServiceData::AddOrder(folder, supplier, "1");
  StartAndLogon();
  LRecord item;
  ASSERT_TRUE(LoadItem("W9", &item));
  const std::string key = item.Key();
  item.Release();
  // This one line, which names the item by key, is what blocks the deletion. It goes through
  // profile, whose data folder was set by LoadItem above.
  ASSERT_TRUE(AppendSalesHistoryLine(&profile, key.c_str(), "Main Warehouse", "C", "2026-12-14", "", 100, 2, 1));

  // The inner request gets the question and the outer one confirms it, so the refusal is expected
  // after the Yes and not instead of the question.
  const CurlResult refused = Get(YesLink(Get("itemdelete?id=" + key + "&loc=Main%20Warehouse").body));
  EXPECT_NE(refused.body.find("Item W9 cannot be deleted because it is referenced in a transaction."),
            std::string::npos)
      << refused.body;
  // The message alone would not prove that the record is still there, as the deletion asked for
  // would have removed the item's last row.
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableItems, key));

  const CurlResult question = Get("orderdelete?id=PO-1&type=draft");
  EXPECT_NE(question.body.find("Are you sure you want to delete the selected order?"), std::string::npos);
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableOrders, "PO-1"));
  // The type has to travel in the link, because the answer below returns to the list of that same
  // type.
  const std::string yes = YesLink(question.body);
  ASSERT_NE(yes.find("type=draft"), std::string::npos) << yes;
  const CurlResult deleted = Curl(jar, {Url(yes)});
  // Order deletion answers with a redirect to the draft list, whereas the confirmed item deletion
  // in the test above returns the list itself with status 200.
  EXPECT_EQ(deleted.iStatus, 302);
  EXPECT_NE(deleted.headers.find("Location: orderlist?type=draft"), std::string::npos) << deleted.headers;
  EXPECT_FALSE(ServiceData::RecordExists(folder, kTableOrders, "PO-1"));
}

// One form token serves the whole test: every refused post and the final purchase send it, so a
// refusal does not use it up.
TEST_F(ItemPagesWebTest, PurchaseAddsStockRowHistoryLineAndOrderNumber) {
  ServiceData::AddItemWithStock(folder, "Saw", "Main Warehouse", 1);
  StartAndLogon();
  LRecord item;
  ASSERT_TRUE(LoadItem("Saw", &item));
  const std::string key = item.Key();
  const CurlResult form = Get("itempurchasesell?purchase=true&id=" + key + "&loc=Shop");
  ASSERT_EQ(form.iStatus, 200);
  const std::string token = Token(form.body);
  ASSERT_FALSE(token.empty());

  // Fields shared by all posts: 104 is the location as position$name, 107 the date, 108 the note.
  // Each case adds quantity (101), supplier (105) and cost (106).
  const std::vector<std::string> base = {"id=" + key, "purchase=true", "104=1$Shop", "107=2026-03-04",
                                         "108=first delivery"};
  // Appends and does not replace, so a name already in base is sent twice, base value first.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = base;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  // Refusals, each leaving the stock alone.
  struct Case {
    std::vector<std::string> fields;
    const char* expected;
  };
  // Entry 0 has no message because it is the valid purchase. It is sent first without the token,
  // to be turned away, and then with it, to be saved; the other entries are each wrong in one
  // field.
  const Case cases[] = {
      {{"101=3", "105=Acme", "106=2.50"}, nullptr},  // placeholder replaced below
      {{"101=abc", "105=Acme", "106=2.50"}, "Enter a proper quantity value."},
      {{"101=0", "105=Acme", "106=2.50"}, "The quantity must be positive."},
      {{"101=3", "105=Acme", "106=x"}, "Enter a proper currency value."},
      {{"101=3", "105=Acme", "106=10000000000000"}, "The item value must be positive and less than"},
      {{"101=3", "105=", "106=2.50"}, "Please enter supplier name"},
  };
  // Starts at 1 because entry 0 holds a null message, which find must not be given.
  for (u64 i = 1; i < sizeof cases / sizeof cases[0]; ++i) {
    const CurlResult refused = Submit("itempurchasesell", with(cases[i].fields), token);
    EXPECT_NE(refused.body.find(cases[i].expected), std::string::npos)
        << cases[i].expected << refused.iStatus << refused.headers << refused.body.substr(0, 600);
  }
  // The date goes out twice here, 2026-03-04 from base and then 2026-02-30. The refusal shows that
  // the later value is checked, and that a day missing from the calendar fails although its form
  // is right.
  EXPECT_NE(Submit("itempurchasesell", with({"101=3", "105=Acme", "106=2.50", "107=2026-02-30"}), token)
                .body.find("year-month-day"),
            std::string::npos);
  // Without the form token nothing is recorded.
  EXPECT_EQ(Submit("itempurchasesell", with(cases[0].fields), "").body.find("window.location = 'itemlist'"),
            std::string::npos);
  // Checked once after all the refusals: had any of them booked its stock, the starting quantity
  // of 1 would have changed.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Saw"), 1);

  const CurlResult saved = Submit("itempurchasesell", with(cases[0].fields), token);
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body;
  // 1 piece at Main Warehouse plus 3 received at Shop, where the item had no row before.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Saw"), 4);
  char szPath[kLTextSize];
  // The history file is chosen by the date typed in the form, not by the day on which the test
  // runs.
  ASSERT_TRUE(ReceiveHistoryPath(&profile, szPath, "2026-03-04"));
  const std::string history = ReadFile(szPath);
  EXPECT_NE(history.find("Acme"), std::string::npos) << history;
  // The first purchase of a new business gets order number 10000, written in quotes in the history
  // line.
  EXPECT_NE(history.find("\"10000\""), std::string::npos) << history;
  EXPECT_NE(history.find("first delivery"), std::string::npos);
  LRecord order;
  ASSERT_TRUE(order.Open(profile.TablePath(kTableMisc), "Order"));
  // The counter holds the next number to give out, so after using 10000 it stands at 10001.
  EXPECT_EQ(order.GetInt("Number", 0), 10001);
  LRecord supplier;
  // No supplier was set up by the test, so the purchase itself made the record; it is looked up in
  // lower case to show that names match regardless of case.
  EXPECT_TRUE(FindSupplierByName(profile.TablePath(kTableSuppliers), &supplier, "acme"));
}

// Guards an order of steps: the location must be settled before a supplier is created or a number
// taken, or a refused purchase would leave both behind.
TEST_F(ItemPagesWebTest, APurchaseRefusedForItsLocationCreatesNoSupplierAndTakesNoNumber) {
  ServiceData::AddItemWithStock(folder, "Saw", "Main Warehouse", 1);
  StartAndLogon();
  LRecord item;
  ASSERT_TRUE(LoadItem("Saw", &item));
  const std::string key = item.Key();
  const std::string token = Token(Get("itempurchasesell?purchase=true&id=" + key).body);
  ASSERT_FALSE(token.empty());
  const CurlResult refused = Submit(
      "itempurchasesell",
      {"id=" + key, "purchase=true", "104=7$Nowhere", "107=2026-03-04", "101=3", "105=Newco", "106=2.50"}, token);
  EXPECT_NE(refused.body.find("The stock could not be changed."), std::string::npos) << refused.body.substr(0, 600);
  LRecord supplier;
  EXPECT_FALSE(FindSupplierByName(profile.TablePath(kTableSuppliers), &supplier, "Newco"));
  LRecord order;
  // Before the first purchase the counter record may not exist yet, so a missing record and one
  // still at 10000 both count as untouched.
  if (order.Open(profile.TablePath(kTableMisc), "Order")) {
    EXPECT_EQ(order.GetInt("Number", 10000), 10000);
  }
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Saw"), 1);
  // The same purchase at a real location is made, with the first number.
  const CurlResult saved =
      Submit("itempurchasesell",
             {"id=" + key, "purchase=true", "104=0$Shop", "107=2026-03-04", "101=3", "105=Newco", "106=2.50"}, token);
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body.substr(0, 600);
  EXPECT_TRUE(FindSupplierByName(profile.TablePath(kTableSuppliers), &supplier, "Newco"));
  ASSERT_TRUE(order.Open(profile.TablePath(kTableMisc), "Order"));
  // Had the refused purchase taken 10000, this one would have used 10001 and left the counter at
  // 10002.
  EXPECT_EQ(order.GetInt("Number", 0), 10001);
}

// Purchases from a new supplier that no stock row can take: 10^20, a
// quantity that would take the stock of 5 to 10^13, and one that rounds to
// 0.00. Each is refused, and neither the supplier, the order counter, the
// item nor a history line is written.
TEST_F(ItemPagesWebTest, APurchaseNoStockRowHoldsWritesNoSupplierNumberOrLine) {
  ServiceData::AddItemWithStock(folder, "Saw", "Main Warehouse", 5);
  StartAndLogon();
  LRecord item;
  ASSERT_TRUE(LoadItem("Saw", &item));
  const std::string key = item.Key();
  item.Release();
  // The whole file is kept as text so that a change to any field of the item would show, not only
  // one to its quantity.
  const std::string itemFile = ReadFile(folder + "/Items/" + key + ".dat");
  // This is an empty string if the counter has no file yet; comparing with it later then also
  // proves that none was created.
  const std::string counter = ReadFile(folder + "/Misc/Order.dat");
  const std::string token = Token(Get("itempurchasesell?purchase=true&id=" + key).body);
  ASSERT_FALSE(token.empty());
  // Each quantity stops at a different check. 10^20 is refused as a number; 9,999,999,999,999 is
  // read, commas included, but with the 5 in stock makes 10,000,000,000,004, which no row takes;
  // 0.001 becomes 0.00 and so is not positive.
  const struct {
    const char* quantity;
    const char* message;
  } cases[] = {
      {"100000000000000000000", "Enter a proper quantity value."},
      {"9,999,999,999,999", "The stock could not be changed."},
      {"0.001", "The quantity must be positive."},
  };
  for (const auto& c : cases) {
    // Adds the quantity to the message of any check that fails in this round, since all three
    // rounds share the same lines.
    SCOPED_TRACE(c.quantity);
    const CurlResult refused = Submit("itempurchasesell",
                                      {"id=" + key, "purchase=true", "104=0$Main Warehouse", "107=2026-03-04",
                                       std::string("101=") + c.quantity, "105=Newco", "106=2.50"},
                                      token);
    EXPECT_NE(refused.body.find(c.message), std::string::npos) << refused.body.substr(0, 600);
    LRecord supplier;
    EXPECT_FALSE(FindSupplierByName(profile.TablePath(kTableSuppliers), &supplier, "Newco"));
    EXPECT_EQ(ReadFile(folder + "/Misc/Order.dat"), counter) << "no order number taken";
    EXPECT_EQ(ReadFile(folder + "/Items/" + key + ".dat"), itemFile);
    // Reads as empty when the day's history file was never made, which is the expected state here.
    EXPECT_EQ(ReadFile(folder + "/ReceiveHistory/2026-03-04.csv"), "");
  }
}

// Sells one item down step by step from 4: refusals first, then a sale of 2, then 1 written off,
// which brings it to the warning level.
TEST_F(ItemPagesWebTest, SaleChecksStockSetsWarningAndWritesHistory) {
  ServiceData::AddItemWithStock(folder, "Glue", "Shop", 4);
  {
    LRecord item;
    ASSERT_TRUE(LoadItem("Glue", &item));
    item.SetString("CheckWaringEmail", "1");
    // Clears the rows so that adding 4 again below starts from nothing and does not build on the
    // first 4.
    item.SetString("LocationsAndQuantities", "");
    ASSERT_TRUE(item.Save());
  }
  ServiceData::AddItemWithStock(folder, "Glue", "Shop", 4);
  LRecord item;
  ASSERT_TRUE(LoadItem("Glue", &item));
  // Warning level 1 at the Shop row.
  {
    LRecord shop;
    ASSERT_TRUE(FindLocationByName(profile.TablePath(kTableLocations), &shop, "Shop"));
    // A stock row is the location's key, quantity, warning level and ideal level, separated by
    // slashes, in quotes and followed by a comma. This one has 4 in stock and warns at 1.
    const std::string rows = "\"" + std::string(shop.Key()) + "/4.00/1.00/0.00\",";
    item.SetString("LocationsAndQuantities", rows.c_str());
    ASSERT_TRUE(item.Save());
  }
  const std::string key = item.Key();
  StartAndLogon();
  const CurlResult form = Get("itempurchasesell?id=" + key + "&loc=Shop");
  const std::string token = Token(form.body);
  ASSERT_FALSE(token.empty());
  // Field 302 carries the stock shown when the form was made; the browser sends it back, which is
  // why the sales below can claim another value.
  EXPECT_NE(form.body.find("name=302 type=text value='4'"), std::string::npos) << form.body;

  // Posts one sale; current is the stock the form claims, and damaged ticks field 109, which marks
  // a write-off.
  const auto sell = [&](const std::string& quantity, const std::string& current, const std::string& customer,
                        bool damaged) {
    std::vector<std::string> fields = {"id=" + key,       "101=" + quantity, "302=" + current, "104=0$Shop",
                                       "103=" + customer, "106=9.99",        "107=2026-03-05", "108=n"};
    if (damaged) fields.push_back("109=on");
    return Submit("itempurchasesell", fields, token);
  };
  // 5 is more than the 4 in stock, and the form admits it. The later try with 99 claimed tests the
  // check against the stock on disk.
  EXPECT_NE(sell("5", "4", "Carl", false).body.find("Not enough items."), std::string::npos);
  EXPECT_NE(sell("1", "4", "", false).body.find("Please select a customer."), std::string::npos);
  // A stale form claiming more stock than there is still cannot oversell.
  EXPECT_NE(sell("9", "99", "Carl", false).body.find("Not enough items."), std::string::npos);
  // A date not written year-month-day sells nothing.
  std::vector<std::string> badDate = {"id=" + key, "101=1", "302=4",        "104=0$Shop",
                                      "103=Carl",  "106=1", "107=5/3/2026", "108=n"};
  EXPECT_NE(Submit("itempurchasesell", badDate, token).body.find("year-month-day"), std::string::npos);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Glue"), 4);
  // A new customer is recorded only with a sale that goes through; the refused tries for Carl must
  // not have left one.
  EXPECT_FALSE(ServiceData::RecordExists(folder, kTableCustomers, "Carl"));

  EXPECT_NE(sell("2", "4", "Carl", false).body.find("window.location = 'itemlist'"), std::string::npos);
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableCustomers, "Carl"));
  // Written off down to the warning level: flagged, with "Damaged/lost" at price 0.
  EXPECT_NE(sell("1", "2", "", true).body.find("window.location = 'itemlist'"), std::string::npos);
  LRecord after;
  ASSERT_TRUE(LoadItem("Glue", &after));
  EXPECT_DOUBLE_EQ(after.GetDouble("Quantity"), 1);
  // 4 - 2 - 1 leaves 1, equal to the warning level: reaching the level is enough for the flag, the
  // stock need not fall below it.
  EXPECT_TRUE(after.GetBool("SendWaringEmail", false));
  char szPath[kLTextSize];
  ASSERT_TRUE(SellHistoryPath(&profile, szPath, "2026-03-05"));
  const std::string history = ReadFile(szPath);
  EXPECT_NE(history.find("Carl"), std::string::npos) << history;
  EXPECT_NE(history.find("Damaged/lost"), std::string::npos) << history;

  // A viewer is told that nothing changes.
  const std::string viewerJar = home + "/viewer";
  (void)Logon(viewerJar, "vic@example.org");
  // The token is read through the viewer's own jar, so that the post is turned away for the
  // account and not for a token of another session.
  const std::string viewerToken = Token(Curl(viewerJar, {Url("itempurchasesell?id=" + key)}).body);
  const CurlResult viewer =
      Submit("itempurchasesell", {"id=" + key, "101=1", "302=1", "104=0$Shop", "103=Carl", "106=1", "107=2026-03-05"},
             viewerToken, viewerJar);
  EXPECT_NE(viewer.body.find("view data only"), std::string::npos) << viewer.body;
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Glue"), 1);
}

}  // namespace

namespace {

// Adds helpers for the inventory tab, where all stock rows of an item are edited together and sent
// back with a stamp of the stock they were based on.
class ItemInventoryWebTest : public ItemPagesWebTest {
 protected:
  // Stock rows name their location by key, so a test that compares a whole row needs it. The key
  // is returned as a string of its own because the record ends with this function.
  std::string LocationKey(const char* name) {
    profile.SetDataFolder(folder.c_str());
    LRecord location;
    if (!FindLocationByName(profile.TablePath(kTableLocations), &location, name)) return "";
    return location.Key();
  }
  // Reads a hidden field's value, or an empty string when it is absent. The name goes into the
  // pattern unescaped, so it must not contain characters with a meaning in regular expressions.
  static std::string Field(const std::string& body, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(body, match,
                           std::regex("name='" + name + "' id='" + name + "' type=hidden value='([^']*)'")))
      return "";
    return match[1];
  }
};

// Covers three things in turn: wrong rows are refused, correct rows are refused while the stock
// has moved since the form was read, and the same rows are saved once the stamp is current.
TEST_F(ItemInventoryWebTest, RowsAreCheckedMergedAndSavedOnlyOverUnchangedStock) {
  ServiceData::AddItemWithStock(folder, "Tape", "Shop", 3);
  LRecord item;
  ASSERT_TRUE(LoadItem("Tape", &item));
  const std::string key = item.Key();
  StartAndLogon();
  const CurlResult form = Get("iteminventoryprop?id=" + key);
  ASSERT_EQ(form.iStatus, 200);
  const std::string token = Token(form.body);
  // The stamp is treated as opaque: the test reads it from the form and sends it back unchanged.
  const std::string stamp = Field(form.body, "stockstamp");
  ASSERT_FALSE(stamp.empty()) << form.body;
  EXPECT_NE(form.body.find("localenumbers.js"), std::string::npos);
  EXPECT_NE(form.body.find("aLocations[1] = \"Shop\""), std::string::npos);
  EXPECT_NE(form.body.find("aLocations[0] = \"Main%20Warehouse\""), std::string::npos);

  // The stamp is a parameter so that the same rows can be sent once over an outdated stock and
  // once over the current one.
  const auto save = [&](std::vector<std::string> rows, const std::string& sentStamp) {
    std::vector<std::string> fields = {"id=" + key, "stockstamp=" + sentStamp, "donotpocess=0", "204=on"};
    fields.insert(fields.end(), rows.begin(), rows.end());
    return Submit("iteminventoryprop", fields, token, "", "Save");
  };
  // Each row takes four field numbers: location, quantity, warning and ideal level, so the second
  // row begins at 2005. Both rows mean the same place, Shop and shop, and must end up as one.
  const std::vector<std::string> twoShopRows = {"rowscount=2", "2001=1$Shop", "2002=2", "2003=1", "2004=4",
                                                "2005=1$shop", "2006=3",      "2007=3", "2008=5"};
  struct Case {
    std::vector<std::string> rows;
    const char* expected;
  };
  const Case refusals[] = {
      {{"rowscount=1", "2001=1$Shop", "2002=x", "2003=1", "2004=4"}, "The quantity is not valid."},
      {{"rowscount=1", "2001=1$Shop", "2002=1", "2003=1", "2004=-4"}, "Ideal Qty must be positive."},
      {{"rowscount=1", "2001=1$Shop", "2002=1", "2003=5", "2004=3"},
       "Warning quantity cannot be greater than ideal quantity."},
  };
  for (const Case& c : refusals) {
    EXPECT_NE(save(c.rows, stamp).body.find(c.expected), std::string::npos) << c.expected;
  }
  // None of the refused rows was stored; the stock is still the 3 set at the start.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Tape"), 3);

  // Someone sells one meanwhile: the stale rows are not saved and the page shows the current ones.
  ServiceData::AddItemWithStock(folder, "Tape", "Shop", -1);
  const CurlResult stale = save(twoShopRows, stamp);
  EXPECT_NE(stale.body.find("changed by someone else"), std::string::npos) << stale.body;
  EXPECT_NE(stale.body.find("iteminventoryprop?id="), std::string::npos);
  // 3 - 1 = 2 is the sale made meanwhile. Had the stale rows been saved, it would be 5 and the
  // sale would be lost.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Tape"), 2);

  // Only the stamp is read anew; the rows sent are the same as before, so the stamp alone decides
  // between refusal and saving.
  const std::string fresh = Field(Get("iteminventoryprop?id=" + key).body, "stockstamp");
  const CurlResult saved = save(twoShopRows, fresh);
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body;
  LRecord after;
  ASSERT_TRUE(LoadItem("Tape", &after));
  char szRows[kLTextSize];
  after.GetString("LocationsAndQuantities", "", szRows);
  // The two rows are added up field by field: quantity 2 + 3 = 5, warning 1 + 3 = 4, ideal 4 + 5 =
  // 9. They replace the old stock of 2 and are not added to it.
  EXPECT_EQ(std::string(szRows), "\"" + LocationKey("Shop") + "/5.00/4.00/9.00\",");
  EXPECT_DOUBLE_EQ(after.GetDouble("Quantity"), 5);
  // Comes from the ticked box 204 that save sends with every post.
  EXPECT_EQ(after.GetInt("CheckWaringEmail", 0), 1);
}

// Saves a new item from the inventory tab. There is no id; the values typed on the item tab come
// along in one field and are checked for code and category.
TEST_F(ItemInventoryWebTest, NewItemNeedsTheItemTabValues) {
  StartAndLogon();
  const CurlResult form = Get("iteminventoryprop");
  const std::string token = Token(form.body);
  const std::vector<std::string> rows = {"rowscount=1", "2001=0$Shop", "2002=7", "2003=1", "2004=2"};
  // The tab's values are a query string inside a single form field. Submit has curl encode it, so
  // its ampersands do not split it into separate fields.
  auto with = [&](const std::string& tabUrl) {
    std::vector<std::string> fields = rows;
    fields.push_back("inventorytaburl=" + tabUrl);
    return Submit("iteminventoryprop", fields, token, "", "Add New Item");
  };
  EXPECT_NE(with("category=Tools&unitcost=1&unitprice=2").body.find("Please enter the items code in the Item tab."),
            std::string::npos);
  EXPECT_NE(with("itemcode=Nut&unitcost=1&unitprice=2").body.find("Please select the items category"),
            std::string::npos);
  const CurlResult saved = with("itemcode=Nut&category=Hardware&subcat=Small&unitcost=1.50&unitprice=2&unitmeasure=");
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body;
  LRecord item;
  ASSERT_TRUE(LoadItem("Nut", &item));
  EXPECT_DOUBLE_EQ(item.GetDouble("Quantity"), 7);
  // Amounts are kept as whole numbers of the smallest unit: a cost of 1.50 is stored as 150.
  EXPECT_EQ(item.GetInt64("Value", 0), 150);
  char szCategory[kLTextSize];
  GetItemCategoryName(&item, &profile, szCategory);
  // SetUp made only the category Tools, so Hardware was created by this save; the item holds its
  // key and the name is looked up from that.
  EXPECT_STREQ(szCategory, "Hardware");
  // The same code again is refused.
  EXPECT_NE(with("itemcode=NUT&category=Tools&unitcost=1&unitprice=2").body.find("An item with the same code"),
            std::string::npos);
}

}  // namespace

namespace {

// A 2 x 1 pixel 24-bit BMP.
std::string TinyBmp() {
  const unsigned char bytes[] = {'B',  'M',  62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40,  0, 0, 0,    2,    0, 0,
                                 0,    1,    0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0, 8, 0,   0, 0, 0x13, 0x0b, 0, 0,
                                 0x13, 0x0b, 0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 0, 0, 255, 0, 0, 255,  0,    0};
  // The length is passed explicitly because the data contains zero bytes, at the first of which a
  // plain C string would end.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Adds what the item form needs: a multipart post, and files on disk for curl to upload.
class ItemFormWebTest : public ItemPagesWebTest {
 protected:
  // The form as the browser sends it with its picture field: multipart, token in the query.
  CurlResult Post(const std::vector<std::string>& fields, const std::string& token, const std::string& button) {
    // With -F curl gives some values a meaning: one starting with @ is sent as a file, one
    // starting with < as text read from a file, and ;filename= sets the name the server sees. No
    // percent-encoding is applied.
    std::vector<std::string> args;
    for (const std::string& field : fields) {
      args.push_back("-F");
      args.push_back(field);
    }
    args.push_back("-F");
    args.push_back("submit=" + button);
    args.push_back(Url("itemprop?csrftoken=" + token));
    return Curl(jar, args);
  }
  // Written in binary mode so that picture bytes stay as they are. The stream is a temporary and
  // closes at the end of its statement, so the file is complete before curl opens it.
  std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const std::string path = home + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(ItemFormWebTest, NewItemIsCheckedThenSavedWithCategoryAndPicture) {
  StartAndLogon();
  const CurlResult form = Get("itemprop?onok=itemlist");
  ASSERT_EQ(form.iStatus, 200);
  EXPECT_NE(form.body.find("Add New Item"), std::string::npos);
  EXPECT_NE(form.body.find("enctype='multipart/form-data'"), std::string::npos);
  // The picture's upload bar sits below its input and starts hidden.
  const u64 iInput = form.body.find("<input type=file id=107");
  const u64 iBar = form.body.find("<progress id='progressTag107' style='width: 500px;'><div id='outerProgressDiv107'");
  ASSERT_NE(iInput, std::string::npos);
  ASSERT_NE(iBar, std::string::npos) << form.body;
  EXPECT_LT(iInput, iBar);
  EXPECT_NE(form.body.find("ProgressBar['107'] = new JScriptProgressBar('107', true);"), std::string::npos);
  EXPECT_NE(form.body.find("src='postfile.js'"), std::string::npos);
  // The form's own widths for its text areas and editable drop-downs.
  EXPECT_NE(form.body.find("<style>textarea { width: 100%; }</style>\n<style>.select-editable select { width: 100%; "
                           "}</style>\n<style>.select-editable input { width: 90%; }</style>\n"),
            std::string::npos);
  const std::string token = Token(form.body);
  ASSERT_FALSE(token.empty());
  const std::vector<std::string> good = {"101=Nut",  "102=Hex nut", "202=Fasteners", "203=Small",
                                         "103=1.25", "104=2",       "201=0",         "108=box"};
  // Unlike the helper of the purchase test, this one replaces a field of the same name: "101=  "
  // takes the place of "101=Nut". A name not in good, such as the picture 107, is added at the
  // end.
  auto with = [&](std::vector<std::string> changes) {
    std::vector<std::string> fields = good;
    for (const std::string& change : changes) {
      const std::string name = change.substr(0, change.find('='));
      bool bReplaced = false;
      for (std::string& field : fields) {
        if (field.substr(0, field.find('=')) == name) {
          field = change;
          bReplaced = true;
        }
      }
      if (!bReplaced) fields.push_back(change);
    }
    return Post(fields, token, "Add Item");
  };
  struct Case {
    std::vector<std::string> changes;
    const char* expected;
  };
  // A wrong picture under a permitted name; the BMP below is the reverse, a real picture sent
  // under the name photo.jpeg. So the name and the content are each tested alone.
  const std::string notImage = WriteTemp("fake.jpg", "this is not a picture");
  const std::string bmp = WriteTemp("pic.bmp", TinyBmp());
  // Each entry spoils one field of an otherwise good form, so the message can be tied to that
  // field. PHOTO.Jpg passes the check of the extension in mixed case and fails only on its
  // content.
  const Case refusals[] = {
      {{"101=  "}, "Enter an item code."},
      {{"103=abc"}, "Enter a proper currency cost."},
      {{"104=10000000000000"}, "The item value must be positive and less than"},
      {{"202= "}, "Please select a category."},
      {{"107=@" + bmp + ";filename=photo.jpeg"}, "Image file must be a file of type BMP, JPG or GIF."},
      {{"107=@" + notImage + ";filename=PHOTO.Jpg"}, "The picture could not be read."},
  };
  for (const Case& c : refusals) {
    EXPECT_NE(with(c.changes).body.find(c.expected), std::string::npos) << c.expected;
  }
  LRecord item;
  // Looked up after all refusals, as every one of them apart from the blank code would have saved
  // under Nut.
  EXPECT_FALSE(LoadItem("Nut", &item));
  // Without the token in the query the upload is not even read.
  EXPECT_EQ(Post(good, "", "Add Item").body.find("window.location = 'itemlist'"), std::string::npos);
  EXPECT_FALSE(LoadItem("Nut", &item));

  const CurlResult saved = with({"107=@" + bmp + ";filename=PIC.BMP"});
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body;
  ASSERT_TRUE(LoadItem("Nut", &item));
  // A cost of 1.25 is stored as 125, in the smallest unit of the currency.
  EXPECT_EQ(item.GetInt64("Value", 0), 125);
  char szText[kLTextSize];
  GetItemCategoryName(&item, &profile, szText);
  EXPECT_STREQ(szText, "Fasteners");
  // The record stores a path and not the picture, so the file is opened to prove that it was put
  // there.
  item.GetString("ImageFile", "", szText);
  std::ifstream picture(szText, std::ios::binary);
  EXPECT_TRUE(picture.good()) << szText;
  // The unit was typed as free text in field 108 and had no record before; saving the item added
  // one.
  EXPECT_TRUE(ServiceData::RecordExists(folder, kTableUnitMeasure, "box"));
  // The form shows the picture from the static web files.
  const CurlResult shown = Get("itemprop?id=" + std::string(item.Key()));
  // The file name is built from the item's key, so the uploaded name PIC.BMP plays no part in the
  // address.
  EXPECT_NE(shown.body.find("src=\"item" + std::string(item.Key()) + "image.bmp\""), std::string::npos);
  // An upload above 20 MB is refused before it is read.
  const std::string big = WriteTemp("big.bmp", std::string(20 * 1024 * 1024 + 10, 'x'));
  EXPECT_NE(with({"101=Big", "107=@" + big + ";filename=BIG.BMP"}).body.find("The file is too large to upload."),
            std::string::npos);
  // Big is the code sent with the oversized file; the item must not be saved without its picture.
  EXPECT_FALSE(LoadItem("Big", &item));
  // The same code in other letter case is refused for a new item.
  EXPECT_NE(with({"101=NUT"}).body.find("An item with the same code already exists."), std::string::npos);
}

// Separates the limit on text from the limit on files: 4 MB is well under what a picture may have,
// but too much when it arrives as an ordinary field.
TEST_F(ItemFormWebTest, TextOfTheMultipartFormBeyondWhatAFormMayHoldIsRefusedAndSavesNothing) {
  StartAndLogon();
  const std::string token = Token(Get("itemprop?onok=itemlist").body);
  ASSERT_FALSE(token.empty());
  // A description of 4 MB sent as a text part (curl reads it from a file).
  const std::string description = WriteTemp("long.txt", std::string(4 * 1024 * 1024, 'd'));
  const std::vector<std::string> fields = {
      "101=Longnut", "102=<" + description, "202=Fasteners", "203=Small", "103=1.25", "104=2", "201=0", "108=box"};
  const CurlResult answer = Post(fields, token, "Add Item");
  EXPECT_NE(answer.body.find("The upload did not complete. Please try again."), std::string::npos) << answer.body;
  LRecord item;
  EXPECT_FALSE(LoadItem("Longnut", &item));
  // The same form with a description of ordinary length is saved.
  const std::string shortText = WriteTemp("short.txt", "Hex nut, zinc plated");
  std::vector<std::string> ordinary = fields;
  // Index 1 is field 102, the description; the rest stays the same, so its length is the only
  // difference between the refused and the saved form.
  ordinary[1] = "102=<" + shortText;
  EXPECT_NE(Post(ordinary, token, "Add Item").body.find("window.location = 'itemlist'"), std::string::npos);
  ASSERT_TRUE(LoadItem("Longnut", &item));
  char szDescription[kLTextSize];
  item.GetString("Description", "", szDescription);
  EXPECT_STREQ(szDescription, "Hex nut, zinc plated");
}

}  // namespace

namespace {

// Builds Kit from two parts, then looks at the item form to see which items may have a bill and
// how the computed cost is offered.
TEST_F(ItemPagesWebTest, BillOfMaterialsMergesPartsAndHandsTheCostToTheItemForm) {
  ServiceData::AddItemWithStock(folder, "Kit", "Shop", 0);
  // The code is chosen for its plus and percent signs, which would be changed on the way if they
  // were not encoded in the page and in the post.
  ServiceData::AddItemWithStock(folder, "A+%", "Shop", 5);
  ServiceData::AddItemWithStock(folder, "Bolt", "Shop", 5);
  LRecord kit;
  ASSERT_TRUE(LoadItem("Kit", &kit));
  const std::string key = kit.Key();
  StartAndLogon();
  const CurlResult form = Get("itembomprop?id=" + key);
  ASSERT_EQ(form.iStatus, 200);
  // The item itself is no candidate; codes travel percent-encoded.
  EXPECT_NE(form.body.find("aItemCode[0] = \"A%2B%25\""), std::string::npos) << form.body;
  EXPECT_EQ(form.body.find("\"Kit\""), std::string::npos);
  const std::string token = Token(form.body);
  const auto generate = [&](std::vector<std::string> fields) {
    fields.push_back("id=" + key);
    return Submit("itembomprop", fields, token, "", "Generate");
  };
  // Rows are four numbers apart, with the code at 2001 and its quantity at qty2003. A+% comes
  // twice, 2 and 0.5, to be merged into 2.50. Field 101 is the tick that the item is built from
  // parts, 105 the cost.
  const CurlResult saved = generate({"101=1", "rowscount=3", "2001=1$Bolt", "qty2003=1", "2005=0$A%2B%25", "qty2007=2",
                                     "2009=0$A%2B%25", "qty2011=0.5", "105=$ 7.50"});
  // The answer leads back to the item's own form, not to the list, because the computed cost is
  // offered there.
  EXPECT_NE(saved.body.find("window.location = 'itemprop?id=" + key + "'"), std::string::npos) << saved.body;
  ASSERT_TRUE(LoadItem("Kit", &kit));
  char szBill[kLTextSize];
  kit.GetString("BillOfMaterials", "", szBill);
  // A+% stands first although Bolt was sent first, and every quantity is written with two
  // decimals.
  EXPECT_STREQ(szBill, "\"A+%/2.50\",\"Bolt/1.00\",");
  // The item form offers the computed cost once.
  const CurlResult item = Get("itemprop?id=" + key);
  // Only an item that is no part of a bill may get one of its own.
  constexpr char kBillButton[] = "doOpenBOM()'";
  EXPECT_NE(item.body.find(kBillButton), std::string::npos) << item.body;
  LRecord bolt;
  ASSERT_TRUE(LoadItem("Bolt", &bolt));
  // Bolt is now a part of Kit's bill, so its form must not offer one; the same button was found on
  // Kit's form just above.
  EXPECT_EQ(Get("itemprop?id=" + std::string(bolt.Key())).body.find(kBillButton), std::string::npos);
  EXPECT_NE(item.body.find("PromptForNewUnitCost('"), std::string::npos);
  EXPECT_NE(item.body.find("7.50');"), std::string::npos);
  // The second request for the same page has no prompt: showing the offer uses it up. The checks
  // above therefore work on the text kept from the first request.
  EXPECT_EQ(Get("itemprop?id=" + key).body.find("PromptForNewUnitCost('"), std::string::npos);
  // Unticked: the bill goes.
  (void)generate({"rowscount=1", "2001=1$Bolt", "qty2003=1"});
  ASSERT_TRUE(LoadItem("Kit", &kit));
  // An empty bill reads as false, so the same field also tells whether an item has a bill at all.
  EXPECT_FALSE(kit.GetBool("BillOfMaterials", false));
  kit.GetString("BillOfMaterials", "", szBill);
  EXPECT_STREQ(szBill, "");
}

}  // namespace

namespace {

// Compares three items under one filter that fits none of them: Kit is built from parts, Fresh has
// no rows, and Part has an ordinary row at another location.
TEST_F(ItemPagesWebTest, BuiltAndNeverStockedItemsIgnoreLocationAndLevelFilters) {
  ServiceData::AddItemWithStock(folder, "Part", "Shop", 5);
  ServiceData::AddItemWithStock(folder, "Kit", "Shop", 0);
  ServiceData::AddItemWithStock(folder, "Fresh", "Shop", 0);
  LRecord kit, fresh;
  ASSERT_TRUE(LoadItem("Kit", &kit));
  // The rows are removed so that Kit owes its place in the list to the bill alone.
  kit.SetString("LocationsAndQuantities", "");
  // One Kit takes 2 of Part, and 5 of Part lie at Shop, which is enough for two.
  kit.SetString("BillOfMaterials", "\"Part/2\",");
  ASSERT_TRUE(kit.Save());
  ASSERT_TRUE(LoadItem("Fresh", &fresh));
  fresh.SetString("LocationsAndQuantities", "");
  ASSERT_TRUE(fresh.Save());
  const std::string kitKey = kit.Key();
  const std::string freshKey = fresh.Key();
  StartAndLogon();
  const CurlResult list = Get("itemlist?loc=Main%20Warehouse&lev=1");
  // Two units of Kit can be built at Shop; it is offered for editing and deletion only.
  EXPECT_NE(list.body.find("itemdelete?id=" + kitKey + "&amp;loc=Shop"), std::string::npos) << list.body;
  EXPECT_EQ(list.body.find("itempurchasesell?id=" + kitKey), std::string::npos);
  EXPECT_EQ(list.body.find("itemtransfer?id=" + kitKey), std::string::npos);
  // Fresh was never stocked: listed once, its links without a location.
  EXPECT_NE(list.body.find("itempurchasesell?id=" + freshKey + "&amp;purchase=true\""), std::string::npos);
  // Again closed by the quote right after the key, to show that no location follows.
  EXPECT_NE(list.body.find("itemdelete?id=" + freshKey + "\""), std::string::npos);
  // Part's Shop row is filtered out by the location.
  LRecord part;
  ASSERT_TRUE(LoadItem("Part", &part));
  EXPECT_EQ(list.body.find("itempurchasesell?id=" + std::string(part.Key())), std::string::npos);
}

}  // namespace

namespace {

// The value a page shows in its input of that id ("<missing>" when none).
std::string InputValue(const std::string& body, const std::string& id) {
  std::smatch match;
  // Looks for an input tag whose id, quoted or not, comes before its value; the pattern cannot run
  // past the end of the tag. The id must be free of characters special to regular expressions.
  if (!std::regex_search(body, match, std::regex("<input[^>]* id='?" + id + "'?[^>]* value='([^']*)'"))) {
    return "<missing>";
  }
  return match[1];
}

// A business the earlier version made under fr_FR groups thousands with the
// locale's narrow no-break space (U+202F, three bytes): the item form saved
// as it is shown, and a purchase at the cost the purchase form shows, are
// both taken, and reading the business leaves its Options record as it was.
TEST_F(ItemFormWebTest, ABusinessGroupingWithANarrowSpaceTakesTheAmountsItShows) {
  // Sets a decimal comma, the narrow space between thousands and the euro sign. It comes before
  // StartAndLogon, so the service meets the format already in place.
  ASSERT_TRUE(ServiceData::SetNumberFormat(folder, {",", "\xE2\x80\xAF", "\xE2\x82\xAC", 1}));
  ServiceData::AddItemWithStock(folder, "Saw", "Shop", 1);
  LRecord item;
  ASSERT_TRUE(LoadItem("Saw", &item));
  const std::string key = item.Key();
  // Sets the amounts directly as stored, 123450 and 250000 with 2 digits, so that the form has to
  // format them with thousands and decimals.
  ASSERT_TRUE(LRecordTable::Update(profile.TablePath(kTableItems), key.c_str(), false, [&](LRecord* saw) {
    saw->SetString("Value", "123450");
    saw->SetString("CostDigits", "2");
    saw->SetString("Price", "250000");
    saw->SetString("ValueDigits", "2");
    saw->SetString("Category", toolsKey.c_str());
    return true;
  }));
  // Taken after the format was set and before the service starts, so any rewriting by the service
  // would show in the comparison at the end.
  const std::string options = ReadFile(folder + "/Misc/Options.dat");
  StartAndLogon();

  const CurlResult form = Get("itemprop?id=" + key);
  const std::string cost = InputValue(form.body, "103");
  const std::string price = InputValue(form.body, "104");
  // The text is split after the space because a hex escape takes in every hex digit that follows;
  // \xAF234 in one literal would be read as a single character code.
  EXPECT_EQ(cost,
            "1\xE2\x80\xAF"
            "234,50\xE2\x82\xAC");
  EXPECT_EQ(price,
            "2\xE2\x80\xAF"
            "500,00\xE2\x82\xAC");
  const CurlResult saved =
      Post({"id=" + key, "101=Saw", "202=Tools", "103=" + cost, "104=" + price, "201=0"}, Token(form.body), "Save");
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body.substr(0, 2000);
  ASSERT_TRUE(LoadItem("Saw", &item));
  // Amounts shown and sent back unchanged must give the stored numbers again; a separator read
  // wrongly would change them or have the form refused.
  EXPECT_EQ(item.GetInt64("Value", 0), 123450);
  EXPECT_EQ(item.GetInt64("Price", 0), 250000);

  const CurlResult purchase = Get("itempurchasesell?purchase=true&id=" + key + "&loc=Shop");
  const std::string shownCost = InputValue(purchase.body, "106");
  // Both forms must write the amount alike, as this text is sent back as the purchase cost below.
  EXPECT_EQ(shownCost, cost);
  const CurlResult bought =
      Submit("itempurchasesell",
             {"id=" + key, "purchase=true", "104=1$Shop", "107=2026-03-04", "101=2", "105=Acme", "106=" + shownCost},
             Token(purchase.body));
  EXPECT_NE(bought.body.find("window.location = 'itemlist'"), std::string::npos) << bought.body.substr(0, 2000);
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Saw"), 3);
  EXPECT_EQ(ReadFile(folder + "/Misc/Options.dat"), options);
}

// The rows typed on the inventory tab reach the item form as one field, and the stamp inside it
// must guard the stock just as it does on the inventory page itself.
TEST_F(ItemFormWebTest, StockRowsCarriedFromTheInventoryTabAreSavedOverUnchangedStockOnly) {
  ServiceData::AddItemWithStock(folder, "Tape", "Shop", 3);
  LRecord item;
  ASSERT_TRUE(LoadItem("Tape", &item));
  const std::string key = item.Key();
  StartAndLogon();
  const CurlResult inventory = Get("iteminventoryprop?id=" + key);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(inventory.body, match,
                                std::regex("name='stockstamp' id='stockstamp' type=hidden value='([0-9a-f]+)'")));
  // Copied out because match is used again for the second stamp further down.
  const std::string stamp = match[1];
  const CurlResult form = Get("itemprop?id=" + key);
  const std::string token = Token(form.body);
  const auto save = [&](const std::string& sentStamp) {
    // A query string within one field. It is percent-encoded by hand, %24 for $, because curl
    // sends -F values as they are. The rows are 9 at Shop and 1 at shop, one place in two
    // spellings.
    const std::string carried =
        "tabName=webItemInventoryTab&iCount=2&location1=1%24Shop&quantity1=9&warnquantity1=1"
        "&idealquantity1=2&location2=0%24shop&quantity2=1&warnquantity2=1&idealquantity2=1"
        "&email=on&defaultSupplier=1%24Acme&stockstamp=" +
        sentStamp;
    return Post({"id=" + key, "101=Tape", "202=Tools", "103=1", "104=2", "201=0", "itemtaburl=" + carried}, token,
                "Save");
  };
  ServiceData::AddItemWithStock(folder, "Tape", "Shop", 1);
  const CurlResult stale = save(stamp);
  EXPECT_NE(stale.body.find("changed by someone else"), std::string::npos) << stale.iStatus << stale.body;
  // 3 + 1 = 4 is the stock after the change made meanwhile; the 10 pieces carried in the form were
  // not written.
  EXPECT_DOUBLE_EQ(ServiceData::ItemQuantity(folder, "Tape"), 4);
  LRecord now;
  ASSERT_TRUE(LoadItem("Tape", &now));
  const CurlResult again = Get("iteminventoryprop?id=" + key);
  ASSERT_TRUE(std::regex_search(again.body, match,
                                std::regex("name='stockstamp' id='stockstamp' type=hidden value='([0-9a-f]+)'")));
  // Only the stamp differs from the refused post, so it alone accounts for the change of outcome.
  const CurlResult saved = save(match[1]);
  EXPECT_NE(saved.body.find("window.location = 'itemlist'"), std::string::npos) << saved.body;
  ASSERT_TRUE(LoadItem("Tape", &now));
  // The two spellings of Shop are merged, 9 + 1 = 10, and this replaces the 4 that were there.
  EXPECT_DOUBLE_EQ(now.GetDouble("Quantity"), 10);
  EXPECT_TRUE(now.GetBool("SendWaringEmail", false));
  char szSupplier[kLTextSize];
  now.GetString("Supplier", "", szSupplier);
  // The supplier is sent as position$name like a location, and only the name after the $ is
  // stored.
  EXPECT_STREQ(szSupplier, "Acme");
}

}  // namespace
