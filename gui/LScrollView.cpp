/*
 * Hosts a scrolling area by tying a window, a scroll container and a document view together. One
 * of the attach methods ends in Bind, which sets the window pointer that the other methods test
 * first. The document size is kept in device pixels, and FitDocument turns it into a widget size
 * in points whenever the size, frame or document changes. The scroll position is not stored but
 * read from where the document view lies in the container. Both widgets are held by QPointer,
 * which turns null when Qt destroys them, so methods check them again on each call.
 */
#include "gui/LScrollView.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "gui/LControlKinds.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "views/LPaintContext.h"

namespace {

void ReportScrolled(LScrollView* scrollView) {
  if (scrollView) scrollView->OnScrolled();
}

}  // namespace

LScrollView::LScrollView() = default;

LScrollView::~LScrollView() {
  // A container that has since been bound to another host keeps that host; only a pointer to this
  // object is cleared.
  if (LCustomCocoaScrollView* container = Container(); container && container->llibScrollView() == this)
    container->setLlibScrollView(nullptr);
}

// The static cast holds because Bind is the one place that sets pContainer, and it takes an
// LCustomCocoaScrollView.
LCustomCocoaScrollView* LScrollView::Container() const {
  return static_cast<LCustomCocoaScrollView*>(pContainer.data());
}

double LScrollView::Scale() const {
  return pWindow ? LWindow::GetBackingScale(pWindow->View()) : 1.0;
}

int LScrollView::ScrollerWidthPoints(const QWidget* container) {
  const QStyle* style = container ? container->style() : nullptr;
  return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, container) : 0;
}

// Needs a non-null container; the document may be null and follow later through SetDocumentView.
// Setting pWindow is what makes later attach calls return early.
void LScrollView::Bind(LWindow* window, LCustomCocoaScrollView* container, QWidget* document) {
  pWindow = window;
  pContainer = container;
  pDocument = document;
  container->setLlibScrollView(this);
  LCustomCocoaScrollView::SetScrolledHook(ReportScrolled);
}

void LScrollView::Attach(LWindow* window, i32 id) {
  if (pWindow || !window || !window->View()) return;
  QWidget* view = window->View();
  auto* found = dynamic_cast<LCustomCocoaScrollView*>(LWindow::FindControlById(view, id));
  // A container is reused only if its document is an LCocoaViewBase; otherwise a new container
  // with the same id is laid over the whole view.
  if (found && found->hasSubView() && dynamic_cast<LCocoaViewBase*>(found->widget())) {
    Bind(window, found, found->widget());
    return;
  }
  auto* container = new LCustomCocoaScrollView(view, QRect(QPoint(0, 0), view->size()), id);
  Bind(window, container, nullptr);
  // With an id of 1 or more the new container stays without a document until SetDocumentView is
  // called.
  if (id < 1) SetDocumentView(0);
  container->show();
}

void LScrollView::SetDocumentView(i32 id) {
  LCustomCocoaScrollView* container = Container();
  if (!pWindow || !container) return;
  QWidget* document = nullptr;
  if (id < 1) {
    document = LMakePaintView(nullptr, pWindow, id);
    document->resize(500, 30);
  } else {
    document = dynamic_cast<LCocoaViewBase*>(LWindow::FindControlById(pWindow->View(), id));
  }
  // A failed lookup leaves the current document in place.
  if (!document) return;
  container->setSubView(document);
  document->show();
  pDocument = document;
  FitDocument();
}

void LScrollView::AttachExisting(LWindow* window, LCustomCocoaScrollView* container, QWidget* documentView) {
  if (pWindow || !window || !window->View() || !container) return;
  // The container must be a direct child of the window's view, not a deeper descendant.
  if (container->parentWidget() != window->View() || !container->hasSubView()) return;
  if (container->widget() != documentView || !dynamic_cast<LCocoaViewBase*>(documentView)) return;
  Bind(window, container, documentView);
}

void LScrollView::GetViewRect(i32* x, i32* y, i32* w, i32* h) const {
  *x = *y = *w = *h = 0;
  const QWidget* container = pContainer;
  if (!pWindow || !container) return;
  const double scale = Scale();
  const QRect frame = container->geometry();
  *x = i32(frame.x() * scale + 0.5);
  *y = i32(frame.y() * scale + 0.5);
  *w = i32(frame.width() * scale + 0.5);
  *h = i32(frame.height() * scale + 0.5);
  // For a top-level window y is therefore more than the scaled widget position: the toolbar's
  // height is added after rounding.
  if (pWindow->IsTopLevel()) *y += LWindow::GetToolbarHeight(pWindow->View());
}

// At scale 2 a content of 1000 x 3000 pixels is 500 x 1500 points. With 600 x 400 points of room,
// a 15 point scroller and both scrollers enabled, the height overflows and cw drops to 585; the
// width fits, so ch stays 400. The document becomes 585 x 1500.
void LScrollView::FitDocument() {
  LCustomCocoaScrollView* container = Container();
  QWidget* document = pDocument;
  if (!pWindow || !container || !document) return;
  const double scale = Scale();
  const double width = iDocumentWidth / scale;
  const double height = iDocumentHeight / scale;
  // The area the document shows in while no scroller is up.
  const QSize visible = container->maximumViewportSize();
  int cw = visible.width();
  int ch = visible.height();
  // A scroller that has to show takes room from the other direction, so a
  // document that only overflows one way fits the other way exactly.
  const int scroller = ScrollerWidthPoints(container);
  const int cwBefore = cw;
  if (container->hasVerticalScroller() && height > ch) cw -= scroller;
  // Testing the width from before the reduction is enough: if cw was reduced, height already
  // exceeds ch, and the maximum below yields the height either way.
  if (container->hasHorizontalScroller() && width > cwBefore) ch -= scroller;
  document->resize(std::max(int(std::lround(width)), cw), std::max(int(std::lround(height)), ch));
  container->viewport()->update();
  document->update();
}

// The size is kept even while there is no document, and SetDocumentView applies it later. Before
// attaching it is dropped.
void LScrollView::SetContentSize(i32 width, i32 height) {
  if (!pWindow) return;
  iDocumentWidth = width;
  iDocumentHeight = height;
  FitDocument();
}

// The frame has to be set before fitting, because FitDocument measures the container's viewport.
void LScrollView::SetRect(i32 x, i32 y, i32 w, i32 h) {
  LCustomCocoaScrollView* container = Container();
  if (!pWindow || !container) return;
  pWindow->SetViewFrame(container, x, y, w, h);
  // Scrollers here take room beside the document instead of floating over
  // it, so the document is fitted to the area left by the scrollers that
  // show rather than to the whole rectangle.
  FitDocument();
}

void LScrollView::ScrollToY(i32 y) {
  LCustomCocoaScrollView* container = Container();
  if (!pWindow || !container) return;
  // The scroll bar clamps the value to its range, so a y past the end stops at the last position.
  container->verticalScrollBar()->setValue(int(std::lround(y / Scale())));
}

i32 LScrollView::GetDocumentWidth() const {
  const auto* container = Container();
  if (!pWindow || !container) return 0;
  return std::max(iDocumentWidth, i32(container->viewport()->width() * Scale() + 0.5));
}

i32 LScrollView::GetDocumentHeight() const {
  const auto* container = Container();
  if (!pWindow || !container) return 0;
  return std::max(iDocumentHeight, i32(container->viewport()->height() * Scale() + 0.5));
}

i32 LScrollView::GetVisibleWidth() const {
  const auto* container = Container();
  if (!pWindow || !container) return 0;
  // Truncates where GetDocumentWidth rounds: 333 points at scale 1.5 are 499.5 pixels, giving 499
  // here and at least 500 there.
  return i32(container->viewport()->width() * Scale());
}

i32 LScrollView::GetVisibleHeight() const {
  const auto* container = Container();
  if (!pWindow || !container) return 0;
  return i32(container->viewport()->height() * Scale());
}

i32 LScrollView::GetScrollX() const {
  const QWidget* document = pDocument;
  if (!pWindow || !document) return 0;
  // Scrolling moves the document to negative positions in the viewport: x = -40 at scale 2 means
  // 80 pixels scrolled.
  return i32(-document->x() * Scale());
}

i32 LScrollView::GetScrollY() const {
  const QWidget* document = pDocument;
  if (!pWindow || !document) return 0;
  return i32(-document->y() * Scale());
}

void LScrollView::AttachPaintControl(LWindow* window, LCustomCocoaScrollView* container, i32 id) {
  if (pWindow || !window || !window->View()) return;
  if (!container) container = dynamic_cast<LCustomCocoaScrollView*>(LWindow::FindControlById(window->View(), id));
  if (!container) {
    Attach(window, id);
    // For an id below 1, Attach has already made the painted document.
    if (id >= 1) SetDocumentView(0);
    return;
  }
  if (!container->hasSubView()) {
    QWidget* document = LMakePaintView(nullptr, window, -1);
    if (!document) return;
    // This path does not call FitDocument, so the starting size stands until a later SetRect or
    // SetContentSize fits the document.
    document->resize(500, 30);
    container->setSubView(document);
    document->show();
  }
  AttachExisting(window, container, container->widget());
}

void LScrollView::PaintScrolled(LPaintContext* context) {
  if (!context) return;
  // The client is the visible area. The scrollers here stand beside it and
  // a scroll repaints only the strip it uncovers, so neither the dirty
  // rectangle nor the container's frame gives the client's size.
  i32 width = pWindow ? GetVisibleWidth() : i32(context->rcBounds.width);
  i32 height = pWindow ? GetVisibleHeight() : i32(context->rcBounds.height);
  QPainter* painter = context->pCGContext;
  const QTransform remembered = painter ? painter->transform() : QTransform();
  if (painter) painter->translate(GetScrollX(), GetScrollY());
  // Height comes before width in this call, and the needed size written back to the two locals is
  // not used.
  LayoutContent(context, &height, &width, false);
  if (painter) painter->setTransform(remembered);
}
