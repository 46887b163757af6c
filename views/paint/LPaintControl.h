#pragma once

#include "foundation/LTypes.h"
#include "gui/LKey.h"
#include "gui/LKeyHandler.h"
#include "gui/LMouseHandler.h"
#include "views/LPaintSurface.h"

class LPaintControl;
class LWindow;
class QImage;
class QPainter;
class QRect;
class QRectF;
class QWidget;

// Hands the mouse events of a paint control's view to the painted object. A
// move reaches it only inside the control, or anywhere while the control
// holds the mouse (a button went down in it and is still held).
class LPaintControlMouseHandler : public LMouseHandler {
 public:
  explicit LPaintControlMouseHandler(LPaintControl* target) : pTarget(target) {}

  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnLButtonDown(i32 x, i32 y) override;
  void OnLButtonDblClk(i32 x, i32 y) override;
  void OnLButtonUp(i32 x, i32 y) override;
  void OnRButtonUp(i32 x, i32 y) override;
  void OnRButtonDown(i32 x, i32 y) override;
  void OnMouseMove(i32 x, i32 y) override;
  void OnMouseWheel(i32 x, i32 y, i32 delta) override;
  void OnMouseHWheel(i32 x, i32 y, i32 delta) override;

  LPaintControl* pTarget;

 private:
  i32 iLastX = 0;
  i32 iLastY = 0;
};

// A control the program draws itself (status and info bars, command links,
// totals panels, preview pages). Derived classes paint in Paint with the
// context the view builds for each dirty rectangle, in device pixels from
// the control's top-left corner; iWidth and iHeight follow the view's size
// in device pixels (OnSize tells each change of the rounded size). Painting
// waits until the window is built and stops once it is ending. A disabled
// view may paint at half opacity (bDimWhenDisabled); iCornerRadius clips to
// a rounded rectangle one pixel inside the edges. Main thread only.
class LPaintControl : public LPaintSurface {
 public:
  LPaintControl();
  ~LPaintControl() override;
  LPaintControl(const LPaintControl&) = delete;
  LPaintControl& operator=(const LPaintControl&) = delete;

  virtual void OnMouseEnter(i32 x, i32 y) {}
  virtual void OnMouseLeave(i32 x, i32 y) {}
  virtual void OnMouseMove(i32 x, i32 y) {}
  virtual void OnMouseNotify(i32 x, i32 y) {}
  virtual void OnLButtonDown(i32 x, i32 y) {}
  virtual void OnLButtonUp(i32 x, i32 y) {}
  virtual void OnRButtonUp(i32 x, i32 y) {}
  virtual void OnRButtonDown(i32 x, i32 y) {}
  virtual void OnMouseWheel(i32 x, i32 y, i32 delta) {}
  virtual void OnMouseHWheel(i32 x, i32 y, i32 delta) {}
  virtual void OnLButtonDblClk(i32 x, i32 y) {}
  virtual bool OnKeyDown(LKey key) { return false; }
  virtual bool OnKeyRepeat(LKey key) { return false; }
  virtual bool OnKeyUp(LKey key) { return false; }
  virtual bool OnChar(LKey key) { return false; }
  virtual void OnSize() {}
  virtual void OnShow(bool bVisible) {}
  virtual void Paint(LPaintContext* context) = 0;

  // Binds the object to the window's paint-control view with the id (the
  // document view when that is a scroll container) and takes its size.
  void Attach(LWindow* parent, i32 id);
  // Lets go of the view: it paints nothing and sends nothing afterwards.
  void Detach();
  // Marks the view for painting (a view with a layer paints its layer
  // afresh then).
  void Invalidate();
  // Marks only that area of the view for painting: rect in device pixels of
  // the view (of the whole content, for a scrolling control's document).
  void InvalidateRect(const QRect& rect);
  // Paints the whole control at once (into the layer, for a view with one).
  void Redraw();
  // True without a view, or while the view is disabled.
  [[nodiscard]] bool IsDisabled() const;
  // iWidth, iHeight from the view's size times the backing scale.
  void UpdateSize();
  // The paint routine: painter draws on the view, dirty in points.
  void DoPaint(QPainter* painter, const QRectF& dirty);
  // Paints the whole control into *layer: an image of iWidth x iHeight
  // device pixels that shows at the view's backing scale. False (and the
  // image left alone) when the control has no size or no window to paint in.
  bool PaintLayer(QImage* layer);
  // The view holds the mouse (a button went down in it and is held).
  bool HoldsCapture() const;

  QWidget* pView = nullptr;
  LWindow* pOwner = nullptr;
  LPaintControlMouseHandler mouseHandler;
  bool bDimWhenDisabled = false;
  i32 iCornerRadius = 0;
  bool bScrollable = false;

 private:
  // Builds the paint context on painter (one unit a device pixel) for the
  // dirty rectangle in device pixels, and calls Paint.
  void PaintInPixels(QPainter* painter, const QRectF& dirty, double scale);

  // Key events of the view, handed to the object's key operations.
  class KeyForwarder : public LKeyHandler {
   public:
    explicit KeyForwarder(LPaintControl* target) : pTarget(target) {}
    bool OnChar(char c) override;
    bool OnKeyDown(LKey key) override { return pTarget->OnKeyDown(key); }
    bool OnKeyRepeat(LKey key) override { return pTarget->OnKeyRepeat(key); }
    bool OnKeyUp(LKey key) override { return pTarget->OnKeyUp(key); }

   private:
    LPaintControl* pTarget;
  };
  KeyForwarder keyForwarder{this};
};
