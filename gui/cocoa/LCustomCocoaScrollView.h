#pragma once

#include <QScrollArea>

#include "foundation/LTypes.h"

class LScrollView;

// The scroll container of scrolling controls and of scrolling embedded
// windows. It carries the control id (its tag; -1 for the containers of
// embedded windows), hands enabling to its document view and scrollers, and
// reports every scroll: to its bound scroll host through the hook the host
// layer installs, and to an embedded window shown in it (OnHScroll or
// OnVScroll with 0, for the directions that window scrolls in). Scrollers
// appear only when needed; there is no elastic overscroll.
class LCustomCocoaScrollView : public QScrollArea {
 public:
  // frame in points of the parent view.
  LCustomCocoaScrollView(QWidget* parent, const QRect& frame, i64 id);

  void setSubView(QWidget* view);
  // Which scrollers the container may show (each only when needed).
  void setHasScrollers(bool bHorizontal, bool bVertical);
  bool hasHorizontalScroller() const;
  bool hasVerticalScroller() const;
  bool hasSubView() const { return bHasSubView; }
  void setScrollEnabled(bool bEnable);
  bool isScrollEnabled() const;
  LScrollView* llibScrollView() const { return pScrollView; }
  void setLlibScrollView(LScrollView* scrollView) { pScrollView = scrollView; }
  i64 tag() const;
  void setTag(i64 id);
  // The visible part of the document moved.
  void boundsDidChange();

  // Told when a container bound to a scroll host scrolled; installed once
  // by the scroll host layer.
  using ScrolledHook = void (*)(LScrollView* scrollView);
  static void SetScrolledHook(ScrolledHook fnHook);

 private:
  LScrollView* pScrollView = nullptr;
  bool bHasSubView = false;
};
