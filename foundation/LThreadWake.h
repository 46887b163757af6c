#pragma once

#include <poll.h>
#include <pthread.h>

#include <atomic>

#include "foundation/LTypes.h"

// Stop-aware waits that cost no descriptor: a thread that serves one
// connection waits on its socket alone, and a stop request is a flag plus a
// signal sent to that thread, which cuts its poll short.
//
// The wake signal is blocked on the waiting thread except inside the poll
// itself (ppoll with the signal unblocked), and the flag is read before every
// poll: a request that comes between the read and the poll stays pending and
// ends the poll at once, so no request is ever missed. Other system calls of
// the thread are never interrupted by it.

// Installs the (empty) handler of the wake signal once per process.
void LThreadWakeInstall();
// Blocks the wake signal on the calling thread; call at the start of a thread
// that waits with LThreadWakeablePoll.
void LThreadWakeBlockHere();
// Sends the wake signal to a running thread (one that blocked it).
void LThreadWake(pthread_t hThread);

// Polls the entries (none: a plain sleep) for up to ms (kLWaitForever: no
// limit) until one is ready or *pStop is set. Returns kLWaitStopped when the
// flag is set (also when an entry is ready), kLWaitReady, or kLWaitTimedOut
// (also when the poll failed).
[[nodiscard]] int LThreadWakeablePoll(pollfd* pFds, u64 iCount, u32 ms, const std::atomic<bool>* pStop);
