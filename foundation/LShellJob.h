#pragma once

#include <atomic>

#include "foundation/LJobContext.h"
#include "foundation/LSignalObject.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"

// Running a program on a thread of its own while the caller waits through its
// job context, so that a stop request or a time-out ends the wait while the
// program goes on.
//
// The program is an argument vector (see LChildProcess.h): no shell sees it.
// Its standard input is empty, its output and errors go where ours go.

// The hand-over record between the caller and the thread that runs the
// program. The caller reads the results only after done is set; the thread
// frees the record only after the caller set ack, so either side may finish
// first.
struct LShellJob {
  enum Status : i32 { kRan = 0, kRunning = 1, kFailedToRun = 2 };

  LStringList argv;
  LSignalObject done;
  LSignalObject ack;
  std::atomic<i32> iStatus{kRunning};
  std::atomic<i32> iExitCode{-1};  // -1 until known, and when a signal ended the program
};

// Runs argv and waits up to timeoutMs through the job (kLWaitForever: no
// limit). Returns kLJobDone when the program ran (its exit status in
// *exitCode), kLJobCancelled when a stop was requested, kLJobFailed when it
// could not be started or the time ran out. After a stop or a time-out the
// program goes on running and is reaped when it ends. A time-out of 0 starts
// the program without waiting and returns kLJobDone.
[[nodiscard]] int LRunShellCommand(LJobContext* job, const LStringList& argv, u32 timeoutMs, i32* exitCode);
