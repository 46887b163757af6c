#include "foundation/LFolderWatchSet.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "foundation/LTextRoutines.h"

namespace {

// Content writes, and entries created, deleted or renamed inside a folder;
// the folder itself deleted or moved.
constexpr u32 kWatchMask = IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// Changes that alter which folders the tree holds: a sub-folder added,
// removed or renamed, a watched folder itself deleted or moved, or events
// lost. Files coming and going need no rebuild.
constexpr u32 kEntryChangeMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr u32 kTreeChangeMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW;

bool ChangesTheTree(u32 mask) {
  if (mask & kTreeChangeMask) return true;
  return (mask & IN_ISDIR) && (mask & kEntryChangeMask);
}

std::string JoinPath(const std::string& folder, const char* name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The kind of a listed entry; the listing's own type when it gives one.
bool EntryKind(const std::string& path, const dirent* entry, bool* pbFolder) {
  if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
    *pbFolder = entry->d_type == DT_DIR;
    return true;
  }
  if (entry->d_type != DT_UNKNOWN) return false;  // links, devices, sockets...
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
  *pbFolder = S_ISDIR(info.st_mode);
  return true;
}

// Depth-first walk in listing order, each folder before its contents.
u64 WalkTree(LStringList* list, const char* folder, bool bFoldersOnly) {
  DIR* dir = opendir(folder);
  if (!dir) return 0;
  u64 added = 0;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string path = JoinPath(folder, entry->d_name);
    bool bFolder = false;
    if (!EntryKind(path, entry, &bFolder)) continue;
    if (!bFolder && bFoldersOnly) continue;
    list->AddString(path.c_str());
    ++added;
    if (bFolder) added += WalkTree(list, path.c_str(), bFoldersOnly);
  }
  closedir(dir);
  return added;
}

}  // namespace

u64 LListTree(LStringList* list, const char* folder) {
  return WalkTree(list, folder, /*bFoldersOnly=*/false);
}

bool LFolderWatchSet::Open(const char* folder) {
  Close();
  if (!folder || !folder[0]) return false;
  fd_.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd_) return false;
  LStrCopyN(szFolder, folder, sizeof szFolder);
  const int wd = inotify_add_watch(fd_.Get(), szFolder, kWatchMask);
  if (wd < 0) {
    Close();
    return false;
  }
  mapWatches[wd] = szFolder;
  return true;
}

void LFolderWatchSet::Rebuild() {
  if (!fd_) return;
  // Files need no watch of their own: the watch of their folder reports them.
  LStringList tree;
  WalkTree(&tree, szFolder, /*bFoldersOnly=*/true);
  std::map<int, std::string> current;
  // Adding a watch to a folder that has one gives back the same descriptor,
  // so folders that stay keep their watch and lose no event meanwhile.
  const int root = inotify_add_watch(fd_.Get(), szFolder, kWatchMask);
  if (root >= 0) current[root] = szFolder;
  for (u64 i = 0; i < tree.count; ++i) {
    const int wd = inotify_add_watch(fd_.Get(), tree[i], kWatchMask);
    if (wd >= 0) current[wd] = tree[i];
  }
  for (const auto& [wd, path] : mapWatches) {
    if (!current.count(wd)) inotify_rm_watch(fd_.Get(), wd);
  }
  mapWatches.swap(current);
}

LFolderWatchSet::ReadResult LFolderWatchSet::ReadEvents(bool* pbStructural) {
  *pbStructural = false;
  bool bAny = false;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd_.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      return ReadResult::Failed;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + off);
      off += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // The kernel's own note that a watch went away is no change of ours.
      if (event->mask & IN_IGNORED) {
        mapWatches.erase(event->wd);
        continue;
      }
      bAny = true;
      if (ChangesTheTree(event->mask)) *pbStructural = true;
    }
  }
  return bAny ? ReadResult::Events : ReadResult::None;
}

bool LFolderWatchSet::Run(const char* folder, LFolderWatchHost* host) {
  if (!Open(folder)) return false;
  if (host->IsStopRequested()) {
    host->SetReady(false);
    Close();
    return true;
  }
  host->SetReady(false);
  Rebuild();
  host->SetReady(true);
  bool bPending = false;
  for (;;) {
    const i32 wait = host->WaitReadable(fd_.Get(), kBurstQuietMs);
    if (wait == 1) break;
    if (wait == 0) {
      bool bStructural = false;
      const ReadResult result = ReadEvents(&bStructural);
      if (result == ReadResult::Failed) break;
      if (result == ReadResult::Events) bPending = true;
      // Watch new sub-folders at once, so changes inside them during the
      // same burst are seen too.
      if (bStructural) Rebuild();
      continue;
    }
    if (host->IsStopRequested()) break;
    if (bPending) {
      bPending = false;
      host->OnChanged();
    }
  }
  host->SetReady(false);
  Close();
  return true;
}

void LFolderWatchSet::Close() {
  fd_.Reset();
  mapWatches.clear();
}
