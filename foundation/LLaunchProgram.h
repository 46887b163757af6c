#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Splits a program command line into the program's path and the rest. When
// the line begins with a double quote the path is the text up to the next
// double quote (the rest follows that quote); otherwise it is the text up to
// the first blank (the rest follows the blank). The path is cut to 259 bytes.
// False for an empty line or a lone quote.
[[nodiscard]] bool LSplitProgramPath(char path[kLTextSize], LStringLong* arguments, const char* commandLine);

// Starts the program of a command line: the path (see LSplitProgramPath)
// followed by arguments split like a command line (blanks separate, double
// quotes group). Nothing is handed to a shell.
//
// A path ending in ".app" is an application bundle: it is launched (a new
// instance for the maker's own applications) and, with bWait, waited for
// until it has quit. Any other program runs with bWait for at most two hours
// (kLJobFailed after that, the program goes on), or without waiting.
// Returns kLJobDone, kLJobCancelled (stop requested) or kLJobFailed; a
// missing program is reported as "%s doesn't exist" through the job.
[[nodiscard]] int LLaunchProgram(LJobContext* job, const char* commandLine, bool bWait);
[[nodiscard]] inline int LLaunchProgramAndWait(LJobContext* job, const char* commandLine) {
  return LLaunchProgram(job, commandLine, /*bWait=*/true);
}
[[nodiscard]] inline int LLaunchProgramNoWait(LJobContext* job, const char* commandLine) {
  return LLaunchProgram(job, commandLine, /*bWait=*/false);
}

// How long LLaunchProgram waits for a program that is not a bundle.
inline constexpr u32 kLLaunchProgramWaitMs = 7200000;
