// The print preview: every page rendered once when it opens, bounded paging
// by its toolbar and keys, and Print from the preview.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LCocoaToolbarImpl.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"
#include "gui/frame/LPrintPreviewWindow.h"
#include "gui/print/LPrintCanvas.h"
#include "gui/print/LPrintSetup.h"
#include "gui/print/LPrintSource.h"
#include "views/dialogs/tests/DialogTestSupport.h"

using KDialogTest::WhenModal;
using KWindowTest::After;

namespace {

// Pages with a black bar across the top inch and "Page <n>" under it.
class BarsSource : public LPrintSource {
 public:
  explicit BarsSource(int count) : pages(count) {}
  int pages;
  // Counts calls of Print, not pages: one rendering of three pages adds 1.
  int printed = 0;
  void Print(LPrintCanvas* canvas) override {
    ++printed;
    for (int i = 1; i <= pages; ++i) {
      canvas->BeginPage();
      // Units are points, 72 to the inch, so the bar is one inch high and as many inches wide as
      // the page's number. Page 2's bar is 144 points wide, which lets a single pixel tell it from
      // page 1.
      canvas->paintContext.pCGContext->fillRect(QRectF(0, 0, 72 * i, 72), Qt::black);
      const std::string text = "Page " + std::to_string(i);
      canvas->paintContext.font.CreateWithWeight(12, 400, false, false, "Helvetica", false);
      canvas->paintContext.DrawText(text.c_str(), 72, 100, 300, 40, 0, 0, 0, 0);
      canvas->EndPage();
    }
  }
  bool Prepare() override { return true; }
};

// Works only while the preview is the modal window. The cast gives null for another kind of
// window, which is why callers assert the result before using it.
LPrintPreviewWindow* Preview() {
  return dynamic_cast<LPrintPreviewWindow*>(LWindowFromView(KDialogTest::ModalContent()));
}

// The text of the status bar's page part, for example "Page 1 of 3".
std::string Status(LPrintPreviewWindow* window) {
  return window->StatusBar().Part(LPrintPreviewWindow::kPagePart).text;
}

// The toolbar's item of the command; null when the toolbar does not show it.
LCocoaToolbarItemImpl* Item(LPrintPreviewWindow* window, u32 command) {
  const LCocoaToolbarImpl* impl = window->ToolBar().Impl();
  return impl ? impl->findItem(i32(command)) : nullptr;
}

// False both for a disabled button and for one that is not on the toolbar. Where that difference
// matters, use Item and test for null, as is done for Print below.
bool Enabled(LPrintPreviewWindow* window, u32 command) {
  LCocoaToolbarItemImpl* item = Item(window, command);
  return item && item->isItemEnabled();
}

// A click on the toolbar item, as the mouse gives it.
void Click(LPrintPreviewWindow* window, u32 command) {
  LCocoaToolbarItemImpl* item = Item(window, command);
  // A failed assertion leaves only this helper, not the test that called it; the page number
  // checked after the step then shows the missing click.
  ASSERT_NE(item, nullptr) << "no toolbar item " << command;
  item->button()->click();
}

// Show does not return until the preview closes, so the callback pages through it and stores what
// it sees in locals, which are checked afterwards. The callback must be set up before Show is
// called.
TEST_F(WindowTest, PreviewRendersEveryPageOnceAndPagesWithinBounds) {
  BarsSource source(3);
  struct Step {
    const char* label;
    std::function<void(LPrintPreviewWindow*)> act;
    int page;  // 1-based, after the step
  };
  // Starting on page 1, the steps lead to pages 1, 2, 3, 3 and 2. They try both ends and mix keys
  // with toolbar clicks, so the two must move the same current page.
  const Step steps[] = {
      {"Page Up on the first page does nothing",
       [](LPrintPreviewWindow* w) { QTest::keyClick(w->PlatformWindow(), Qt::Key_PageUp); }, 1},
      {"Next", [](LPrintPreviewWindow* w) { Click(w, LPrintPreviewWindow::kCmdNext); }, 2},
      {"Page Down", [](LPrintPreviewWindow* w) { QTest::keyClick(w->PlatformWindow(), Qt::Key_PageDown); }, 3},
      {"Page Down on the last page does nothing",
       [](LPrintPreviewWindow* w) { QTest::keyClick(w->PlatformWindow(), Qt::Key_PageDown); }, 3},
      {"Previous", [](LPrintPreviewWindow* w) { Click(w, LPrintPreviewWindow::kCmdPrevious); }, 2},
  };
  std::vector<std::string> statuses;
  std::vector<int> pagesShown;
  // Each flag starts as the opposite of what is expected, so a state that was never read fails its
  // check.
  bool bFirstPrevious = true, bLastNext = true, bFirstNext = false;
  QSize firstSize;
  std::string toolBarName, product;
  QRgb barAtTwoInches = 0;
  WhenModal([&] {
    LPrintPreviewWindow* window = Preview();
    ASSERT_NE(window, nullptr);
    statuses.push_back(Status(window));
    toolBarName = window->ToolBar().Name();
    product = window->StatusBar().Part(LPrintPreviewWindow::kProductPart).text;
    bFirstPrevious = Enabled(window, LPrintPreviewWindow::kCmdPrevious);
    bFirstNext = Enabled(window, LPrintPreviewWindow::kCmdNext);
    ASSERT_EQ(window->Pages().size(), 3u);
    firstSize = window->Pages()[0].size();
    // Samples page 2 at 1.5 inches from the left, taking A4 as 8.27 inches wide. On a page 595
    // pixels wide that is column 107, inside page 2's bar of 144 but beyond page 1's of 72. Row 10
    // lies within the bar's height.
    barAtTwoInches = window->Pages()[1].pixel(int(1.5 * window->Pages()[1].width() / 8.27), 10);
    KWindowTest::SaveScreen(window->PlatformWindow(), "print-preview");
    for (const Step& step : steps) {
      step.act(window);
      statuses.push_back(Status(window));
      pagesShown.push_back(window->CurrentPage() + 1);
      // CurrentPage counts from 0, so 2 is the last of the three pages, where Next should be
      // disabled.
      if (window->CurrentPage() == 2) bLastNext = Enabled(window, LPrintPreviewWindow::kCmdNext);
    }
    // Escape closes the preview and lets Show return.
    QTest::keyClick(window->PlatformWindow(), Qt::Key_Escape);
  });
  LPrintPreviewWindow::Show(nullptr, &source, 0, /*noPrint=*/false);
  EXPECT_EQ(source.printed, 1);  // rendered once, paging only shows
  // One status from the opening plus one for each of the five steps. The count is asserted because
  // the lines below index into the list.
  ASSERT_EQ(statuses.size(), 6u);
  EXPECT_EQ(statuses[0], "Page 1 of 3");
  EXPECT_EQ(toolBarName, "PrintPreviewWithPrint");
  EXPECT_EQ(product, "Kestrova 8.04 by Orrindale Software");
  EXPECT_FALSE(bFirstPrevious);
  EXPECT_TRUE(bFirstNext);
  EXPECT_FALSE(bLastNext);
  // The status list has the opening text in front, so the text that belongs to step i is at i + 1.
  for (size_t i = 0; i < pagesShown.size(); ++i) {
    SCOPED_TRACE(steps[i].label);
    EXPECT_EQ(pagesShown[i], steps[i].page);
    EXPECT_EQ(statuses[i + 1], "Page " + std::to_string(steps[i].page) + " of 3");
  }
  // A4 at the screen's resolution: 595 x 842 points times the scale.
  const double scale = KWindowTest::ExpectedScale();
  // The margin of 2 pixels allows for rounding when points are scaled to whole pixels.
  EXPECT_NEAR(firstSize.width(), 595 * scale, 2);
  EXPECT_NEAR(firstSize.height(), 842 * scale, 2);
  EXPECT_EQ(qGray(barAtTwoInches), 0);  // page 2's bar reaches past the first inch
}

// The toolbar shows each of its buttons once, Help last, however often the
// preview is opened, with Print or without.
TEST_F(WindowTest, ToolbarShowsEachButtonOnceEveryTimeItOpens) {
  BarsSource source(1);
  using Labels = std::vector<std::string>;
  std::vector<Labels> seen;
  // The order covers opening the same kind twice in a row as well as changing from one kind to the
  // other and back. Buttons left over from an earlier preview would show up as extra labels.
  for (const bool bNoPrint : {false, false, true, true, false}) {
    WhenModal([&] {
      LPrintPreviewWindow* window = Preview();
      ASSERT_NE(window, nullptr);
      Labels labels;
      for (const LCocoaToolbarItemImpl* item : window->ToolBar().Impl()->currentItems()) {
        // Hidden items are skipped. Visibility is asked relative to the preview's window, so the
        // answer does not depend on whether that window itself is on the screen yet.
        if (item->isVisibleTo(window->PlatformWindow())) labels.push_back(item->label()->text().toStdString());
      }
      seen.push_back(labels);
      KWindowTest::SaveScreen(window->PlatformWindow(), "print-preview-toolbar");
      QTest::keyClick(window->PlatformWindow(), Qt::Key_Escape);
    });
    LPrintPreviewWindow::Show(nullptr, &source, 0, bNoPrint);
  }
  const Labels withPrint = {"Print", "Previous", "Next", "Close", "Help"};
  const Labels withoutPrint = {"Previous", "Next", "Close", "Help"};
  // Whole lists are compared, so the order of the buttons counts too, with Help at the end.
  EXPECT_EQ(seen, (std::vector<Labels>{withPrint, withPrint, withoutPrint, withoutPrint, withPrint}));
}

// Two modal windows are nested here: the outer callback runs in the preview and presses Ctrl+P,
// and the inner one dismisses what comes up and then closes the preview.
TEST_F(WindowTest, OnePagePreviewWithoutPrintStillPrintsOnCtrlP) {
  BarsSource source(1);
  std::string status, toolBarName;
  bool bPrevious = true, bNext = true, bPrintShown = true, bDialogCame = false;
  WhenModal([&] {
    LPrintPreviewWindow* window = Preview();
    ASSERT_NE(window, nullptr);
    status = Status(window);
    toolBarName = window->ToolBar().Name();
    bPrevious = Enabled(window, LPrintPreviewWindow::kCmdPrevious);
    bNext = Enabled(window, LPrintPreviewWindow::kCmdNext);
    // Tests for the item itself and not for its enabled state, since Print should be absent from
    // this toolbar.
    bPrintShown = Item(window, LPrintPreviewWindow::kCmdPrint) != nullptr;
    QWidget* previewWindow = window->PlatformWindow();
    // Ctrl+P prints: the print dialog comes, or, where no printer is known,
    // the message that says so; either is dismissed.
    WhenModal(
        [&, previewWindow] {
          bDialogCame = true;
          // A print dialog is a QDialog and can be rejected directly. Otherwise the message is the
          // modal window and is dismissed by a click on its button.
          if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
          } else {
            KDialogTest::ClickModal(1);
          }
          // Closing the preview waits a little so that the dismissed dialog is gone first. The
          // window pointer is captured by value because the callback that declared it may have
          // returned by then.
          After(100, [previewWindow] { QTest::keyClick(previewWindow, Qt::Key_W, Qt::ControlModifier); });
        },
        previewWindow);
    // The inner callback is set up before this key press, because a modal dialog can keep the call
    // from returning until it is dismissed.
    QTest::keyClick(previewWindow, Qt::Key_P, Qt::ControlModifier);
  });
  LPrintPreviewWindow::Show(nullptr, &source, 1, /*noPrint=*/true);
  EXPECT_EQ(status, "Page 1 of 1");
  EXPECT_EQ(toolBarName, "PrintPreviewWithoutPrint");
  EXPECT_FALSE(bPrevious);
  EXPECT_FALSE(bNext);
  EXPECT_FALSE(bPrintShown);
  EXPECT_TRUE(bDialogCame);
  EXPECT_EQ(source.printed, 1);  // the preview's rendering only: nothing printed
}

TEST(PrintPreviewSetup, PaperCodesGiveOrientationAndPaper) {
  struct Case {
    u32 code;
    u32 orientation;
    u32 paper;
  };
  // Codes 1 and 2 change only the paper, while 4, 13 and 23 change only the orientation. Code 7
  // gives the same result as 0, orientation 0 with paper 5.
  for (const Case& c :
       {Case{0, 0, 5}, Case{1, 0, 18}, Case{2, 0, 19}, Case{4, 1, 5}, Case{13, 1, 5}, Case{23, 1, 5}, Case{7, 0, 5}}) {
    SCOPED_TRACE(c.code);
    LPrintSetup setup;
    LPrintPreviewWindow::SetupForPaperCode(c.code, &setup);
    EXPECT_EQ(setup.iOrientation, c.orientation);
    EXPECT_EQ(setup.iPaperId, c.paper);
    // The copies, the last page and the paper flag do not depend on the code, so they are checked
    // alike for every row.
    EXPECT_EQ(setup.iCopies, 1u);
    EXPECT_EQ(setup.iLastPage, 65535u);
    EXPECT_FALSE(setup.bPaperValid);
  }
}

}  // namespace
