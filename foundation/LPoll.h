#pragma once

#include <poll.h>

#include "foundation/LTypes.h"

// Shared pieces of every wait in the library.

// A wait time meaning "no limit" (all 32 bits set).
inline constexpr u32 kLWaitForever = 0xFFFFFFFFu;

// Results of a wait: the awaited thing is ready, a stop was requested, or the
// time ran out (also when the wait itself failed).
inline constexpr int kLWaitReady = 0;
inline constexpr int kLWaitStopped = 1;
inline constexpr int kLWaitTimedOut = 2;

// Results of an operation that takes a job context.
inline constexpr int kLJobDone = 0;
inline constexpr int kLJobCancelled = 1;
inline constexpr int kLJobFailed = 2;

// Milliseconds of a monotonic clock (not wall-clock time; never jumps).
u64 LMonotonicMs();

// poll() that goes on for the remaining time when a signal interrupts it.
// Returns what poll returns: the number of ready entries, 0 on time-out, -1
// on failure. ms = kLWaitForever waits without limit.
int LPollRetry(pollfd* pFds, u64 iCount, u32 ms);

// Sleeps the full time, going on after interruptions by signals.
void LSleepMs(u32 ms);
