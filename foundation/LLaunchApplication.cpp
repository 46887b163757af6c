/*
 * Starts applications, finds them among the running processes and watches one until it ends.
 * ApplicationProgram first reduces a bundle or plain path to one executable path, on which the
 * launch, the search and the watcher's check all rely; an empty result means no program was found.
 * The watcher opens an exit descriptor for a process and then confirms that it runs that program.
 */
#include "foundation/LLaunchApplication.h"

#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/LChildProcess.h"
#include "foundation/LCommandLineTokenizer.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LProcessList.h"
#include "foundation/LTextRoutines.h"

namespace {

// An Info.plist is small; anything larger is not read.
constexpr u64 kInfoPlistMaxBytes = 1 << 20;

bool IsFolder(const char* path) {
  // stat follows links, so a link to a bundle counts as a folder. A path that does not exist gives
  // false and is then treated as a plain program.
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The program that runs for the application: a bundle's program, or the path itself.
void ApplicationProgram(char out[kLTextSize], const char* applicationPath) {
  if (IsFolder(applicationPath)) {
    LFindBundleExecutable(out, applicationPath);
    return;
  }
  LStrCopyN(out, applicationPath, kLTextSize);
}

// True when the process runs the application's program (checked once the
// process is pinned by its exit descriptor, so its number cannot change hands).
bool RunsApplication(pid_t pid, const char* applicationPath) {
  char program[kLTextSize];
  ApplicationProgram(program, applicationPath);
  char resolved[PATH_MAX];
  char running[kLTextSize];
  // realpath resolves links and relative parts before the comparison; it fails when the file is
  // gone, which counts as not running.
  if (!program[0] || !realpath(program, resolved)) return false;
  return LGetProcessExecutable(pid, running) && std::strcmp(resolved, running) == 0;
}

bool ReadSmallFile(const char* path, LStringLong* out) {
  FILE* file = std::fopen(path, "rbe");
  if (!file) return false;
  char buffer[4096];
  size_t n;
  // The limit is tested between blocks of up to 4096 bytes, so a file of 1048576 bytes or more
  // ends the loop and is reported as a failure, not as a cut text.
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && out->length < kInfoPlistMaxBytes)
    out->Append(buffer, n);
  std::fclose(file);
  return out->length < kInfoPlistMaxBytes;
}

}  // namespace

void LFindBundleExecutable(char out[kLTextSize], const char* applicationPath) {
  out[0] = 0;
  char folder[kLTextSize];
  LFormatPath(folder, "%s/Contents/MacOS", applicationPath);
  LDirectoryIterator listing;
  if (!listing.Open(folder, "*")) return;
  LPathJoin(out, folder, listing.Name(), "");
}

bool LReadBundleIdentifier(char out[kLTextSize], const char* applicationPath) {
  out[0] = 0;
  char plist[kLTextSize];
  LFormatPath(plist, "%s/Contents/Info.plist", applicationPath);
  LStringLong text;
  if (!ReadSmallFile(plist, &text)) return false;
  const char* key = std::strstr(text.c_str(), "<key>CFBundleIdentifier</key>");
  if (!key) return false;
  const char* value = key + std::strlen("<key>CFBundleIdentifier</key>");
  while (*value == ' ' || *value == '\t' || *value == '\r' || *value == '\n') ++value;
  // The string must follow its own key directly; otherwise the extraction below could pick up the
  // value of a later key.
  if (std::strncmp(value, "<string>", 8) != 0) return false;
  if (!LExtractBetween(value, "<string>", "</string>", out, kLTextSize)) return false;
  LTrimSpaces(out);
  return out[0] != 0;
}

int LLaunchApplication(LJobContext* job, const char* applicationPath, const char* arguments, bool bNewInstance) {
  char title[kLTextSize];
  LGetFileTitle(title, applicationPath);
  LJobContextSetStatusF(job, 0, "Launching %s", title);
  char program[kLTextSize];
  ApplicationProgram(program, applicationPath);
  if (!program[0]) return kLJobFailed;
  pid_t running;
  // A running instance counts as success, and the arguments are then not used.
  if (!bNewInstance && LFindProcessByExecutable(&running, program)) return kLJobDone;

  LStringList argv;
  // Added as one element and never tokenized, so a program path with blanks stays whole.
  argv.AddString(program);
  LCommandLineTokenizer tokens(arguments ? arguments : "");
  while (tokens.Next()) argv.AddString(tokens.token.c_str());
  LSpawnOptions options;
  options.in = LChildStream::Null();
  options.bNewSession = true;
  pid_t pid;
  if (!LSpawnProcess(&pid, argv, options)) return kLJobFailed;
  // The launch does not wait for the program to end; unreaped, it would then stay behind as a
  // zombie.
  LReapChildInBackground(pid);
  return kLJobDone;
}

bool LFindRunningApplication(LJobContext* job, pid_t* pid, const char* applicationPath) {
  *pid = 0;
  if (job->IsStopRequested()) return false;
  char program[kLTextSize];
  ApplicationProgram(program, applicationPath);
  return program[0] && LFindProcessByExecutable(pid, program);
}

void LAppTerminationWatcher::Init(LJobContext* job, const char* applicationPath, pid_t pid) {
  // Clears an earlier watch and its failure mark, so one watcher can be initialized again.
  Destroy();
  pJob = job;
  LGetFileTitle(szName, applicationPath);
  exitedFd_.Reset(LOpenProcessExitDescriptor(pid));
  // The application may have ended and its number gone to another process
  // before the watch began.
  if (exitedFd_ && !RunsApplication(pid, applicationPath)) exitedFd_.Reset();
  // Reached both when no descriptor could be opened and when the process runs another program;
  // iPid stays 0 in either case.
  if (!exitedFd_) {
    LJobContextShowMessageF(job, "%s is not running.", szName);
    bFailed = true;
    return;
  }
  iPid = pid;
}

void LAppTerminationWatcher::Destroy() {
  exitedFd_.Reset();
  iPid = 0;
  bFailed = false;
}
