/*
 * Identifies processes by walking the numeric entries of /proc and comparing the target of each
 * exe link with a resolved path, and opens a pidfd for waiting on a process's end.
 */
#include "foundation/LProcessList.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"

namespace {

// A /proc entry named by digits only is a process.
bool ParseProcessId(const char* name, pid_t* pid) {
  if (!name[0]) return false;
  long value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    // Checked after every digit, so a long run of digits is refused before value can overflow.
    if (value > INT_MAX) return false;
  }
  *pid = static_cast<pid_t>(value);
  return true;
}

}  // namespace

bool LGetProcessExecutable(pid_t pid, char out[kLTextSize]) {
  out[0] = 0;
  char link[64];
  LFormatToBuffer(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
  // readlink writes no closing zero, so one byte is kept back for it; a longer path comes back
  // cut.
  const ssize_t n = readlink(link, out, kLTextSize - 1);
  if (n <= 0) {
    out[0] = 0;
    return false;
  }
  out[n] = 0;
  return true;
}

bool LFindProcessByExecutable(pid_t* pid, const char* path) {
  *pid = 0;
  char resolved[PATH_MAX];
  // The exe link names the real file, so the path must have its own links resolved before the two
  // texts can be compared.
  if (!path || !realpath(path, resolved)) return false;
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  bool bFound = false;
  while (dirent* entry = readdir(proc)) {
    pid_t candidate;
    if (!ParseProcessId(entry->d_name, &candidate)) continue;
    char executable[kLTextSize];
    if (!LGetProcessExecutable(candidate, executable)) continue;
    if (std::strcmp(executable, resolved) == 0) {
      *pid = candidate;
      bFound = true;
      break;
    }
  }
  closedir(proc);
  return bFound;
}

int LOpenProcessExitDescriptor(pid_t pid) {
  if (pid <= 0) return -1;
  // A process descriptor is close-on-exec from the start.
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
}
