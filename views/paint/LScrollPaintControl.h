#pragma once

#include "foundation/LTypes.h"
#include "gui/LScrollView.h"
#include "views/paint/LPaintControl.h"

// A painted control shown as the document of a scroll container: the scrolling
// panels. Its size (iWidth, iHeight) is the visible area, its origin the scroll
// position, and the document follows the size its content needs: placing the
// control (SetRect) lays the content out for the visible area (LayoutContent,
// measuring only) and makes the document that large, never smaller than the
// visible area. Painting goes through PaintContent, which paints the visible
// part of the content scrolled (LScrollView::PaintScrolled). Main thread only.
class LScrollPaintControl : public LPaintControl, public LScrollView {
 public:
  // Repaint the view at every scroll.
  bool bRedrawOnScroll = true;

  // Binds to the window's scroll container with the id and to its painted
  // document view.
  void Attach(LWindow* window, i32 id);

  // Places the container (device pixels of the window) and fits the document
  // to the content laid out for it.
  void SetRect(i32 x, i32 y, i32 w, i32 h) override;
  // The content changed its size: lays it out again for the visible area.
  void UpdateContentSize();
  void OnScrolled() override;

  int GetOriginX() override { return GetScrollX(); }
  int GetOriginY() override { return GetScrollY(); }
  void Paint(LPaintContext* context) override { PaintContent(context); }
  virtual void PaintContent(LPaintContext* context) { PaintScrolled(context); }

 private:
  void UpdateVisibleSize();
};
