/*
 * Scrolls a document view larger than its frame and tells others when the position changes. Both
 * scroll bars lead to boundsDidChange, which calls the shared hook for pScrollView, then the
 * scroll methods of a window hosted as the document, and finally repaints the viewport.
 */
#include "gui/cocoa/LCustomCocoaScrollView.h"

#include <QScrollBar>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"

namespace {
// One hook serves all scroll views; while it is null that notice is skipped.
LCustomCocoaScrollView::ScrolledHook gfnScrolledHook = nullptr;
}  // namespace

void LCustomCocoaScrollView::SetScrolledHook(ScrolledHook fnHook) {
  gfnScrolledHook = fnHook;
}

LCustomCocoaScrollView::LCustomCocoaScrollView(QWidget* parent, const QRect& frame, i64 id) : QScrollArea(parent) {
  setGeometry(frame);
  LSetViewTag(this, id);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(false);
  auto onScroll = [this](int) { boundsDidChange(); };
  QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, onScroll);
  QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, onScroll);
}

i64 LCustomCocoaScrollView::tag() const {
  return LGetViewTag(this);
}

void LCustomCocoaScrollView::setTag(i64 id) {
  LSetViewTag(this, id);
}

void LCustomCocoaScrollView::setSubView(QWidget* view) {
  // The scroll area takes ownership of a new view and deletes the one it held before.
  setWidget(view);
  bHasSubView = view != nullptr;
}

void LCustomCocoaScrollView::setHasScrollers(bool bHorizontal, bool bVertical) {
  setHorizontalScrollBarPolicy(bHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(bVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool LCustomCocoaScrollView::hasHorizontalScroller() const {
  // Reads the policy, not visibility: a scroller that is allowed but not needed at present still
  // counts.
  return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool LCustomCocoaScrollView::hasVerticalScroller() const {
  return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void LCustomCocoaScrollView::setScrollEnabled(bool bEnable) {
  if (QWidget* document = widget()) document->setEnabled(bEnable);
  horizontalScrollBar()->setEnabled(bEnable);
  verticalScrollBar()->setEnabled(bEnable);
}

bool LCustomCocoaScrollView::isScrollEnabled() const {
  const QWidget* document = widget();
  return document ? document->isEnabled() : true;
}

void LCustomCocoaScrollView::boundsDidChange() {
  QWidget* document = widget();
  // A scroller shows whenever its document is larger than the view, even
  // before the container has laid its scrollers out.
  auto shown = [](const QScrollBar* bar) { return bar->isVisible() || bar->maximum() > bar->minimum(); };
  // A 500-point document in a 300-point viewport has a range of 0 to 200, so its bar counts as
  // shown even while hidden; one that fits has an empty range.
  const bool bScrollerShown = shown(horizontalScrollBar()) || shown(verticalScrollBar());
  if (pScrollView && document && bScrollerShown && gfnScrolledHook) gfnScrolledHook(pScrollView);
  // Only a child window with a scroll host is told. Both directions are reported whichever bar
  // moved, since onScroll drops the value.
  if (LWindow* hosted = LWindowFromView(document); hosted && !hosted->IsTopLevel() && hosted->ScrollHost()) {
    if (hosted->ScrollsHorizontally()) hosted->OnHScroll(0, 0);
    if (hosted->ScrollsVertically()) hosted->OnVScroll(0);
  }
  // Everything now in view is drawn afresh.
  viewport()->update();
}
