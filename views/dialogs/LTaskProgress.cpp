/*
 * Keeps the application responsive while work runs on the main thread. Queries and waits first
 * handle pending events, which is how a cancel gets in, then look at the shared bCancelled flag.
 * Waits block in the Qt event loop with a timer as the limit, and descriptors are tested
 * separately with poll.
 */
#include "views/dialogs/LTaskProgress.h"

#include <poll.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

#include "gui/LAppModal.h"
#include "gui/LWindow.h"

namespace {

u64 NowMs() {
  using namespace std::chrono;
  // A steady clock, so that setting the system time does not stretch or shorten a wait.
  return u64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Blocks in the event loop until something is handled or ms pass; false when
// the time ran out without anything else happening.
bool RunLoopFor(u64 ms) {
  bool bTimedOut = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&bTimedOut] { bTimedOut = true; });
  // QTimer takes an int, so longer times are capped at its largest value; the callers loop and
  // wait again.
  timer.start(int(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return !bTimedOut;
}

// A descriptor's readiness wakes the event loop while these live; the
// descriptors stay the caller's.
class Wakers {
 public:
  void Watch(int fd) {
    if (fd < 0) return;
    // No slot is connected: the notifier only wakes the loop, and PollReady decides whether a
    // descriptor is ready.
    auto notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    notifiers.push_back(std::move(notifier));
  }

 private:
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
};

bool PollReady(pollfd* fds, u64 count) {
  if (count == 0) return false;
  // A timeout of 0 never blocks. A poll error gives -1 and reads as not ready.
  return poll(fds, nfds_t(count), 0) > 0;
}

}  // namespace

LTaskProgress::LTaskProgress(LWindow* window) : pWindow(window) {}

LTaskProgress::~LTaskProgress() {
  if (bSessionOpen) EndModalSession();
}

void LTaskProgress::BeginModalSession() {
  bCancelled = false;
  if (!pWindow || !pWindow->IsCreated() || !pWindow->PlatformWindow()) {
    bCancelled = true;
    return;
  }
  // The flag pairs one LBeginAppModal with one LEndAppModal, however often a session is begun or
  // ended.
  if (!bSessionOpen) {
    bSessionOpen = true;
    LBeginAppModal();
  }
  RunSessionOnce();
}

void LTaskProgress::EndModalSession() {
  bCancelled = true;
  if (!bSessionOpen) return;
  bSessionOpen = false;
  LEndAppModal();
}

void LTaskProgress::RunSessionOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool LTaskProgress::IsStopRequested() {
  if (bCancelled) return true;
  RunSessionOnce();
  return bCancelled;
}

bool LTaskProgress::Sleep(u32 ms) {
  const u64 start = NowMs();
  while (!bCancelled) {
    RunSessionOnce();
    if (bCancelled) break;
    // The time left is worked out anew after every wake-up: Sleep(100) woken after 40 ms waits 60
    // more. The check also keeps ms - elapsed from going below zero.
    const u64 elapsed = NowMs() - start;
    if (ms != kLWaitForever && elapsed >= ms) return false;
    if (!RunLoopFor(ms == kLWaitForever ? 0x7FFFFFFF : ms - elapsed) && ms != kLWaitForever) {
      RunSessionOnce();
      return bCancelled;
    }
  }
  return true;
}

int LTaskProgress::WaitReadable(int fd, u32 ms) {
  LPollSet set;
  (void)set.Add(fd);
  return WaitReadableAny(&set, ms);
}

int LTaskProgress::WaitReadableAny(LPollSet* set, u32 ms) {
  if (bCancelled) return kLWaitStopped;
  const u64 count = set ? set->iCount : 0;
  Wakers wakers;
  for (u64 i = 0; i < count; ++i) wakers.Watch(set->arrFds[i].fd);
  const u64 start = NowMs();
  for (;;) {
    RunSessionOnce();
    if (bCancelled) return kLWaitStopped;
    if (PollReady(set ? set->arrFds : nullptr, count)) return kLWaitReady;
    const u64 elapsed = NowMs() - start;
    if (ms != kLWaitForever && elapsed >= ms) return kLWaitTimedOut;
    const bool bWoken = RunLoopFor(ms == kLWaitForever ? 0x7FFFFFFF : ms - elapsed);
    // Polled again before the timeout is reported, so data that arrives at the last moment counts
    // as ready. After a wait, readiness also comes before a cancel that arrived with it.
    if (PollReady(set ? set->arrFds : nullptr, count)) return kLWaitReady;
    if (bCancelled) return kLWaitStopped;
    if (!bWoken && ms != kLWaitForever) return kLWaitTimedOut;
  }
}
