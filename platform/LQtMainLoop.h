#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "foundation/LMainLoop.h"

class QObject;
class LQtMainLoopReceiver;

// The library's main loop on Qt's event loop (QtCore only). Posted calls go
// through a queue of ours and are run from queued calls on the application
// object's thread, in posting order; timers are single-shot QTimers.
//
// Install it once the QCoreApplication (or a GUI application) exists, on the
// thread that created it; uninstall it before the application object goes.
class LQtMainLoop : public LMainLoop {
 public:
  LQtMainLoop();
  ~LQtMainLoop() override;

  bool IsMainThread() override;
  void Post(std::function<void()> fnCall) override;
  void PumpEvents() override;
  void RunOnce(u32 ms) override;
  LMainLoopTimer* CreateTimer(LMainLoopTimerCallback fnFire, void* pContext) override;

 private:
  friend class LQtMainLoopReceiver;
  // Runs the oldest queued call (main thread).
  void RunNext();
  void PostWake();

  QObject* pReceiver;  // lives on the main thread; wake events target it
  std::mutex lock;
  std::deque<std::function<void()>> queue;
};

// Creates the Qt main loop and registers it (LSetMainLoop); false when no
// application object exists or the caller is not on its thread.
bool LInstallQtMainLoop();
// Unregisters and frees it; queued calls not yet run are dropped.
void LRemoveQtMainLoop();
