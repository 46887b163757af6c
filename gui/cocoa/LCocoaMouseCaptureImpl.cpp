/*
 * Redirects mouse input through an event filter on the application, installed only while a handler
 * holds the capture. setCapture stores the handler and its view, eventFilter turns mouse events
 * into calls on the handler, and releaseCapture undoes both. The handler is a plain pointer and
 * must give up the capture before it is destroyed; a destroyed view is noticed at the next mouse
 * event.
 */
#include "gui/cocoa/LCocoaMouseCaptureImpl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "gui/LMouseHandler.h"
#include "gui/LWindow.h"

LCocoaMouseCaptureImpl* LCocoaMouseCaptureImpl::sharedMouseCapture() {
  static LCocoaMouseCaptureImpl capture;
  return &capture;
}

LMouseHandler* LCocoaMouseCaptureImpl::setCapture(LMouseHandler* handler, QWidget* view) {
  LMouseHandler* previous = pMouseHandler;
  // Must come before the new values are stored, as it clears both fields. A null handler therefore
  // just ends the capture.
  if (previous) releaseCapture();
  pMouseHandler = handler;
  pView = view;
  if (!bMonitoring && handler) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    bMonitoring = true;
  }
  return previous;
}

LMouseHandler* LCocoaMouseCaptureImpl::getCapture() const {
  return pMouseHandler;
}

void LCocoaMouseCaptureImpl::releaseCapture() {
  if (bMonitoring) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    bMonitoring = false;
  }
  pMouseHandler = nullptr;
  pView = nullptr;
}

bool LCocoaMouseCaptureImpl::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends a mouse event to the native window object before the widget; taking only widgets
  // avoids handling it twice.
  if (!pMouseHandler || !watched->isWidgetType()) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::Enter || type == QEvent::Leave) return watched != pView;
  const bool bMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                      type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
  if (!bMouse) return false;
  QWidget* view = pView;
  if (!view) {
    // The view went away: nothing holds the mouse any more.
    releaseCapture();
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const double scale = LWindow::GetBackingScale(view);
  const QPointF local = view->mapFromGlobal(mouse->globalPosition());
  const i32 x = i32(local.x() * scale);
  // With the view's origin at global (100, 50) and scale 2, the point (300, 200) gives x 400 and y
  // 300, plus the toolbar height, which is added unscaled.
  const i32 y = i32(local.y() * scale) + LWindow::GetToolbarHeight(view);
  LMouseHandler* handler = pMouseHandler;
  const bool bRight = mouse->button() == Qt::RightButton;
  switch (type) {
    case QEvent::MouseButtonPress:
      bRight ? handler->OnRButtonDown(x, y) : handler->OnLButtonDown(x, y);
      break;
    case QEvent::MouseButtonDblClick:
      // The second press of a right double-click arrives as an ordinary press.
      bRight ? handler->OnRButtonDown(x, y) : handler->OnLButtonDblClk(x, y);
      break;
    case QEvent::MouseButtonRelease:
      bRight ? handler->OnRButtonUp(x, y) : handler->OnLButtonUp(x, y);
      break;
    default:
      handler->OnMouseMove(x, y);
  }
  // The handler may have released or moved the capture during its call, so no member is used after
  // it.
  return true;
}
