#pragma once

#include <sys/types.h>

#include "foundation/LJobContext.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"

// Running the system's mail tools (sendmail, xdg-email) from an argument
// vector, never through a shell.

// The full path of a program: the first executable match in PATH, else the
// first executable of the fallbacks (null-ended, may be null); false when
// there is none.
[[nodiscard]] bool LFindProgram(const char* szName, const char* const* ppszFallbacks, char out[kLTextSize]);

// Waits for the child to end, at most timeoutMs, through the job (a stop
// request ends the wait). True with its exit status (-1 for a signal) when it
// ended; on false the child was killed and reaped.
[[nodiscard]] bool LWaitChildBounded(LJobContext* pJob, pid_t pid, u32 timeoutMs, i32* pExitCode);
