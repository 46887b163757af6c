#include "platform/LQtMainLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include "foundation/LPoll.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Qt hands a posted event to the main thread under locks that a thread
// checker built into our code cannot see (Qt itself is not instrumented);
// these marks state that hand-over, so the checker sees the ordering that is
// really there. They do nothing in ordinary builds.
void MarkHandOver(QEvent* pEvent) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(pEvent);
#else
  (void)pEvent;
#endif
}

void MarkTakeOver(QEvent* pEvent) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(pEvent);
#else
  (void)pEvent;
#endif
}

QEvent::Type WakeEventType() {
  static const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kType;
}

}  // namespace

// Lives on the main thread and runs one queued call per wake event.
class LQtMainLoopReceiver : public QObject {
 public:
  explicit LQtMainLoopReceiver(LQtMainLoop* pOwner) : pLoop(pOwner) {}

  bool event(QEvent* pEvent) override {
    MarkTakeOver(pEvent);
    if (pEvent->type() != WakeEventType()) return QObject::event(pEvent);
    pLoop->RunNext();
    return true;
  }

 private:
  LQtMainLoop* pLoop;
};

namespace {

// A single-shot QTimer that calls the library's callback. Destroying it from
// inside its own callback is deferred until the callback has returned.
class LQtTimer : public LMainLoopTimer {
 public:
  LQtTimer(LMainLoopTimerCallback fnFireCallback, void* pContextValue)
      : fnFire(fnFireCallback), pContext(pContextValue) {
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] { Fire(); });
  }

  void Arm(u32 ms) override { timer.start(static_cast<int>(ms > 0x7FFFFFFFu ? 0x7FFFFFFFu : ms)); }
  void Cancel() override { timer.stop(); }
  void Destroy() override {
    timer.stop();
    if (bFiring) {
      bDestroyPending = true;
      return;
    }
    delete this;
  }

 private:
  void Fire() {
    bFiring = true;
    fnFire(this, pContext);
    bFiring = false;
    if (bDestroyPending) delete this;
  }

  QTimer timer;
  LMainLoopTimerCallback fnFire;
  void* pContext;
  bool bFiring = false;
  bool bDestroyPending = false;
};

LQtMainLoop* gpInstalled = nullptr;

}  // namespace

LQtMainLoop::LQtMainLoop() : pReceiver(new LQtMainLoopReceiver(this)) {}

LQtMainLoop::~LQtMainLoop() {
  // Queued calls aimed at the receiver are dropped with it.
  delete pReceiver;
}

bool LQtMainLoop::IsMainThread() {
  return QThread::currentThread() == pReceiver->thread();
}

void LQtMainLoop::Post(std::function<void()> fnCall) {
  // The call itself waits in a queue of ours, so the hand-over from the
  // posting thread is ordered by a lock that every checking tool can see.
  {
    std::lock_guard hold(lock);
    queue.push_back(std::move(fnCall));
  }
  // At least one wake event per call; posted events keep their order.
  PostWake();
}

void LQtMainLoop::RunNext() {
  std::function<void()> fnCall;
  bool bMoreWaiting = false;
  {
    std::lock_guard hold(lock);
    if (queue.empty()) return;
    fnCall = std::move(queue.front());
    queue.pop_front();
    bMoreWaiting = !queue.empty();
  }
  // Qt does not look at the posted events again inside a nested event loop
  // unless something new was posted; a fresh wake lets a call that waits on
  // the loop (a modal wait) still receive the calls queued behind it. Spare
  // wakes find the queue empty and do nothing.
  if (bMoreWaiting) PostWake();
  fnCall();
}

void LQtMainLoop::PostWake() {
  auto* pWake = new QEvent(WakeEventType());
  MarkHandOver(pWake);
  QCoreApplication::postEvent(pReceiver, pWake);
}

void LQtMainLoop::PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LQtMainLoop::RunOnce(u32 ms) {
  if (ms == kLWaitForever) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return;
  }
  // A timer bounds the wait: its expiry is itself an event that ends it.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(static_cast<int>(ms > 0x7FFFFFFFu ? 0x7FFFFFFFu : ms));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

LMainLoopTimer* LQtMainLoop::CreateTimer(LMainLoopTimerCallback fnFire, void* pContext) {
  return new LQtTimer(fnFire, pContext);
}

bool LInstallQtMainLoop() {
  QCoreApplication* pApp = QCoreApplication::instance();
  if (pApp == nullptr || QThread::currentThread() != pApp->thread()) return false;
  if (gpInstalled == nullptr) gpInstalled = new LQtMainLoop;
  LSetMainLoop(gpInstalled);
  return true;
}

void LRemoveQtMainLoop() {
  if (gpInstalled == nullptr) return;
  if (LGetMainLoop() == gpInstalled) LSetMainLoop(nullptr);
  delete gpInstalled;
  gpInstalled = nullptr;
}
