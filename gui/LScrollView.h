#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/LTypes.h"

class LCustomCocoaScrollView;
class LPaintContext;
class LWindow;

// The scroll host of a scrolling area of a window: it binds to one scroll
// container of the window (its document view inside) and keeps the document
// size in device pixels, converting to points with the window's backing
// scale. The document view is never smaller than the visible area. Every
// operation does nothing (getters answer 0) until the host is attached, and
// a host is attached once. Main thread only.
class LScrollView {
 public:
  LScrollView();
  LScrollView(const LScrollView&) = delete;
  LScrollView& operator=(const LScrollView&) = delete;
  virtual ~LScrollView();

  // Slot 0: moves the container to the pixel rectangle of the window and
  // fits the document view to it.
  virtual void SetRect(i32 x, i32 y, i32 w, i32 h);
  // Slot 1: the visible part of the document moved.
  virtual void OnScrolled() {}
  // Slots 2, 3: how far the document is scrolled, in device pixels (0
  // without a window).
  virtual i32 GetScrollX() const;
  virtual i32 GetScrollY() const;
  // Slot 4, of hosts that paint their content: lays the content out for a
  // visible area of *width x *height device pixels and answers the size it
  // needs there in *width and *height; unless bMeasureOnly, also paints what
  // of it falls in context->rcBounds. The painter works in the coordinates
  // of the visible area: the content's point (x, y) is drawn at (x - scroll
  // x, y - scroll y). Nothing by default.
  virtual void LayoutContent(LPaintContext* context, i32* height, i32* width, bool bMeasureOnly) {}

  // Binds to the window's scroll container with the id, or makes a new one
  // over the window's view (with a painted document view when id < 1).
  void Attach(LWindow* window, i32 id);
  // The control with the id (an id below 1: a new painted view) becomes the
  // document view.
  void SetDocumentView(i32 id);
  // Binds to a container that is a subview of the window's view and whose
  // document view is documentView.
  void AttachExisting(LWindow* window, LCustomCocoaScrollView* container, QWidget* documentView);
  // Binds to a container holding a painted view: the given one, else the
  // window's container with the id; a container without a document gets a
  // painted view, and a window without such a container gets a new one with
  // the id over its view.
  void AttachPaintControl(LWindow* window, LCustomCocoaScrollView* container, i32 id);
  // The paint of a host that paints its content (LayoutContent) in a painted
  // view: the content is laid out for the visible area and painted scrolled
  // by the scroll position; the painter's transform is left as it was.
  void PaintScrolled(LPaintContext* context);

  // The container's frame in device pixels of the window.
  void GetViewRect(i32* x, i32* y, i32* w, i32* h) const;
  // The document's size in device pixels.
  void SetContentSize(i32 width, i32 height);
  // Scrolls so that y (device pixels) is at the top, keeping the horizontal
  // position.
  void ScrollToY(i32 y);
  // The larger of the document size and the visible area (device pixels).
  i32 GetDocumentWidth() const;
  i32 GetDocumentHeight() const;
  // The container's area the document shows in, less the scrollers that
  // show (device pixels; 0 without a window).
  i32 GetVisibleWidth() const;
  i32 GetVisibleHeight() const;

  LWindow* Window() const { return pWindow; }
  LCustomCocoaScrollView* Container() const;
  QWidget* DocumentView() const { return pDocument; }
  // The width a shown scroller takes, in points.
  static int ScrollerWidthPoints(const QWidget* container);

 private:
  double Scale() const;
  void Bind(LWindow* window, LCustomCocoaScrollView* container, QWidget* document);
  // Sizes the document view to the stored size, at least the visible area.
  void FitDocument();

  LWindow* pWindow = nullptr;
  i32 iDocumentWidth = 0;
  i32 iDocumentHeight = 0;
  QPointer<QWidget> pContainer;
  QPointer<QWidget> pDocument;
};
