// The main window class: its menu bar (application menu, the application's
// menus, Window and Help last), every item and toolbar button reaching its
// command, the standard commands, the title and the pages it opens.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LCocoaToolbarImpl.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"
#include "gui/frame/LMainWindowStartup.h"
#include "gui/tests/ControlTestSupport.h"
#include "gui/tests/FakeOpener.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

// Command ids shared by the menu table, the key map and the toolbar below. New Item and Sell stand
// in both the menus and the toolbar, so one id can reach the window by two routes; Import and
// Receive have a menu item only.
constexpr i32 kCmdNewItem = 2301;
constexpr i32 kCmdImport = 2302;
constexpr i32 kCmdSell = 2303;
constexpr i32 kCmdReceive = 2304;

// A row with command -1 and a title opens a menu, and a row with -1 and a null title ends it. The
// eight rows therefore give two menus, File and Stock, with two items each. A menu without its
// ending row would run into the next one.
const LMenuTableRow kAppMenus[] = {
    {-1, "File", 0},  {kCmdNewItem, "New Item", 0}, {kCmdImport, "Import Items...", 0}, {-1, nullptr, 0},
    {-1, "Stock", 0}, {kCmdSell, "Sell...", 0},     {kCmdReceive, "Receive...", 0},     {-1, nullptr, 0},
};
const LKeyToCommandMap kKeys[] = {{{kLKeyCommand | 'N'}, u32(kCmdNewItem)}};
const LToolBar::ToolBarItem kToolbar[] = {
    {kLToolBarButton, kCmdNewItem, 341, "New", "New Item", "Add a new item"},
    {kLToolBarButton, kCmdSell, 342, "Sell", "Sell", "Sell items"},
};

// Walks the menus depth first and appends each item that can be triggered, in menu order. The list
// is not cleared first, which is what lets the recursion add to the caller's list.
void AllItems(QWidget* menu, std::vector<QAction*>* items) {
  for (QAction* action : menu->actions()) {
    // An action that carries a submenu is only that menu's title. It is descended into and left
    // out of the list, since it has no command of its own to check.
    if (action->menu()) {
      AllItems(action->menu(), items);
      continue;
    }
    if (!action->isSeparator()) items->push_back(action);
  }
}

// Keeps the bar's own order and any repeats, so one comparison of the result covers order, missing
// menus and duplicates together.
std::vector<std::string> TopTitles(QWidget* bar) {
  std::vector<std::string> titles;
  for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
  return titles;
}

// The search goes down into submenus, so callers may pass the whole bar or a single menu. A
// missing command gives "(none)", which makes a failed comparison readable.
std::string ItemTitle(QWidget* menu, u32 command) {
  char title[kLTextSize];
  return LCocoaMenuImpl::getItemTitle(menu, i32(command), title) ? std::string(title) : std::string("(none)");
}

// The constructor only sets the name and the creation callback; the menus and toolbar come into
// being when OpenedMainWindow creates the window. The toolbar's state is stored under the window's
// name, so each test passes a name of its own.
struct AppWindow {
  TestMainWindow window;
  explicit AppWindow(const char* toolbarName) {
    window.SetName(toolbarName);
    window.fnOnCreate = [](TestMainWindow* w) {
      w->CreateMainMenu(kAppMenus, i32(std::size(kAppMenus)), kKeys, std::size(kKeys));
      w->CreateToolBar(kToolbar, std::size(kToolbar), kKeys, std::size(kKeys));
    };
  }
  // Usable only after the window has been created, because the main menu is made in the creation
  // callback.
  QWidget* Bar() { return window.MainMenu()->Menu(); }
};

}  // namespace

// Builds the menu bar three times over, once at creation and twice by hand, and expects the same
// five titles after that.
TEST_F(WindowTest, MenuBarHasTheApplicationMenuFirstAndWindowAndHelpLastOnce) {
  AppWindow w("MenuOrder");
  OpenedMainWindow opened(&w.window);
  EXPECT_EQ(TopTitles(w.Bar()), (std::vector<std::string>{"Kestrova", "File", "Stock", "Window", "Help"}));
  // Built again (another business opened): still one Window and one Help.
  w.window.CreateMainMenu(kAppMenus, i32(std::size(kAppMenus)), kKeys, std::size(kKeys));
  // A null table keeps the application's menus from the earlier call: File and Stock are still
  // expected below.
  w.window.CreateMainMenu(nullptr, 0, nullptr, 0);
  EXPECT_EQ(TopTitles(w.Bar()), (std::vector<std::string>{"Kestrova", "File", "Stock", "Window", "Help"}));
  // The File menu ends with Close Window, once.
  QMenu* file = LCocoaMenuImpl::getSubmenuByTitle(w.Bar(), "File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ItemTitle(file, kLCmdCloseWindow), "Close Window");
  std::vector<QAction*> closes;
  // A title lookup yields one item and cannot show a repeat. Collecting all matches does, in case
  // a rebuild added Close Window to File a second time.
  LCocoaMenuImpl::findItems(file, i32(kLCmdCloseWindow), &closes);
  EXPECT_EQ(closes.size(), 1u);
  // The manual has its key; the application's items show theirs.
  QMenu* help = LCocoaMenuImpl::getSubmenuByTitle(w.Bar(), "Help");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(LCocoaMenuImpl::getItemCount(help), 14u);  // with its four separators
  EXPECT_EQ(ItemTitle(help, kLCmdManual), "Kestrova Stock Manager Help");
  EXPECT_EQ(ItemTitle(w.Bar(), kLCmdQuit), "Quit Kestrova");
  EXPECT_EQ(ItemTitle(w.Bar(), kLCmdToggleToolbar), "Hide Toolbar");
  SaveScreen(w.window.PlatformWindow(), "main_window_menus");
}

TEST_F(WindowTest, EveryMenuItemAndToolbarButtonReachesItsCommand) {
  AppWindow w("EveryCommand");
  OpenedMainWindow opened(&w.window);
  std::vector<QAction*> items;
  AllItems(w.Bar(), &items);
  // The application menu 6, File 3, Stock 2, Window 7, Help 9.
  ASSERT_EQ(items.size(), 27u);
  std::set<u32> all;
  for (QAction* item : items) all.insert(u32(LCocoaMenuImpl::itemCommand(item)));
  // Every command stops at the recording window: nothing quits or opens.
  w.window.swallowed = all;
  // The record is emptied before each trigger and compared as a whole, so an item that sends
  // nothing, sends twice or sends another command fails.
  for (QAction* item : items) {
    const u32 command = u32(LCocoaMenuImpl::itemCommand(item));
    w.window.commands.clear();
    item->trigger();
    EXPECT_EQ(w.window.commands, std::vector<u32>{command}) << item->text().toStdString();
  }
  for (LCocoaToolbarItemImpl* item : w.window.Impl()->currentItems()) {
    const u32 command = u32(item->clickCommand());
    // Toolbar commands join the swallowed set here because the set was filled from the menus
    // alone. Inserting one that is already there, such as New Item, changes nothing.
    w.window.swallowed.insert(command);
    w.window.commands.clear();
    QTest::mouseClick(item->button(), Qt::LeftButton);
    EXPECT_EQ(w.window.commands, std::vector<u32>{command}) << item->item()->label;
  }
}

// The steps build on each other: each hide starts from the visible window that the step before it
// left, so their order matters.
TEST_F(WindowTest, MainWindowCommandsHideToggleAndShowTheAboutBox) {
  AppWindow w("StandardCommands");
  OpenedMainWindow opened(&w.window);
  // Closing the window only hides it: the program goes on.
  w.window.SendCommand(kLCmdCancel);
  EXPECT_FALSE(w.window.IsVisible());
  // A view that still exists tells a hidden window from a destroyed one, which IsVisible alone
  // could not.
  EXPECT_NE(w.window.View(), nullptr);
  EXPECT_FALSE(w.window.IsClosing());
  w.window.SendCommand(kLCmdShowAll);
  EXPECT_TRUE(WaitFor([&] { return w.window.IsVisible(); }));
  w.window.SendCommand(kLCmdCloseWindow);
  EXPECT_FALSE(w.window.IsVisible());
  w.window.SendCommand(kLCmdMaximize);
  EXPECT_TRUE(WaitFor([&] { return w.window.IsVisible(); }));
  // The toolbar item of the Window menu.
  w.window.SendCommand(kLCmdToggleToolbar);
  EXPECT_FALSE(w.window.IsShown());
  EXPECT_EQ(ItemTitle(w.Bar(), kLCmdToggleToolbar), "Show Toolbar");
  w.window.SendCommand(kLCmdToggleToolbar);
  EXPECT_TRUE(w.window.IsShown());
  EXPECT_EQ(ItemTitle(w.Bar(), kLCmdToggleToolbar), "Hide Toolbar");
  // Preferences reach the application's slot.
  w.window.commands.clear();
  w.window.SendCommand(kLCmdPreferences);
  // The id is looked for with its top bit set, which is how the recording window notes a command
  // that reached the slot. The plain command in the record would not satisfy this.
  EXPECT_TRUE(w.window.Saw(kLCmdPreferences | 0x80000000u));
  // The About box comes up once, however often it is asked for.
  w.window.SendCommand(kLCmdAbout);
  w.window.SendCommand(kLCmdAbout);
  // Counts only visible top-level windows of the toolkit's own class; other Qt top-level widgets
  // fail the cast. The main window and one About box make 2, and a second box would make 3.
  auto shownWindows = [] {
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (dynamic_cast<LCocoaWindowImpl*>(top) && top->isVisible()) ++count;
    }
    return count;
  };
  EXPECT_TRUE(WaitFor([&] { return shownWindows() == 2; }));
  SaveScreen(w.window.PlatformWindow(), "main_window_with_about_box");
}

TEST_F(WindowTest, MainWindowTitleNamesTheDocumentsLastComponent) {
  AppWindow w("Title");
  OpenedMainWindow opened(&w.window);
  struct Case {
    const char* path;
    const char* title;
    const char* represented;
  };
  // Both kinds of slash separate components, so the last row yields North.dat. A bare name such as
  // Backup.zip appears in the title but gives no represented file, and an empty path leaves the
  // title without a dash.
  const Case cases[] = {
      {"", "Kestrova by Orrindale Software", ""},
      {"/home/ann/Kestrova/Corner Shop", "Kestrova by Orrindale Software - Corner Shop",
       "/home/ann/Kestrova/Corner Shop"},
      {"Backup.zip", "Kestrova by Orrindale Software - Backup.zip", ""},
      {"C:\\Shops\\North.dat", "Kestrova by Orrindale Software - North.dat", "C:\\Shops\\North.dat"},
  };
  // All rows use the same window, so each call has to replace the title and the file path left by
  // the row before.
  for (const Case& c : cases) {
    w.window.SetDocumentTitle(c.path);
    EXPECT_EQ(w.window.PlatformWindow()->windowTitle().toStdString(), c.title) << c.path;
    EXPECT_EQ(w.window.PlatformWindow()->windowFilePath().toStdString(), c.represented) << c.path;
  }
}

TEST_F(WindowTest, HelpMenuCommandsOpenTheMakersPages) {
  FakeOpener opener("main-window-pages");
  AppWindow w("Pages");
  OpenedMainWindow opened(&w.window);
  struct Case {
    u32 command;
    const char* start;
  };
  const Case cases[] = {
      {kLCmdHomePageMain, "https://www.orrindalesoftware.net/inventory/index.html"},
      {kLCmdMakerHomePage, "https://www.orrindalesoftware.net/index.html"},
      {kLCmdSupportPageMain, "https://www.orrindalesoftware.net/inventory/support.html"},
      {kLCmdSuggestionMain,
       "https://www.orrindalesoftware.com/suggestions/index.html?software=Kestrova&version=8.04MAC"},
      {kLCmdBugReport, "https://www.orrindalesoftware.com/software/bug.html?software=Kestrova&version=8.04MAC&iid="},
      {kLCmdNewsletter,
       "https://www.orrindalesoftware.com/software/newsletter.html?software=Kestrova&appname=Kestrova&version=8.04MAC"},
      {kLCmdForum, "https://www.orrindalesoftware.com/index.php?/forum/43-kestrova/"},
  };
  for (const Case& c : cases) {
    w.window.SendCommand(c.command);
    // This string hides the outer variable of the same name only inside the loop; the window stays
    // open until the test ends. The short wait lets events run while the opener is asked for its
    // result.
    const std::string opened = opener.Opened([] { QTest::qWait(10); });
    // Only the beginning is compared, because an address may go on with a part that varies, as
    // after "iid=" in the bug report.
    EXPECT_EQ(opened.substr(0, std::strlen(c.start)), c.start) << c.command;
  }
  char encoded[kLTextSize];
  LPercentEncode(encoded, "Stock & orders: 100% ~ok");
  // Spaces, the ampersand, the colon and the percent sign are encoded, while letters, digits and
  // the tilde stay. Encoding the percent sign itself as %25 keeps the result unambiguous to
  // decode.
  EXPECT_STREQ(encoded, "Stock%20%26%20orders%3A%20100%25%20~ok");
}

// Asks to quit twice, first with the application refusing and then agreeing, and reads back what
// the closing window stored in the preferences.
TEST_F(WindowTest, QuitAsksTheApplicationAndClosesTheWindowInOrder) {
  struct RefusingWindow : TestMainWindow {
    bool bRefuse = true;
    // Returning false is the refusal, and RequestQuit then returns false as well.
    bool OnCancel() override { return !bRefuse; }
  } window;
  window.SetName("QuitOrder");
  // The window needs a toolbar here, since the toolbar's saved state is checked at the end; it
  // gets no keys and no menus.
  window.fnOnCreate = [](TestMainWindow* w) { w->CreateToolBar(kToolbar, std::size(kToolbar), nullptr, 0); };
  OpenedMainWindow opened(&window);
  // The application may refuse: nothing changes.
  EXPECT_FALSE(RequestQuit(&window));
  EXPECT_NE(window.View(), nullptr);
  window.bRefuse = false;
  EXPECT_TRUE(RequestQuit(&window));
  EXPECT_EQ(window.View(), nullptr);
  char state[kLTextSize];
  // The fallbacks, an empty string here and 0 for the width, both fail their checks, so a missing
  // value is noticed.
  LPreferencesStore::ReadUserString("ToolBarState", "QuitOrder", "", state);
  EXPECT_STREQ(state, "1");
  EXPECT_GT(LPreferencesStore::ReadUserInt("MainWindow", "Width", 0), 0);
}

// RunModal blocks, so the quit and the close are tried from a callback inside the modal loop. The
// dialog is cancelled first, RunModal returns, and only then does the main window's repeated close
// go through.
TEST_F(WindowTest, ClosingWhileAnotherWindowRunsModallyCancelsItFirst) {
  TestMainWindow window;
  window.SetName("ModalClose");
  OpenedMainWindow opened(&window);
  ControlDialog sheet;
  sheet.fnBuild = [](ControlDialog* d) { d->AddStaticText(1, "Sell items", nullptr, 10, 10, 200, 20); };
  sheet.Create(300, 120, kLStyleDialog, /*bPanel=*/false, nullptr);
  // Both flags start as false, the failing value, so the test also fails if the callback never
  // runs.
  bool bMainWindowStayed = false;
  bool bQuitRefused = false;
  sheet.fnOnReady = [&] {
    // The zero delay moves the work out of the ready callback and into the running modal loop.
    KWindowTest::After(0, [&] {
      // A quit is refused while the other window runs modally.
      bQuitRefused = !RequestQuit(&window);
      window.Close();
      // Nothing is destroyed yet: the other window hears 'not!' first.
      bMainWindowStayed = window.View() != nullptr;
    });
  };
  EXPECT_FALSE(sheet.RunModal(&window, kLPlaceOnOwner));
  EXPECT_TRUE(bQuitRefused);
  EXPECT_TRUE(bMainWindowStayed);
  EXPECT_EQ(sheet.commands, std::vector<u32>{kLCmdCancel});
  // Then the retried close ends the main window.
  ASSERT_TRUE(WaitFor([&] { return window.View() == nullptr; }));
  // The second attempt arrives as a command of its own, which shows that the first Close was put
  // off and not lost.
  EXPECT_TRUE(window.Saw(kLCmdCloseAgain));
}
