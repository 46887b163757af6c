/*
 * Paints a window's background, lets the window draw over it, and ties a background painter to the
 * view it fills. Building the first view installs the hooks through which painters ask for a
 * window's client size and have themselves taken off its view. A paint puts the background down
 * first, by the bound painter or else as a plain fill, and then calls the window's OnPaint, both
 * in device pixels. Binding a painter copies pBoundWindow into it, so that field has to be set
 * beforehand.
 */
#include "gui/cocoa/LCocoaWindowContentView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "gui/LWindow.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "views/LBackgroundPainter.h"
#include "views/LPaintContext.h"

namespace {

// What the background painters ask of the window layer.
void PainterClientSize(LWindow* window, int* width, int* height) {
  *width = *height = 0;
  // Without a window or a view the size stays 0 by 0, so the caller gets defined values.
  if (!window || !window->View()) return;
  const double scale = LWindow::GetBackingScale(window->View());
  *width = LPointsToPixels(window->View()->width(), scale);
  *height = LPointsToPixels(window->View()->height(), scale);
}

void PainterUnbind(LWindow* window, LBackgroundPainter* painter) {
  auto* view = window ? dynamic_cast<LCocoaWindowContentView*>(window->View()) : nullptr;
  // A painter that another has already replaced must not take its successor off the view.
  if (view && view->backgroundPainter() == painter) view->setBackgroundPainter(nullptr);
}

const LBackgroundPainterWindowHooks kPainterHooks = {PainterClientSize, PainterUnbind};

}  // namespace

LCocoaWindowContentView::LCocoaWindowContentView(QWidget* parent, LWindow* pOwningWindow)
    : LCocoaViewBase(parent, pOwningWindow) {
  // The static local makes the install run once, however many views are built.
  static const bool bHooksInstalled = [] {
    LSetBackgroundPainterWindowHooks(&kPainterHooks);
    return true;
  }();
  (void)bHooksInstalled;
  // Matches the initial bOpaque: Qt does not erase before paintEvent, and setOpaque keeps the two
  // in step.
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

void LCocoaWindowContentView::setOpaque(bool b) {
  bOpaque = b;
  setAttribute(Qt::WA_OpaquePaintEvent, b);
  update();
}

void LCocoaWindowContentView::setCurrentRadioButtonGroup(QWidget* group) {
  // Null keeps the current group; the QPointer clears itself when that group is deleted.
  if (!group) return;
  pCurrentRadioButtonGroup = group;
}

void LCocoaWindowContentView::setBackgroundPainter(LBackgroundPainter* painter) {
  if (painter == pBackgroundPainter) return;
  pBackgroundPainter = painter;
  if (painter) {
    painter->pWindow = pBoundWindow;
    painter->UpdateSize();
  }
  update();
}

void LCocoaWindowContentView::resizeEvent(QResizeEvent* event) {
  LCocoaViewBase::resizeEvent(event);
  if (pBackgroundPainter && pBackgroundPainter->pWindow) pBackgroundPainter->UpdateSize();
  // Everything inside is redrawn at the new size.
  update();
}

void LCocoaWindowContentView::keyPressEvent(QKeyEvent* event) {
  // The platform window offers keys to its content view itself.
  event->ignore();
}

void LCocoaWindowContentView::keyReleaseEvent(QKeyEvent* event) {
  // Ignoring sends the release up to the platform window, which offers it through handleKeyUp;
  // using it here too would offer it twice.
  event->ignore();
}

void LCocoaWindowContentView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  LWindow* window = pBoundWindow;
  const bool bAlive = window && window->IsCreated();
  const bool bPainted = bAlive && pBackgroundPainter && pBackgroundPainter->pWindow;
  if (!bPainted && bOpaque) painter.fillRect(event->rect(), palette().window());
  if (!bAlive) return;
  // Painters and the window draw in device pixels with a top-left origin.
  const double scale = LWindow::GetBackingScale(this);
  painter.save();
  // At scale 2 a 100-point view is drawn 200 units wide, each unit half a point.
  painter.scale(1.0 / scale, 1.0 / scale);
  LPaintContext context;
  context.pCGContext = &painter;
  context.pView = this;
  const QRect dirty = event->rect();
  context.rcBounds = {dirty.x() * scale, dirty.y() * scale, dirty.width() * scale, dirty.height() * scale};
  context.mtxBase = painter.transform();
  if (bPainted) pBackgroundPainter->Paint(&context);
  context.rcBounds = {0, 0, width() * scale, height() * scale};
  window->OnPaint(&context);
  painter.restore();
}
