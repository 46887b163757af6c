#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/LTypes.h"

class LCustomCocoaScrollView;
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

  // Binds to the window's scroll container with the id, or makes a new one
  // over the window's view (with a painted document view when id < 1).
  void Attach(LWindow* window, i32 id);
  // The control with the id (an id below 1: a new painted view) becomes the
  // document view.
  void SetDocumentView(i32 id);
  // Binds to a container that is a subview of the window's view and whose
  // document view is documentView.
  void AttachExisting(LWindow* window, LCustomCocoaScrollView* container, QWidget* documentView);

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
