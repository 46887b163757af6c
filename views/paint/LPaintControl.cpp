/*
 * Links a self-drawn object to its view and turns the view's events into calls on the object.
 * Attach finds the view and registers the object with its mouse and key handlers; Detach undoes
 * this and must run before the object's memory goes. Painting takes two routes, DoPaint onto the
 * view and PaintLayer into an image, and both end in PaintInPixels, which prepares context,
 * opacity and clipping before calling Paint. Sizes and painting are in device pixels, so point
 * values are multiplied by the backing scale on the way in.
 */
#include "views/paint/LPaintControl.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "views/LPaintContext.h"
#include "views/paint/LCocoaPaintControlImpl.h"

// --- Mouse ---

void LPaintControlMouseHandler::OnMouseEnter() {
  // An enter event carries no position, so the one from the last move is passed on, or (0, 0)
  // before the first move.
  pTarget->OnMouseEnter(iLastX, iLastY);
}
void LPaintControlMouseHandler::OnMouseLeave() {
  pTarget->OnMouseLeave(iLastX, iLastY);
}
void LPaintControlMouseHandler::OnLButtonDown(i32 x, i32 y) {
  pTarget->OnLButtonDown(x, y);
}
void LPaintControlMouseHandler::OnLButtonDblClk(i32 x, i32 y) {
  pTarget->OnLButtonDblClk(x, y);
}
void LPaintControlMouseHandler::OnLButtonUp(i32 x, i32 y) {
  pTarget->OnLButtonUp(x, y);
}
void LPaintControlMouseHandler::OnRButtonUp(i32 x, i32 y) {
  pTarget->OnRButtonUp(x, y);
}
void LPaintControlMouseHandler::OnRButtonDown(i32 x, i32 y) {
  pTarget->OnRButtonDown(x, y);
}
void LPaintControlMouseHandler::OnMouseWheel(i32 x, i32 y, i32 delta) {
  pTarget->OnMouseWheel(x, y, delta);
}
void LPaintControlMouseHandler::OnMouseHWheel(i32 x, i32 y, i32 delta) {
  pTarget->OnMouseHWheel(x, y, delta);
}

void LPaintControlMouseHandler::OnMouseMove(i32 x, i32 y) {
  // Stored before the inside test, so positions outside the control also count as the last one.
  iLastX = x;
  iLastY = y;
  // The far edges are excluded: with iWidth 200, x from 0 to 199 is inside.
  const bool bInside = x >= 0 && y >= 0 && x < pTarget->iWidth && y < pTarget->iHeight;
  if (bInside || pTarget->HoldsCapture()) pTarget->OnMouseMove(x, y);
}

// --- Object ---

LPaintControl::LPaintControl() : mouseHandler(this) {}

LPaintControl::~LPaintControl() {
  // The view points at handlers that are members of this object, so it must drop them before they
  // are destroyed.
  Detach();
}

bool LPaintControl::KeyForwarder::OnChar(char c) {
  LKey key;
  // Going through u8 prevents sign extension: where char is signed, byte 0xE9 would otherwise
  // become 0xFFFFFFE9.
  key.code = u32(u8(c));
  return pTarget->OnChar(key);
}

void LPaintControl::Attach(LWindow* parent, i32 id) {
  // The old binding goes first, so a failed lookup leaves the object without a view rather than on
  // the previous one.
  Detach();
  QWidget* control = parent && parent->View() ? LWindow::FindControlById(parent->View(), id) : nullptr;
  if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(control)) {
    control = scroll->widget();
    bScrollable = true;
  }
  auto* view = dynamic_cast<LCocoaPaintControlImpl*>(control);
  if (!view) return;
  pOwner = parent;
  pView = view;
  view->setPaintControl(this);
  view->setMouseHandler(&mouseHandler);
  view->setKeyHandler(&keyForwarder);
  mouseHandler.pWindow = parent;
  mouseHandler.pView = view;
  UpdateSize();
}

void LPaintControl::Detach() {
  auto* view = dynamic_cast<LCocoaPaintControlImpl*>(pView);
  // Another object may have been attached to this view since; its registration and handlers must
  // then stay in place.
  if (view && view->paintControl() == this) {
    view->setPaintControl(nullptr);
    if (view->mouseHandler() == &mouseHandler) view->setMouseHandler(nullptr);
    if (view->keyHandler() == &keyForwarder) view->setKeyHandler(nullptr);
  }
  mouseHandler.pWindow = nullptr;
  mouseHandler.pView = nullptr;
  pView = nullptr;
  pOwner = nullptr;
}

void LPaintControl::Invalidate() {
  // Without the stale mark, the coming paint would just show the old layer image again.
  if (auto* view = dynamic_cast<LCocoaPaintControlImpl*>(pView)) view->invalidateLayer();
  if (pView) pView->update();
}

void LPaintControl::InvalidateRect(const QRect& rect) {
  if (!pView || rect.isEmpty()) return;
  if (auto* view = dynamic_cast<LCocoaPaintControlImpl*>(pView)) view->invalidateLayer();
  // In points, grown to whole points so that no device pixel is left out.
  const double scale = LWindowGeometry::GetBackingScale(pView);
  // At scale 2, a pixel rectangle with x 3 and width 1 covers points 1.5 to 2, which toAlignedRect
  // grows to 1 to 2.
  const QRectF points(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale);
  pView->update(points.toAlignedRect());
}

void LPaintControl::Redraw() {
  if (auto* view = dynamic_cast<LCocoaPaintControlImpl*>(pView)) view->invalidateLayer();
  // Unlike update, repaint paints before it returns.
  if (pView) pView->repaint();
}

bool LPaintControl::IsDisabled() const {
  return !pView || !pView->isEnabled();
}

void LPaintControl::UpdateSize() {
  // Without an owner the last size is kept, so Attach sets pOwner and pView before calling this.
  // OnSize is not called from here.
  if (!pOwner) return;
  if (!pView) {
    iWidth = iHeight = 0;
    return;
  }
  const double scale = LWindowGeometry::GetBackingScale(pView);
  auto* view = dynamic_cast<LCocoaPaintControlImpl*>(pView);
  const QSize size = view ? view->paintAreaSize() : pView->size();
  iWidth = int(size.width() * scale);
  iHeight = int(size.height() * scale);
}

bool LPaintControl::HoldsCapture() const {
  return pView && LCocoaViewBase::draggedView() == pView;
}

void LPaintControl::DoPaint(QPainter* painter, const QRectF& dirtyPoints) {
  if (!pOwner || !pOwner->IsCreated() || !pView) return;
  const double scale = LWindowGeometry::GetBackingScale(pView);
  QRectF dirty = dirtyPoints;
  painter->save();
  if (scale > 1) {
    // From here on one unit is one device pixel.
    painter->scale(1 / scale, 1 / scale);
    // The dirty area has to follow the painter's new unit: at scale 2, (5, 5, 10, 10) points
    // become (10, 10, 20, 20) pixels.
    dirty = QRectF(dirty.x() * scale, dirty.y() * scale, dirty.width() * scale, dirty.height() * scale);
  }
  PaintInPixels(painter, dirty, scale);
  painter->restore();
}

bool LPaintControl::PaintLayer(QImage* layer) {
  if (!pOwner || !pOwner->IsCreated() || !pView || iWidth <= 0 || iHeight <= 0) return false;
  const double scale = LWindowGeometry::GetBackingScale(pView);
  // The image keeps a pixel ratio of 1 while it is painted, so one painter unit is one pixel; the
  // backing scale is set afterwards.
  QImage image(iWidth, iHeight, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return false;
  // New image memory is uninitialised, and areas that Paint leaves out or the clip cuts off must
  // stay see-through.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is moved out.
    QPainter painter(&image);
    PaintInPixels(&painter, QRectF(0, 0, iWidth, iHeight), scale);
  }
  // Shown at the backing scale, each pixel of the image on one of the screen.
  image.setDevicePixelRatio(scale);
  *layer = std::move(image);
  return true;
}

void LPaintControl::PaintInPixels(QPainter* painter, const QRectF& dirty, double scale) {
  painter->save();
  LPaintContext context;
  context.pView = pView;
  context.pCGContext = painter;
  // Bounds are relative to the control's origin, which is the scroll position for a scrolling
  // control: dirty y 120 at origin 100 becomes 20.
  context.rcBounds = {dirty.x() - GetOriginX(), dirty.y() - GetOriginY(), dirty.width(), dirty.height()};
  context.mtxBase = painter->transform();
  if (bDimWhenDisabled && !pView->isEnabled()) {
    context.fAlpha = 0.5f;
    painter->setOpacity(0.5);
  }
  if (iCornerRadius > 0) {
    // A rounded rectangle one pixel inside the view's edges.
    const double r = iCornerRadius;
    // These are the right and bottom edge coordinates, not lengths: a view 100 pixels wide gives
    // 99, so the path runs from 1 to 99.
    const double w = pView->width() * scale - 2 + 1;
    const double h = pView->height() * scale - 2 + 1;
    QPainterPath path;
    path.moveTo(r + 1, 1);
    path.lineTo(w - r, 1);
    // Qt measures angles counterclockwise from three o'clock, so a sweep of -90 turns clockwise,
    // from the top to the right side here. With radius 8 and w 99 the arc's box spans x 83 to 99,
    // and the line before it ends at 91, the middle of the box's top.
    path.arcTo(QRectF(w - 2 * r, 1, 2 * r, 2 * r), 90, -90);
    path.lineTo(w, h - r);
    path.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(r + 1, h);
    path.arcTo(QRectF(1, h - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(1, r + 1);
    path.arcTo(QRectF(1, 1, 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    painter->setClipPath(path, Qt::IntersectClip);
  }
  if (auto* view = dynamic_cast<LCocoaPaintControlImpl*>(pView); view && view->clipPolygonPoints().size() >= 3) {
    QPainterPath outline;
    outline.addPolygon(view->clipPolygonPoints());
    outline.closeSubpath();
    // Intersecting keeps the rounded corners in force when both clips are set.
    painter->setClipPath(outline, Qt::IntersectClip);
  }
  Paint(&context);
  painter->restore();
}
