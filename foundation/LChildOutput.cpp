#include "foundation/LChildOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "foundation/LChildProcess.h"

namespace {

// How often a quiet output is checked for its program's end.
constexpr int kExitCheckMs = 100;
constexpr u64 kPipeDrainLimit = 1 << 20;

// Reaps the child when it has ended, without waiting; true then.
bool TryReap(pid_t pid, i32* exitCode) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  *exitCode = (r == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return true;
}

}  // namespace

bool LForkShell(pid_t* pid, LUniqueFd* outFd, LUniqueFd* inFd, const LStringList& argv) {
  *pid = -1;
  outFd->Reset();
  inFd->Reset();
  LUniqueFd outputRead;
  LUniqueFd outputWrite;
  LUniqueFd inputRead;
  LUniqueFd inputWrite;
  if (!LMakePipe(&outputRead, &outputWrite, O_CLOEXEC)) return false;
  if (!LMakePipe(&inputRead, &inputWrite, O_CLOEXEC)) return false;
  LSpawnOptions options;
  options.in = LChildStream::Fd(inputRead.Get());
  options.out = LChildStream::Fd(outputWrite.Get());
  const bool bStarted = LSpawnProcess(pid, argv, options);
  const int savedErrno = errno;
  // The child's ends belong to the child only.
  inputRead.Reset();
  outputWrite.Reset();
  if (!bStarted) {
    errno = savedErrno;
    return false;
  }
  *outFd = std::move(outputRead);
  *inFd = std::move(inputWrite);
  return true;
}

bool LRunShellCommandOutput(LStringLong* out, const LStringList& argv, i32* exitCode) {
  out->Clear();
  if (exitCode) *exitCode = -1;
  pid_t pid;
  LUniqueFd outFd;
  LUniqueFd inFd;
  if (!LForkShell(&pid, &outFd, &inFd, argv)) return false;
  // Nothing is written to the program: it gets end-of-file at once instead of
  // waiting for input that never comes.
  inFd.Reset();
  // Read until the output ends. A program may leave a background process
  // holding the output open, so once the program itself has ended only what
  // is already in the pipe is still read.
  char buffer[4096];
  i32 code = -1;
  bool bReaped = false;
  // After the program ended: what the pipe can hold is the program's; a
  // background process that goes on writing is not read for ever.
  u64 iLeftAfterEnd = kPipeDrainLimit;
  for (;;) {
    // Checked on every round, so that a stream that never pauses cannot hide
    // the program's end.
    if (!bReaped) bReaped = TryReap(pid, &code);
    pollfd entry{outFd.Get(), POLLIN, 0};
    const int ready = poll(&entry, 1, bReaped ? 0 : kExitCheckMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      const ssize_t n = read(outFd.Get(), buffer, sizeof buffer);
      if (n > 0) {
        out->Append(buffer, static_cast<u64>(n));
        if (bReaped && (iLeftAfterEnd -= std::min<u64>(iLeftAfterEnd, static_cast<u64>(n))) == 0) break;
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break;  // end of the output
    }
    if (ready < 0 || bReaped) break;
  }
  outFd.Reset();
  if (!bReaped) LWaitChildExit(pid, &code);
  if (exitCode) *exitCode = code;
  return true;
}
