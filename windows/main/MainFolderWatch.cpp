/*
 * Restarts three table folder monitors that share one event object, and passes their notices to
 * the change callback at a limited rate.
 */
#include "windows/main/MainFolderWatch.h"

#include <sys/time.h>

#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"

namespace {

// The clock in milliseconds, kept in 32 bits (differences are taken unsigned).
u32 NowMs() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return u32(u64(now.tv_sec) * 1000 + u64(now.tv_usec) / 1000);
}

}  // namespace

MainFolderWatch::~MainFolderWatch() {
  Stop();
  Detach();
}

void MainFolderWatch::Start(const LProfile* pProfile) {
  // Stopping first lets Start be called again for another business.
  Stop();
  events_.SetNotifyHandler(this);
  const char* const tables[] = {kTableItems, kTableCategories, kTableLocations};
  for (int i = 0; i < 3; i++) {
    monitors_[i].SetHandler(&events_);
    (void)monitors_[i].Start(pProfile->TablePath(tables[i]));
  }
}

void MainFolderWatch::Stop() {
  events_.ClearTarget();
  for (LFolderMonitor& monitor : monitors_) {
    monitor.ResetHandler();
    monitor.Stop();
  }
}

int MainFolderWatch::Watching() const {
  int count = 0;
  for (const LFolderMonitor& monitor : monitors_) count += monitor.IsWatching() ? 1 : 0;
  return count;
}

void MainFolderWatch::OnNotify() {
  const u32 now = NowMs();
  // bChanged_ lets the first notice through whatever the clock says. The unsigned difference
  // survives the 32-bit wrap: last 0xFFFFFFF0 and now 0x10 give 32, so that notice is dropped.
  if (bChanged_ && now - lastChangeMs_ < 100) return;
  bChanged_ = true;
  onChange_();
  lastChangeMs_ = now;
}
