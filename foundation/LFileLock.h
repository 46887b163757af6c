#pragma once

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// Advisory whole-file locks (flock) shared by every file that both processes
// use. Locks hold between processes and between descriptors of one process and
// are released by closing the descriptor.

// The flock operations with the non-blocking bit, as LFlockWait takes them.
inline constexpr i32 kLLockShared = 5;     // LOCK_SH | LOCK_NB
inline constexpr i32 kLLockExclusive = 6;  // LOCK_EX | LOCK_NB

// The usual bounded wait for a record or settings file.
inline constexpr u32 kLLockWaitMs = 10000;

// Tries the lock, then retries with a doubling back-off (first step
// timeout / 32 + 1 ms) and a last attempt at the timeout. True when the lock is
// held; false at once for an error other than "held elsewhere" (a bad
// descriptor, for instance), and false when the wait ran out.
[[nodiscard]] bool LFlockWait(i32 fd, i32 operation, u32 timeoutMs);

// True only when another holder has the file locked; a missing file is not.
[[nodiscard]] bool LIsFileLocked(const char* path);

// Appends under an exclusive lock (waiting up to lockWaitMs), creating the file
// with mode 0666; true when every byte was written. Nothing is written when the
// lock cannot be had.
[[nodiscard]] bool LAppendToFile(const char* path, const void* bytes, u64 length, u32 lockWaitMs);

// Result of LOpenLocked.
enum class LOpenLockedResult : u8 {
  kLocked,        // the descriptor is open and locked, and is the file at the path
  kOpenFailed,    // the file could not be opened (see errno)
  kLockTimedOut,  // the lock was not granted within the wait
};

// Opens path with the open flags (O_CLOEXEC is added) and mode, then locks it
// with LFlockWait. A file that another process replaced (renamed over) while we
// waited is no longer the one at the path: then the descriptor is closed and
// the open and lock start again, so the caller always holds the lock of the
// file that the path names now. Returns the owned descriptor, or an empty one
// with *pResult saying why (pResult may be null).
[[nodiscard]] LUniqueFd LOpenLocked(const char* path, i32 openFlags, u32 mode, i32 operation, u32 timeoutMs,
                                    LOpenLockedResult* pResult);
