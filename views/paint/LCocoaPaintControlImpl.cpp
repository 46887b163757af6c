/*
 * Connects a Qt widget to the painted object drawn in it. Geometry changes reach the object
 * through updatePaintControlSize, visibility changes through OnShow, and paint events either go to
 * DoPaint or draw a cached layer image. The stale flag links the layer paths: resizing or
 * invalidating sets it, and the next paint event then asks the object for a new image.
 */
#include "views/paint/LCocoaPaintControlImpl.h"

#include <QPaintEvent>
#include <QPainter>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "views/paint/LPaintControl.h"

LCocoaPaintControlImpl::LCocoaPaintControlImpl(QWidget* parent, const QRect& frame, i64 id, LWindow* window)
    : LCocoaViewBase(parent, window) {
  setGeometry(frame);
  setTag(id);
}

LCocoaPaintControlImpl::~LCocoaPaintControlImpl() {
  // The object holds a raw pointer to this view. Detach casts that pointer back to this class,
  // which still works in this destructor body but would fail from a base class destructor.
  if (pPaintControl) pPaintControl->Detach();
}

void LCocoaPaintControlImpl::setEnabled(bool bEnable) {
  bEnabled = bEnable;
  QWidget::setEnabled(bEnable);
}

i64 LCocoaPaintControlImpl::tag() const {
  return LGetViewTag(this);
}

void LCocoaPaintControlImpl::setTag(i64 id) {
  LSetViewTag(this, id);
}

QSize LCocoaPaintControlImpl::paintAreaSize() const {
  // A document view shows in its scroll container's viewport; the frame of
  // the container also holds its border and the scrollers beside the view.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(up)) {
      if (scroll->widget() == this) return scroll->viewport()->size();
      // The nearest container decides: a view that is inside it but is not its document uses its
      // own size.
      break;
    }
  }
  return size();
}

void LCocoaPaintControlImpl::updatePaintControlSize() {
  LWindow* window = LWindow::FromView(this);
  if (!window || !pPaintControl) return;
  const QSize size = paintAreaSize();
  const double scale = LWindowGeometry::GetBackingScale(this);
  // Adding 0.5 before the cast rounds to the nearest pixel: 101 points at scale 1.5 give 151.5,
  // stored as 152.
  const int width = int(size.width() * scale + 0.5);
  const int height = int(size.height() * scale + 0.5);
  if (width == pPaintControl->iWidth && height == pPaintControl->iHeight) return;
  // Both sizes are stored before OnSize, so an override already reads the new values.
  pPaintControl->iWidth = width;
  pPaintControl->iHeight = height;
  pPaintControl->OnSize();
}

void LCocoaPaintControlImpl::setWantsLayer(bool bLayer) {
  bWantsLayer = bLayer;
  if (!bLayer) imgLayer = QImage();
  bLayerStale = true;
  // A layer may be partly transparent: what lies behind shows through.
  setAttribute(Qt::WA_OpaquePaintEvent, !bLayer);
  update();
}

void LCocoaPaintControlImpl::updateLayerWithImage(const LGuiJPG* image, int, int, u8 alpha) {
  const QImage* picture = image ? image->GetNSImage() : nullptr;
  if (!bWantsLayer || !picture || picture->isNull() || picture->cacheKey() == iLayerSource) return;
  imgLayer = *picture;
  iLayerSource = picture->cacheKey();
  // Clearing the flag keeps the next paint from replacing this picture with the object's own
  // painting. A later resize or invalidateLayer sets it again.
  bLayerStale = false;
  fLayerOpacity = alpha / 255.0;
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  update();
}

void LCocoaPaintControlImpl::updateLayer(QPainter* painter) {
  painter->setOpacity(fLayerOpacity);
  painter->drawImage(QRectF(rect()), imgLayer);
}

void LCocoaPaintControlImpl::paintEvent(QPaintEvent* event) {
  LWindow* window = LWindow::FromView(this);
  if (!window || !window->IsCreated() || !window->IsBuilt()) return;
  // If PaintLayer fails, the flag stays set and the next paint tries again. Meanwhile an older
  // layer image is still shown, or, without one, the object paints directly below.
  if (bWantsLayer && bLayerStale && pPaintControl) {
    QImage layer;
    if (pPaintControl->PaintLayer(&layer)) {
      imgLayer = layer;
      iLayerSource = 0;
      fLayerOpacity = 1.0;
      bLayerStale = false;
    }
  }
  QPainter painter(this);
  if (wantsUpdateLayer()) {
    updateLayer(&painter);
    return;
  }
  if (pPaintControl) pPaintControl->DoPaint(&painter, event->rect());
}

void LCocoaPaintControlImpl::resizeEvent(QResizeEvent* event) {
  LCocoaViewBase::resizeEvent(event);
  bLayerStale = true;
  updatePaintControlSize();
}

void LCocoaPaintControlImpl::showEvent(QShowEvent* event) {
  LCocoaViewBase::showEvent(event);
  if (pPaintControl) pPaintControl->OnShow(true);
}

void LCocoaPaintControlImpl::hideEvent(QHideEvent* event) {
  LCocoaViewBase::hideEvent(event);
  if (pPaintControl) pPaintControl->OnShow(false);
}
