// A painted control hosted in a scroll container: the document follows the
// size the content needs, and after each scroll (by the program, the
// scroller or the wheel) the visible part of the content is what the window
// shows, painted in coordinates of the visible area from the rows in view.
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <set>
#include <string>

#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "gui/tests/ControlTestSupport.h"
#include "views/LPaintContext.h"
#include "views/paint/LCocoaPaintControlImpl.h"
#include "views/paint/LScrollPaintControl.h"
#include "views/paint/LWindowPaintControls.h"

using KWindowTest::ExpectedScale;
using KWindowTest::SaveScreen;

namespace {

constexpr i32 kPanel = 821;

int Px(double points) {
  return int(points * ExpectedScale() + 0.5);
}

// Rows of 20 points, each a colour of its own, as a scrolling panel of
// lines would draw them: only the rows that fall in the dirty rectangle.
class RowsPanel : public LScrollPaintControl {
 public:
  int rows = 40;
  std::set<int> painted;
  LPaintRect lastBounds;
  i32 clientWidth = 0;
  i32 clientHeight = 0;

  bool bTransformKept = true;

  void PaintContent(LPaintContext* context) override {
    const QTransform before = context->pCGContext->transform();
    LScrollPaintControl::PaintContent(context);
    bTransformKept = bTransformKept && context->pCGContext->transform() == before;
  }

  static QRgb ColourOf(int row) { return QColor::fromHsv((row * 47) % 360, 220, 230).rgb(); }
  int RowPx() const { return Px(20); }

  void LayoutContent(LPaintContext* context, i32* height, i32* width, bool bMeasureOnly) override {
    if (!bMeasureOnly) {
      clientWidth = *width;
      clientHeight = *height;
    }
    // Any width will do; as tall as the rows.
    const i32 visibleWidth = *width;
    *width = 1;
    *height = rows * RowPx();
    if (bMeasureOnly) return;
    const LPaintRect& dirty = context->rcBounds;
    lastBounds = dirty;
    for (int row = 0; row < rows; row++) {
      const int y = row * RowPx() - GetOriginY();
      if (y + RowPx() <= dirty.y || y >= dirty.y + dirty.height) continue;
      painted.insert(row);
      context->pCGContext->fillRect(QRectF(0, y, visibleWidth, RowPx()), ColourOf(row));
    }
  }
};

struct ScrollingWindow {
  RowsPanel panel;
  ShownControlDialog dialog{[](ControlDialog* d) {
    LPaintControlFlags flags;
    flags.vScroll = true;
    (void)LWindowAddPaintControl(d, kPanel, 20, 20, 200, 100, &flags);
  }};

  ScrollingWindow() {
    panel.Attach(&dialog.get(), kPanel);
    panel.SetRect(Px(20), Px(20), Px(200), Px(100));
    QCoreApplication::processEvents();
  }
  LCustomCocoaScrollView* Container() { return panel.Container(); }
  QScrollBar* Scroller() { return Container()->verticalScrollBar(); }
  // The colour the window shows at (x, y) points of the visible area.
  QRgb Shown(int x, int y) {
    const QImage picture = Container()->viewport()->grab().toImage();
    return picture.pixel(Px(x), Px(y));
  }
};

TEST_F(WindowTest, ScrollHostedPanelPaintsTheVisibleRowsScrolled) {
  ScrollingWindow w;
  ASSERT_NE(w.Container(), nullptr);
  ASSERT_NE(w.panel.pView, nullptr);
  EXPECT_TRUE(w.panel.bScrollable);
  const int viewportPoints = w.Container()->viewport()->height();
  // The document is as tall as the rows, so the scroll range is the rest.
  EXPECT_EQ(w.panel.GetDocumentHeight(), 40 * Px(20));
  EXPECT_EQ(w.Scroller()->maximum(), 40 * 20 - viewportPoints);
  // The panel's size is the visible area.
  EXPECT_EQ(w.panel.iWidth, w.panel.GetVisibleWidth());
  EXPECT_EQ(w.panel.iHeight, Px(viewportPoints));

  enum class By { kProgram, kScroller, kWheel };
  struct Case {
    const char* label;
    By by;
    int points;  // where to scroll to; for the wheel, notches down
  };
  const Case cases[] = {{"program to row 5", By::kProgram, 100},
                        {"program to the middle of row 12", By::kProgram, 250},
                        {"scroller to the end", By::kScroller, 10000},
                        {"scroller back to the top", By::kScroller, 0},
                        {"wheel, two notches down", By::kWheel, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    w.panel.painted.clear();
    if (c.by == By::kProgram) w.panel.ScrollToY(Px(c.points));
    if (c.by == By::kScroller) w.Scroller()->setValue(c.points);
    if (c.by == By::kWheel) {
      QWidget* viewport = w.Container()->viewport();
      const QPointF at(20, 20);
      QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * c.points), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(viewport, &wheel);
    }
    const int top = w.Scroller()->value();
    if (c.by == By::kProgram) {
      EXPECT_EQ(top, c.points);
    }
    if (c.by == By::kWheel) {
      EXPECT_GT(top, 0);
    }
    EXPECT_EQ(w.panel.GetScrollY(), Px(top));
    // What shows at the top and the bottom of the visible area is the row
    // of the content that lies there.
    const int firstRow = top / 20;
    const int lastRow = (top + viewportPoints - 1) / 20;
    EXPECT_EQ(w.Shown(5, 0), RowsPanel::ColourOf(firstRow)) << "top " << top;
    EXPECT_EQ(w.Shown(5, viewportPoints - 1), RowsPanel::ColourOf(lastRow));
    // Only rows in view were painted, in coordinates of the visible area.
    ASSERT_FALSE(w.panel.painted.empty());
    EXPECT_GE(*w.panel.painted.begin(), firstRow);
    EXPECT_LE(*w.panel.painted.rbegin(), lastRow);
    EXPECT_GE(w.panel.lastBounds.y, 0);
    EXPECT_LE(w.panel.lastBounds.y + w.panel.lastBounds.height, Px(viewportPoints) + 1);
    EXPECT_EQ(w.panel.clientHeight, Px(viewportPoints));
    EXPECT_EQ(w.panel.clientWidth, w.panel.GetVisibleWidth());
  }
  EXPECT_TRUE(w.panel.bTransformKept) << "the painter is handed back as it came";
  w.panel.ScrollToY(Px(250));
  SaveScreen(w.dialog->View(), "paint_control_scrolled");
}

TEST_F(WindowTest, ScrollRangeFollowsTheContentAndThePlace) {
  ScrollingWindow w;
  const QScrollBar* scroller = w.Scroller();
  // Fewer rows than the area holds: nothing to scroll, the document fills
  // the visible area.
  w.panel.rows = 3;
  w.panel.UpdateContentSize();
  QCoreApplication::processEvents();
  EXPECT_EQ(scroller->maximum(), 0);
  EXPECT_EQ(w.panel.DocumentView()->height(), w.Container()->viewport()->height());
  EXPECT_NE(w.Shown(5, 70), RowsPanel::ColourOf(2)) << "nothing painted below the rows";
  EXPECT_EQ(w.Shown(5, 50), RowsPanel::ColourOf(2));
  // More rows: the range grows with them.
  w.panel.rows = 80;
  w.panel.UpdateContentSize();
  QCoreApplication::processEvents();
  EXPECT_EQ(scroller->maximum(), 80 * 20 - w.Container()->viewport()->height());
  // A taller place: the range shrinks by what more shows.
  const int before = scroller->maximum();
  w.panel.SetRect(Px(20), Px(20), Px(200), Px(160));
  QCoreApplication::processEvents();
  EXPECT_EQ(scroller->maximum(), before - 60);
  EXPECT_EQ(w.panel.iHeight, Px(w.Container()->viewport()->height()));
  w.panel.ScrollToY(Px(80 * 20));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Shown(5, w.Container()->viewport()->height() - 1), RowsPanel::ColourOf(79)) << "the last row shows";
  SaveScreen(w.dialog->View(), "paint_control_scrolled_to_end");
}

}  // namespace
