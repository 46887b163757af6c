/*
 * Walks the numeric entries of /proc and kills this user's processes whose executable link starts
 * with the given folder.
 */
#include "testsupport/LeftProcesses.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace KTest {

std::vector<std::string> StopProcessesBelow(const std::string& folder) {
  std::vector<std::string> stopped;
  if (folder.empty() || folder == "/") return stopped;
  // The closing slash keeps folder "/tmp/a" from matching a program in "/tmp/ab".
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  DIR* proc = opendir("/proc");
  if (!proc) return stopped;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // An entry such as "self" parses as 0 and is passed over, as are process 1 and the caller
    // itself.
    if (pid <= 1 || *end != 0 || pid == long(getpid())) continue;
    const std::string base = std::string("/proc/") + entry->d_name;
    struct stat st;
    if (stat(base.c_str(), &st) != 0 || st.st_uid != getuid()) continue;
    char exe[4096];
    // readlink writes no terminator, so one byte is kept back for it.
    const ssize_t n = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0) continue;
    exe[n] = 0;
    // A program replaced while it runs reads "<path> (deleted)".
    if (std::string(exe).rfind(prefix, 0) != 0) continue;
    if (kill(pid_t(pid), SIGKILL) == 0) stopped.push_back(std::to_string(pid) + " " + exe);
  }
  closedir(proc);
  return stopped;
}

}  // namespace KTest
