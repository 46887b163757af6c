/*
 * Runs an LFolderWatchSet on the monitor's own thread and passes its change reports to the
 * handler. Start launches the thread and waits for the ready signal, which the watch loop sets
 * through WatchHost once its watches are in place.
 */
#include "foundation/LFolderMonitor.h"

#include "foundation/LFolderWatchSet.h"
#include "foundation/LTextRoutines.h"

namespace {
constexpr u32 kReadyWaitMs = 1000;
}

// Lets the watch loop wait through the monitor's own job context, so a stop
// request ends every wait at once.
class LFolderMonitor::WatchHost final : public LFolderWatchHost {
 public:
  explicit WatchHost(LFolderMonitor* pOwner) : pMonitor(pOwner) {}

  bool IsStopRequested() override { return pMonitor->IsStopRequested(); }
  i32 WaitReadable(int fd, u32 ms) override { return pMonitor->LThread::WaitReadable(fd, ms); }
  void SetReady(bool bReady) override {
    if (bReady) {
      pMonitor->ready.Set();
    } else {
      pMonitor->ready.Reset();
    }
  }
  void OnChanged() override {
    if (pMonitor->pRunning.load()) pMonitor->NotifyChanged();
  }

 private:
  LFolderMonitor* pMonitor;
};

LFolderMonitor::LFolderMonitor() {
  ready.Create();
}

LFolderMonitor::LFolderMonitor(LFolderMonitorHandler* pChangeHandler) : LFolderMonitor() {
  // A null argument falls back to the built-in handler, so Start accepts this monitor, unlike a
  // default-constructed one.
  pHandler.store(pChangeHandler ? pChangeHandler : LGetBuiltInFolderMonitorHandler());
}

LFolderMonitor::~LFolderMonitor() {
  // The body uses this class's members: end it before they go.
  Stop();
  ready.Close();
}

bool LFolderMonitor::Start(const char* szPath) {
  if (!pHandler.load() || !szPath || !szPath[0] || IsRunning()) return false;
  LStrCopyN(szFolder, szPath, sizeof szFolder);
  // A signal left from an earlier run would make WaitReady succeed too soon.
  ready.Reset();
  pRunning.store(this);
  if (LThread::Start(kLThreadPriorityNormal) && WaitReady()) return true;
  Stop();
  return false;
}

bool LFolderMonitor::WaitReady() {
  // The finished signal ends the wait early when the thread could not watch.
  LPollSet set;
  set.Add(ready.ReadFd());
  set.Add(FinishedSignal().ReadFd());
  // The deadline is fixed once, so waking after 300 ms leaves 700 ms, not a fresh second.
  const u64 deadline = LMonotonicMs() + kReadyWaitMs;
  for (;;) {
    if (ready.IsSet()) {
      ready.Reset();
      return true;
    }
    if (FinishedSignal().IsSet()) return false;
    const u64 now = LMonotonicMs();
    if (now >= deadline) return false;
    LPollSet polled = set;
    if (LThread::WaitReadableAny(&polled, static_cast<u32>(deadline - now)) != kLWaitReady) return ready.IsSet();
  }
}

void LFolderMonitor::Stop() {
  SignalStop();
  LThread::Stop();
  // Cleared only after the thread is stopped, because its loop reads pRunning and szFolder.
  pRunning.store(nullptr);
  szFolder[0] = 0;
  ready.Reset();
}

void LFolderMonitor::NotifyChanged() {
  char szPath[kLTextSize];
  LStrCopyN(szPath, szFolder, sizeof szPath);
  // Loaded once, so the null test and the call use the same pointer even if SetHandler swaps it
  // meanwhile.
  if (LFolderMonitorHandler* pChangeHandler = pHandler.load()) pChangeHandler->OnFolderChanged(szPath);
}

void LFolderMonitor::Run() {
  LFolderWatchSet watches;
  WatchHost host(this);
  watches.Run(szFolder, &host);
}
