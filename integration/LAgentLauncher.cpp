/*
 * Runs the background service as a detached process that is known by a pid file. Load reads the
 * command line out of the agent file's property list, spawns it and records the child's pid;
 * FindAgent reads that pid back and checks it against the live process before Load or Remove
 * relies on it. The pid file is the only state kept between calls, so every caller must pass the
 * same executable path to reach the same agent.
 */
#include "integration/LAgentLauncher.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LChildProcess.h"
#include "foundation/LFileReplace.h"
#include "foundation/LProcessList.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextFile.h"
#include "foundation/LTextRoutines.h"

namespace LAgentLauncher {

namespace {

// Linux adds this to the target of /proc/<pid>/exe once the running file has been unlinked or
// replaced.
constexpr char kDeletedSuffix[] = " (deleted)";

bool ReadPid(const char* pidFile, pid_t* pid) {
  *pid = 0;
  LStringLong text;
  if (!LReadFileToString(pidFile, &text)) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Without digits, end stays at the start of the text. Zero and negative numbers would make kill
  // address process groups, and 1 is init.
  if (end == text.c_str() || value <= 1) return false;
  *pid = static_cast<pid_t>(value);
  return true;
}

bool ProcessBelongsToUs(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d", static_cast<int>(pid));
  struct stat info {};
  if (stat(path, &info) != 0) return false;
  // The owner of a /proc/<pid> folder is normally the process's effective user, hence geteuid and
  // not getuid.
  return info.st_uid == geteuid();
}

}  // namespace

void GetPidFilePath(char out[kLTextSize], const char* agentExecutable) {
  std::string path = std::string(agentExecutable) + ".pid";
  LStrCopyN(out, path.c_str(), kLTextSize);
}

bool ReadProgramArguments(const char* agentFile, char args[][kLTextSize], u32 maxCount, u32* pCount) {
  *pCount = 0;
  LStringLong text;
  if (!LReadFileToString(agentFile, &text)) return false;
  const std::string plist = text.c_str();
  const size_t key = plist.find("<key>ProgramArguments</key>");
  if (key == std::string::npos) return false;
  const size_t arrayStart = plist.find("<array>", key);
  const size_t arrayEnd = plist.find("</array>", key);
  if (arrayStart == std::string::npos || arrayEnd == std::string::npos || arrayEnd < arrayStart) return false;
  size_t cursor = arrayStart;
  while (*pCount < maxCount) {
    const size_t open = plist.find("<string>", cursor);
    if (open == std::string::npos || open > arrayEnd) break;
    const size_t close = plist.find("</string>", open);
    if (close == std::string::npos || close > arrayEnd) break;
    // The 8 is the length of the opening tag, the 9 below that of the closing one: with open at
    // 100 and close at 110, the value is the 2 characters from 108 and the search goes on at 119.
    const std::string value = plist.substr(open + 8, close - open - 8);
    LStrCopyN(args[*pCount], value.c_str(), kLTextSize);
    ++*pCount;
    cursor = close + 9;
  }
  return *pCount > 0;
}

bool IsAgentProcess(pid_t pid, const char* agentExecutable) {
  if (pid <= 1 || !ProcessBelongsToUs(pid)) return false;
  char running[kLTextSize];
  if (!LGetProcessExecutable(pid, running)) return false;
  const size_t length = std::strlen(agentExecutable);
  // A shared beginning is not enough: "/x/agent2" passes this test for "/x/agent", but its rest
  // "2" fails the next one.
  if (std::strncmp(running, agentExecutable, length) != 0) return false;
  // The agent's copy may have been replaced (a newer version installed) while
  // the old one still runs.
  return running[length] == 0 || std::strcmp(running + length, kDeletedSuffix) == 0;
}

bool FindAgent(pid_t* pid, const char* agentExecutable) {
  char pidFile[kLTextSize];
  GetPidFilePath(pidFile, agentExecutable);
  pid_t stored = 0;
  *pid = 0;
  if (!ReadPid(pidFile, &stored)) return false;
  if (!IsAgentProcess(stored, agentExecutable)) {
    unlink(pidFile);
    return false;
  }
  *pid = stored;
  return true;
}

bool Load(const char* agentFile, const char* agentExecutable) {
  pid_t running = 0;
  if (FindAgent(&running, agentExecutable)) return true;
  constexpr u32 kMaxArguments = 8;
  char args[kMaxArguments][kLTextSize];
  u32 count = 0;
  if (!ReadProgramArguments(agentFile, args, kMaxArguments, &count)) return false;
  LStringList argv;
  for (u32 i = 0; i < count; ++i) argv.AddString(args[i]);
  LSpawnOptions options;
  options.in = LChildStream::Null();
  options.out = LChildStream::Null();
  options.err = LChildStream::Null();
  options.bNewSession = true;
  pid_t child = -1;
  if (!LSpawnProcess(&child, argv, options)) return false;
  (void)LReapChildInBackground(child);
  char pidFile[kLTextSize];
  GetPidFilePath(pidFile, agentExecutable);
  const std::string text = std::to_string(static_cast<int>(child)) + "\n";
  if (!LReplaceFileContents(pidFile, text.data(), text.size(), 0600)) {
    // Without its pid file the child could not be found again, and a later Load would start a
    // second one, so it is ended here.
    kill(child, SIGTERM);
    return false;
  }
  return true;
}

bool Remove(const char* agentExecutable) {
  pid_t pid = 0;
  // The pid file stays until the process has gone, so that a wait for its end
  // still finds it; a stale file goes at the next look.
  if (!FindAgent(&pid, agentExecutable)) return true;
  return kill(pid, SIGTERM) == 0;
}

}  // namespace LAgentLauncher
