/*
 * Watches the events of the whole application and turns the mouse input of one window into calls
 * on its LMouseHandler. Each event passes checks of kind, window state and repetition before its
 * position is scaled to pixels and a handler method is called. The filter returns false on every
 * path, so the widgets still get their events.
 */
#include "gui/LWindowMouseMonitor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "gui/LMouseHandler.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

// The handler is held by a plain pointer and must outlive the monitor; the window's QPointer turns
// null by itself.
LWindowMouseMonitor::LWindowMouseMonitor(LMouseHandler* handler, QWidget* platformWindow)
    : pHandler(handler), pPlatformWindow(platformWindow) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

LWindowMouseMonitor::~LWindowMouseMonitor() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool LWindowMouseMonitor::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool bMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                      type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::Wheel;
  // Controls get Leave events too as the pointer crosses them; only the window's own counts.
  const bool bLeave = type == QEvent::Leave && watched == pPlatformWindow;
  if ((!bMouse && !bLeave) || !watched->isWidgetType() || !pPlatformWindow) return false;
  auto* widget = static_cast<QWidget*>(watched);
  auto* window = dynamic_cast<LCocoaWindowImpl*>(pPlatformWindow.data());
  // window() is never null, so a failed cast already ends here, before window is dereferenced.
  if (widget->window() != window || !window->enabled() || !window->isActiveWindow()) return false;
  LWindow* owner = pHandler->pWindow;
  if (!owner || !owner->IsCreated()) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || screen->devicePixelRatio() == 0) return false;
  if (bMouse) {
    const auto* input = static_cast<const QInputEvent*>(event);
    // The address alone is not enough, as a later event can reuse it.
    if (event == pLastEvent && input->timestamp() == uLastTimestamp) return false;
    pLastEvent = event;
    uLastTimestamp = input->timestamp();
  }
  if (bLeave) {
    pHandler->OnMouseLeave();
    return false;
  }
  const double scale = screen->devicePixelRatio();
  const QPointF global = type == QEvent::Wheel ? static_cast<QWheelEvent*>(event)->globalPosition()
                                               : static_cast<QMouseEvent*>(event)->globalPosition();
  const i32 x = i32(global.x() * scale);
  const i32 y = i32(global.y() * scale);
  if (type == QEvent::Wheel) {
    i32 vertical = 0;
    i32 horizontal = 0;
    LWheelSteps(static_cast<QWheelEvent*>(event), &vertical, &horizontal);
    // Vertical steps win when both are present; with neither, nothing is called.
    if (vertical != 0)
      pHandler->OnMouseWheel(x, y, vertical);
    else if (horizontal != 0)
      pHandler->OnMouseHWheel(x, y, horizontal);
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // Buttons other than the right one, the middle included, are handled as the left.
  const bool bRight = mouse->button() == Qt::RightButton;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (bRight)
        pHandler->OnRButtonDown(x, y);
      else
        pHandler->OnLButtonDown(x, y);
      break;
    case QEvent::MouseButtonRelease:
      if (bRight)
        pHandler->OnRButtonUp(x, y);
      else
        pHandler->OnLButtonUp(x, y);
      break;
    default:
      pHandler->OnMouseMove(x, y);
  }
  return false;
}
