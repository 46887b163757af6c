// The browser's item list of the real service over loopback HTTP: the page
// as it is streamed, plain and gzip-compressed, against the pages this list
// has always written (kept under tests/itemlist/), and a browser that goes
// away in the middle of a long list.

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemCatalogueFile.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Item fields written as they are, stock rows included.
struct ItemSpec {
  const char* code;
  const char* description;
  const char* categoryKey;
  const char* measure;
  i64 cost;
  i64 price;
  i32 taxChoice;
  std::string rows;  // LocationsAndQuantities
  const char* bill;  // BillOfMaterials
};

std::string AddItem(const std::string& folder, const ItemSpec& spec) {
  LProfile profile(folder.c_str());
  LRecord item;
  item.BindNew(profile.TablePath(kTableItems));
  item.SetString(kItemName, spec.code);
  item.SetString(kItemDescription, spec.description);
  item.SetString(kItemCategory, spec.categoryKey);
  item.SetString(kItemMeasure, spec.measure);
  item.SetInt64(kItemCost, spec.cost);
  item.SetInt64(kItemPrice, spec.price);
  item.SetInt(kItemTaxRate, spec.taxChoice);
  if (!spec.rows.empty()) item.SetString(kItemLocationsAndQuantities, spec.rows.c_str());
  if (spec.bill != nullptr) item.SetString(kItemBillOfMaterials, spec.bill);
  (void)item.Save();
  return item.Key();
}

// "\"<location key>/<quantity>/<warning>/<ideal>\",".
std::string StockRow(const std::string& locationKey, const char* quantity, const char* warning) {
  return "\"" + locationKey + "/" + quantity + "/" + warning + "/0\",";
}

class ItemListPageWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    folder = ServiceData::NameMainBusiness("Tricky & <Co>");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    ServiceData::MakeAccount({"vic@example.org", "secret1", 3, true, "0,", 0});
  }

  void StartAndLogon() {
    ASSERT_TRUE(service.Start(port));
    jar = home + "/jar";
    viewerJar = home + "/viewer";
    ASSERT_EQ(LogonAs(jar, port, "ann@example.org").iStatus, 200);
    ASSERT_EQ(LogonAs(viewerJar, port, "vic@example.org").iStatus, 200);
  }

  // A business whose rows hold every kind of awkward text: markup and
  // quotes, line breaks, an empty code, a long description, negative and
  // fractional numbers, a built item and one that can be built nowhere, a
  // category that is gone, and many locations. No two items share a code or
  // a description, so the order of the rows does not hang on the order in
  // which the folder lists its files.
  void MakeTrickyBusiness() {
    ServiceData::SetOneTax(folder, "VAT <20%> & \"more\"", 20, false);
    const std::string tools = ServiceData::AddNamedRecord(folder, kTableCategories, "Tools & <Dies>");
    (void)ServiceData::AddNamedRecord(folder, kTableCategories, "alpha 'quoted'");
    std::vector<std::string> locations;
    const char* names[] = {"Shop",        "Back <Room> & \"Yard\"",
                           "Ünïcode Ort", "van 10%",
                           "a+b=c",       "Empty",
                           "Loft 2",      "Loft 10",
                           "Z",           "y",
                           "Attic",       "Basement",
                           "Cellar #1",   "Depot/North"};
    for (const char* name : names) locations.push_back(ServiceData::AddNamedRecord(folder, kTableLocations, name));
    (void)AddItem(folder,
                  {"A<1>&'x'", "Abacus \"quoted\" <b>bold</b>\nsecond line", tools.c_str(), "Box & Lid", 1234, -50, 2,
                   StockRow(locations[0], "5", "1") + StockRow(locations[1], "5.00", "6") +
                       StockRow(locations[2], "-2.5", "0") + StockRow(locations[3], "1234567.891", "0") +
                       StockRow(locations[4], "3", "3") + StockRow(locations[5], "0.001", "0"),
                   nullptr});
    (void)AddItem(folder, {"", "", "", "", 0, 0, 0, "", nullptr});
    (void)AddItem(folder, {"B%20space +plus", std::string(300, 'd').append(" Ünïcode").c_str(), "", "", 999999999, 1, 1,
                           StockRow(locations[1], "7", "2"), nullptr});
    (void)AddItem(folder, {"KIT", "Kit of A and B", tools.c_str(), "Set", 500, 900, 0, "",
                           "\"A<1>&'x'/2\",\"B%20space +plus/1\","});
    (void)AddItem(folder, {"KIT2", "Kit of nothing", "", "", 0, 0, 3, "", "\"NOPE/1\","});
    (void)AddItem(folder, {"Zed", "zed item", "999", "kg", 25, 30, 4, StockRow(locations[7], "0", "5"), nullptr});
  }

  // The page's body as a browser without gzip gets it, with the session's
  // form token (in the Log Off link) shown as "TOKEN": every logon has its own.
  CurlResult Page(const std::string& query, bool bViewer = false) {
    return WithoutToken(Curl(bViewer ? viewerJar : jar, {PageUrl(port, "itemlist?" + query)}));
  }
  static CurlResult WithoutToken(CurlResult result) {
    static const std::regex token("t\\.value='[0-9a-f]+'");
    result.body = std::regex_replace(result.body, token, "t.value='TOKEN'");
    return result;
  }

  std::string home;
  std::string jar;
  std::string viewerJar;
  u16 port = 0;
  std::string folder;
  ServiceProcess service;
};

TEST_F(ItemListPageWebTest, StreamedPagesAreTheListsPagesByteForByteWithAndWithoutGzip) {
  MakeTrickyBusiness();
  StartAndLogon();
  struct Case {
    const char* name;
    const char* query;
    bool bViewer;
  };
  // Sorts by the columns whose keys differ from item to item, filters, and a viewer.
  const Case cases[] = {
      {"default", "cat=All&loc=All&lev=0&item=", false},
      {"code-descending", "iCol=0&bAsc=0", false},
      {"description", "iCol=1&bAsc=1", false},
      {"description-descending", "iCol=1&bAsc=0", false},
      {"below-warning", "lev=1&iCol=0", false},
      {"above-warning", "lev=2", false},
      {"above-zero", "lev=3", false},
      {"one-location", "lev=0&loc=Back%20%3CRoom%3E%20%26%20%22Yard%22", false},
      {"one-category", "loc=All&cat=Tools%20%26%20%3CDies%3E", false},
      {"search", "cat=All&item=%20aB%20", false},
      {"nothing-found", "item=no%20such%20thing", false},
      {"viewer", "cat=All&loc=All&lev=0&item=", true},
  };
  const std::string expected = std::string(std::getenv("KESTROVA_SOURCE_DIR")) + "/webaccess/tests/itemlist/";
  // Pages that differ are left in the working folder for a look.
  const std::string actual = "itemlist-pages/";
  (void)LCreateFolderPath(actual.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurlResult plain = Page(c.query, c.bViewer);
    ASSERT_EQ(plain.iStatus, 200);
    EXPECT_EQ(plain.headers.find("Content-Encoding"), std::string::npos);
    const std::string want = KTest::ReadFile(expected + c.name + ".html");
    if (plain.body != want) std::ofstream(actual + c.name + ".html", std::ios::binary) << plain.body;
    EXPECT_EQ(plain.body, want) << "the page differs: see " << actual << c.name << ".html";

    // A browser that takes gzip gets the same page compressed.
    const CurlResult zipped = WithoutToken(
        Curl(c.bViewer ? viewerJar : jar, {"--compressed", PageUrl(port, std::string("itemlist?") + c.query)}));
    EXPECT_NE(zipped.headers.find("Content-Encoding: gzip"), std::string::npos) << zipped.headers;
    EXPECT_EQ(zipped.body, want);
  }
}

TEST_F(ItemListPageWebTest, PagesAreCompressedOnlyForABrowserThatTakesGzip) {
  MakeTrickyBusiness();
  StartAndLogon();
  struct Case {
    const char* acceptEncoding;
    bool bGzip;
  };
  const Case cases[] = {
      {nullptr, false}, {"gzip", true}, {"deflate, gzip;q=0.5", true}, {"gzip;q=0", false},  {"br, identity", false},
      {"*", true},      {"GZip", true}, {"*, gzip;q=0", false},        {"x-gzipped", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acceptEncoding != nullptr ? c.acceptEncoding : "(none)");
    std::vector<std::string> args;
    if (c.acceptEncoding != nullptr) args = {"-H", std::string("Accept-Encoding: ") + c.acceptEncoding};
    args.push_back(PageUrl(port, "itemlist?lev=0"));
    const CurlResult page = Curl(jar, args);
    ASSERT_EQ(page.iStatus, 200);
    // What came on the wire: a gzip member or the page itself.
    const bool bMember = page.body.size() > 2 && static_cast<unsigned char>(page.body[0]) == 0x1f &&
                         static_cast<unsigned char>(page.body[1]) == 0x8b;
    EXPECT_EQ(bMember, c.bGzip);
    EXPECT_EQ(page.headers.find("Content-Encoding: gzip") != std::string::npos, c.bGzip) << page.headers;
    if (!c.bGzip) {
      EXPECT_EQ(page.body.rfind("</body></html>"), page.body.size() - 14);
    }
  }
  // Other generated pages are compressed the same way.
  const CurlResult main = Curl(jar, {"--compressed", PageUrl(port, "main")});
  EXPECT_NE(main.headers.find("Content-Encoding: gzip"), std::string::npos);
  EXPECT_NE(main.body.find("Log Off"), std::string::npos);
}

// Changes the first field of that name of a record, as another program would.
void SetField(const std::string& folder, const char* table, const std::string& key, const char* field,
              const std::string& value) {
  LProfile profile(folder.c_str());
  LRecord record;
  ASSERT_TRUE(record.Open(profile.TablePath(table), key.c_str()));
  record.SetString(field, value.c_str());
  ASSERT_TRUE(record.Save());
}

// The service reads the default business's item catalogue while it starts,
// so that the first list finds it read: the catalogue's file is made before
// any page asks for the list.
TEST_F(ItemListPageWebTest, TheServiceReadsTheItemCatalogueAsItStarts) {
  MakeTrickyBusiness();
  const std::string cacheFile = ItemCatalogueFilePath(LProfile(folder.c_str()).TablePath(kTableItems));
  ASSERT_FALSE(std::filesystem::exists(cacheFile));
  ASSERT_TRUE(service.Start(port));
  EXPECT_TRUE(KTest::WaitUntil([&] { return std::filesystem::exists(cacheFile); }));
}

TEST_F(ItemListPageWebTest, ChangesMadeBehindTheServicesBackShowInTheVeryNextPage) {
  // Enough rows that sorting is more than a few comparisons, many of them
  // with equal keys (descriptions, categories, locations, prices repeat),
  // and a built item whose rows follow its parts' stock.
  const std::string bolts = ServiceData::AddNamedRecord(folder, kTableCategories, "Bolts");
  const std::string nuts = ServiceData::AddNamedRecord(folder, kTableCategories, "Nuts");
  const std::string shop = ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
  const std::string yard = ServiceData::AddNamedRecord(folder, kTableLocations, "Yard");
  const char* descriptions[] = {"Bolt", "Nut", "Washer"};
  std::vector<std::string> keys;
  for (int i = 0; i < 30; ++i) {
    const std::string code = "P" + std::to_string(100 + i);
    std::string rows = StockRow(shop, std::to_string(i % 7).c_str(), "2");
    if (i % 3 == 0) rows += StockRow(yard, std::to_string(i * 1.5).c_str(), "10");
    keys.push_back(AddItem(folder, {code.c_str(), descriptions[i % 3], i % 2 ? bolts.c_str() : nuts.c_str(), "pc",
                                    100 * (i % 4), 250 + 10 * (i % 5), i % 2, i % 5 == 4 ? "" : rows, nullptr}));
  }
  (void)AddItem(folder, {"KIT", "Kit of two", "", "set", 0, 0, 0, "", "\"P100/1\",\"P103/2\","});
  StartAndLogon();

  // Sorts by text, by numbers, by a column of few values and by link
  // columns, both ways; filters; a viewer's page.
  struct View {
    std::string query;
    bool bViewer;
  };
  const std::string all = "cat=All&loc=All&lev=0&item=";
  const std::vector<View> views = {
      {all, false},
      {all + "&iCol=1&bAsc=0", false},
      {all + "&iCol=2&bAsc=1", false},
      {all + "&iCol=3&bAsc=1", false},
      {all + "&iCol=3&bAsc=0", false},
      {all + "&iCol=6&bAsc=0", false},
      {all + "&iCol=7&bAsc=1", false},
      {all + "&iCol=13&bAsc=1", false},
      {"cat=Bolts&loc=Shop&lev=3&item=p1&iCol=7&bAsc=0", false},
      {all + "&iCol=9&bAsc=1", true},
  };
  const auto Pages = [&] {
    std::vector<std::string> pages;
    for (const View& view : views) {
      const CurlResult page = Page(view.query, view.bViewer);
      EXPECT_EQ(page.iStatus, 200);
      pages.push_back(page.body);
    }
    return pages;
  };
  (void)Pages();  // the service keeps the rows and these orders

  LProfile profile(folder.c_str());
  struct Change {
    const char* name;
    std::function<void()> make;
    const char* shows;  // in the first page after it
    const char* gone;   // no longer in that page
  };
  const std::vector<Change> changes = {
      {"an item's code", [&] { SetField(folder, kTableItems, keys[5], kItemName, "Q-renamed"); }, ">Q-renamed<",
       ">P105<"},
      {"a part's stock, which the built item's rows follow",
       [&] {
         SetField(folder, kTableItems, keys[0], kItemLocationsAndQuantities,
                  StockRow(shop, "40", "2") + StockRow(yard, "3", "1"));
       },
       ">40<", nullptr},
      {"a price", [&] { SetField(folder, kTableItems, keys[7], kItemPrice, "98765"); }, ">$987.65<", nullptr},
      {"an item deleted",
       [&] {
         char path[kLTextSize];
         LRecordTable::MakeRecordPath(path, profile.TablePath(kTableItems), keys[10].c_str());
         ASSERT_EQ(std::remove(path), 0);
       },
       nullptr, ">P110<"},
      {"an item added",
       [&] {
         (void)AddItem(folder, {"NEW1", "Nut", nuts.c_str(), "pc", 100, 250, 0, StockRow(yard, "5", "1"), nullptr});
       },
       ">NEW1<", nullptr},
      {"a location renamed", [&] { SetField(folder, kTableLocations, yard, kLocationName, "Back Yard"); },
       ">Back Yard<", ">Yard<"},
      {"the business's number format",
       [&] {
         LRecord options;
         OpenMiscRecord(&profile, "Options", &options);
         options.SetString("DecimalSymbol", ",");
         options.SetString("ThousandsSymbol", ".");
         options.SetString("CurrencySymbol", "EUR");
         options.SetInt("CurrencyOrder", 1);
         ASSERT_TRUE(options.Save());
       },
       ">987,65EUR<", "$987.65"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    const std::vector<std::string> kept = Pages();
    if (change.shows != nullptr) {
      EXPECT_NE(kept[0].find(change.shows), std::string::npos);
    }
    if (change.gone != nullptr) {
      EXPECT_EQ(kept[0].find(change.gone), std::string::npos);
    }
    // A service that starts now reads every item afresh: its pages are
    // what the kept rows must give, byte for byte.
    ASSERT_EQ(service.Stop(), 0);
    (void)std::remove(jar.c_str());
    (void)std::remove(viewerJar.c_str());
    StartAndLogon();
    const std::vector<std::string> fresh = Pages();
    for (u64 i = 0; i < views.size(); ++i) EXPECT_EQ(kept[i], fresh[i]) << views[i].query;
  }
}

// Rows of a page's table: each begins with the link of its item's code.
u64 RowsIn(const std::string& page) {
  u64 rows = 0;
  for (size_t at = page.find("</a>&nbsp;&nbsp;", page.find("<tbody>")); at != std::string::npos;
       at = page.find("</a>&nbsp;&nbsp;", at + 1)) {
    ++rows;
  }
  return rows;
}

TEST_F(ItemListPageWebTest, TheSearchFindsEveryItemWhoseCodeOrDescriptionHoldsTheTextAsItIsNow) {
  // More items than the search looks through in one piece, written as files.
  const std::string items = LProfile(folder.c_str()).TablePath(kTableItems);
  for (int i = 0; i < 2100; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "S%04d", i);
    std::ofstream(items + "/" + std::to_string(i + 1) + ".dat")
        << "Name=" << code << "&Description=" << (i == 7 ? "Plain%20Widget" : "Thing%20" + std::to_string(i));
  }
  StartAndLogon();
  struct Search {
    const char* query;
    u64 rows;
    const char* shows;  // one of the rows, or nullptr
  };
  const auto Check = [&](const std::vector<Search>& searches) {
    for (const Search& search : searches) {
      SCOPED_TRACE(search.query);
      const CurlResult page = Page(std::string("cat=All&loc=All&lev=0&item=") + search.query);
      ASSERT_EQ(page.iStatus, 200);
      EXPECT_EQ(RowsIn(page.body), search.rows);
      if (search.shows != nullptr) {
        EXPECT_NE(page.body.find(search.shows), std::string::npos);
      }
    }
  };
  Check({
      {"s1500", 1, ">S1500<"},         // a whole code, in any letter case
      {"S209", 10, ">S2099<"},         // part of ten codes, the last items written
      {"S000", 10, ">S0000<"},         // the first ones
      {"thing%202099", 1, ">S2099<"},  // a description
      {"PLAIN%20w", 1, ">S0007<"},     // in any letter case
      {"0thing", 0, nullptr},          // never across from a code into its description
      {"widgets", 0, nullptr},         // nor from one item into the next
      {"", 2100, nullptr},             // no search: every item
  });

  // Another program changes a description, then adds an item: the next
  // searches find the texts as they are now, not as they were.
  SetField(folder, kTableItems, "8", kItemDescription, "Golden Widget");
  Check({
      {"plain", 0, nullptr},
      {"golden%20widget", 1, ">S0007<"},
      {"s1500", 1, ">S1500<"},
  });
  (void)AddItem(folder, {"NEW1", "golden gate", "", "", 0, 0, 0, "", nullptr});
  Check({
      {"GOLDEN", 2, ">NEW1<"},
      {"s1500", 1, ">S1500<"},
  });
}

// The service makes the list's rows as it starts; changes made meanwhile,
// while it reads the items or makes their rows, are in the first page.
TEST_F(ItemListPageWebTest, TheFirstPageAfterAStartShowsWhatChangedWhileTheServiceStarted) {
  // Enough items that the start-up takes a while, written as files.
  const std::string items = LProfile(folder.c_str()).TablePath(kTableItems);
  for (int i = 0; i < 20000; ++i) {
    std::ofstream(items + "/" + std::to_string(i + 1) + ".dat")
        << "Name=ITEM" << i << "&Description=Item+number+" << i << "&Value=" << 100 + i;
  }
  const std::string all = "cat=All&loc=All&lev=0&item=";
  StartAndLogon();
  SetField(folder, kTableItems, "17", kItemPrice, "98765");
  (void)AddItem(folder, {"NEW1", "Added while starting", "", "", 0, 0, 0, "", nullptr});
  ASSERT_EQ(std::remove((items + "/23.dat").c_str()), 0);
  const CurlResult first = Page(all);
  ASSERT_EQ(first.iStatus, 200);
  EXPECT_NE(first.body.find(">ITEM16<"), std::string::npos);
  EXPECT_NE(first.body.find(">$987.65<"), std::string::npos);
  EXPECT_NE(first.body.find(">NEW1<"), std::string::npos);
  EXPECT_EQ(first.body.find(">ITEM22<"), std::string::npos);
  EXPECT_NE(first.body.find(">ITEM9999<"), std::string::npos);

  // A service started after the changes writes the same page.
  ASSERT_EQ(service.Stop(), 0);
  (void)std::remove(jar.c_str());
  (void)std::remove(viewerJar.c_str());
  StartAndLogon();
  EXPECT_EQ(Page(all).body, first.body);
}

// Changes made while the service was down, in a folder of several thousand
// files whose status the next start compares with its item catalogue file
// (the files old enough that only their status tells): each kind of change
// shows on the first page after the start, wherever the file lies in the
// folder's listing.
TEST_F(ItemListPageWebTest, TheFirstPageAfterAStartShowsWhatChangedWhileTheServiceWasDown) {
  const std::string items = LProfile(folder.c_str()).TablePath(kTableItems);
  constexpr int kItems = 9000;
  for (int i = 0; i < kItems; ++i) {
    std::ofstream(items + "/" + std::to_string(i + 1) + ".dat")
        << "Name=ITEM" << i << "&Description=Item+number+" << i << "&Value=" << 100 + i;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const std::string all = "cat=All&loc=All&lev=0&item=";
  StartAndLogon();
  const CurlResult before = Page(all);
  ASSERT_EQ(before.iStatus, 200);
  ASSERT_NE(before.body.find(">ITEM4499<"), std::string::npos);
  ASSERT_EQ(service.Stop(), 0);
  ASSERT_TRUE(std::filesystem::exists(ItemCatalogueFilePath(items.c_str())));

  // A price set (the file grows), a code written over in place (same size,
  // same file), an item added and two removed.
  SetField(folder, kTableItems, "17", kItemPrice, "98765");
  {
    std::fstream file(items + "/4500.dat", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(5);
    file << "EDIT";
  }
  std::ofstream(items + "/" + std::to_string(kItems + 1) + ".dat") << "Name=NEW9001&Description=Added+while+down";
  ASSERT_EQ(std::remove((items + "/8000.dat").c_str()), 0);
  ASSERT_EQ(std::remove((items + "/1.dat").c_str()), 0);

  (void)std::remove(jar.c_str());
  (void)std::remove(viewerJar.c_str());
  StartAndLogon();
  const CurlResult first = Page(all);
  ASSERT_EQ(first.iStatus, 200);
  const struct {
    const char* text;
    bool bShown;
  } expected[] = {
      {">$987.65<", true},   {">EDIT4499<", true}, {">ITEM4499<", false}, {">NEW9001<", true},
      {">ITEM7999<", false}, {">ITEM0<", false},   {">ITEM8999<", true},  {">ITEM16<", true},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(first.body.find(e.text) != std::string::npos, e.bShown) << e.text;
  }
  EXPECT_NE(first.body.find("Added while down"), std::string::npos);
  // Every item once, in the order of its code; the first rows may come
  // before every file's status is compared, and a code written over in
  // place unseen then follows them.
  static const std::regex link("itemprop\\?id=[0-9]+\">([^<]*)</a>");
  std::vector<std::string> codes;
  int iEdited = 0;
  for (auto it = std::sregex_iterator(first.body.begin(), first.body.end(), link); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].str() == "EDIT4499") {
      ++iEdited;
    } else {
      codes.push_back((*it)[1].str());
    }
  }
  std::vector<std::string> expectedCodes;
  for (int i = 1; i < kItems; ++i) {
    if (i != 4499 && i != 7999) expectedCodes.push_back("ITEM" + std::to_string(i));
  }
  expectedCodes.emplace_back("NEW9001");
  EXPECT_EQ(codes, expectedCodes);
  EXPECT_EQ(iEdited, 1);
}

// The rows the service had written when it stopped the index-th page it
// left unfinished, as its log tells; -1 when that line did not come.
int RowsWhenStopped(size_t index) {
  const std::regex stopped("Item list stopped after ([0-9]+) rows: the browser has gone");
  int iRows = -1;
  (void)KTest::WaitUntil([&] {
    const std::string log = ServiceLog();
    std::vector<int> rows;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), stopped); it != std::sregex_iterator(); ++it) {
      rows.push_back(std::stoi((*it)[1].str()));
    }
    if (rows.size() > index) iRows = rows[index];
    return iRows >= 0;
  });
  return iRows;
}

TEST_F(ItemListPageWebTest, ABrowserThatGoesAwayStopsTheListBeingMade) {
  // Enough items that a whole page takes the service a good while: written
  // as files, since saving each record takes far longer.
  const std::string items = LProfile(folder.c_str()).TablePath(kTableItems);
  LProfile profile(folder.c_str());
  LRecord location;
  ASSERT_TRUE(FindLocationByName(profile.TablePath(kTableLocations), &location, "Main Warehouse"));
  const std::string rows = "%22" + std::string(location.Key()) + "%2F12.00%2F2.00%2F20.00%22%2C";
  constexpr int kItems = 30000;
  for (int i = 0; i < kItems; ++i) {
    std::ofstream(items + "/" + std::to_string(i + 1) + ".dat")
        << "Name=ITEM" << i << "&Description=Item+number+" << i << "&Value=" << 100 + i
        << "&LocationsAndQuantities=" << rows;
  }
  StartAndLogon();
  const std::string cookie = [&] {
    std::ifstream in(jar);
    std::string line;
    std::string value;
    while (std::getline(in, line)) {
      const size_t at = line.find("kestrova_sess\t");
      if (at != std::string::npos) value = line.substr(at + 14);
    }
    return value;
  }();
  ASSERT_FALSE(cookie.empty());
  const std::string request =
      "GET /itemlist?lev=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + cookie + "\r\n\r\n";

  // Gone once the page's top has come, while the first page of the service
  // reads the items and makes their rows: the service stops rather than make
  // the rest. An item being made meanwhile (an empty file under its lock
  // until its maker is done) holds the rows back until the top has been
  // read, however fast the rows are made.
  std::promise<void> held;
  std::promise<void> release;
  std::future<void> released = release.get_future();
  std::jthread maker([&] {
    (void)LRecordTable::Update(items.c_str(), "held", true, [&](LRecord* pRecord) {
      pRecord->SetString(kItemName, "HELD");
      held.set_value();
      (void)released.wait_for(std::chrono::seconds(8));
      return true;
    });
  });
  ASSERT_EQ(held.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  int fd = ConnectTcp(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, request));
  const std::string top = ReadUntil(fd, "<tbody>");
  close(fd);
  release.set_value();
  maker.join();
  ASSERT_NE(top.find("<tbody>"), std::string::npos);
  EXPECT_EQ(top.find("ITEM"), std::string::npos) << "the top leaves before the rows";
  const int goneEarly = RowsWhenStopped(0);
  ASSERT_GE(goneEarly, 0) << "the page was made to its end";
  EXPECT_LT(goneEarly * 3, kItems) << "rows written for a browser that had gone";

  // The whole page, every row made and written.
  const CurlResult whole = Page("lev=0");
  ASSERT_EQ(whole.iStatus, 200);
  ASSERT_NE(whole.body.find("ITEM29999"), std::string::npos);

  // Gone after the first rows: the service stops writing and goes on serving.
  fd = ConnectTcp(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, request));
  const std::string first = ReadUntil(fd, "itemprop?id=");
  ASSERT_NE(first.find("itemprop?id="), std::string::npos);
  close(fd);
  const int goneLater = RowsWhenStopped(1);
  EXPECT_GT(goneLater, 0) << "the first rows had gone out";
  EXPECT_LT(goneLater * 3, kItems) << "rows written for a browser that had gone";
  EXPECT_EQ(Page("lev=0&item=ITEM1234").body.find("ITEM1234") != std::string::npos, true);
}

}  // namespace
