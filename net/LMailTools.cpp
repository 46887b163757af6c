/*
 * Finds a program's path and waits for a started child without blocking past a limit. A caller
 * looks the program up, spawns it itself and then passes the pid here.
 */
#include "net/LMailTools.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LPoll.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr u32 kPollMs = 20;

bool IsExecutable(const char* szPath) {
  return access(szPath, X_OK) == 0;
}

}  // namespace

bool LFindProgram(const char* szName, const char* const* ppszFallbacks, char out[kLTextSize]) {
  out[0] = 0;
  const char* szPath = getenv("PATH");
  for (const char* p = szPath != nullptr ? szPath : ""; *p != 0;) {
    const char* pEnd = std::strchr(p, ':');
    const u64 iLength = pEnd != nullptr ? static_cast<u64>(pEnd - p) : std::strlen(p);
    // Empty PATH entries are skipped, and so are folders too long to leave room for the slash and
    // a name.
    if (iLength > 0 && iLength < kLTextSize - 2) {
      char szFolder[kLTextSize];
      LStrCopyN(szFolder, p, iLength + 1);
      LFormatToBuffer(out, kLTextSize, "%s/%s", szFolder, szName);
      if (IsExecutable(out)) return true;
    }
    p += iLength;
    if (*p == ':') ++p;
  }
  for (const char* const* pp = ppszFallbacks; pp != nullptr && *pp != nullptr; ++pp) {
    if (IsExecutable(*pp)) {
      LStrCopyN(out, *pp, kLTextSize);
      return true;
    }
  }
  // Clears the last rejected candidate, so a false result leaves an empty path.
  out[0] = 0;
  return false;
}

bool LWaitChildBounded(LJobContext* pJob, pid_t pid, u32 timeoutMs, i32* pExitCode) {
  *pExitCode = -1;
  const u64 iStart = LMonotonicMs();
  for (;;) {
    int iStatus = 0;
    const pid_t iDone = waitpid(pid, &iStatus, WNOHANG);
    if (iDone == pid) {
      *pExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
      return true;
    }
    if (iDone < 0) return false;
    // WNOHANG returns 0 while the child runs, so the loop sleeps 20 ms between looks. Both the
    // timeout and a true result from Sleep lead to the kill.
    if (LMonotonicMs() - iStart >= timeoutMs || pJob->Sleep(kPollMs)) break;
  }
  kill(pid, SIGKILL);
  // SIGKILL cannot be caught, and this blocking wait collects the child so that no zombie remains.
  int iStatus = 0;
  (void)waitpid(pid, &iStatus, 0);
  return false;
}
