/*
 * Builds a small business on disk for each main window test and drives a MainDialog over it. SetUp
 * fills a fresh folder through the Add helpers and records it as the working folder before
 * OpenWindow creates the window. Tests then set filters with Choose and read the list back as
 * strings through Rows or WaitForRows, while Settle runs the event loop until the list's timer and
 * slices are done.
 */
#include "windows/main/tests/MainWindowTestSupport.h"

#include <QCoreApplication>

#include <cstdlib>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "gui/frame/LMainWindowStartup.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"
#include "resources/desktop/LResourceIcons.h"
#include "testsupport/TestEnvironment.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LWindowLists.h"

namespace KMainTest {

void MainWindowTest::SetUp() {
  // The windows the main window opens come up at their own size on a screen
  // of a desktop's size: the offscreen platform's own screen (800 x 600) is
  // narrower than several of them, which would squeeze them.
  KWindowTest::UseOffscreenScreens(KESTROVA_DESKTOP_TEST_SCREEN);
  WindowTest::SetUp();
  // The pictures of the program's resources, as the desktop start-up finds them.
  LInstallDesktopResources(nullptr);
  // Codes cached from another test's business, or a filter saved by an earlier window, would
  // change the rows this test sees.
  ClearItemCodeCache();
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, kFiltersSettingsPath);
  folder = KTest::MakeTempDir("business");
  profile = std::make_unique<LProfile>(folder.c_str());
  // The main window opens the quick start wizard over a business without a name, so the fixture
  // sets one; MainWindowLifeTest clears it again.
  LRecord company;
  OpenMiscRecord(profile.get(), kMiscCompany, &company);
  company.SetString("Name", "Fixture Hardware");
  ASSERT_TRUE(company.Save());
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "MultipleBusiness", "WorkingFolder", folder.c_str()));
  // Locations and categories come before the items, which store the keys returned here.
  van = AddLocation("Van");
  tools = AddCategory("Tools", "Hand,Power");
  paint = AddCategory("Paint", "");
  // Each quoted group ending in a comma is one stock row: a location key, then the quantity there.
  // The hammer has 5.00 at location 1 and 1.00 in the van.
  hammer = AddItem({{"Name", "HAMMER"},
                    {"Description", "Claw hammer"},
                    {"Category", tools.c_str()},
                    {"SubCategory", "Hand"},
                    {"Price", "950"},
                    {"ValueDigits", "2"},
                    {"LocationsAndQuantities", ("\"1/5.00/2.00/9.00\",\"" + van + "/1.00/3.00/4.00\",").c_str()}});
  drill = AddItem({{"Name", "DRILL"},
                   {"Description", "Cordless drill"},
                   {"Category", tools.c_str()},
                   {"SubCategory", "Power"},
                   {"Price", "1000"},
                   {"ValueDigits", "2"},
                   {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  primer = AddItem({{"Name", "PRIMER"},
                    {"Description", "Wall primer"},
                    {"Category", paint.c_str()},
                    {"LocationsAndQuantities", ("\"" + van + "/2.50/1.00/0.00\",").c_str()}});
  bare = AddItem({{"Name", "BARE"}, {"Description", "no stock rows yet"}});
}

void MainWindowTest::TearDown() {
  CloseWindow();
  profile.reset();
  ClearItemCodeCache();
  WindowTest::TearDown();
}

// The values are bare pointers, so they must live until the call returns; a temporary's c_str() in
// the argument list does. A failed save fails the test but still returns a key.
std::string MainWindowTest::AddItem(std::initializer_list<std::pair<const char*, const char*>> fields) {
  LRecord item;
  item.BindNew(profile->TablePath(kTableItems));
  for (const auto& [name, value] : fields) item.SetString(name, value);
  EXPECT_TRUE(item.Save());
  return item.Key();
}

std::string MainWindowTest::AddCategory(const char* name, const char* subcategories) {
  LRecord category;
  category.BindNew(profile->TablePath(kTableCategories));
  category.SetString("Name", name);
  category.SetString("Subcategory", subcategories);
  EXPECT_TRUE(category.Save());
  return category.Key();
}

std::string MainWindowTest::AddLocation(const char* name) {
  LRecord location;
  location.BindNew(profile->TablePath(kTableLocations));
  location.SetString("Name", name);
  EXPECT_TRUE(location.Save());
  return location.Key();
}

// Call CloseWindow before opening a second time: the assignment would destroy the earlier window
// without ShutdownMainWindow.
void MainWindowTest::OpenWindow() {
  window = std::make_unique<MainDialog>();
  // As the desktop start-up builds it.
  CreateMainWindow(window.get());
  window->Show(true);
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return window->IsVisible(); }));
  Settle();
}

void MainWindowTest::CloseWindow() {
  if (!window) return;
  // A window that a test closed itself has no view left, so only the object is released.
  if (window->View()) ShutdownMainWindow(window.get());
  window.reset();
  QCoreApplication::processEvents();
}

std::vector<std::string> MainWindowTest::Rows() {
  std::vector<std::string> rows;
  LCocoaListViewManager* manager = LWindowLists::GetListManager(window.get(), kMainListId);
  const i32 count = LWindowLists::GetListRowCount(window.get(), kMainListId);
  char code[kLTextSize], location[kLTextSize], quantity[kLTextSize];
  for (i32 row = 0; row < count; row++) {
    LWindowLists::GetListItemText(window.get(), kMainListId, row, kItemColumnCode, code);
    LWindowLists::GetListItemText(window.get(), kMainListId, row, kItemColumnLocation, location);
    LWindowLists::GetListItemText(window.get(), kMainListId, row, kItemColumnQuantity, quantity);
    std::string text = std::string(code) + "@" + location + "=" + quantity;
    if (manager && manager->isTextColorSet(row)) text += "!";
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> MainWindowTest::WaitForRows(const std::vector<std::string>& expected, int ms) {
  (void)KWindowTest::WaitFor([&] { return Rows() == expected; }, ms);
  // Read again after the wait, so that on a timeout the caller's comparison prints the rows really
  // shown.
  return Rows();
}

// Before the timer fires nothing is filling yet, so the wait also asks for one finished whole
// fill. A timeout here does not fail the test.
void MainWindowTest::Settle() {
  // The first fill waits for its 100 ms timer; a whole fill reads in slices.
  (void)KWindowTest::WaitFor([&] { return window->ItemList().WholeFills() > 0 && !window->ItemList().IsFilling(); });
  // A refresh may still follow the fill. Each round handles events for up to 10 ms and then waits
  // 20 ms, so 30 rounds give up after roughly 900 ms.
  for (int i = 0; i < 30; i++) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window->ItemList().IsFilling() && !window->ItemList().IsRefreshPending()) break;
    KWindowTest::WaitFor([] { return false; }, 20);
  }
}

void MainWindowTest::Choose(i32 id, const char* text) {
  const i32 index = window->FindPullDownListItem(id, text);
  ASSERT_GE(index, 0) << text;
  window->SetPullDownListSelection(id, index);
  // Any id other than the category, subcategory and location filters sends the level filter's
  // command.
  window->SendCommand(u32(id == kCategoryFilterId      ? kCmdCategoryFilterChanged
                          : id == kSubcategoryFilterId ? kCmdSubcategoryFilterChanged
                          : id == kLocationFilterId    ? kCmdLocationFilterChanged
                                                       : kCmdLevelFilterChanged));
}

std::vector<std::string> MainWindowTest::PullDownTexts(i32 id) {
  std::vector<std::string> texts;
  char text[kLTextSize];
  for (i32 i = 0; i < window->GetPullDownListCount(id); i++) {
    window->GetPullDownListItemText(id, i, text);
    texts.push_back(text);
  }
  return texts;
}

}  // namespace KMainTest
