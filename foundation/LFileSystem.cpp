/*
 * Tests, creates, copies and deletes files and folder trees, and opens up their permissions. The
 * three folder deletions share one recursive walk and differ only in its mode; both file copies
 * share one routine that fills a temporary file next to the destination and renames it into place.
 * The tree walks go on past entries that fail, and of them only the deletions report a result.
 */
#include "foundation/LFileSystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileReplace.h"
#include "foundation/LPath.h"
#include "foundation/LUniqueFd.h"

namespace {

bool IsFolder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// What one pass of the recursive deletion does with the entries it meets.
enum class DeleteMode { kAll, kAllForce, kFilesOnly };

// Clears the flags that keep a file from being removed (as far as the caller
// may: the immutable flag needs privileges here).
void ClearRemovalFlags(const char* path) {
  // O_NOFOLLOW makes the open fail on a link, so the flags of its target stay as they are, and
  // O_NONBLOCK keeps a pipe without a writer from blocking the deletion.
  const LUniqueFd fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return;
  int flags = 0;
  if (ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))) {
    flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
    (void)ioctl(fd.Get(), FS_IOC_SETFLAGS, &flags);
  }
}

bool DeleteFolderEntries(const char* path, DeleteMode mode) {
  if (!path[0]) return false;
  LRawDirectoryIterator listing;
  if (listing.OpenPath(path)) {
    for (; listing.IsOpen(); listing.Next()) {
      const char* name = listing.Name();
      if (LIsDotOrDotDot(name)) continue;
      char child[kLTextSize];
      LPathJoin(child, path, name, "");
      if (IsFolder(child)) {
        if (mode != DeleteMode::kFilesOnly) DeleteFolderEntries(child, mode);
        continue;
      }
      if (mode == DeleteMode::kAllForce) ClearRemovalFlags(child);
      unlink(child);
    }
  }
  // rmdir succeeds only on an empty folder, so anything the unlinks or the recursion left behind
  // turns the result false, although their own results are not looked at.
  return rmdir(path) == 0;
}

// Copies data, times and (when bKeepMode) permissions of source into the
// open file fd.
bool CopyInto(int sourceFd, int fd, const struct stat& info, bool bKeepMode) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(sourceFd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) return false;
    if (!LWriteAll(fd, buffer, static_cast<u64>(got))) return false;
  }
  // The times come last because each write would set the modification time anew. The mask drops
  // the file type bits: 0100644 becomes 0644.
  const timespec times[2] = {info.st_atim, info.st_mtim};
  return (!bKeepMode || fchmod(fd, info.st_mode & 07777) == 0) && futimens(fd, times) == 0;
}

// A copy of a regular file by a replacement of destination. openFlags are
// added to the source's open: O_NOFOLLOW | O_NONBLOCK refuse a link and never
// wait on a pipe.
bool CopyRegularFile(const char* source, const char* destination, int openFlags, bool bKeepMode) {
  LUniqueFd sourceFd(open(source, O_RDONLY | O_CLOEXEC | openFlags));
  if (!sourceFd) return false;
  struct stat info;
  // Asked of the open descriptor, not the path, so the file tested is the file that gets copied.
  if (fstat(sourceFd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char tempPath[kLTextSize];
  // Starting at 0600 keeps other users out while the data is written; CopyInto widens the mode
  // only at the end, and only for bKeepMode. From here fd belongs to the discard or commit call,
  // which closes it.
  const int fd = LCreateReplacementFile(destination, 0600, tempPath);
  if (fd < 0) return false;
  const bool bCopied = CopyInto(sourceFd.Get(), fd, info, bKeepMode);
  sourceFd.Reset();
  if (!bCopied) {
    LDiscardReplacementFile(fd, tempPath);
    return false;
  }
  return LCommitReplacementFile(fd, tempPath, destination);
}

}  // namespace

bool LFileExists(const char* path) {
  if (!path[0]) return false;
  if (access(path, F_OK) == 0) return true;
  struct stat info;
  return lstat(path, &info) == 0;
}

bool LCreateFolderPath(const char* path, u32 mode) {
  char parent[kLTextSize];
  LGetParentFolder(parent, path);
  // With only /x present, /x/y/z first makes /x/y and then itself. A parent that could not be made
  // shows up as a failing mkdir below.
  if (parent[0] && !LFileExists(parent)) LCreateFolderPath(parent, mode);
  return mkdir(path, mode) == 0;
}

bool LCopyFile(const char* source, const char* destination) {
  return CopyRegularFile(source, destination, 0, /*bKeepMode=*/true);
}

bool LCopyFilePrivate(const char* source, const char* destination) {
  return CopyRegularFile(source, destination, O_NOFOLLOW | O_NONBLOCK, /*bKeepMode=*/false);
}

void LCopyFolderContents(const char* sourceFolder, const char* destinationFolder) {
  if (!IsFolder(sourceFolder)) return;
  // The folder test must come first, since LCreateFolderPath also returns false for a folder that
  // already exists.
  if (!IsFolder(destinationFolder) && !LCreateFolderPath(destinationFolder)) return;
  LRawDirectoryIterator listing;
  if (!listing.OpenPath(sourceFolder)) return;
  for (; listing.IsOpen(); listing.Next()) {
    const char* name = listing.Name();
    if (LIsDotOrDotDot(name)) continue;
    char from[kLTextSize];
    char to[kLTextSize];
    LPathJoin(from, sourceFolder, name, "");
    LPathJoin(to, destinationFolder, name, "");
    if (IsFolder(from)) {
      mkdir(to, 0777);
      LCopyFolderContents(from, to);
      continue;
    }
    (void)LCopyFile(from, to);
  }
}

bool LDeleteFolder(const char* path) {
  return DeleteFolderEntries(path, DeleteMode::kAll);
}

bool LDeleteFolderForce(const char* path) {
  return DeleteFolderEntries(path, DeleteMode::kAllForce);
}

bool LDeleteFolderFiles(const char* path) {
  return DeleteFolderEntries(path, DeleteMode::kFilesOnly);
}

void LSetWritableRecursive(const char* path) {
  struct stat info;
  // chmod follows links, so a link is left alone rather than changing a target that may lie
  // outside the tree.
  if (lstat(path, &info) != 0 || S_ISLNK(info.st_mode)) return;
  const bool bFolder = S_ISDIR(info.st_mode);
  // Owner bits are only added: a 0444 file becomes 0644, a 0555 program 0755.
  const mode_t owner = bFolder || (info.st_mode & S_IXUSR) ? S_IRWXU : (S_IRUSR | S_IWUSR);
  chmod(path, (info.st_mode & 07777) | owner);
  if (!bFolder) return;
  LRawDirectoryIterator listing;
  if (!listing.Open(path, "*")) return;
  for (; listing.IsOpen(); listing.Next()) {
    const char* name = listing.Name();
    if (LIsDotOrDotDot(name)) continue;
    char child[kLTextSize];
    LPathJoin(child, path, name, "");
    LSetWritableRecursive(child);
  }
}
