#pragma once

#include "foundation/LTypes.h"

// Lost-password requests are handled by one background thread, not by the
// page: the page answers at once and alike for every address, and whether an
// account exists (its reset link is issued and mailed) never shows in the
// time the answer takes.
//
// Each account gets at most kLWebResetMailsPerAccount reset mails within
// kLWebResetMailWindowSeconds, whichever addresses ask for them; further
// requests for it are dropped until the window has passed.

inline constexpr u32 kLWebResetMailsPerAccount = 3;
inline constexpr i64 kLWebResetMailWindowSeconds = 3600;

// Queues a reset for the address and returns at once.
void LWebQueuePasswordReset(const char* szEmail);

// Tests: waits (up to ms) until every queued request has been handled; true
// when the queue is idle.
[[nodiscard]] bool LWebWaitPasswordResetsForTesting(u32 ms);
// Tests: forgets the per-account counts.
void LWebClearPasswordResetCountsForTesting();
