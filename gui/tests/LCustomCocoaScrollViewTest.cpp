// The scroll container: found by its id, enabling goes to the document and
// scrollers, scrolling reaches the scroll host and an embedded window.
#include <QScrollBar>

#include "WindowTestSupport.h"
#include "gui/LDialog.h"
#include "gui/LEmbeddedWindow.h"
#include "gui/LScrollView.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"

namespace {

struct CountingHost : LScrollView {
  int iScrolled = 0;
  void OnScrolled() override { ++iScrolled; }
};

struct Page : LEmbeddedWindow {
  Page() : LEmbeddedWindow(/*bHScroll=*/false, /*bVScroll=*/true) {}
  int iHScrolls = 0;
  int iVScrolls = 0;
  void OnCreate() override {}
  void OnHScroll(i32 code, i32 value) override { ++iHScrolls; }
  void OnVScroll(i32 code) override { ++iVScrolls; }
};

}  // namespace

TEST_F(WindowTest, ScrollContainerReportsScrolling) {
  LDialog window;
  window.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
  const double scale = window.GetScale();

  // A container of the window with a document view, bound to a host by id.
  auto* scroll = new LCustomCocoaScrollView(window.View(), QRect(10, 10, 100, 80), 42);
  auto* document = new LCocoaViewBase(nullptr, &window);
  document->resize(100, 1000);
  scroll->setSubView(document);
  scroll->show();
  EXPECT_TRUE(scroll->hasSubView());
  EXPECT_EQ(LWindow::FindControlById(window.View(), 42), scroll);
  CountingHost host;
  host.Attach(&window, 42);
  EXPECT_EQ(scroll->llibScrollView(), &host);
  EXPECT_EQ(host.DocumentView(), document);
  scroll->verticalScrollBar()->setValue(50);
  EXPECT_EQ(host.iScrolled, 1);

  // An embedded page scrolling vertically only hears of vertical scrolling.
  Page page;
  ASSERT_TRUE(page.Open(&window, 0, i32(100 * scale), i32(120 * scale), i32(60 * scale)));
  page.ScrollView()->SetContentSize(0, i32(600 * scale));
  LCustomCocoaScrollView* pageScroll = page.ScrollView()->Container();
  ASSERT_NE(pageScroll, nullptr);
  EXPECT_FALSE(pageScroll->hasHorizontalScroller());
  pageScroll->verticalScrollBar()->setValue(30);
  EXPECT_EQ(page.iVScrolls, 1);
  EXPECT_EQ(page.iHScrolls, 0);
  KWindowTest::SaveScreen(window.PlatformWindow(), "scroll-containers");

  scroll->setScrollEnabled(false);
  EXPECT_FALSE(scroll->isScrollEnabled());
  EXPECT_FALSE(scroll->verticalScrollBar()->isEnabled());
  scroll->setScrollEnabled(true);
  EXPECT_TRUE(scroll->isScrollEnabled());
  window.EndDialog(kLCmdOK);
  EXPECT_EQ(page.View(), nullptr);
}
