#pragma once

#include <atomic>

#include "foundation/LFolderMonitorHandler.h"
#include "foundation/LSignalObject.h"
#include "foundation/LThread.h"
#include "foundation/LTypes.h"

// A thread that watches one folder tree and tells its handler, once per burst
// of changes, that something below the folder changed (see LFolderWatchSet
// for what counts as a change and how bursts are merged). The handler runs on
// the monitor's thread and receives the watched folder's path.
//
// Set the handler before Start, and reset it (ResetHandler) or stop the
// monitor before the handler goes away.
class LFolderMonitor : public LThread {
 public:
  // Without a handler: Start refuses until one is set.
  LFolderMonitor();
  explicit LFolderMonitor(LFolderMonitorHandler* pChangeHandler);
  ~LFolderMonitor() override;

  void SetHandler(LFolderMonitorHandler* pChangeHandler) { pHandler.store(pChangeHandler); }
  // Back to the built-in handler, which ignores every change.
  void ResetHandler() { pHandler.store(LGetBuiltInFolderMonitorHandler()); }

  // Starts watching the folder. False without a handler, with an empty
  // folder, while the monitor runs, or when the watches are not in place
  // within 1000 ms (a folder that does not exist, for one); the monitor is
  // then stopped again.
  [[nodiscard]] bool Start(const char* szPath);
  // Waits up to 1000 ms for the watches to be in place; true (and the ready
  // signal taken) when they are. Ends early when the thread gave up.
  bool WaitReady();
  // Ends the watching thread and forgets the folder.
  void Stop();
  // Calls the handler with a copy of the watched folder's path.
  void NotifyChanged();

  const char* Folder() const { return szFolder; }
  bool IsWatching() const { return pRunning.load() != nullptr; }

 protected:
  void Run() override;

 private:
  class WatchHost;

  std::atomic<LFolderMonitor*> pRunning{nullptr};
  char szFolder[kLTextSize] = {};
  LSignalObject ready;
  std::atomic<LFolderMonitorHandler*> pHandler{nullptr};
};
