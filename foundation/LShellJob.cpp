#include "foundation/LShellJob.h"

#include <pthread.h>
#include <sys/wait.h>
#include <cerrno>
#include <memory>

#include "foundation/LChildProcess.h"

namespace {

// The thread's side: run, report, wait until the caller lets go, free.
void* RunShellJob(void* pArg) {
  const std::unique_ptr<LShellJob> pJob(static_cast<LShellJob*>(pArg));
  LSpawnOptions options;
  options.in = LChildStream::Null();
  pid_t pid;
  if (!LSpawnProcess(&pid, pJob->argv, options)) {
    pJob->iStatus = LShellJob::kFailedToRun;
  } else {
    int status = 0;
    pid_t reaped;
    do {
      reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid) {
      if (WIFEXITED(status)) pJob->iExitCode = WEXITSTATUS(status);
      pJob->iStatus = LShellJob::kRan;
    } else {
      // Someone else reaped it: it ran, but its exit status is unknown.
      pJob->iStatus = (errno == ECHILD) ? LShellJob::kRan : LShellJob::kFailedToRun;
    }
  }
  pJob->done.Set();
  while (!pJob->ack.Wait(kLWaitForever)) {
  }
  // Reading the byte pairs with the caller's write: the caller's last use of
  // the record is then ordered before the record is freed.
  pJob->ack.Reset();
  return nullptr;
}

// A platform thread nobody joins; false when the platform refused it.
bool StartDetached(LShellJob* pJob) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t hThread;
  const bool bStarted = pthread_create(&hThread, &attr, &RunShellJob, pJob) == 0;
  pthread_attr_destroy(&attr);
  return bStarted;
}

}  // namespace

int LRunShellCommand(LJobContext* job, const LStringList& argv, u32 timeoutMs, i32* exitCode) {
  *exitCode = -1;
  auto pNewJob = std::make_unique<LShellJob>();
  for (u64 i = 0; i < argv.count; ++i) pNewJob->argv.AddString(argv[i]);
  if (!pNewJob->done.Create() || !pNewJob->ack.Create()) return kLJobFailed;
  if (!StartDetached(pNewJob.get())) return kLJobFailed;
  // The thread frees the record once the caller has let go of it (ack).
  LShellJob* pJob = pNewJob.release();
  int result = kLJobDone;
  if (timeoutMs != 0) {
    switch (job->WaitReadable(pJob->done.ReadFd(), timeoutMs)) {
      case kLWaitStopped:
        result = kLJobCancelled;
        break;
      case kLWaitTimedOut:
        result = kLJobFailed;
        break;
      default:
        result = pJob->iStatus == LShellJob::kRan ? kLJobDone : kLJobFailed;
        *exitCode = pJob->iExitCode;
        break;
    }
  }
  // From here on the record belongs to the thread alone.
  pJob->ack.Set();
  return result;
}
