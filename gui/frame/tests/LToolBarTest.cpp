// The toolbar of the main window: items from a table with the standard tail,
// the remembered item set and visibility, clicks reaching their commands,
// drop-down items, hiding, showing and enabling items, and the window
// letting go of its toolbar at shut-down.
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LCocoaToolbarImpl.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kCmdItem = 2001;
constexpr i32 kCmdReports = 2002;
constexpr i32 kCmdView = 2003;
constexpr i32 kCmdOrders = 2004;

const LToolBar::ToolBarItem kTable[] = {
    {kLToolBarButton, kCmdItem, 341, "Item", "Item", "Add a new item"},
    {kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kLToolBarButton, kCmdReports, 342, "Reports", "Reports", "Show the reports"},
    {kLToolBarButton, kCmdView, 343, "View", "View", ""},
    {kLToolBarButton, kCmdOrders, 344, "Orders", "Purchase Orders Overview", "Show the orders"},
};

const LKeyToCommandMap kKeys[] = {{{kLKeyCommand | 'N'}, u32(kCmdItem)}, {{kLKeyCommand | 'V'}, u32(kCmdView)}};

std::string Stored(const char* section, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(section, name, "(none)", value);
  return value;
}

// A main window whose toolbar has its own name, so each test starts from
// its own remembered state.
struct ToolbarWindow {
  TestMainWindow window;
  ToolbarWindow(const char* name, u64 count = std::size(kTable)) {
    window.SetName(name);
    window.fnOnCreate = [count](TestMainWindow* w) {
      w->CreateMainMenu(nullptr, 0, nullptr, 0);
      w->CreateToolBar(kTable, count, kKeys, std::size(kKeys));
    };
    window.swallowed = {u32(kCmdItem), u32(kCmdReports),   u32(kCmdView), u32(kCmdOrders),
                        kLCmdHelp,     kLCmdShareDropDown, kLCmdSuite};
  }
  LCocoaToolbarImpl* Impl() { return window.Impl(); }
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (LCocoaToolbarItemImpl* item : Impl()->currentItems()) labels.push_back(item->item()->label);
    return labels;
  }
  void Click(i32 command) {
    LCocoaToolbarItemImpl* item = Impl()->findItem(command);
    ASSERT_NE(item, nullptr) << command;
    QTest::mouseClick(item->button(), Qt::LeftButton, Qt::NoModifier, item->button()->rect().center());
  }
};

}  // namespace

TEST_F(WindowTest, ToolbarShowsTheTableThenTheMainTailAndRemembersTheItemSet) {
  const std::string name = "SetTest";
  (void)LSetPreferenceString("ToolBar", name.c_str(), "Item Reports");  // an older program's set
  ToolbarWindow w(name.c_str());
  OpenedMainWindow opened(&w.window);
  // The separator takes no place; the tail follows the flexible space.
  EXPECT_EQ(w.Labels(), (std::vector<std::string>{"Item", "Reports", "View", "Purchase Orders Overview", "Share",
                                                  "Orrindale Suite", "Help"}));
  EXPECT_EQ(w.window.Signature(), "Item Reports View Orders Share Orrindale Suite Help");
  EXPECT_EQ(Stored("ToolBar", name.c_str()), "Item Reports View Orders Share Orrindale Suite Help");
  // The band above the content view holds the toolbar.
  ASSERT_NE(w.window.PlatformWindow(), nullptr);
  EXPECT_EQ(w.window.PlatformWindow()->toolbarView(), w.Impl()->toolbar());
  EXPECT_GT(LWindow::GetToolbarHeight(w.window.View()), 0);
  SaveScreen(w.window.PlatformWindow(), "main_toolbar");
}

TEST_F(WindowTest, ToolbarTooltipsNameTheShortcutAndLabelsSetTheItemWidth) {
  ToolbarWindow w("TipTest");
  OpenedMainWindow opened(&w.window);
  struct Case {
    i32 command;
    std::string tooltip;
    int minWidth;
    int maxWidth;
  };
  const Case cases[] = {
      {kCmdItem, "Add a new item (Ctrl+N)", 48, 48},        // short label: the base width
      {kCmdReports, "Show the reports", 48, 48},            // no key in the table
      {kCmdView, "", 48, 48},                               // an empty tooltip stays empty
      {kCmdOrders, "Show the orders", 49, 400},             // a long label widens the item
      {i32(kLCmdShareDropDown), "Share Kestrova", 58, 58},  // drop-down base width
      {i32(kLCmdHelp), "Display the manual (Ctrl+Shift+/)", 48, 48},
  };
  for (const Case& c : cases) {
    LCocoaToolbarItemImpl* item = w.Impl()->findItem(c.command);
    ASSERT_NE(item, nullptr) << c.command;
    EXPECT_EQ(item->toolTip().toStdString(), c.tooltip) << c.command;
    EXPECT_GE(item->width(), c.minWidth) << c.command;
    EXPECT_LE(item->width(), c.maxWidth) << c.command;
    EXPECT_EQ(item->button()->width(), item->width()) << c.command;
  }
}

// A screen reader names every button by its caption, with a tooltip or
// without one, plain buttons and drop-downs alike.
TEST_F(WindowTest, ToolbarButtonsCarryTheirCaptionsToAScreenReader) {
  ToolbarWindow w("AccessibleTest");
  OpenedMainWindow opened(&w.window);
  const std::vector<std::pair<i32, std::string>> cases = {
      {kCmdItem, "Item"},
      {kCmdView, "View"},
      {kCmdOrders, "Purchase Orders Overview"},
      {i32(kLCmdShareDropDown), "Share"},
      {i32(kLCmdHelp), "Help"},
  };
  for (const auto& [command, caption] : cases) {
    LCocoaToolbarItemImpl* item = w.Impl()->findItem(command);
    ASSERT_NE(item, nullptr) << command;
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(item->button());
    ASSERT_NE(button, nullptr) << caption;
    EXPECT_EQ(button->text(QAccessible::Name).toStdString(), caption);
  }
}

TEST_F(WindowTest, ToolbarClicksSendTheirCommandsAndTheShareItemItsDropDownCommand) {
  ToolbarWindow w("ClickTest");
  OpenedMainWindow opened(&w.window);
  for (i32 command : {kCmdItem, kCmdReports, kCmdView, kCmdOrders, i32(kLCmdSuite), i32(kLCmdHelp)}) {
    w.window.commands.clear();
    w.Click(command);
    EXPECT_EQ(w.window.commands, std::vector<u32>{u32(command)}) << command;
  }
  // The drop-down sends its drop-down command, never its own.
  w.window.SetDropDownCommand(i32(kLCmdShareDropDown), 9999);
  w.window.swallowed.insert(9999);
  w.window.commands.clear();
  w.Click(i32(kLCmdShareDropDown));
  EXPECT_EQ(w.window.commands, std::vector<u32>{9999});
  // A disabled item sends nothing; enabled again it does.
  w.window.EnableItem(kCmdReports, false);
  w.window.commands.clear();
  w.Click(kCmdReports);
  EXPECT_TRUE(w.window.commands.empty());
  w.window.EnableItem(kCmdReports, true);
  w.Click(kCmdReports);
  EXPECT_EQ(w.window.commands, std::vector<u32>{u32(kCmdReports)});
}

TEST_F(WindowTest, DropDownPressDraggedOutSendsNothingAndBackInSendsItsCommand) {
  ToolbarWindow w("DragTest");
  OpenedMainWindow opened(&w.window);
  LCocoaToolbarItemImpl* share = w.Impl()->findItem(i32(kLCmdShareDropDown));
  ASSERT_NE(share, nullptr);
  QAbstractButton* button = share->button();
  const QPoint inside = button->rect().center();
  const QPoint outside(button->width() + 40, button->height() + 40);
  w.window.commands.clear();
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_TRUE(button->isDown());
  QTest::mouseMove(button, outside);
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_TRUE(w.window.commands.empty());
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
  SaveScreen(w.window.PlatformWindow(), "main_toolbar_share_pressed");
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(w.window.commands, std::vector<u32>{kLCmdShareDropDown});
}

TEST_F(WindowTest, HiddenItemsComeBackAtTheirPlaceAndUnknownCommandsChangeNothing) {
  ToolbarWindow w("HideTest");
  OpenedMainWindow opened(&w.window);
  const std::vector<std::string> all = w.Labels();
  w.window.HideItem(kCmdReports, true);
  w.window.HideItem(kCmdReports, true);  // already hidden
  EXPECT_EQ(w.Labels(),
            (std::vector<std::string>{"Item", "View", "Purchase Orders Overview", "Share", "Orrindale Suite", "Help"}));
  w.window.HideItem(kCmdReports, false);
  EXPECT_EQ(w.Labels(), all);
  w.window.HideItem(kCmdReports, false);  // already shown
  EXPECT_EQ(w.Labels(), all);
  // Operations on a command the toolbar does not hold do nothing.
  w.window.HideItem(4242, true);
  w.window.EnableItem(4242, false);
  w.window.SetDropDownCommand(4242, 1);
  i32 rect[4] = {1, 1, 1, 1};
  EXPECT_TRUE(w.window.GetDropDownItemRect(4242, rect));
  EXPECT_EQ(rect[2] - rect[0], 0);
  EXPECT_EQ(w.Labels(), all);
  // The Share item's rectangle spans the toolbar band.
  ASSERT_TRUE(w.window.GetDropDownItemRect(i32(kLCmdShareDropDown), rect));
  EXPECT_GT(rect[2] - rect[0], 0);
  EXPECT_EQ(rect[1], 0);
  EXPECT_EQ(rect[3], LWindow::GetToolbarHeight(w.window.View()));
}

TEST_F(WindowTest, ToolbarVisibilitySurvivesARestartAndTheMenuFollowsIt) {
  const char* name = "RestartTest";
  {
    ToolbarWindow w(name);
    OpenedMainWindow opened(&w.window);
    EXPECT_TRUE(w.window.IsShown());
    i32 width = 0;
    i32 heightWithToolbar = 0;
    w.window.GetClientSize(&width, &heightWithToolbar);
    const i32 band = LWindow::GetToolbarHeight(w.window.View());
    // The Window menu's item hides the toolbar; the client area keeps its
    // size while the band goes.
    w.window.swallowed.clear();
    w.window.SendCommand(kLCmdToggleToolbar);
    EXPECT_FALSE(w.window.IsShown());
    EXPECT_EQ(LWindow::GetToolbarHeight(w.window.View()), 0);
    char title[kLTextSize];
    ASSERT_TRUE(LCocoaMenuImpl::getItemTitle(w.window.MainMenu()->Menu(), i32(kLCmdToggleToolbar), title));
    EXPECT_STREQ(title, "Show Toolbar");
    EXPECT_GT(band, 0);
    EXPECT_EQ(Stored("ToolBarState", name), "0");
  }
  {
    // The next run starts with it hidden.
    ToolbarWindow w(name);
    OpenedMainWindow opened(&w.window);
    EXPECT_FALSE(w.window.IsShown());
    char title[kLTextSize];
    ASSERT_TRUE(LCocoaMenuImpl::getItemTitle(w.window.MainMenu()->Menu(), i32(kLCmdToggleToolbar), title));
    EXPECT_STREQ(title, "Show Toolbar");
    SaveScreen(w.window.PlatformWindow(), "main_toolbar_hidden");
    w.window.swallowed.clear();
    w.window.SendCommand(kLCmdToggleToolbar);
    EXPECT_TRUE(w.window.IsShown());
  }
  EXPECT_EQ(Stored("ToolBarState", name), "1");
}

// A main window is shut down before its toolbar goes (the toolbar is a part
// of the window object), while the platform window waits for its deferred
// deletion and may still lay itself out (its menu band's queued update):
// it must have let go of the toolbar by then.
TEST_F(WindowTest, AShutWindowLetsGoOfItsToolbarWhenTheToolbarGoes) {
  QPointer<LCocoaWindowImpl> platform;
  {
    ToolbarWindow w("TeardownTest");
    {
      OpenedMainWindow opened(&w.window);
      platform = w.window.PlatformWindow();
      ASSERT_NE(platform, nullptr);
      ASSERT_NE(platform->toolbarView(), nullptr);
    }
    ASSERT_EQ(w.window.PlatformWindow(), nullptr);
  }
  ASSERT_NE(platform, nullptr);  // its deletion is still pending
  ASSERT_EQ(platform->toolbarView(), nullptr);
  EXPECT_FALSE(platform->isToolbarVisible());
}
