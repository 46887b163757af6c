// The kept rows of the browser's item list against rows read afresh: after
// each of a long series of changes, every kept order must list the rows a
// new reading lists, in the same order.

#include "webaccess/WebItemListKeep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemCatalogueFile.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

struct Sort {
  i64 column;
  bool bAscending;
  bool bViewer;
};

// The rows of a reading in their order, each as its item's key and row.
std::vector<std::string> Listed(const WebItemListKeep::Rows& rows) {
  std::vector<std::string> listed;
  const auto& items = rows.snapshot->items;
  const auto Add = [&](u32 iItem, u32 iRow) {
    listed.push_back(std::string(items[iItem]->Source()->Key()) + "/" + std::to_string(iRow));
  };
  if (rows.order) {
    for (const WebItemListKeep::RowRef& row : *rows.order) Add(row.iItem, row.iRow);
    return listed;
  }
  for (u32 iItem = static_cast<u32>(items.size()); iItem-- > 0;) {
    for (u32 iRow = items[iItem]->RowCount(); iRow-- > 0;) Add(iItem, iRow);
  }
  return listed;
}

class WebItemListKeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)ServiceTest::UseFreshHome();
    folder = ServiceData::NameMainBusiness("Keep Co");
    profile = std::make_unique<LProfile>(folder.c_str());
    items = profile->TablePath(kTableItems);
    shop = ServiceData::AddNamedRecord(folder, kTableLocations, "Shop");
    yard = ServiceData::AddNamedRecord(folder, kTableLocations, "Yard");
    bolts = ServiceData::AddNamedRecord(folder, kTableCategories, "Bolts");
  }

  std::string Rows(int i) const {
    std::string rows = "\"" + shop + "/" + std::to_string(i % 5) + "/2/0\",";
    if (i % 3 == 0) rows += "\"" + yard + "/" + std::to_string(i % 4) + ".5/1/0\",";
    return i % 7 == 6 ? "" : rows;
  }

  // Item i: codes all differ; descriptions, categories, prices and stock repeat.
  std::string AddItem(int i) {
    LRecord item;
    item.BindNew(items.c_str());
    item.SetString(kItemName, ("C" + std::to_string(1000 + i)).c_str());
    item.SetString(kItemDescription, i % 2 ? "Bolt" : "Nut");
    item.SetString(kItemCategory, i % 4 == 1 ? bolts.c_str() : "");
    item.SetInt64(kItemPrice, 100 * (i % 3));
    const std::string rows = Rows(i);
    if (!rows.empty()) item.SetString(kItemLocationsAndQuantities, rows.c_str());
    EXPECT_TRUE(item.Save());
    return item.Key();
  }

  void Set(const std::string& key, const char* field, const std::string& value) {
    LRecord item;
    ASSERT_TRUE(item.Open(items.c_str(), key.c_str()));
    item.SetString(field, value.c_str());
    ASSERT_TRUE(item.Save());
  }

  bool Get(WebItemListKeep* pKeep, const Sort& sort, WebItemListKeep::Rows* out) {
    return pKeep->Get(
        *profile, std::make_shared<const WebItemListSettings>(*profile), sort.column, sort.bAscending, sort.bViewer,
        [] { return false; }, out);
  }

  std::string folder;
  std::unique_ptr<LProfile> profile;
  std::string items;
  std::string shop;
  std::string yard;
  std::string bolts;
};

TEST_F(WebItemListKeepTest, KeptOrdersListWhatAFreshReadingLists) {
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back(AddItem(i));
  // Kits: their rows count what their parts allow.
  std::vector<std::string> kits;
  for (const char* parts : {"\"C1000/1\",\"C1003/1\",", "\"C1001/1\",", "\"C1003/2\","}) {
    LRecord kit;
    kit.BindNew(items.c_str());
    kit.SetString(kItemName, ("KIT" + std::to_string(kits.size())).c_str());
    kit.SetString(kItemBillOfMaterials, parts);
    ASSERT_TRUE(kit.Save());
    kits.push_back(kit.Key());
  }
  // Text, numbers, a column of two values, link columns, a viewer's link
  // column, and columns the rows have no cell in.
  const Sort sorts[] = {{0, true, false},   {0, false, false}, {1, true, false}, {1, false, false}, {2, true, false},
                        {3, true, false},   {3, false, false}, {6, true, false}, {7, false, false}, {9, true, false},
                        {13, false, false}, {9, true, true},   {12, true, true}, {-1, true, false}};
  WebItemListKeep kept(items.c_str());
  WebItemListKeep::Rows rows;
  for (const Sort& sort : sorts) ASSERT_TRUE(Get(&kept, sort, &rows));

  int next = 60;
  const std::function<void(int)> changes[] = {
      [&](int i) { Set(keys[i % keys.size()], kItemDescription, i % 2 ? "Nut" : "Bolt"); },
      [&](int i) { Set(keys[i % keys.size()], kItemPrice, std::to_string(100 * (i % 4))); },
      [&](int i) { Set(keys[i % keys.size()], kItemLocationsAndQuantities, Rows(i + 1)); },
      [&](int i) {
        const u64 at = i % keys.size();
        ASSERT_TRUE(LRecordTable::Delete(items.c_str(), keys[at].c_str()));
        keys.erase(keys.begin() + static_cast<i64>(at));
      },
      [&](int) { keys.push_back(AddItem(next++)); },
      // A part of the kit: the kit's rows count what it allows.
      [&](int i) { Set(keys[0], kItemLocationsAndQuantities, Rows(i)); },
      // A kit itself, while the others follow their parts.
      [&](int i) { Set(kits[i % kits.size()], kItemDescription, "Kit " + std::to_string(i)); },
  };
  for (int step = 0; step < 36; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    changes[step % std::size(changes)](7 * step + 3);
    // One change, or several before the next page.
    if (step % 5 == 4) continue;
    for (const Sort& sort : sorts) {
      SCOPED_TRACE("column " + std::to_string(sort.column) + (sort.bAscending ? " up" : " down") +
                   (sort.bViewer ? " (viewer)" : ""));
      ASSERT_TRUE(Get(&kept, sort, &rows));
      WebItemListKeep fresh(items.c_str());
      WebItemListKeep::Rows freshRows;
      ASSERT_TRUE(Get(&fresh, sort, &freshRows));
      EXPECT_EQ(Listed(rows), Listed(freshRows));
    }
  }
}

// Each change taken into a kept list leaves every kept order as written out
// below: a sale that changes one row's quantity, a new description, a
// deletion, an item added, an item that gains a stock row. No two items
// share a key in these columns, so the order does not hang on the store's;
// the two rows of B2 share theirs (code, description, price, link) and come
// last row first.
TEST_F(WebItemListKeepTest, EachKeptOrderIsRightAfterEachKindOfChange) {
  const std::string hall = ServiceData::AddNamedRecord(folder, kTableLocations, "Hall");
  const std::string dock = ServiceData::AddNamedRecord(folder, kTableLocations, "Dock");
  const std::string quay = ServiceData::AddNamedRecord(folder, kTableLocations, "Quay");
  const auto Stock = [](const std::string& location, const char* quantity) {
    return "\"" + location + "/" + quantity + "/0/0\",";
  };
  const auto Write = [&](const char* key, const char* code, const char* description, i64 price,
                         const std::string& rows) {
    LRecord item;
    item.BindKey(items.c_str(), key);
    item.SetString(kItemName, code);
    item.SetString(kItemDescription, description);
    item.SetInt64(kItemPrice, price);
    if (!rows.empty()) item.SetString(kItemLocationsAndQuantities, rows.c_str());
    ASSERT_TRUE(item.Save());
  };
  Write("1", "A1", "Nut", 300, Stock(shop, "5"));
  Write("2", "B2", "Bolt", 100, Stock(yard, "2") + Stock(hall, "7"));
  Write("3", "C3", "Washer", 200, "");

  // Code, description, location, price, quantity, the Edit link, a viewer's View link.
  const Sort sorts[] = {{0, true, false}, {0, false, false}, {1, true, false},  {1, false, false},
                        {3, true, false}, {3, false, false}, {6, true, false},  {6, false, false},
                        {7, true, false}, {7, false, false}, {11, true, false}, {9, false, true}};
  struct Step {
    const char* what;
    std::function<void()> change;
    // Per sort above, the rows as code/location.
    std::vector<std::vector<std::string>> expected;
  };
  const std::vector<Step> steps = {
      {"first reading",
       [] {},
       {{"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"},
        {"B2/Hall", "B2/Yard", "A1/Shop", "C3/"},
        {"C3/", "A1/Shop", "B2/Hall", "B2/Yard"},
        {"C3/", "B2/Hall", "A1/Shop", "B2/Yard"},
        {"B2/Yard", "A1/Shop", "B2/Hall", "C3/"},
        {"B2/Hall", "B2/Yard", "C3/", "A1/Shop"},
        {"A1/Shop", "C3/", "B2/Hall", "B2/Yard"},
        {"C3/", "B2/Yard", "A1/Shop", "B2/Hall"},
        {"B2/Hall", "A1/Shop", "B2/Yard", "C3/"},
        {"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"}}},
      {"a sale leaves B2 with 8.5 in the yard",
       [&] { Set("2", kItemLocationsAndQuantities, Stock(yard, "8.5") + Stock(hall, "7")); },
       {{"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"},
        {"B2/Hall", "B2/Yard", "A1/Shop", "C3/"},
        {"C3/", "A1/Shop", "B2/Hall", "B2/Yard"},
        {"C3/", "B2/Hall", "A1/Shop", "B2/Yard"},
        {"B2/Yard", "A1/Shop", "B2/Hall", "C3/"},
        {"B2/Hall", "B2/Yard", "C3/", "A1/Shop"},
        {"A1/Shop", "C3/", "B2/Hall", "B2/Yard"},
        {"C3/", "A1/Shop", "B2/Hall", "B2/Yard"},
        {"B2/Yard", "B2/Hall", "A1/Shop", "C3/"},
        {"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"}}},
      {"A1 described anew as Anchor",
       [&] { Set("1", kItemDescription, "Anchor"); },
       {{"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"},
        {"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"},
        {"C3/", "B2/Hall", "A1/Shop", "B2/Yard"},
        {"B2/Yard", "A1/Shop", "B2/Hall", "C3/"},
        {"B2/Hall", "B2/Yard", "C3/", "A1/Shop"},
        {"A1/Shop", "C3/", "B2/Hall", "B2/Yard"},
        {"C3/", "A1/Shop", "B2/Hall", "B2/Yard"},
        {"B2/Yard", "B2/Hall", "A1/Shop", "C3/"},
        {"A1/Shop", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "A1/Shop"}}},
      {"A1 deleted",
       [&] { ASSERT_TRUE(LRecordTable::Delete(items.c_str(), "1")); },
       {{"B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard"},
        {"B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard"},
        {"C3/", "B2/Hall", "B2/Yard"},
        {"B2/Yard", "B2/Hall", "C3/"},
        {"B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard"},
        {"C3/", "B2/Hall", "B2/Yard"},
        {"B2/Yard", "B2/Hall", "C3/"},
        {"B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard"}}},
      {"D4 added, a clip at the dock",
       [&] { Write("4", "D4", "Clip", 50, Stock(dock, "4")); },
       {{"B2/Hall", "B2/Yard", "C3/", "D4/Dock"},
        {"D4/Dock", "C3/", "B2/Hall", "B2/Yard"},
        {"B2/Hall", "B2/Yard", "D4/Dock", "C3/"},
        {"C3/", "D4/Dock", "B2/Hall", "B2/Yard"},
        {"C3/", "D4/Dock", "B2/Hall", "B2/Yard"},
        {"B2/Yard", "B2/Hall", "D4/Dock", "C3/"},
        {"D4/Dock", "B2/Hall", "B2/Yard", "C3/"},
        {"C3/", "B2/Hall", "B2/Yard", "D4/Dock"},
        {"C3/", "D4/Dock", "B2/Hall", "B2/Yard"},
        {"B2/Yard", "B2/Hall", "D4/Dock", "C3/"},
        {"B2/Hall", "B2/Yard", "C3/", "D4/Dock"},
        {"D4/Dock", "C3/", "B2/Hall", "B2/Yard"}}},
      {"C3 stocked at the quay",
       [&] { Set("3", kItemLocationsAndQuantities, Stock(quay, "9")); },
       {{"B2/Hall", "B2/Yard", "C3/Quay", "D4/Dock"},
        {"D4/Dock", "C3/Quay", "B2/Hall", "B2/Yard"},
        {"B2/Hall", "B2/Yard", "D4/Dock", "C3/Quay"},
        {"C3/Quay", "D4/Dock", "B2/Hall", "B2/Yard"},
        {"D4/Dock", "B2/Hall", "C3/Quay", "B2/Yard"},
        {"B2/Yard", "C3/Quay", "B2/Hall", "D4/Dock"},
        {"D4/Dock", "B2/Hall", "B2/Yard", "C3/Quay"},
        {"C3/Quay", "B2/Hall", "B2/Yard", "D4/Dock"},
        {"D4/Dock", "B2/Hall", "B2/Yard", "C3/Quay"},
        {"C3/Quay", "B2/Yard", "B2/Hall", "D4/Dock"},
        {"B2/Hall", "B2/Yard", "C3/Quay", "D4/Dock"},
        {"D4/Dock", "C3/Quay", "B2/Hall", "B2/Yard"}}},
  };
  WebItemListKeep kept(items.c_str());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (u64 i = 0; i < std::size(sorts); ++i) {
      const Sort& sort = sorts[i];
      SCOPED_TRACE("column " + std::to_string(sort.column) + (sort.bAscending ? " up" : " down") +
                   (sort.bViewer ? " (viewer)" : ""));
      WebItemListKeep::Rows rows;
      ASSERT_TRUE(Get(&kept, sort, &rows));
      std::vector<std::string> listed;
      LStringLong location;
      for (const WebItemListKeep::RowRef& row : *rows.order) {
        const WebItemListItem& item = *rows.snapshot->items[row.iItem];
        item.SortKey(&rows.snapshot->settings->Format(), row.iRow, 3, false, &location);
        listed.push_back(std::string(item.Code()) + "/" + location.c_str());
      }
      EXPECT_EQ(listed, step.expected[i]);
    }
  }
}

// The first reading of many items sorts their rows by number-aware keys,
// equal keys in the table's order (the last item of the store first).
TEST_F(WebItemListKeepTest, ManyRowsAreInTheOrderOfOneSort) {
  constexpr int kItems = 20000;
  // Codes P0 ... P19999 in a scrambled store; ten descriptions, each shared by 2,000 items.
  for (int i = 0; i < kItems; ++i) {
    const int n = static_cast<int>((static_cast<i64>(i) * 7919) % kItems);
    std::ofstream(items + "/" + std::to_string(i + 1) + ".dat") << "Name=P" << n << "&Description=D" << (9 - n % 10);
  }
  WebItemListKeep kept(items.c_str());
  WebItemListKeep::Rows rows;

  // By code, both ways: P0, P1, P2, ... P10 after P9.
  for (const bool bAscending : {true, false}) {
    SCOPED_TRACE(bAscending ? "code up" : "code down");
    ASSERT_TRUE(Get(&kept, {0, bAscending, false}, &rows));
    ASSERT_EQ(rows.order->size(), static_cast<u64>(kItems));
    std::vector<std::string> codes;
    for (const WebItemListKeep::RowRef& row : *rows.order) codes.push_back(rows.snapshot->items[row.iItem]->Code());
    EXPECT_EQ(codes[0], bAscending ? "P0" : "P19999");
    EXPECT_EQ(codes[1], bAscending ? "P1" : "P19998");
    EXPECT_EQ(codes[10], bAscending ? "P10" : "P19989");
    EXPECT_EQ(codes[9999], bAscending ? "P9999" : "P10000");
    EXPECT_EQ(codes[kItems - 1], bAscending ? "P19999" : "P0");
    for (u64 i = 0; i < codes.size(); ++i) {
      ASSERT_EQ(codes[i], "P" + std::to_string(bAscending ? i : kItems - 1 - i)) << "row " << i;
    }
  }

  // By description: D0 first, then D1 ...; the 2,000 rows of each the last item of the store first.
  ASSERT_TRUE(Get(&kept, {1, true, false}, &rows));
  ASSERT_EQ(rows.order->size(), static_cast<u64>(kItems));
  for (u64 i = 0; i < rows.order->size(); ++i) {
    const WebItemListKeep::RowRef& row = (*rows.order)[i];
    ASSERT_EQ(std::string(rows.snapshot->items[row.iItem]->Description()), "D" + std::to_string(i / 2000))
        << "row " << i;
    if (i % 2000 != 0) {
      ASSERT_LT(row.iItem, (*rows.order)[i - 1].iItem) << "row " << i;
    }
  }
}

// A first reading sorted by code gives its first rows before it makes the
// others: the first 64 items by code, each item's rows last row first, which
// are the order's first rows; once rows are kept, none. A new order of
// another column gives its first 64 rows before it sorts the others.
TEST_F(WebItemListKeepTest, AFirstReadingByCodeGivesItsFirstRowsAheadAndTheyLeadTheOrder) {
  constexpr int kItems = 300;
  // Codes P0 ... P299 in a scrambled store; every third item stocked at two
  // locations (rows 0 and 1), the others at one.
  for (int i = 0; i < kItems; ++i) {
    const int n = static_cast<int>((static_cast<i64>(i) * 7919) % kItems);
    std::string rows = "\"" + shop + "/1/0/0\",";
    if (n % 3 == 0) rows += "\"" + yard + "/2/0/0\",";
    LRecord item;
    item.BindKey(items.c_str(), std::to_string(i + 1).c_str());
    item.SetString(kItemName, ("P" + std::to_string(n)).c_str());
    item.SetString(kItemLocationsAndQuantities, rows.c_str());
    ASSERT_TRUE(item.Save());
  }
  // The codes and rows the first 64 items give, up and down.
  const auto Expected = [](bool bAscending) {
    std::vector<std::string> rows;
    for (int k = 0; k < 64; ++k) {
      const int n = bAscending ? k : kItems - 1 - k;
      if (n % 3 == 0) rows.push_back("P" + std::to_string(n) + "/1");
      rows.push_back("P" + std::to_string(n) + "/0");
    }
    return rows;
  };
  for (const bool bAscending : {true, false}) {
    SCOPED_TRACE(bAscending ? "code up" : "code down");
    WebItemListKeep kept(items.c_str());
    std::vector<std::string> given;
    const WebItemListKeep::FirstRows first = [&](const WebItemListSettings&,
                                                 const std::vector<WebItemListKeep::FirstRow>& rows) {
      for (const WebItemListKeep::FirstRow& row : rows) {
        given.push_back(std::string(row.item->Code()) + "/" + std::to_string(row.iRow));
      }
    };
    WebItemListKeep::Rows rows;
    ASSERT_TRUE(kept.Get(
        *profile, std::make_shared<const WebItemListSettings>(*profile), 0, bAscending, false, [] { return false; },
        &rows, &first));
    EXPECT_EQ(given, Expected(bAscending));
    ASSERT_EQ(rows.iFirst, given.size());
    std::vector<std::string> leading;
    for (const WebItemListKeep::RowRef& row : *rows.order) {
      if (leading.size() == rows.iFirst) break;
      leading.push_back(std::string(rows.snapshot->items[row.iItem]->Code()) + "/" + std::to_string(row.iRow));
    }
    EXPECT_EQ(leading, given);
    ASSERT_EQ(rows.order->size(), static_cast<u64>(kItems + kItems / 3));

    // Rows kept: nothing is given ahead.
    given.clear();
    ASSERT_TRUE(kept.Get(
        *profile, std::make_shared<const WebItemListSettings>(*profile), 0, bAscending, false, [] { return false; },
        &rows, &first));
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(rows.iFirst, 0u);
  }
  // Another column, read afresh or kept: the new order's first 64 rows come
  // ahead of the others, once.
  WebItemListKeep kept(items.c_str());
  struct Asked {
    i64 column;
    bool bNew;  // an order not asked for before
  };
  for (const Asked& asked : {Asked{7, true}, Asked{1, true}, Asked{7, false}}) {
    const i64 column = asked.column;
    SCOPED_TRACE("column " + std::to_string(column));
    std::vector<std::string> given;
    const WebItemListKeep::FirstRows first = [&](const WebItemListSettings&,
                                                 const std::vector<WebItemListKeep::FirstRow>& rows) {
      for (const WebItemListKeep::FirstRow& row : rows) {
        given.push_back(std::string(row.item->Code()) + "/" + std::to_string(row.iRow));
      }
    };
    WebItemListKeep::Rows rows;
    ASSERT_TRUE(kept.Get(
        *profile, std::make_shared<const WebItemListSettings>(*profile), column, false, false, [] { return false; },
        &rows, &first));
    std::vector<std::string> leading;
    for (const WebItemListKeep::RowRef& row : *rows.order) {
      if (leading.size() == 64) break;
      leading.push_back(std::string(rows.snapshot->items[row.iItem]->Code()) + "/" + std::to_string(row.iRow));
    }
    if (!asked.bNew) {
      EXPECT_TRUE(given.empty());
      EXPECT_EQ(rows.iFirst, 0u);
      continue;
    }
    EXPECT_EQ(rows.iFirst, 64u);
    EXPECT_EQ(given, leading);
  }
}

// A service's first page by code gives its first rows while the item
// catalogue's first pass, from its cache file, has yet to compare each
// file's status. Since the cache file was written, another program removed
// the first item, added one that leads, renamed a new file over another,
// and wrote three files in place (same size, same file): two of the items
// shown, one of which leaves the first rows while the other shows its new
// stock, and one not shown, whose new code leads. The rows given are those of the folder as it is now but for the
// item written in place unseen, which the page then writes after them, as
// it writes every other row: once.
TEST_F(WebItemListKeepTest, FirstRowsGivenAheadOfTheCataloguesStatusPassAreTheFolderAsItIsNow) {
  constexpr int kItems = 300;
  const auto Code = [](const char* prefix, int n) {
    char code[16];
    std::snprintf(code, sizeof code, "%s%03d", prefix, n);
    return std::string(code);
  };
  std::map<int, std::string> keyOf;  // by code number
  for (int i = 0; i < kItems; ++i) {
    const int n = static_cast<int>((static_cast<i64>(i) * 7919) % kItems);
    keyOf[n] = std::to_string(i + 1);
    LRecord item;
    item.BindKey(items.c_str(), keyOf[n].c_str());
    item.SetString(kItemName, Code("P", n).c_str());
    item.SetString(kItemLocationsAndQuantities, ("\"" + shop + "/1/0/0\",").c_str());
    ASSERT_TRUE(item.Save());
  }
  // Old enough that only a file's status tells a change, then read and
  // kept in the catalogue file.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  LItemCatalogue::For(items.c_str()).Refresh();
  ASSERT_TRUE(std::filesystem::exists(ItemCatalogueFilePath(items.c_str())));
  const auto FileOf = [&](int n) { return items + "/" + keyOf[n] + ".dat"; };
  const auto WriteInPlace = [](const std::string& path, const std::string& from, const std::string& to) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const size_t at = text.str().find(from);
    if (at == std::string::npos) return false;
    file.seekp(static_cast<std::streamoff>(at));
    file << to;
    return static_cast<bool>(file);
  };
  ASSERT_EQ(std::remove(FileOf(0).c_str()), 0);
  std::ofstream(items + "/9001.dat") << "Name=O1&LocationsAndQuantities=%22" << shop << "%2F1%2F0%2F0%22%2C";
  std::ofstream(items + "/new.tmp") << "Name=N1&LocationsAndQuantities=%22" << shop << "%2F1%2F0%2F0%22%2C";
  ASSERT_EQ(std::rename((items + "/new.tmp").c_str(), FileOf(100).c_str()), 0);
  ASSERT_TRUE(WriteInPlace(FileOf(2), "Name=P002", "Name=P902"));
  ASSERT_TRUE(WriteInPlace(FileOf(1), "%2F1%2F0%2F0", "%2F7%2F0%2F0"));
  ASSERT_TRUE(WriteInPlace(FileOf(250), "Name=P250", "Name=A250"));

  // The next pass is a first one again (every catalogue starts over); the
  // page asks for its rows while that pass has given its early items, and
  // the pass goes on once the page has given its first rows.
  LItemCatalogue::SetWatchingForTesting(true);
  WebItemListKeep kept(items.c_str());
  const auto settings = std::make_shared<const WebItemListSettings>(*profile);
  std::vector<std::string> given;
  std::string stockOfP001;
  std::atomic<bool> bGiven{false};
  const WebItemListKeep::FirstRows first = [&](const WebItemListSettings&,
                                               const std::vector<WebItemListKeep::FirstRow>& rows) {
    for (const WebItemListKeep::FirstRow& row : rows) {
      given.emplace_back(row.item->Code());
      if (given.back() == "P001") stockOfP001 = row.item->Source()->Text(LCatalogueItem::kStockRows);
    }
    bGiven = true;
  };
  WebItemListKeep::Rows rows;
  bool bGot = false;
  std::thread page;
  LItemCatalogue::SetEarlyHookForTesting([&] {
    page = std::thread([&] {
      bGot = kept.Get(
          *profile, settings, 0, true, false, [] { return false; }, &rows, &first);
    });
    EXPECT_TRUE(KTest::WaitUntil([&] { return bGiven.load(); }));
  });
  LItemCatalogue::For(items.c_str()).Refresh();
  LItemCatalogue::SetEarlyHookForTesting(nullptr);
  if (page.joinable()) page.join();
  ASSERT_TRUE(bGot);

  std::vector<std::string> expectedGiven = {"N1", "O1", "P001"};
  for (int n = 3; n <= 63; ++n) expectedGiven.push_back(Code("P", n));
  EXPECT_EQ(given, expectedGiven);
  EXPECT_EQ(stockOfP001, "\"" + shop + "/7/0/0\",");
  // The page: the rows given, then the order's rows but those given.
  std::vector<std::string> written = given;
  u64 iSkip = rows.iFirst;
  for (const WebItemListKeep::RowRef& row : *rows.order) {
    if (iSkip > 0) {
      --iSkip;
      continue;
    }
    const bool bGivenToo = std::any_of(rows.given.begin(), rows.given.end(), [&](const WebItemListKeep::RowRef& other) {
      return other.iItem == row.iItem && other.iRow == row.iRow;
    });
    if (!bGivenToo) written.emplace_back(rows.snapshot->items[row.iItem]->Code());
  }
  std::vector<std::string> expectedPage = expectedGiven;
  expectedPage.emplace_back("A250");
  for (int n = 64; n < kItems; ++n) {
    if (n != 100 && n != 250) expectedPage.push_back(Code("P", n));
  }
  expectedPage.emplace_back("P902");
  EXPECT_EQ(written, expectedPage);
  // The order itself is the folder's as it is now.
  ASSERT_FALSE(rows.order->empty());
  EXPECT_STREQ(rows.snapshot->items[(*rows.order)[0].iItem]->Code(), "A250");
}

TEST_F(WebItemListKeepTest, AReadingStoppedEarlyKeepsNothingAndTheNextOneReadsAll) {
  for (int i = 0; i < 600; ++i) (void)AddItem(i);
  WebItemListKeep kept(items.c_str());
  WebItemListKeep::Rows rows;
  int looks = 0;
  EXPECT_FALSE(kept.Get(
      *profile, std::make_shared<const WebItemListSettings>(*profile), 0, true, false, [&] { return ++looks >= 1; },
      &rows));
  EXPECT_EQ(rows.snapshot, nullptr);
  ASSERT_TRUE(Get(&kept, {0, true, false}, &rows));
  u64 iItems = 0;
  u64 iRows = 0;
  u64 iBytes = 0;
  kept.Footprint(&iItems, &iRows, &iBytes);
  EXPECT_EQ(iItems, 600u);
  EXPECT_EQ(iRows, rows.order->size());
  EXPECT_GT(iBytes, iRows * sizeof(WebItemListKeep::RowRef));
}

}  // namespace
