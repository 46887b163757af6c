// The scroll container: found by its id, enabling goes to the document and
// scrollers, scrolling reaches the scroll host and an embedded window.
#include <QScrollBar>

#include "WindowTestSupport.h"
#include "gui/LDialog.h"
#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"

namespace {

LScrollView* gScrolled = nullptr;
int gScrolledCalls = 0;

struct Page : LDialog {
  int iHScrolls = 0;
  int iVScrolls = 0;
  void OnHScroll(i32 code, i32 value) override { ++iHScrolls; }
  void OnVScroll(i32 code) override { ++iVScrolls; }
  void Host(QWidget* view) { AttachHostedView(view); }
  void Unhost() { ReleasePlatform(); }
};

}  // namespace

TEST_F(WindowTest, ScrollContainerReportsScrolling) {
  LCustomCocoaScrollView::SetScrolledHook([](LScrollView* view) {
    gScrolled = view;
    ++gScrolledCalls;
  });
  LDialog window;
  window.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
  auto* scroll = new LCustomCocoaScrollView(window.View(), QRect(10, 10, 100, 80), 42);
  scroll->show();
  EXPECT_EQ(LWindow::FindControlById(window.View(), 42), scroll);

  // An embedded page as the document, scrolling vertically only.
  Page page;
  auto* document = new LCocoaWindowContentView(nullptr, &page);
  document->resize(100, 1000);
  document->pBoundWindow = &page;
  page.Host(document);
  int hostStandIn = 0;
  page.SetScrollHost(reinterpret_cast<LScrollView*>(&hostStandIn), /*bHorizontally=*/false, /*bVertically=*/true);
  scroll->setSubView(document);
  EXPECT_TRUE(scroll->hasSubView());
  gScrolledCalls = 0;  // the count is per run of this test
  auto* host = reinterpret_cast<LScrollView*>(&gScrolledCalls);
  scroll->setLlibScrollView(host);

  scroll->verticalScrollBar()->setValue(50);
  EXPECT_EQ(gScrolled, host);
  EXPECT_EQ(gScrolledCalls, 1);
  EXPECT_EQ(page.iVScrolls, 1);
  EXPECT_EQ(page.iHScrolls, 0);

  scroll->setScrollEnabled(false);
  EXPECT_FALSE(scroll->isScrollEnabled());
  EXPECT_FALSE(scroll->verticalScrollBar()->isEnabled());
  scroll->setScrollEnabled(true);
  EXPECT_TRUE(scroll->isScrollEnabled());

  page.Unhost();
  page.SetScrollHost(nullptr, false, false);
  LCustomCocoaScrollView::SetScrolledHook(nullptr);
  window.EndDialog(kLCmdOK);
}
