// The explorer bar beside the main window's content: topics that collapse
// and remember it, task links that send their commands to the window.
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "FrameTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LExplorerBar.h"
#include "gui/tests/ControlLayoutChecks.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kCmdNewItem = 2201;
constexpr i32 kCmdFindItem = 2202;
constexpr i32 kCmdNewOrder = 2203;
constexpr i32 kCmdLowStock = 2204;
constexpr i32 kCmdSell = 2205;
constexpr i32 kCmdReport = 2206;
constexpr i32 kCmdStray = 2299;

const char* const kTopics[] = {"Items", "Purchase", "Sell", nullptr};
const LExplorerBarTask kTasks[] = {
    {0, u32(kCmdNewItem), "Add a new item", nullptr},
    {0, u32(kCmdFindItem), "Find an item", nullptr},
    {1, u32(kCmdNewOrder), "Write a purchase order", nullptr},
    {1, u32(kCmdLowStock), "Order items low in stock", nullptr},
    // Longer than the bar is wide: it wraps.
    {1, u32(kCmdReport), "Inventory of every item by location and category", nullptr},
    {2, u32(kCmdSell), "Sell items", nullptr},
    {7, u32(kCmdStray), "A task of no topic", nullptr},  // dropped
    {0, 0, nullptr, nullptr},
};

std::string Stored(i32 controlId, i32 topic) {
  char section[kLTextSize];
  char key[kLTextSize];
  std::snprintf(section, sizeof(section), "ExplorerBar%d", controlId);
  std::snprintf(key, sizeof(key), "Topic%d", topic);
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(section, key, "(none)", value);
  return value;
}

// The main window with the bar at its left, as the application builds it.
struct ExplorerWindow {
  TestMainWindow window;
  LExplorerBar bar;
  i32 controlId;
  explicit ExplorerWindow(i32 id) : controlId(id) {
    window.swallowed = {u32(kCmdNewItem),  u32(kCmdFindItem), u32(kCmdNewOrder),
                        u32(kCmdLowStock), u32(kCmdSell),     u32(kCmdReport)};
    window.fnOnCreate = [this](TestMainWindow* w) { bar.Create(w, controlId, kTopics, kTasks); };
    window.fnLayout = [this](i32 x, i32 y, i32 width, i32 height) { bar.SetRect(x, y, 260, height); };
    window.fnOnShutdown = [this] { bar.SaveState(); };
  }
  QWidget* Control(i32 id) { return LWindow::FindControlById(bar.View(), id); }
  bool Shown(i32 id) {
    QWidget* control = Control(id);
    return control && control->isVisible();
  }
  void Click(i32 id) {
    QWidget* control = Control(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(4, control->height() / 2));
  }
};

}  // namespace

TEST_F(WindowTest, ExplorerTopicsStartExpandedCollapseByTitleAndAreRemembered) {
  constexpr i32 kId = 151;
  {
    ExplorerWindow w(kId);
    OpenedMainWindow opened(&w.window);
    ASSERT_NE(w.bar.View(), nullptr);
    EXPECT_NE(LWindow::FindControlById(w.window.View(), kId), nullptr);
    ASSERT_EQ(w.bar.Topics().size(), 3u);
    // The task of a missing topic was dropped.
    u64 tasks = 0;
    for (const auto& topic : w.bar.Topics()) tasks += topic.tasks.size();
    EXPECT_EQ(tasks, 6u);
    EXPECT_EQ(w.Control(kCmdStray), nullptr);
    for (i32 i = 0; i < 3; ++i) EXPECT_TRUE(w.bar.IsTopicExpanded(i)) << i;
    ASSERT_TRUE(WaitFor([&] { return w.Shown(kCmdNewOrder); }));
    SaveScreen(w.window.PlatformWindow(), "main_explorer_bar");
    // Every title and task shows whole, the long task over two lines, and
    // the task below it starts under its second line.
    EXPECT_THAT(KWindowTest::CutControlTexts(w.bar.View()), ::testing::IsEmpty());
    EXPECT_THAT(KWindowTest::OverlappingControls(w.bar.View()), ::testing::IsEmpty());
    QWidget* report = w.Control(kCmdReport);
    EXPECT_GE(report->height(), 2 * report->fontMetrics().lineSpacing());
    // Its lines end inside the topic's panel (which ends a character width
    // short of the bar's edge).
    EXPECT_LE(report->x() + report->contentsRect().right(), w.bar.View()->width() - int(w.bar.CharWidth()));

    // A click on the title only toggles its topic: the window hears nothing.
    w.window.commands.clear();
    w.Click(w.bar.Topics()[1].titleId);
    EXPECT_FALSE(w.bar.IsTopicExpanded(1));
    EXPECT_FALSE(w.Shown(kCmdNewOrder));
    EXPECT_FALSE(w.Shown(kCmdLowStock));
    EXPECT_TRUE(w.Shown(kCmdSell));
    EXPECT_TRUE(w.window.commands.empty());
    // The triangle toggles it as well.
    w.Click(w.bar.Topics()[2].checkId);
    EXPECT_FALSE(w.bar.IsTopicExpanded(2));
    w.Click(w.bar.Topics()[2].checkId);
    EXPECT_TRUE(w.bar.IsTopicExpanded(2));
    SaveScreen(w.window.PlatformWindow(), "main_explorer_bar_collapsed");
  }
  EXPECT_EQ(Stored(kId, 0), "0");
  EXPECT_EQ(Stored(kId, 1), "1");
  EXPECT_EQ(Stored(kId, 2), "0");
  {
    ExplorerWindow w(kId);
    OpenedMainWindow opened(&w.window);
    EXPECT_TRUE(w.bar.IsTopicExpanded(0));
    EXPECT_FALSE(w.bar.IsTopicExpanded(1));
    EXPECT_TRUE(w.bar.IsTopicExpanded(2));
    EXPECT_FALSE(w.Shown(kCmdNewOrder));
  }
}

TEST_F(WindowTest, ExplorerTasksSendExactlyTheirCommandsToTheWindow) {
  ExplorerWindow w(152);
  OpenedMainWindow opened(&w.window);
  ASSERT_TRUE(WaitFor([&] { return w.Shown(kCmdSell); }));
  for (i32 command : {kCmdNewItem, kCmdFindItem, kCmdNewOrder, kCmdLowStock, kCmdReport, kCmdSell}) {
    w.window.commands.clear();
    w.Click(command);
    EXPECT_EQ(w.window.commands, std::vector<u32>{u32(command)}) << command;
  }
}

TEST_F(WindowTest, ExplorerHidesTopicsAndTasksAndLaysTheRestOutInOrder) {
  ExplorerWindow w(153);
  OpenedMainWindow opened(&w.window);
  ASSERT_TRUE(WaitFor([&] { return w.Shown(kCmdSell); }));
  auto top = [&](i32 id) { return w.Control(id)->geometry().top(); };
  // Tasks follow their titles, topics follow each other.
  EXPECT_LT(top(w.bar.Topics()[0].titleId), top(kCmdNewItem));
  EXPECT_LT(top(kCmdNewItem), top(kCmdFindItem));
  EXPECT_LT(top(kCmdFindItem), top(w.bar.Topics()[1].titleId));
  const int sellBefore = top(kCmdSell);
  w.bar.ShowItem(kCmdFindItem, false);
  EXPECT_FALSE(w.Shown(kCmdFindItem));
  EXPECT_LT(top(kCmdSell), sellBefore);  // the rest moved up
  w.bar.ShowItem(kCmdFindItem, false);   // already hidden: nothing changes
  EXPECT_FALSE(w.Shown(kCmdFindItem));
  w.bar.ShowTopic(1, false);
  EXPECT_FALSE(w.Shown(w.bar.Topics()[1].titleId));
  EXPECT_FALSE(w.Shown(kCmdNewOrder));
  EXPECT_TRUE(w.Shown(kCmdSell));
  SaveScreen(w.window.PlatformWindow(), "main_explorer_bar_hidden_topic");
  w.bar.ShowTopic(1, true);
  w.bar.ShowItem(kCmdFindItem, true);
  EXPECT_TRUE(w.Shown(kCmdNewOrder));
  EXPECT_EQ(top(kCmdSell), sellBefore);
}

TEST_F(WindowTest, TheTaskUnderThePointerIsTheHotOne) {
  ExplorerWindow w(154);
  OpenedMainWindow opened(&w.window);
  ASSERT_TRUE(WaitFor([&] { return w.Shown(kCmdLowStock); }));
  w.window.PlatformWindow()->activateWindow();
  WaitFor([&] { return w.window.IsActive(); }, 2000);
  if (!w.window.IsActive()) GTEST_SKIP() << "the window does not become active on this platform";
  QWidget* link = w.Control(kCmdLowStock);
  QTest::mouseMove(link, QPoint(3, link->height() / 2));
  ASSERT_TRUE(WaitFor([&] { return w.bar.HotItemId() == kCmdLowStock; }));
  SaveScreen(w.window.PlatformWindow(), "main_explorer_bar_hot_task");
  // Off every task (just right of the bar, near the top, where even a small
  // screen shows the window): none is hot.
  QWidget* barView = LWindow::FindControlById(w.window.View(), w.controlId);
  ASSERT_NE(barView, nullptr);
  QTest::mouseMove(w.window.View(), QPoint(barView->geometry().right() + 30, barView->geometry().top() + 20));
  EXPECT_TRUE(WaitFor([&] { return w.bar.HotItemId() == -1; }));
}
