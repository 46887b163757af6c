// The main window's item list over a fixture business, under offscreen Qt:
// its rows, its filters alone and together, the search, the filters kept
// from one run to the next, and records written by another process.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/ControlLayoutChecks.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "testsupport/Sanitizers.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "views/lists/tests/ListCutTexts.h"
#include "windows/main/tests/MainWindowTestSupport.h"

namespace {

using Texts = std::vector<std::string>;
using KMainTest::MainWindowTest;

const Texts kAllRows = {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "HAMMER@Van=1!",
                        "PRIMER@Van=2.5"};

class MainItemListTest : public MainWindowTest {};

TEST_F(MainItemListTest, RowsShowTheStockOfEachItemAtEachLocation) {
  OpenWindow();
  EXPECT_EQ(WaitForRows(kAllRows), kAllRows);
  EXPECT_EQ(PullDownTexts(kCategoryFilterId), (Texts{"All", "Paint", "Tools"}));
  EXPECT_EQ(PullDownTexts(kLocationFilterId), (Texts{"All", "Main Warehouse", "Van"}));
  EXPECT_EQ(PullDownTexts(kLevelFilterId),
            (Texts{"All", "Below warning level", "Above warning level", "Quantity greater than zero"}));
  char text[kLTextSize];
  LWindowLists::GetListItemText(window.get(), kMainListId, 2, kItemColumnDescription, text);
  EXPECT_STREQ(text, "Claw hammer");
  LWindowLists::GetListItemText(window.get(), kMainListId, 2, kItemColumnCategory, text);
  EXPECT_STREQ(text, "Tools");
  KWindowTest::SaveScreen(window->View(), "main-window-items");
  // Titles and texts show whole in the window's first size, and the filter
  // bar's labels beside their pull-downs.
  EXPECT_THAT(KListTest::CutListTexts(window.get(), kMainListId), ::testing::IsEmpty());
  EXPECT_THAT(KWindowTest::CutControlTexts(window->View()), ::testing::IsEmpty());
}

TEST_F(MainItemListTest, EachFilterAndTheirCombinations) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  struct Case {
    const char* label;
    const char* category;
    const char* subcategory;
    const char* location;
    const char* level;
    Texts rows;
  };
  const Case cases[] = {
      {"category",
       "Tools",
       "All",
       "All",
       "All",
       {"DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "HAMMER@Van=1!"}},
      {"sub-category", "Tools", "Power", "All", "All", {"DRILL@Main Warehouse=0"}},
      {"location", "All", "All", "Van", "All", {"BARE@=0!", "HAMMER@Van=1!", "PRIMER@Van=2.5"}},
      {"below warning level", "All", "All", "All", "Below warning level", {"BARE@=0!", "HAMMER@Van=1!"}},
      {"above warning level",
       "All",
       "All",
       "All",
       "Above warning level",
       {"DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "PRIMER@Van=2.5"}},
      {"quantity greater than zero",
       "All",
       "All",
       "All",
       "Quantity greater than zero",
       {"HAMMER@Main Warehouse=5", "HAMMER@Van=1!", "PRIMER@Van=2.5"}},
      {"category, location and level",
       "Tools",
       "All",
       "Main Warehouse",
       "Quantity greater than zero",
       {"HAMMER@Main Warehouse=5"}},
      {"category and sub-category at a location", "Tools", "Hand", "Van", "All", {"HAMMER@Van=1!"}},
      {"nothing matches", "Paint", "All", "Main Warehouse", "All", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Choose(kCategoryFilterId, c.category);
    Choose(kSubcategoryFilterId, c.subcategory);
    Choose(kLocationFilterId, c.location);
    Choose(kLevelFilterId, c.level);
    EXPECT_EQ(WaitForRows(c.rows), c.rows);
  }
  KWindowTest::SaveScreen(window->View(), "main-window-filtered");
}

TEST_F(MainItemListTest, SubcategoriesFollowTheCategoryAndShowAllResetsOnce) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  QWidget* subcategories = window->GetCommandTarget(kSubcategoryFilterId);
  QWidget* showAll = window->GetCommandTarget(kShowAllButtonId);
  EXPECT_EQ(PullDownTexts(kSubcategoryFilterId), Texts{"All"});
  EXPECT_FALSE(subcategories->isEnabled());
  EXPECT_FALSE(showAll->isEnabled());

  // With every filter at "All", Show All reads nothing again.
  const u64 fills = window->ItemList().WholeFills();
  window->SendCommand(kCmdShowAll);
  Settle();
  EXPECT_EQ(window->ItemList().WholeFills(), fills);

  Choose(kCategoryFilterId, "Tools");
  EXPECT_EQ(PullDownTexts(kSubcategoryFilterId), (Texts{"All", "Hand", "Power"}));
  EXPECT_TRUE(subcategories->isEnabled());
  Choose(kSubcategoryFilterId, "Hand");
  window->SetItemText(kSearchBoxId, "claw");
  window->SendCommand(kCmdLevelFilterChanged);
  EXPECT_EQ(WaitForRows({"HAMMER@Main Warehouse=5", "HAMMER@Van=1!"}),
            (Texts{"HAMMER@Main Warehouse=5", "HAMMER@Van=1!"}));
  EXPECT_TRUE(showAll->isEnabled());

  // Another category with no such sub-category falls back to "All".
  Choose(kCategoryFilterId, "Paint");
  EXPECT_EQ(PullDownTexts(kSubcategoryFilterId), (Texts{"All", ""}));
  EXPECT_EQ(window->GetPullDownListSelection(kSubcategoryFilterId), 0);

  Settle();
  const u64 before = window->ItemList().WholeFills();
  window->SendCommand(kCmdShowAll);
  EXPECT_EQ(WaitForRows(kAllRows), kAllRows);
  Settle();
  EXPECT_EQ(window->ItemList().WholeFills(), before + 1);
  for (const i32 id : {kCategoryFilterId, kSubcategoryFilterId, kLocationFilterId, kLevelFilterId}) {
    EXPECT_EQ(window->GetPullDownListSelection(id), 0) << id;
  }
  char search[kLTextSize];
  window->GetItemText(kSearchBoxId, search);
  EXPECT_STREQ(search, "");
  EXPECT_FALSE(subcategories->isEnabled());
}

TEST_F(MainItemListTest, SearchFindsCodesAndDescriptionsIgnoringCase) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  const std::pair<const char*, Texts> cases[] = {
      {"dri", {"DRILL@Main Warehouse=0"}},
      {"  WALL  ", {"PRIMER@Van=2.5"}},
      {"r", kAllRows},
      {"nothing like it", {}},
      {"", kAllRows},
  };
  for (const auto& [search, rows] : cases) {
    SCOPED_TRACE(search);
    window->SetItemText(kSearchBoxId, search);
    window->SendCommand(kCmdLevelFilterChanged);
    EXPECT_EQ(WaitForRows(rows), rows);
  }
}

TEST_F(MainItemListTest, FiltersComeBackAfterARestart) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  Choose(kCategoryFilterId, "Tools");
  Choose(kSubcategoryFilterId, "Hand");
  Choose(kLocationFilterId, "Van");
  Choose(kLevelFilterId, "Below warning level");
  window->SetItemText(kSearchBoxId, "claw");
  window->SendCommand(kCmdLevelFilterChanged);
  ASSERT_EQ(WaitForRows({"HAMMER@Van=1!"}), Texts{"HAMMER@Van=1!"});
  CloseWindow();

  char saved[kLTextSize];
  LPreferencesStore::ReadUserString(kFiltersSettingsPath, "Location", "", saved);
  EXPECT_STREQ(saved, "2");

  OpenWindow();
  EXPECT_EQ(window->GetPullDownListSelection(kCategoryFilterId), 2);
  EXPECT_EQ(window->GetPullDownListSelection(kSubcategoryFilterId), 1);
  EXPECT_EQ(window->GetPullDownListSelection(kLocationFilterId), 2);
  EXPECT_EQ(window->GetPullDownListSelection(kLevelFilterId), 1);
  char search[kLTextSize];
  window->GetItemText(kSearchBoxId, search);
  EXPECT_STREQ(search, "") << "the search text is not kept";
  EXPECT_EQ(WaitForRows({"HAMMER@Van=1!"}), Texts{"HAMMER@Van=1!"});
  KWindowTest::SaveScreen(window->View(), "main-window-filters-restored");
}

// Saves in a child process, as the service or a second program would.
template <class F>
void InAnotherProcess(const F& work) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(MainItemListTest, RecordsWrittenByAnotherProcessShowWithinASecondWithoutAWholeFill) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  ASSERT_EQ(window->FolderWatch().Watching(), 3);
  const u64 fills = window->ItemList().WholeFills();
  const std::string items = profile->TablePath(kTableItems);

  // A sale at the Van, a new item, and a deleted one.
  InAnotherProcess([&] {
    const bool bSold = LRecordTable::Update(items.c_str(), hammer.c_str(), false, [&](LRecord* record) {
      record->SetString("LocationsAndQuantities", ("\"1/5.00/2.00/9.00\",\"" + van + "/0.25/3.00/4.00\",").c_str());
      return true;
    });
    LRecord added;
    added.BindNew(items.c_str());
    added.SetString("Name", "SAW");
    added.SetString("LocationsAndQuantities", ("\"" + van + "/7/0/0\",").c_str());
    return bSold && added.Save() && LRecordTable::Delete(items.c_str(), bare.c_str());
  });
  const Texts expected = {"DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "HAMMER@Van=0.25!", "PRIMER@Van=2.5",
                          "SAW@Van=7"};
  const auto start = std::chrono::steady_clock::now();
  // A second, stretched where the sanitizers slow everything down.
  const int kBudgetMs = 1000 * KTest::kSanitizerSlowdown;
  EXPECT_EQ(WaitForRows(expected, kBudgetMs), expected);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(ms.count(), kBudgetMs);
  Settle();
  EXPECT_EQ(window->ItemList().WholeFills(), fills) << "only the changed items were read again";

  // Plain file operations: the drill's file renamed to another key, and the
  // primer's code changed by a write in place of the same size.
  InAnotherProcess([&] {
    const std::string primerFile = items + "/" + primer + ".dat";
    std::ifstream in(primerFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("PRIMER");
    const int fd = open(primerFile.c_str(), O_WRONLY | O_CLOEXEC);
    const bool bWritten = at != std::string::npos && fd >= 0 && pwrite(fd, "PAINTS", 6, off_t(at)) == 6;
    if (fd >= 0) close(fd);
    return bWritten && rename((items + "/" + drill + ".dat").c_str(), (items + "/9999.dat").c_str()) == 0;
  });
  const Texts plain = {"DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "HAMMER@Van=0.25!", "PAINTS@Van=2.5",
                       "SAW@Van=7"};
  EXPECT_EQ(WaitForRows(plain, 1000), plain);
  Settle();
  EXPECT_EQ(window->ItemList().WholeFills(), fills) << "a rename and a write in place are single changes too";

  // A location renamed elsewhere is in many rows: the list and the pull-down
  // are filled again.
  InAnotherProcess([&] {
    return LRecordTable::Update(profile->TablePath(kTableLocations), van.c_str(), false, [](LRecord* record) {
      record->SetString("Name", "Truck");
      return true;
    });
  });
  const Texts renamed = {"DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "HAMMER@Truck=0.25!", "PAINTS@Truck=2.5",
                         "SAW@Truck=7"};
  EXPECT_EQ(WaitForRows(renamed, 2000), renamed);
  EXPECT_EQ(PullDownTexts(kLocationFilterId), (Texts{"All", "Main Warehouse", "Truck"}));
}

// Every cell of every row, read through the list: the rows keep their items
// and shared texts rather than copies, so a single item read again and a
// whole fill after a setting changed must leave no cell behind or mixed up.
TEST_F(MainItemListTest, EveryCellKeepsItsTextThroughSingleUpdatesAndWholeFills) {
  const std::string longCode(300, 'K');
  (void)AddItem({{"Name", "WRENCH"},
                 {"Description", "Ring\r\nspanner\nset"},
                 {"Category", tools.c_str()},
                 {"Value", "1234"},
                 {"CostDigits", "2"},
                 {"Price", "2500"},
                 {"ValueDigits", "2"},
                 {"Measure", "box"},
                 {"LocationsAndQuantities", ("\"" + van + "/3.00/1.00/2.00\",").c_str()}});
  (void)AddItem({{"Name", longCode.c_str()}, {"Description", "long code"}, {"Measure", "each"}});
  OpenWindow();
  const auto cells = [&] {
    Texts rows;
    const i32 count = LWindowLists::GetListRowCount(window.get(), kMainListId);
    char text[kLTextSize];
    for (i32 row = 0; row < count; row++) {
      std::string line;
      for (i32 column = 0; column < kItemColumnCount; column++) {
        LWindowLists::GetListItemText(window.get(), kMainListId, row, column, text);
        line += (column ? "|" : "") + std::string(text);
      }
      rows.push_back(line);
    }
    return rows;
  };
  const auto waitForCells = [&](const Texts& expected) {
    (void)KWindowTest::WaitFor([&] { return cells() == expected; });
    return cells();
  };
  const std::string cutCode(kLTextSize - 1, 'K');  // a code is cut to a text's size
  const Texts first = {
      "BARE|no stock rows yet||None|$0.00 |$0.00 ||0|",
      "DRILL|Cordless drill|Tools|None|$0.00 |$10.00 |Main Warehouse|0|",
      "HAMMER|Claw hammer|Tools|None|$0.00 |$9.50 |Main Warehouse|5|",
      "HAMMER|Claw hammer|Tools|None|$0.00 |$9.50 |Van|1|",
      cutCode + "|long code||None|$0.00 |$0.00 ||0|each",
      "PRIMER|Wall primer|Paint|None|$0.00 |$0.00 |Van|2.5|",
      "WRENCH|Ring spanner set|Tools|None|$12.34 |$25.00 |Van|3|box",
  };
  EXPECT_EQ(waitForCells(first), first);

  // The hammer's price and stock change elsewhere: only its rows are read again.
  const u64 fills = window->ItemList().WholeFills();
  const std::string items = profile->TablePath(kTableItems);
  InAnotherProcess([&] {
    return LRecordTable::Update(items.c_str(), hammer.c_str(), false, [&](LRecord* record) {
      record->SetString("Price", "1075");
      record->SetString("Description", "Claw\rhammer");
      record->SetString("LocationsAndQuantities", ("\"" + van + "/6.00/3.00/4.00\",").c_str());
      return true;
    });
  });
  const Texts updated = {
      "BARE|no stock rows yet||None|$0.00 |$0.00 ||0|",
      "DRILL|Cordless drill|Tools|None|$0.00 |$10.00 |Main Warehouse|0|",
      "HAMMER|Claw hammer|Tools|None|$0.00 |$10.75 |Van|6|",
      cutCode + "|long code||None|$0.00 |$0.00 ||0|each",
      "PRIMER|Wall primer|Paint|None|$0.00 |$0.00 |Van|2.5|",
      "WRENCH|Ring spanner set|Tools|None|$12.34 |$25.00 |Van|3|box",
  };
  EXPECT_EQ(waitForCells(updated), updated);
  Settle();
  EXPECT_EQ(window->ItemList().WholeFills(), fills) << "only the hammer was read again";

  // A category renamed is in many rows: a whole fill, every other text kept.
  InAnotherProcess([&] {
    return LRecordTable::Update(profile->TablePath(kTableCategories), tools.c_str(), false, [](LRecord* record) {
      record->SetString("Name", "Hardware");
      return true;
    });
  });
  const Texts renamed = {
      "BARE|no stock rows yet||None|$0.00 |$0.00 ||0|",
      "DRILL|Cordless drill|Hardware|None|$0.00 |$10.00 |Main Warehouse|0|",
      "HAMMER|Claw hammer|Hardware|None|$0.00 |$10.75 |Van|6|",
      cutCode + "|long code||None|$0.00 |$0.00 ||0|each",
      "PRIMER|Wall primer|Paint|None|$0.00 |$0.00 |Van|2.5|",
      "WRENCH|Ring spanner set|Hardware|None|$12.34 |$25.00 |Van|3|box",
  };
  EXPECT_EQ(waitForCells(renamed), renamed);
  KWindowTest::SaveScreen(window->View(), "main-window-every-cell");
}

TEST_F(MainItemListTest, KitRowsFollowTheirPartsStockWhateverChangedIt) {
  // One hammer and half a tin of primer make a set.
  (void)AddItem({{"Name", "SET"}, {"BillOfMaterials", "\"HAMMER/1.000000\",\"PRIMER/0.500000\","}});
  OpenWindow();
  const Texts first = {"BARE@=0!",      "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5",
                       "HAMMER@Van=1!", "PRIMER@Van=2.5",         "SET@Van=1!"};
  ASSERT_EQ(WaitForRows(first), first);
  const std::string items = profile->TablePath(kTableItems);
  const auto setStock = [&](const std::string& key, const std::string& rows) {
    InAnotherProcess([&] {
      return LRecordTable::Update(items.c_str(), key.c_str(), false, [&](LRecord* record) {
        record->SetString("LocationsAndQuantities", rows.c_str());
        return true;
      });
    });
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Texts rows;
    u64 searchFills;
  };
  const Step steps[] = {
      {"three hammers moved to the van",
       [&] { setStock(hammer, "\"1/2.00/2.00/9.00\",\"" + van + "/4.00/3.00/4.00\","); },
       {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=2!", "HAMMER@Van=4", "PRIMER@Van=2.5",
        "SET@Van=4"},
       0},
      {"primer sold from the van",
       [&] { setStock(primer, "\"" + van + "/1.00/1.00/0.00\","); },
       {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=2!", "HAMMER@Van=4", "PRIMER@Van=1", "SET@Van=2"},
       0},
      {"a hammer returned while the search shows only the set",
       [&] {
         window->SetItemText(kSearchBoxId, "set");
         window->SendCommand(kCmdLevelFilterChanged);
         ASSERT_EQ(WaitForRows({"SET@Van=2"}), Texts{"SET@Van=2"});
         setStock(hammer, "\"1/2.00/2.00/9.00\",\"" + van + "/1.00/3.00/4.00\",");
       },
       {"SET@Van=1!"},
       1},
      {"the primer deleted",
       [&] {
         window->SetItemText(kSearchBoxId, "");
         window->SendCommand(kCmdLevelFilterChanged);
         const Texts whole = {"BARE@=0!",      "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=2!",
                              "HAMMER@Van=1!", "PRIMER@Van=1",           "SET@Van=1!"};
         ASSERT_EQ(WaitForRows(whole), whole);
         InAnotherProcess([&] { return LRecordTable::Delete(items.c_str(), primer.c_str()); });
       },
       {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=2!", "HAMMER@Van=1!", "SET@=0!"},
       1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const u64 before = window->ItemList().WholeFills();
    step.change();
    EXPECT_EQ(WaitForRows(step.rows), step.rows);
    Settle();
    // Only a change of the search reads every item again, before the stock changes.
    EXPECT_EQ(window->ItemList().WholeFills(), before + step.searchFills);
  }
}

// The filter bar makes room for the names its pull-downs hold, those the
// window opened with and those another process adds while it is open: each
// pull-down is as wide as its longest name needs, up to 280 points (a longer
// name shows shortened), and the labels, pull-downs and search box beside
// it move along rather than lie under it; the search box stays inside the
// window, narrower when the pull-downs leave it less than its usual width,
// down to ten characters: below that the pull-downs give way (a name
// longer than the window has room for shows shortened).
TEST_F(MainItemListTest, TheFilterBarMakesRoomForTheNamesItsPullDownsHold) {
  const auto searchRightEdge = [&] {
    const QWidget* search = LWindowPlatform::FindControlById(window->View(), kSearchBoxId);
    return search ? search->mapTo(window->View(), QPoint(search->width(), 0)).x() : -1;
  };
  (void)AddCategory("Hardware", "");
  OpenWindow();
  ASSERT_EQ(PullDownTexts(kCategoryFilterId), (Texts{"All", "Hardware", "Paint", "Tools"}));
  EXPECT_THAT(KWindowTest::OverlappingControls(window->View()), ::testing::IsEmpty());

  (void)AddCategory("Garden Machinery", "");
  (void)AddLocation("North Side Warehouse");
  ASSERT_TRUE(KWindowTest::WaitFor(
      [&] { return PullDownTexts(kCategoryFilterId).size() == 5 && PullDownTexts(kLocationFilterId).size() == 4; }));
  Settle();
  KWindowTest::SaveScreen(window->View(), "main-window-filter-bar-longer-names");
  EXPECT_THAT(KWindowTest::OverlappingControls(window->View()), ::testing::IsEmpty());
  EXPECT_THAT(KWindowTest::CutControlTexts(window->View()), ::testing::IsEmpty());
  EXPECT_GT(searchRightEdge(), 0);
  EXPECT_LE(searchRightEdge(), window->View()->width());

  (void)AddCategory("Garden Machinery, Outdoor Power Equipment and Spare Parts", "");
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return PullDownTexts(kCategoryFilterId).size() == 6; }));
  Settle();
  EXPECT_THAT(KWindowTest::OverlappingControls(window->View()), ::testing::IsEmpty());
  const QWidget* category = LWindowPlatform::FindControlById(window->View(), kCategoryFilterId);
  ASSERT_NE(category, nullptr);
  // The window (931 points wide) has no room for a pull-down of 280 points
  // beside the others and a search box of ten characters.
  EXPECT_LT(category->width(), 280);
  EXPECT_GT(category->width(), 140);
  EXPECT_LE(searchRightEdge(), window->View()->width());
}

TEST_F(MainItemListTest, AtAFirstStartTheHeadingsShowWhole) {
  const std::string items = profile->TablePath(kTableItems);
  for (const std::string& key : {hammer, drill, primer, bare})
    ASSERT_TRUE(LRecordTable::Delete(items.c_str(), key.c_str()));
  OpenWindow();
  ASSERT_EQ(WaitForRows({}), Texts{});
  Settle();
  KWindowTest::SaveScreen(window->View(), "main-window-first-start");
  EXPECT_THAT(KListTest::CutListTexts(window.get(), kMainListId), ::testing::IsEmpty());
}

TEST_F(MainItemListTest, ChangesUnderAFilterKeepTheFilterAndTheSortOrder) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  Choose(kLocationFilterId, "Van");
  ASSERT_EQ(WaitForRows({"BARE@=0!", "HAMMER@Van=1!", "PRIMER@Van=2.5"}),
            (Texts{"BARE@=0!", "HAMMER@Van=1!", "PRIMER@Van=2.5"}));
  // Sorted by quantity, descending: a changed quantity moves its row.
  window->ItemList().Sorter()->SortByColumnAscending(kItemColumnQuantity, false);
  ASSERT_EQ(Rows(), (Texts{"PRIMER@Van=2.5", "HAMMER@Van=1!", "BARE@=0!"}));
  Settle();
  const u64 fills = window->ItemList().WholeFills();
  // Saved by this process, as a dialog of the window would.
  (void)AddItem({{"Name", "ANVIL"}, {"LocationsAndQuantities", ("\"1/3/0/0\",\"" + van + "/9/0/0\",").c_str()}});
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableItems), primer.c_str(), false, [&](LRecord* record) {
    record->SetString("LocationsAndQuantities", ("\"" + van + "/0.5/1.00/0.00\",").c_str());
    return true;
  }));
  window->ItemList().RequestRefresh();
  const Texts expected = {"ANVIL@Van=9", "HAMMER@Van=1!", "PRIMER@Van=0.5", "BARE@=0!"};
  EXPECT_EQ(WaitForRows(expected), expected);
  EXPECT_EQ(window->ItemList().WholeFills(), fills);
}

TEST_F(MainItemListTest, AmountsSortByValueAndCodesAsText) {
  (void)AddItem(
      {{"Name", "w10"}, {"Price", "100000"}, {"ValueDigits", "2"}, {"LocationsAndQuantities", "\"1/1/0/0\","}});
  (void)AddItem({{"Name", "W2"}, {"Price", "5"}, {"ValueDigits", "2"}, {"LocationsAndQuantities", "\"1/1/0/0\","}});
  OpenWindow();
  Settle();
  Choose(kLocationFilterId, "Main Warehouse");
  // The item without stock rows shows whatever the location filter.
  const Texts byCode = {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "w10@Main Warehouse=1",
                        "W2@Main Warehouse=1"};
  ASSERT_EQ(WaitForRows(byCode), byCode);
  window->ItemList().Sorter()->SortByColumnAscending(kItemColumnPrice, true);
  // 0, 0.05, 9.50, 10.00, 1,000.00: by value, not as text.
  EXPECT_EQ(Rows(), (Texts{"BARE@=0!", "W2@Main Warehouse=1", "HAMMER@Main Warehouse=5", "DRILL@Main Warehouse=0",
                           "w10@Main Warehouse=1"}));
}

TEST_F(MainItemListTest, AnEmptyListShowsItsBackgroundPicture) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  window->SetItemText(kSearchBoxId, "nothing like it");
  window->SendCommand(kCmdLevelFilterChanged);
  ASSERT_EQ(WaitForRows({}), Texts{});
  Settle();
  EXPECT_TRUE(LWindowLists::GetListView(window.get(), kMainListId)->hasBackgroundImage());
  KWindowTest::SaveScreen(window->View(), "main-window-empty");
  window->SetItemText(kSearchBoxId, "");
  window->SendCommand(kCmdLevelFilterChanged);
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  EXPECT_FALSE(LWindowLists::GetListView(window.get(), kMainListId)->hasBackgroundImage());
}

// A shop's long codes, descriptions, location names and amounts in the
// window's first size: the amounts show whole, measured in the font the
// cells are drawn in; the descriptions and location names give way first.
TEST_F(MainItemListTest, AmountsAndCodesShowWholeWithTheLongTextsOfARealShop) {
  const std::string annex = AddLocation("Main Warehouse Annex for Bergstr\xC3\xB6m Gro\xC3\x9Fhandel GmbH & Co. KG");
  (void)AddItem({{"Name", "COFFEE-BEANS-ARABICA-250G"},
                 {"Description", "Arabica coffee beans, whole, roasted in small batches, 250 g bag"},
                 {"Category", tools.c_str()},
                 {"Value", "81250"},
                 {"Price", "124900"},
                 {"ValueDigits", "2"},
                 {"LocationsAndQuantities", ("\"" + annex + "/1249.00/2.00/9.00\",").c_str()}});
  (void)AddItem({{"Name", "GREENLEAF-TEA-ASSAM-500G"},
                 {"Description", "Assam black tea, loose leaf, from Greenleaf Wholesale Ltd, 500 g tin"},
                 {"Category", tools.c_str()},
                 {"Value", "18950"},
                 {"Price", "27900"},
                 {"ValueDigits", "2"},
                 {"LocationsAndQuantities", ("\"" + annex + "/7.00/2.00/9.00\",").c_str()}});
  OpenWindow();
  EXPECT_TRUE(KWindowTest::WaitFor([&] { return Rows().size() == kAllRows.size() + 2; }));
  Settle();
  std::vector<std::string> cut;
  for (const std::string& found : KListTest::CutListTexts(window.get(), kMainListId)) {
    if (found.rfind("cell \"$", 0) == 0 || found.rfind("title", 0) == 0) cut.push_back(found);
  }
  KWindowTest::SaveScreen(window->View(), "main-window-long-texts");
  EXPECT_THAT(cut, ::testing::IsEmpty());
}

}  // namespace

namespace {

// A shop's long codes, category name and amounts in a main window brought
// from a wider screen's size to a 1366 x 768 screen's: the list has no room
// for the long description whole, and it gives way; the codes (in the
// column that takes the window's free width), the category, places and
// amounts show whole, measured in the cells' font.
TEST_F(MainItemListTest, LongCodesAndNamesShowWholeWhereTheWindowHasRoom) {
  const std::string groceries = AddCategory("Beverages and Groceries", "");
  (void)AddItem({{"Name", "COFFEE-BEANS-DARK-ROAST-250G"},
                 {"Description", "Dark roast coffee beans, whole, roasted in small batches, 250 g bag"},
                 {"Category", groceries.c_str()},
                 {"Value", "124900"},
                 {"Price", "156000"},
                 {"ValueDigits", "2"},
                 {"LocationsAndQuantities", "\"1/1249.00/2.00/9.00\","}});
  (void)AddItem({{"Name", "GREENFIELD-OAT-MILK-1L-CARTON"},
                 {"Description", "Oat milk, barista edition"},
                 {"Category", groceries.c_str()},
                 {"Value", "34850"},
                 {"Price", "48900"},
                 {"ValueDigits", "2"},
                 {"LocationsAndQuantities", "\"1/37.00/2.00/9.00\","}});
  OpenWindow();
  EXPECT_TRUE(KWindowTest::WaitFor([&] { return Rows().size() == kAllRows.size() + 2; }));
  Settle();
  LCocoaListViewImpl* view = LWindowLists::GetListView(window.get(), kMainListId);
  for (const int width : {1440, 1366}) {
    if (window->View()->window()->width() == width) continue;
    const int before = view->viewport()->width();
    window->View()->window()->resize(width, 700);
    EXPECT_TRUE(KWindowTest::WaitFor([&] { return view->viewport()->width() != before; })) << width;
    QCoreApplication::processEvents();
  }
  KWindowTest::SaveScreen(window->View(), "main-window-long-codes-1366");
  EXPECT_THAT(KListTest::TextsNotWhole(window.get(), kMainListId,
                                       {"COFFEE-BEANS-DARK-ROAST-250G", "GREENFIELD-OAT-MILK-1L-CARTON",
                                        "Oat milk, barista edition", "Beverages and Groceries", "$1,249.00",
                                        "$1,560.00", "$348.50", "$489.00", "Main Warehouse", "1,249", "37"}),
              ::testing::IsEmpty());
  EXPECT_THAT(KListTest::CutTextsThatShouldShow(window.get(), kMainListId), ::testing::IsEmpty());
}

}  // namespace

namespace {

// Categories and places of 30 characters in the main window at its
// first-start size (133 average characters wide: 931 pixels at 96 dots per
// inch, 1397 at 144; the test program runs so on the offscreen platform and
// on X displays framed by openbox): the filter bar's pull-downs give way so
// that the search box (at least ten characters) and Show All stand whole
// inside the window; no label or button is cut and no control lies on
// another.
TEST_F(MainItemListTest, AtTheFirstStartWidthLongNamesLeaveTheSearchBoxAndShowAllWhole) {
  for (const char* key : {"Maximized", "X", "Y", "Width", "Height"})
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "MainWindow", key);
  (void)AddCategory("Garden Machinery and Equipment", "Petrol Lawn Mowers and Trimmers");  // 30 and 31
  (void)AddLocation("Main Warehouse Hamburg-Altona");                                      // 29 characters
  (void)AddLocation("Riverside Garden Centre Bay 14");                                     // 30 characters
  OpenWindow();
  Choose(kCategoryFilterId, "Garden Machinery and Equipment");
  Settle();
  QWidget* view = window->View();
  const QWidget* search = LWindowPlatform::FindControlById(view, kSearchBoxId);
  const QWidget* showAll = LWindowPlatform::FindControlById(view, kShowAllButtonId);
  ASSERT_NE(search, nullptr);
  ASSERT_NE(showAll, nullptr);
  const double scale = window->GetScale();
  EXPECT_EQ(int(std::lround(window->PlatformWindow()->width() * scale)), int(std::lround(133 * window->CharWidth())));
  KWindowTest::SaveScreen(
      view, scale > 1 ? "main-window-first-start-long-names-scaled" : "main-window-first-start-long-names");
  const int right = view->width();
  EXPECT_LE(search->mapTo(view, QPoint(search->width(), 0)).x(), right) << "the search box runs past the window";
  EXPECT_LE(showAll->mapTo(view, QPoint(showAll->width(), 0)).x(), right) << "Show All runs past the window";
  EXPECT_GE(search->width() * scale, 10 * window->CharWidth() - 1);
  EXPECT_THAT(KWindowTest::CutControlTexts(view), ::testing::IsEmpty());
  EXPECT_THAT(KWindowTest::OverlappingControls(view), ::testing::IsEmpty());
}

}  // namespace

namespace {

// A garden shop's long codes, descriptions and names in the main window on
// a 1366 x 768 screen, the list once with room for every text and once
// without: where it has room, the descriptions show whole; where it has
// not, the descriptions give way, and no column (the measure, an amount,
// the codes) keeps room its title and texts do not need beside them.
TEST_F(MainItemListTest, DescriptionsGiveWayOnlyToWhatTheTextsBesideThemNeed) {
  struct Shop {
    const char* code;
    bool bRoomForAll;
  };
  const Shop shops[] = {{"HOSE-REINFORCED-25M-GREEN-PVC-HD", true},
                        {"HOSE-REINFORCED-25M-GREEN-PVC-HEAVY-DUTY", false}};
  const std::string garden = AddCategory("Garden Machinery and Equipment", "");
  const std::string yard = AddLocation("Main Warehouse Hamburg-Altona");
  (void)AddItem({{"Name", "MOWER-46"},
                 {"Description", "Petrol lawn mower 46 cm"},
                 {"Category", tools.c_str()},
                 {"Measure", "each"},
                 {"Price", "89900"},
                 {"ValueDigits", "2"},
                 {"LocationsAndQuantities", "\"1/3.00/2.00/9.00\","}});
  std::string hose;
  for (const Shop& shop : shops) {
    SCOPED_TRACE(shop.code);
    if (!hose.empty()) {
      ASSERT_TRUE(LRecordTable::Delete(profile->TablePath(kTableItems), hose.c_str()));
    }
    hose = AddItem({{"Name", shop.code},
                    {"Description", "Garden hose, reinforced, per metre"},
                    {"Category", garden.c_str()},
                    {"Measure", "metre"},
                    {"Price", "495"},
                    {"ValueDigits", "2"},
                    {"LocationsAndQuantities", ("\"" + yard + "/120.00/2.00/9.00\",").c_str()}});
    OpenWindow();
    EXPECT_TRUE(KWindowTest::WaitFor([&] { return Rows().size() == kAllRows.size() + 2; }));
    Settle();
    LCocoaListViewImpl* view = LWindowLists::GetListView(window.get(), kMainListId);
    if (window->View()->window()->width() != 1366) {
      const int before = view->viewport()->width();
      window->View()->window()->resize(1366, 700);
      EXPECT_TRUE(KWindowTest::WaitFor([&] { return view->viewport()->width() != before; }));
      QCoreApplication::processEvents();
    }
    KWindowTest::SaveScreen(window->View(), shop.bRoomForAll ? "main-window-descriptions-1366-room"
                                                             : "main-window-descriptions-1366-no-room");
    if (shop.bRoomForAll) {
      EXPECT_THAT(KListTest::TextsNotWhole(window.get(), kMainListId,
                                           {"Garden hose, reinforced, per metre", "Petrol lawn mower 46 cm", "metre",
                                            "each", "$4.95", "$899.00", shop.code}),
                  ::testing::IsEmpty());
    } else {
      EXPECT_THAT(KListTest::TextsNotWhole(window.get(), kMainListId, {"Garden hose, reinforced, per metre"}),
                  ::testing::SizeIs(1));
    }
    EXPECT_THAT(KListTest::CutTextsThatShouldShow(window.get(), kMainListId), ::testing::IsEmpty());
    EXPECT_THAT(KListTest::RoomBesideCutTexts(window.get(), kMainListId), ::testing::IsEmpty());
    CloseWindow();
  }
}

}  // namespace
