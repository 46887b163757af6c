#include "gui/cocoa/LCocoaWindowContentView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "gui/LWindow.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "gui/views/LPaintContext.h"

LCocoaWindowContentView::LCocoaWindowContentView(QWidget* parent, LWindow* pOwningWindow)
    : LCocoaViewBase(parent, pOwningWindow) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
}

void LCocoaWindowContentView::setContentEnabled(bool bEnable) {
  // Controls disabled on their own stay disabled when the view is enabled
  // again: the toolkit keeps an explicit disable apart from an inherited one.
  if (isEnabled() == bEnable) return;
  setEnabled(bEnable);
  update();
}

void LCocoaWindowContentView::setCurrentRadioButtonGroup(QWidget* group) {
  if (!group) return;
  pCurrentRadioButtonGroup = group;
}

void LCocoaWindowContentView::keyPressEvent(QKeyEvent* event) {
  // The platform window offers keys to its content view itself.
  event->ignore();
}

void LCocoaWindowContentView::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

void LCocoaWindowContentView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  LWindow* window = pBoundWindow;
  if (!window || !window->IsCreated()) return;
  // The window paints in device pixels with a top-left origin.
  const double scale = LWindow::GetBackingScale(this);
  LPaintContext context;
  context.pCGContext = &painter;
  context.pView = this;
  context.rcBounds = {0, 0, width() * scale, height() * scale};
  painter.save();
  painter.scale(1.0 / scale, 1.0 / scale);
  context.mtxBase = painter.transform();
  window->OnPaint(&context);
  painter.restore();
}
