#include "views/paint/LScrollPaintControl.h"

#include "gui/LWindow.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "views/LPaintContext.h"
#include "views/paint/LWindowPaintControls.h"

void LScrollPaintControl::Attach(LWindow* window, i32 id) {
  // A container made here gets a painted document view.
  LInstallPaintViewFactory();
  AttachPaintControl(window, nullptr, id);
  if (!Container()) return;
  LPaintControl::Attach(window, id);
  UpdateVisibleSize();
}

void LScrollPaintControl::UpdateVisibleSize() {
  if (!pView) return;
  const i32 width = GetVisibleWidth();
  const i32 height = GetVisibleHeight();
  if (width == iWidth && height == iHeight) return;
  iWidth = width;
  iHeight = height;
  OnSize();
}

void LScrollPaintControl::SetRect(i32 x, i32 y, i32 w, i32 h) {
  LScrollView::SetRect(x, y, w, h);
  UpdateContentSize();
}

void LScrollPaintControl::UpdateContentSize() {
  LCustomCocoaScrollView* container = Container();
  if (!Window() || !container) return;
  // The visible area while no scroller shows: the container's frame less
  // its border (the scrollers here take room beside the document).
  const double scale = LWindow::GetBackingScale(Window()->View());
  const QSize area = container->maximumViewportSize();
  const i32 visibleWidth = i32(area.width() * scale);
  const i32 visibleHeight = i32(area.height() * scale);
  // Laid out in a context that paints nothing; once more a scroller narrower
  // when the content turns out taller than the area.
  LPaintContext measuring;
  i32 width = visibleWidth;
  i32 height = visibleHeight;
  LayoutContent(&measuring, &height, &width, true);
  if (container->hasVerticalScroller() && height > visibleHeight) {
    width = visibleWidth - i32(ScrollerWidthPoints(container) * scale);
    height = visibleHeight;
    LayoutContent(&measuring, &height, &width, true);
  }
  // The document is never smaller than the visible area (SetContentSize).
  if (width >= 1 && height >= 1) SetContentSize(width, height);
  UpdateVisibleSize();
}

void LScrollPaintControl::OnScrolled() {
  UpdateVisibleSize();
  if (bRedrawOnScroll) Invalidate();
}
