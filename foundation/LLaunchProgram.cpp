/*
 * Turns one command line into a started program, taking one of two routes by the extension of its
 * path. The line is first split into the path and the raw argument text, and a missing program
 * ends the job before anything starts. A bundle gets the argument text unsplit and may be waited
 * for through a termination watcher. Other programs get a tokenized argument list, and the wait is
 * left to LRunShellCommand.
 */
#include "foundation/LLaunchProgram.h"

#include <cstring>

#include "foundation/LCommandLineTokenizer.h"
#include "foundation/LFileSystem.h"
#include "foundation/LLaunchApplication.h"
#include "foundation/LPath.h"
#include "foundation/LShellJob.h"
#include "foundation/LTextRoutines.h"

bool LSplitProgramPath(char path[kLTextSize], LStringLong* arguments, const char* commandLine) {
  path[0] = 0;
  arguments->Clear();
  if (!commandLine || !commandLine[0]) return false;
  const char* start = commandLine;
  const char* end;
  const char* rest;
  if (*start == '"') {
    ++start;
    end = std::strchr(start, '"');
    if (!end) end = start + std::strlen(start);
    // For "/a b" -x the path is /a b and the rest keeps its leading blank; a quote that is never
    // closed takes the whole line and leaves no arguments.
    rest = *end ? end + 1 : end;
  } else {
    end = std::strchr(start, ' ');
    if (!end) end = start + std::strlen(start);
    rest = *end ? end + 1 : end;
  }
  const u64 length = static_cast<u64>(end - start);
  // Leading blanks are not skipped, so a line that starts with one fails here too.
  if (length == 0) return false;
  LStrCopyN(path, start, length + 1 < kLTextSize ? length + 1 : kLTextSize);
  arguments->Assign(rest);
  return true;
}

namespace {

// The maker's own applications are always started as a new instance.
bool IsOwnApplication(const char* identifier) {
  return std::strstr(identifier, "com.orrindalesoftware.") || std::strstr(identifier, "com.Orrindale Software.");
}

int LaunchBundle(LJobContext* job, const char* path, const char* arguments, bool bWait) {
  char identifier[kLTextSize];
  if (!LReadBundleIdentifier(identifier, path)) {
    LJobContextShowMessageF(job, "Failed to get bundle identifier for application \"%s\"", path);
    return kLJobFailed;
  }
  const int launched = LLaunchApplication(job, path, arguments, IsOwnApplication(identifier));
  if (launched != kLJobDone || !bWait) return launched;

  char title[kLTextSize];
  LGetFileTitle(title, path);
  LJobContextSetStatusF(job, 0, "Waiting for %s", title);
  LJobContextSetStatusF(job, 1, "%s will resume when %s has exited.", "Kestrova", title);
  pid_t pid;
  // An application that can't be found running after its launch counts as failed, not as finished.
  if (!LFindRunningApplication(job, &pid, path)) return kLJobFailed;
  LAppTerminationWatcher watcher;
  watcher.Init(job, path, pid);
  if (watcher.Failed()) return kLJobFailed;
  switch (job->WaitReadableNoTimeout(watcher.ExitedFd())) {
    case kLWaitReady:
      return kLJobDone;
    case kLWaitStopped:
      return kLJobCancelled;
    default:
      return kLJobFailed;
  }
}

}  // namespace

int LLaunchProgram(LJobContext* job, const char* commandLine, bool bWait) {
  char path[kLTextSize];
  LStringLong arguments;
  if (!LSplitProgramPath(path, &arguments, commandLine)) return kLJobFailed;
  if (!LFileExists(path)) {
    LJobContextShowMessageF(job, "%s doesn't exist", path);
    return kLJobFailed;
  }
  char extension[kLTextSize];
  LGetFileExtension(extension, path);
  if (std::strcmp(extension, ".app") == 0) return LaunchBundle(job, path, arguments.c_str(), bWait);

  LStringList argv;
  // Added whole as the first argument, so blanks inside a quoted path don't split it.
  argv.AddString(path);
  LCommandLineTokenizer tokens(arguments.c_str());
  while (tokens.Next()) argv.AddString(tokens.token.c_str());
  i32 exitCode;
  return LRunShellCommand(job, argv, bWait ? kLLaunchProgramWaitMs : 0, &exitCode);
}
