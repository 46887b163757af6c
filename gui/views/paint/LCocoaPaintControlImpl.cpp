/*
 * Connects a Qt view to an LPaintControl: size, paint, show and hide events are passed to the
 * control while one is attached. The control keeps its size in device pixels, which this view
 * works out from its own size or its scroll container's.
 */
#include "gui/views/paint/LCocoaPaintControlImpl.h"

#include <QPaintEvent>
#include <QPainter>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "gui/views/paint/LPaintControl.h"

LCocoaPaintControlImpl::LCocoaPaintControlImpl(QWidget* parent, const QRect& frame, i64 id, LWindow* window)
    : LCocoaViewBase(parent, window) {
  setGeometry(frame);
  setTag(id);
}

LCocoaPaintControlImpl::~LCocoaPaintControlImpl() {
  // Tells the control that its view is going, so the two do not stay linked.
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

void LCocoaPaintControlImpl::updatePaintControlSize() {
  LWindow* window = LWindow::FromView(this);
  if (!window || !pPaintControl) return;
  QSize size = this->size();
  // A document view takes its scroll container's size.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    // The search ends at the nearest scroll view, and its size counts only if this view is its
    // document.
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(up)) {
      if (scroll->widget() == this) size = scroll->size();
      break;
    }
  }
  const double scale = LWindowGeometry::GetBackingScale(this);
  // Rounds to the nearest pixel: 101 points at scale 1.5 are 151.5, so 152.
  const int width = int(size.width() * scale + 0.5);
  const int height = int(size.height() * scale + 0.5);
  // OnSize is called only for a real change in pixels, so repeated calls cost nothing.
  if (width == pPaintControl->iWidth && height == pPaintControl->iHeight) return;
  pPaintControl->iWidth = width;
  pPaintControl->iHeight = height;
  pPaintControl->OnSize();
}

void LCocoaPaintControlImpl::paintEvent(QPaintEvent* event) {
  LWindow* window = LWindow::FromView(this);
  // Nothing is painted until the window is created and built, as events can arrive while its
  // controls are still being made.
  if (!window || !window->IsCreated() || !window->IsBuilt() || !pPaintControl) return;
  QPainter painter(this);
  // The rectangle is in view points, unlike iWidth and iHeight.
  pPaintControl->DoPaint(&painter, event->rect());
}

void LCocoaPaintControlImpl::resizeEvent(QResizeEvent* event) {
  LCocoaViewBase::resizeEvent(event);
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
