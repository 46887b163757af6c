#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LJobContext;

// What the fetching of promised files works on: the folder the other
// program writes the files into, where they go afterwards ("" keeps them
// there) and how many are expected; the files found, with their paths (in
// the destination once moved) and sizes.
struct LPromisedFilesRecord {
  struct File {
    std::string path;
    u64 size = 0;
  };
  std::vector<File> files;
  std::string tempFolder;
  std::string destination;
  u64 expectedCount = 0;
};

// Waits, polling once a second, until the other program has written the
// expected files into the temporary folder and nothing has changed for one
// pass (a file still held under an exclusive lock is not counted yet), then
// moves them into the destination: a name already there is given a free one
// (name_0, name_1, ... before the extension) and the job is told; across
// file systems a file is copied and the original removed. The emptied
// temporary folder is removed. 0 done, 1 stopped (the files fetched so far
// are deleted). Runs on the thread of its job (the main thread inside the
// progress window).
namespace LPromisedFilesCopyTask {
[[nodiscard]] i32 Run(LJobContext* job, LPromisedFilesRecord* record);
}  // namespace LPromisedFilesCopyTask
