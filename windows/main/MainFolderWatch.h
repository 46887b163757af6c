#pragma once

#include <functional>

#include "foundation/LFolderMonitor.h"
#include "foundation/LFolderMonitorEvents.h"
#include "foundation/LThreadQueuedNotify.h"
#include "foundation/LTypes.h"

class LProfile;

// The three watchers of the main window on the `Items`, `Categories` and
// `Locations` folders of the business in use: how the records that other
// processes write (the service's web pages, a second program, an import)
// reach the window. A watcher thread only posts a notice; the notice is
// taken on the main thread, at most once per 100 ms (the refresh it asks for
// is deferred by 100 ms anyway, so a later notice within that time is
// covered by it), and handed to the window's change function.
class MainFolderWatch : public LThreadQueuedNotify {
 public:
  explicit MainFolderWatch(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  ~MainFolderWatch() override;

  // Points the watchers at the business's folders and starts them; a watcher
  // whose folder cannot be watched leaves that table unwatched.
  void Start(const LProfile* pProfile);
  // Detaches the watchers from the window, then stops them.
  void Stop();
  // How many of the three watch now.
  int Watching() const;

  void OnNotify() override;

 private:
  LFolderMonitorEvents events_;
  LFolderMonitor monitors_[3];
  std::function<void()> onChange_;
  u32 lastChangeMs_ = 0;
  bool bChanged_ = false;
};
