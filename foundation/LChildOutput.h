#pragma once

#include <sys/types.h>

#include "foundation/LStringListTemplate.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LUniqueFd.h"

// A child program with pipes on its standard input and output.
//
// Starts argv (see LChildProcess.h: no shell, arguments passed untouched)
// with its standard output writing into one pipe and its standard input
// reading from another; its standard error is ours. The caller gets the read
// end of the output (*outFd) and the write end of the input (*inFd), both
// close-on-exec, and must reap the child. False (pid -1, both owners empty)
// when a pipe or the start fails.
[[nodiscard]] bool LForkShell(pid_t* pid, LUniqueFd* outFd, LUniqueFd* inFd, const LStringList& argv);

// Runs argv to its end and collects everything it writes to standard output.
// Its standard input is closed at once (the program gets end-of-file). The
// output is read until it ends, or, when the program has ended but left a
// background process holding the output open, until the pipe is empty; the
// child is always reaped, so no output of the program is lost and no child is
// left behind. *exitCode (when given) is the
// exit status, -1 when a signal ended it. False when it could not be started.
[[nodiscard]] bool LRunShellCommandOutput(LStringLong* out, const LStringList& argv, i32* exitCode = nullptr);
