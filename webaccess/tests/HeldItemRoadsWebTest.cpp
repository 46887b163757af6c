// The real service asked to move stock of an item whose record file another
// program holds locked past the lock wait (the service's own, 10 s): the
// order's receive and return pages with the first or the last line's item
// held by a reader (loads go on, the write cannot be made), and the purchase
// and sale page, the Inventory tab and a sibling program's quantity change
// with the item held by a writer (nothing reads it). Each names the item as
// in use, never as missing, and writes nothing; freed, the order's step goes
// through once with every total exact. The transfer pages' Send and Receive
// likewise.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LTransfers.h"
#include "purchasing/LOrderReceipts.h"
#include "testsupport/HeldFile.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// SetUp stores this code for the business and the sibling program's request sends it as auth, so
// both sides must use the same constant.
constexpr char kSyncCode[] = "SYNC-1";
// Looked for as a substring of the answer, so the page around it may change but this wording may
// not. Its promise that nothing was saved is checked separately, by comparing the tables before
// and after.
constexpr char kHammerInUse[] =
    "The item HAMMER is in use elsewhere and could not be changed. Nothing was saved; please try again.";
constexpr char kFlourInUse[] =
    "The item FLOUR is in use elsewhere and could not be changed. Nothing was saved; please try again.";

// Each test gets its own home with one business, five HAMMER and five FLOUR in Main Warehouse, a
// running service and a logged-on cookie jar. The profile opens the same data folder from the test
// process, so the tests prepare and read records without going through the service.
class HeldItemRoadsWebTest : public ::testing::Test {
 protected:
  // The order matters: the port and the business data are written before the service starts, and
  // the item keys are looked up after both the items and the profile's folder are set.
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Main Co");
    acme = ServiceData::AddNamedRecord(folder, kTableSuppliers, "Acme");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::SetSyncKey(folder, kSyncCode);
    ServiceData::AddItemWithStock(folder, "HAMMER", "Main Warehouse", 5);
    ServiceData::AddItemWithStock(folder, "FLOUR", "Main Warehouse", 5);
    profile.SetDataFolder(folder.c_str());
    hammer = ItemKey("HAMMER");
    flour = ItemKey("FLOUR");
    ASSERT_TRUE(service.Start(port));
    jar = home + "/jar";
    // A logon is taken as done when the answer holds the script that moves the browser on; without
    // a session the page requests below would mean nothing.
    ASSERT_NE(LogonAs(jar, port, "ann@example.org").body.find("window.location"), std::string::npos);
  }

  // Gives the record key of an item code, or an empty string when the code does not load. The code
  // cache is cleared first so that the answer comes from the files as they are now.
  std::string ItemKey(const char* code) {
    ClearItemCodeCache();
    LRecord item;
    return LoadItemByCode(&profile, &item, code) ? item.Key() : "";
  }
  // Opens the record anew at each call, so it sees what the service process has saved. A record
  // that does not open gives "<missing>", which equals no expected value and so shows up plainly
  // in a failed comparison.
  std::string ItemField(const std::string& key, const char* field) {
    LRecord item;
    if (!item.Open(profile.pItems->Path(), key.c_str())) return "<missing>";
    char text[kLTextSize];
    item.GetString(field, "", text);
    return text;
  }
  std::string OrderField(const char* field) {
    LRecord order;
    if (!order.Open(profile.pOrders->Path(), "10000")) return "<missing>";
    char text[kLTextSize];
    order.GetString(field, "", text);
    return text;
  }
  // Order 10000 from Acme into Main Warehouse: HAMMER 2 at 1.00 and FLOUR 3 at 0.50.
  void PutOrder() {
    LRecord order;
    order.BindKey(profile.pOrders->Path(), "10000");
    // Prices are whole numbers with a count of decimals: 100 with 2 digits is 1.00, 50 with 2
    // digits is 0.50. Lines name their items by record key, and Location 1 is the key that also
    // opens the stock rows checked later.
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, std::string>>{{"Location", "1"},
                                                                    {"Supplier", acme},
                                                                    {"Date", "2026-03-01"},
                                                                    {"ItemCount", "2"},
                                                                    {"Item1ID", hammer},
                                                                    {"Item1Qty", "2.000000"},
                                                                    {"Item1UnitValue", "100"},
                                                                    {"Item1UnitValueDigits", "2"},
                                                                    {"Item2ID", flour},
                                                                    {"Item2Qty", "3.000000"},
                                                                    {"Item2UnitValue", "50"},
                                                                    {"Item2UnitValueDigits", "2"},
                                                                    {"StockReceived", "0"}}) {
      order.SetString(name, value.c_str());
    }
    ASSERT_TRUE(order.Save());
  }
  // One value for all the tables a stock movement could touch; two equal values mean that nothing
  // in them changed between the calls. Transfers is not among them, so the transfer test adds that
  // record's file itself.
  std::string Files() {
    return KTest::SnapshotTables(
        folder, {"Items", "Orders", "Suppliers", "Customers", "Misc", "Sellhistory", "ReceiveHistory", "StockJournal"});
  }
  // The file that HeldFile locks: the tests hold an item by its key, not by its code.
  std::string ItemPath(const std::string& key) { return folder + "/Items/" + key + ".dat"; }

  CurlResult Get(const std::string& page) { return Curl(jar, {PageUrl(port, page)}); }
  // The token must come from a form fetched earlier in the same session, the one kept in the jar.
  CurlResult Submit(const std::string& page, const std::vector<std::string>& fields, const std::string& token,
                    const std::string& button) {
    return SubmitForm(jar, port, page, fields, token, button);
  }

  std::string home;
  std::string jar;
  u16 port = 0;
  std::string folder;
  std::string acme, hammer, flour;
  LProfile profile;
  // Declared last, so it is destroyed before the profile and the strings above.
  ServiceProcess service;
};

// A two-line order shows whether the step is all or nothing: with the last item held, the first
// line could already have been moved when the refusal comes. Both positions are tried for both
// pages.
TEST_F(HeldItemRoadsWebTest, TheOrdersReceiveAndReturnPagesMoveEveryLineOrNone) {
  struct Case {
    const char* page;
    bool bLast;
    const char* answer;
    // Receiving gives 5 + 2 = 7 HAMMER and 5 + 3 = 8 FLOUR. The return cases receive the order
    // first and then give the same amounts back, so they end at 5 and 5.
    const char* hammerRows;  // each item's rows once the page went through
    const char* flourRows;
    const char* received;  // the order's StockReceived then
  };
  const Case cases[] = {
      {"orderreceive", false, kHammerInUse, "7.00", "8.00", "1"},
      {"orderreceive", true, kFlourInUse, "7.00", "8.00", "1"},
      {"orderreturn", false, kHammerInUse, "5.00", "5.00", "0"},
      {"orderreturn", true, kFlourInUse, "5.00", "5.00", "0"},
  };
  // Joined with a case's quantity this makes a whole stock row, such as "1/7.00/0.00/0.00", so a
  // second row or a changed warning level would fail the comparison too.
  const std::string location = "\"1/";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + (c.bLast ? ", last line's item held" : ", first line's item held"));
    // The case before left order 10000 received or returned; each case needs it unreceived.
    ServiceData::DeleteRecord(folder, kTableOrders, "10000");
    PutOrder();
    const bool bReturn = std::string(c.page) == "orderreturn";
    // There is something to return only after a receipt. It is made directly in this process,
    // before the snapshot, so that the page's own step is the only one measured.
    if (bReturn) {
      LRefusal refusal;
      ASSERT_TRUE(ReceiveOrder(&profile, "10000", "2026-03-04", "", &refusal)) << refusal.szMessage;
    }
    // The page asks before it acts. The link behind its Yes is used three times below: refused,
    // carried out, and refused again as already done.
    const std::string yes = YesLink(Get(std::string(c.page) + "?type=recorded&id=10000").body);
    ASSERT_FALSE(yes.empty());
    const std::string before = Files();
    {
      // The lock lasts to the end of this block, so the request inside meets it and the one after
      // the block does not.
      const KTest::HeldFile held(ItemPath(c.bLast ? flour : hammer), /*bWriter=*/false);
      ASSERT_TRUE(held.IsHeld());
      const CurlResult refused = Get(yes);
      // A refusal is a page with the message (200), while a step carried out answers with a
      // redirect (302); the status alone tells the two apart.
      EXPECT_EQ(refused.iStatus, 200);
      EXPECT_NE(refused.body.find(c.answer), std::string::npos) << refused.body;
    }
    EXPECT_EQ(Files(), before) << "no stock row, history line or order field";

    // Free again: the same confirmed link goes through once.
    const CurlResult done = Get(yes);
    EXPECT_EQ(done.iStatus, 302) << done.body;
    EXPECT_EQ(ItemField(hammer, "LocationsAndQuantities"), location + c.hammerRows + "/0.00/0.00\",");
    EXPECT_EQ(ItemField(flour, "LocationsAndQuantities"), location + c.flourRows + "/0.00/0.00\",");
    EXPECT_EQ(OrderField("StockReceived"), c.received);
    const std::string after = Files();
    // Using the link a third time must not move the stock twice: the answer says that the step is
    // done, and the tables stay as they were.
    EXPECT_NE(Get(yes).body.find(bReturn ? "nothing to return" : "has already been received"), std::string::npos);
    EXPECT_EQ(Files(), after);
    // The next case starts from five of each again.
    if (!bReturn) {
      // Takes back what was received, 7 - 2 = 5 and 8 - 3 = 5. After a return the stock is at five
      // already.
      ServiceData::AddItemWithStock(folder, "HAMMER", "Main Warehouse", -2);
      ServiceData::AddItemWithStock(folder, "FLOUR", "Main Warehouse", -3);
    }
  }
}

TEST_F(HeldItemRoadsWebTest, AnItemHeldByAWriterIsNamedInUseOnEveryPageAndToTheTill) {
  // The forms and their tokens are fetched while the item is still free, since a page that has to
  // read the item could not be shown under the writer's lock.
  const std::string sellToken = FormToken(Get("itempurchasesell?id=" + hammer + "&loc=Main%20Warehouse").body);
  const std::string buyToken = FormToken(Get("itempurchasesell?purchase=true&id=" + hammer).body);
  const CurlResult inventory = Get("iteminventoryprop?id=" + hammer);
  const std::string inventoryToken = FormToken(inventory.body);
  ASSERT_FALSE(sellToken.empty());
  ASSERT_FALSE(buyToken.empty());
  ASSERT_FALSE(inventoryToken.empty());
  struct Road {
    const char* name;
    std::function<std::string()> run;
    // The text the answer must contain; the sibling program gets the same sentence behind a prefix
    // of its own.
    std::string answer;
  };
  // The functions capture the tokens and keys by reference and run later, inside the loop, once
  // the item is held.
  const Road roads[] = {
      {"purchase",
       [&] {
         // Purchase and sale post to the same page; the purchase=true field and the token of the
         // matching form tell them apart.
         return Submit("itempurchasesell",
                       {"id=" + hammer, "purchase=true", "101=2", "104=0$Main Warehouse", "105=Acme", "106=1.00",
                        "107=2026-03-05"},
                       buyToken, "  OK  ")
             .body;
       },
       kHammerInUse},
      {"sale",
       [&] {
         return Submit("itempurchasesell",
                       {"id=" + hammer, "101=2", "302=5", "104=0$Main Warehouse", "103=Carl", "106=1.00",
                        "107=2026-03-05", "108="},
                       sellToken, "  OK  ")
             .body;
       },
       kHammerInUse},
      {"Inventory tab",
       [&] {
         return Submit("iteminventoryprop",
                       {"id=" + hammer, "stockstamp=x", "donotpocess=0", "rowscount=1", "2001=0$Main Warehouse",
                        "2002=9", "2003=0", "2004=0"},
                       inventoryToken, "Save")
             .body;
       },
       kHammerInUse},
      {"sibling program's quantity change",
       [&] {
         // Asked without the browser's session: the auth code stands in for the logon, and the
         // item is named by its code instead of its key.
         return AskPlain(
             port, std::string("link-quantitychange?auth=") + kSyncCode + "&loc=Main%20Warehouse&item=HAMMER&qty=2");
       },
       std::string("Quantity change failed -- ") + kHammerInUse},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string before = Files();
    // Declared outside the block so that the answer is checked, and the tables read, after the
    // lock is gone. No stock is reset between roads because each one must leave everything
    // unchanged.
    std::string answer;
    {
      const KTest::HeldFile held(ItemPath(hammer), /*bWriter=*/true);
      ASSERT_TRUE(held.IsHeld());
      answer = road.run();
    }
    // The printed page is cut at 4000 characters to keep a failure readable.
    EXPECT_NE(answer.find(road.answer), std::string::npos) << answer.substr(0, 4000);
    // An item that cannot be read could easily be taken for one that does not exist; neither
    // wording for a missing item may appear.
    EXPECT_EQ(answer.find("could not be found"), std::string::npos);
    EXPECT_EQ(answer.find("invalid item name"), std::string::npos);
    EXPECT_EQ(Files(), before);
  }
}

// The transfer pages' Send and Receive of transfer 10000 (HAMMER 2 and
// FLOUR 1 from Main Warehouse to Back Store) with the first or the last
// line's item held by a reader: refused naming the item, the transfer keeps
// its state and no stock moves; freed, the same submit goes through once.
TEST_F(HeldItemRoadsWebTest, TheTransferPagesMoveEveryLineOrNone) {
  const std::string backStore = ServiceData::AddNamedRecord(folder, kTableLocations, "Back Store");
  // Bob has to exist as a sales person, since the transfer's request, its sending and the page's
  // 1001 field all name him.
  LRecord person;
  person.OpenOrCreate(profile.TablePath(kTableSalesPerson), "Bob");
  ASSERT_TRUE(person.Save());
  // The bytes of both item files before the first case, against which each case's reset is
  // compared.
  const std::string items = KTest::ReadFile(ItemPath(hammer)) + KTest::ReadFile(ItemPath(flour));
  struct Case {
    bool bSending;
    bool bLast;
    const char* answer;
    // Sending takes the goods from the origin, 5 - 2 = 3 and 5 - 1 = 4, and gives Back Store no
    // row yet. Receiving leaves the origin at 3 and 4 and adds a Back Store row with 2 and 1.
    std::string hammerRows;  // once the page went through
    std::string flourRows;
    const char* status;
  };
  const Case cases[] = {
      {true, false, kHammerInUse, "\"1/3.00/0.00/0.00\",", "\"1/4.00/0.00/0.00\",", "In Transit"},
      {true, true, kFlourInUse, "\"1/3.00/0.00/0.00\",", "\"1/4.00/0.00/0.00\",", "In Transit"},
      {false, false, kHammerInUse, "\"1/3.00/0.00/0.00\",\"" + backStore + "/2.00/0.00/0.00\",",
       "\"1/4.00/0.00/0.00\",\"" + backStore + "/1.00/0.00/0.00\",", "Received"},
      {false, true, kFlourInUse, "\"1/3.00/0.00/0.00\",\"" + backStore + "/2.00/0.00/0.00\",",
       "\"1/4.00/0.00/0.00\",\"" + backStore + "/1.00/0.00/0.00\",", "Received"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bSending ? "Send" : "Receive") +
                 (c.bLast ? ", last line's item held" : ", first line's item held"));
    // Every case starts from five of each at Main Warehouse and a new request.
    for (const std::string& key : {hammer, flour}) {
      LRecord item;
      ASSERT_TRUE(item.Open(profile.pItems->Path(), key.c_str()));
      item.SetString("LocationsAndQuantities", "\"1/5.00/0.00/0.00\",");
      item.SetString("Quantity", "5.000000");
      ASSERT_TRUE(item.Save());
    }
    // Proves that the reset is complete: any other field that an earlier send or receive had left
    // in an item would show here.
    ASSERT_EQ(KTest::ReadFile(ItemPath(hammer)) + KTest::ReadFile(ItemPath(flour)), items);
    LRecord transfer;
    transfer.BindKey(profile.pTransfers->Path(), "10000");
    // Unlike the order, the transfer names its items by code. The Requested status and the empty
    // ReceiveDate put the record back to its start, as all cases reuse the number 10000.
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, std::string>>{{"ReceiveDate", ""},
                                                                    {"Item1Qty", "2.000000"},
                                                                    {"Item1ID", "HAMMER"},
                                                                    {"Item2Qty", "1.000000"},
                                                                    {"Item2ID", "FLOUR"},
                                                                    {"ItemCount", "2"},
                                                                    {"RequestDate", "2026-03-05"},
                                                                    {"RequestBy", "Bob"},
                                                                    {"Status", "Requested"},
                                                                    {"Origin", "1"},
                                                                    {"Destination", backStore}}) {
      transfer.SetString(name, value.c_str());
    }
    ASSERT_TRUE(transfer.Save());
    // A transfer can be received only once it is on its way, so the receive cases send it here
    // first, ahead of the token and the snapshot.
    if (!c.bSending) {
      LRefusal refusal;
      ASSERT_TRUE(SendTransfer(&profile, "10000", "Bob", &refusal)) << refusal.szMessage;
    }
    const char* page = c.bSending ? "transfersend" : "transferreceive";
    const std::vector<std::string> fields = {"id=10000", c.bSending ? "sending=1" : "sending=0", "1001=0$Bob"};
    const std::string token = FormToken(Get(std::string(page) + "?id=10000" + (c.bSending ? "&sending=1" : "")).body);
    ASSERT_FALSE(token.empty());
    // The transfer's own file is added because its state must survive the refusal just as the
    // stock does.
    const std::string before = Files() + KTest::ReadFile(folder + "/Transfers/10000.dat");
    {
      const KTest::HeldFile held(ItemPath(c.bLast ? flour : hammer), /*bWriter=*/false);
      ASSERT_TRUE(held.IsHeld());
      const CurlResult refused = Submit(page, fields, token, c.bSending ? "Send" : "Receive");
      EXPECT_NE(refused.body.find(c.answer), std::string::npos) << refused.body;
    }
    EXPECT_EQ(Files() + KTest::ReadFile(folder + "/Transfers/10000.dat"), before);

    // Free again: the same submit goes through once.
    const CurlResult done = Submit(page, fields, token, c.bSending ? "Send" : "Receive");
    // Success is told by the script that leads back to the transfer list; a refusal shows its
    // message instead.
    EXPECT_NE(done.body.find("window.location = 'transferlist'"), std::string::npos) << done.body;
    EXPECT_EQ(ItemField(hammer, "LocationsAndQuantities"), c.hammerRows);
    EXPECT_EQ(ItemField(flour, "LocationsAndQuantities"), c.flourRows);
    // Read from the file into a new record, because the one above still holds the values from
    // before the service's change.
    LRecord stored;
    ASSERT_TRUE(stored.Open(profile.pTransfers->Path(), "10000"));
    char status[kLTextSize];
    stored.GetString("Status", "", status);
    EXPECT_STREQ(status, c.status);
  }
}

}  // namespace
