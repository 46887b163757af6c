#pragma once

#include <map>
#include <string>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// Appends the path of every sub-folder and every regular file below folder,
// depth-first in listing order, each sub-folder before its contents ("." and
// ".." skipped, links not followed). Returns how many paths it appended.
u64 LListTree(LStringList* list, const char* folder);

// What the watch loop needs from the thread that runs it.
class LFolderWatchHost {
 public:
  virtual ~LFolderWatchHost() = default;
  virtual bool IsStopRequested() = 0;
  // Waits until fd is readable: 0 readable, 1 stop requested, 2 time-out.
  virtual i32 WaitReadable(int fd, u32 ms) = 0;
  // The registrations are being rebuilt (false) or are in place (true).
  virtual void SetReady(bool bReady) = 0;
  // A burst of changes has ended.
  virtual void OnChanged() = 0;
};

// Kernel change events (inotify) for one folder tree.
//
// Every folder of the tree, the watched one included, carries one watch that
// reports files and folders written, created, deleted or renamed inside it;
// files need no watch of their own. A change of the folders (a sub-folder
// added, removed or renamed) rebuilds the watches, so new sub-folders are
// watched and folders that left the tree are not. Events that follow each other within 50 ms form one burst, and a
// burst gives exactly one change report once it has been quiet for 50 ms: a save that writes a temporary file and
// renames it over a record reports once.
class LFolderWatchSet {
 public:
  LFolderWatchSet() = default;
  LFolderWatchSet(const LFolderWatchSet&) = delete;
  LFolderWatchSet& operator=(const LFolderWatchSet&) = delete;
  ~LFolderWatchSet() { Close(); }

  // Starts watching the folder itself; false when it is not a folder that can be watched.
  [[nodiscard]] bool Open(const char* folder);
  // Lists the tree again and adjusts the watches to it.
  void Rebuild();
  // Runs until the host asks for a stop or the kernel fails: Open, build,
  // report bursts. Returns false when the folder could not be watched.
  bool Run(const char* folder, LFolderWatchHost* host);
  void Close();

  int Descriptor() const { return fd_.Get(); }
  u64 WatchCount() const { return mapWatches.size(); }

  enum class ReadResult { None, Events, Failed };
  // Takes every pending event; *pbStructural is set when the tree's folders changed.
  ReadResult ReadEvents(bool* pbStructural);

  static constexpr u32 kBurstQuietMs = 50;

 private:
  LUniqueFd fd_;
  char szFolder[kLTextSize] = {};
  std::map<int, std::string> mapWatches;  // watch descriptor -> folder path
};
