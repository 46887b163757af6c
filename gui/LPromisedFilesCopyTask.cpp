/*
 * Polls a folder that another program fills, then moves the finished files to their destination.
 * Each pass of Run calls Look, which adds new files to the shared record and notes growth; the
 * wait ends at the first pass without a change once enough files are known. MoveOne then handles
 * the recorded files one by one. A stop request is heeded only during the wait, where Stopped
 * deletes what has arrived.
 */
#include "gui/LPromisedFilesCopyTask.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LPath.h"
#include "foundation/LUniqueFd.h"

namespace {

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

// The size of a file that no one holds under an exclusive lock; false while
// it is being written (or cannot be read).
bool SizeIfFinished(const std::string& path, u64* size) {
  // O_NONBLOCK keeps the open from hanging on an entry such as a named pipe, which is then turned
  // away as not a regular file.
  LUniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // The shared lock is refused at once, without waiting, while a writer holds an exclusive one;
  // the next pass tries again.
  if (fd.Get() < 0 || flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) return false;
  struct stat info;
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = u64(info.st_size);
  return true;
}

// One look at the folder: true when a file appeared or grew.
bool Look(LJobContext* job, LPromisedFilesRecord* record) {
  std::unique_ptr<DIR, FolderCloser> folder(opendir(record->tempFolder.c_str()));
  if (!folder) return false;
  bool bChanged = false;
  while (const dirent* entry = readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = record->tempFolder + "/" + name;
    u64 size = 0;
    if (!SizeIfFinished(path, &size)) continue;
    LPromisedFilesRecord::File* known = nullptr;
    for (auto& file : record->files) {
      if (file.path == path) known = &file;
    }
    if (known) {
      // Only growth counts as a change. A file that shrinks keeps its larger recorded size and
      // does not prolong the wait.
      if (size > known->size) {
        known->size = size;
        bChanged = true;
      }
      continue;
    }
    record->files.push_back({path, size});
    job->SetStatusText(name.c_str(), 1);
    bChanged = true;
  }
  return bChanged;
}

i32 Stopped(LPromisedFilesRecord* record) {
  for (const auto& file : record->files) unlink(file.path.c_str());
  (void)LDeleteFolderFiles(record->tempFolder.c_str());
  return 1;
}

// Moves one file into the destination under its own name or a free one;
// the recorded path follows the file.
void MoveOne(LJobContext* job, LPromisedFilesRecord::File* file, const std::string& destination) {
  char name[kLTextSize];
  LGetFileName(name, file->path.c_str());
  job->SetStatusText(name, 1);
  char target[kLTextSize];
  LPathJoin(target, destination.c_str(), name, "");
  if (LFileExists(target)) {
    char title[kLTextSize];
    char extension[kLTextSize];
    LGetFileTitle(title, name);
    LGetFileExtension(extension, name);
    LMakeUniqueFilePath(target, destination.c_str(), title, extension);
    char message[3 * kLTextSize];
    LFormatToBuffer(message, sizeof(message),
                    "\"%s\" already exists in the target folder. It will be renamed to \"%s\"", name, target);
    job->ShowMessage(message);
  }
  bool bMoved = rename(file->path.c_str(), target) == 0;
  // A rename cannot cross file systems and fails with EXDEV there. The original is removed only
  // after the copy succeeded, and a failed removal counts as a failed move.
  if (!bMoved && errno == EXDEV) bMoved = LCopyFile(file->path.c_str(), target) && unlink(file->path.c_str()) == 0;
  if (!bMoved) {
    char message[3 * kLTextSize];
    LFormatToBuffer(message, sizeof(message), "Failed to move \"%s\" to \"%s\"", file->path.c_str(), target);
    job->ShowMessage(message);
  }
  file->path = target;
}

}  // namespace

namespace LPromisedFilesCopyTask {

i32 Run(LJobContext* job, LPromisedFilesRecord* record) {
  job->SetStatusText("Waiting for files to be copied...", 0);
  if (job->IsStopRequested()) return Stopped(record);
  for (;;) {
    const bool bChanged = Look(job, record);
    const u64 count = record->files.size();
    // The pass that finds the last expected file counts as a change, so at least one more pass
    // follows a second later. With an expected count of 0, a first pass that finds nothing ends
    // the wait.
    if (!bChanged && count >= record->expectedCount) break;
    // Progress lags one file behind the count: 3 files found of 4 expected give 2 / 4 = 0.5.
    if (count >= 2 && record->expectedCount > 0) job->SetProgress(double(count - 1) / double(record->expectedCount));
    if (job->Sleep(1000) || job->IsStopRequested()) return Stopped(record);
  }
  // Without a destination the files stay in the temporary folder, which is therefore kept.
  if (record->destination.empty()) return 0;
  job->SetStatusText("Moving files...", 0);
  for (auto& file : record->files) MoveOne(job, &file, record->destination);
  // rmdir removes only an empty folder, so a file that could not be moved out keeps it in place.
  rmdir(record->tempFolder.c_str());
  return 0;
}

}  // namespace LPromisedFilesCopyTask
