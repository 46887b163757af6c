// Tab views driven by control id in a shown window: tabs added, selected,
// read and removed, and the commands a change of tab sends.
#include <QTabBar>
#include <QTest>

#include <string>
#include <vector>

#include "gui/tests/ControlTestSupport.h"
#include "views/text/LCocoaTabViewImpl.h"
#include "views/text/LWindowTextViews.h"

using KWindowTest::SaveScreen;
using Commands = std::vector<u32>;

namespace {

// Checks the tab view calls of LWindowTextViews by building a dialog, changing its tabs and
// reading back labels, counts and queued commands. Calls go through the dialog and a control id;
// the last test takes the view itself to attach a page. TakeCommands empties the queue, so each
// comparison covers only what happened since the one before.
constexpr i32 kTabs = 721;
constexpr i32 kOther = 722;
constexpr u32 kCmdSelected = 5101;

// The buffer is copied into the returned string, so results can be compared by value with a
// literal.
std::string Label(ControlDialog& d, i32 index) {
  char buf[kLTextSize];
  LWindowTextViews::GetTabLabel(&d, kTabs, index, buf);
  return buf;
}

TEST_F(WindowTest, TabsAreAddedSelectedReadAndRemoved) {
  ShownControlDialog d([](ControlDialog* d) {
    LWindowTextViews::AddTabView(d, kTabs, 10, 10, 300, 200);
    // This control exists but is no tab view, which tests that case apart from an unknown id.
    d->AddStaticText(kOther, "Not a tab view", nullptr, 10, 250, 100, 20);
    LWindowTextViews::SetTabSelectedCommand(d, kTabs, kCmdSelected);
  });
  ControlDialog* w = &d.get();
  LWindowTextViews::InsertTab(w, kTabs, "General", 0);
  // The first tab is selected as it comes, and says so.
  EXPECT_EQ(d->TakeCommands(), Commands({kCmdSelected}));
  LWindowTextViews::InsertTab(w, kTabs, "Stock", 1);
  // Inserting at 1 pushes "Stock" from 1 to 2; tab 0 stays selected, so no command is expected.
  LWindowTextViews::InsertTab(w, kTabs, "Pictures", 1);
  EXPECT_EQ(Label(d.get(), 1), "Pictures");
  EXPECT_EQ(Label(d.get(), 2), "Stock");
  // No tab has index 7, and the label comes back empty.
  EXPECT_EQ(Label(d.get(), 7), "");
  EXPECT_TRUE(d->TakeCommands().empty());

  LWindowTextViews::SelectTab(w, kTabs, 2);
  EXPECT_EQ(LWindowTextViews::GetCurrentTab(w, kTabs), 2);
  EXPECT_EQ(d->TakeCommands(), Commands({kCmdSelected}));
  SaveScreen(d->View(), "tab_view");

  // A click on a tab is a change like any other.
  QTabBar* bar = LWindowTextViews::GetTabView(w, kTabs)->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
  EXPECT_EQ(LWindowTextViews::GetCurrentTab(w, kTabs), 0);
  EXPECT_EQ(d->TakeCommands(), Commands({kCmdSelected}));

  // Another control answers the neutral values.
  EXPECT_EQ(LWindowTextViews::GetCurrentTab(w, kOther), 0);
  // Starts non-empty, so the check proves that the call writes an empty string rather than leaving
  // the buffer alone.
  char buf[kLTextSize] = "x";
  LWindowTextViews::GetTabLabel(w, kOther, 0, buf);
  EXPECT_STREQ(buf, "");

  LWindowTextViews::RemoveAllTabs(w, kTabs);
  EXPECT_EQ(LWindowTextViews::GetTabView(w, kTabs)->count(), 0u);
}

TEST_F(WindowTest, TabsFromATitleListAreCountedAndRemovedOneByOne) {
  ShownControlDialog d([](ControlDialog* d) {
    LWindowTextViews::AddTabView(d, kTabs, 10, 10, 300, 200);
    d->AddStaticText(kOther, "Not a tab view", nullptr, 10, 250, 100, 20);
  });
  ControlDialog* w = &d.get();
  const char* const titles[] = {"General", "Inventory", "Suppliers", nullptr};
  LWindowTextViews::InsertTabs(w, kTabs, titles);
  // Asserted, not just expected, because the loop below reads three labels and makes no sense with
  // another count.
  ASSERT_EQ(LWindowTextViews::GetTabCount(w, kTabs), 3);
  for (i32 i = 0; i < 3; ++i) EXPECT_EQ(Label(d.get(), i), titles[i]);
  SaveScreen(d->View(), "tab_view_titles");

  LWindowTextViews::RemoveTab(w, kTabs, 1);
  EXPECT_EQ(LWindowTextViews::GetTabCount(w, kTabs), 2);
  // "Suppliers" moves from 2 to 1 once "Inventory" is gone.
  EXPECT_EQ(Label(d.get(), 1), "Suppliers");
  // Indexes without a tab, and controls that are no tab view, change nothing.
  LWindowTextViews::RemoveTab(w, kTabs, 5);
  LWindowTextViews::RemoveTab(w, kTabs, -1);
  LWindowTextViews::InsertTabs(w, kTabs, nullptr);
  EXPECT_EQ(LWindowTextViews::GetTabCount(w, kTabs), 2);
  LWindowTextViews::InsertTabs(w, kOther, titles);
  EXPECT_EQ(LWindowTextViews::GetTabCount(w, kOther), 0);
  EXPECT_EQ(LWindowTextViews::GetTabCount(w, 999), 0);
}

TEST_F(WindowTest, TabWithoutSelectedCommandSendsNothingAndPagesAreHeld) {
  ShownControlDialog d([](ControlDialog* d) { LWindowTextViews::AddTabView(d, kTabs, 10, 10, 300, 200); });
  LCocoaTabViewImpl* tabs = LWindowTextViews::GetTabView(&d.get(), kTabs);
  // The dialog's view is the parent, so Qt deletes the page with it if nothing else does sooner.
  auto* page = new QWidget(d->View());
  tabs->addTab("Page", page);
  tabs->addTab("Empty");
  EXPECT_EQ(tabs->tabOfView(page), 0);
  tabs->selectTab(1);
  EXPECT_TRUE(d->TakeCommands().empty());
  EXPECT_FALSE(page->isVisible()) << "the page of a tab not shown is hidden";
  EXPECT_GT(tabs->getTabHeight(), 0);
}

}  // namespace
