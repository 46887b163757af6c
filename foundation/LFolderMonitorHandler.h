#pragma once

// Receives the change reports of a folder monitor, on the monitor's thread.
class LFolderMonitorHandler {
 public:
  virtual ~LFolderMonitorHandler() = default;
  // Something changed below the watched folder (path: the watched folder).
  virtual void OnFolderChanged(const char* path) = 0;
};

// The process-wide handler that ignores every change; a monitor uses it until
// its owner sets a real one. Built by the library's start-up.
LFolderMonitorHandler* LGetBuiltInFolderMonitorHandler();
