#pragma once

#include <QObject>
#include <QPointer>

#include "foundation/LTypes.h"

class LMouseHandler;
class LWindow;
class QEvent;
class QWidget;

// Feeds one mouse handler with the mouse events of a whole window (buttons,
// moves, the pointer leaving the window, the wheel), whichever control they
// reach; the events themselves go on unchanged. Events count while the
// window is enabled and active and the handler's window is alive. Points
// are screen pixels of the main screen (top-left origin). Main thread only.
class LWindowMouseMonitor : public QObject {
 public:
  LWindowMouseMonitor(LMouseHandler* handler, QWidget* platformWindow);
  ~LWindowMouseMonitor() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LMouseHandler* pHandler;
  QPointer<QWidget> pPlatformWindow;
  // The event last handed on: an event offered again while it travels up
  // to the parents of the control it reached counts once.
  const QEvent* pLastEvent = nullptr;
  u64 uLastTimestamp = 0;
};
