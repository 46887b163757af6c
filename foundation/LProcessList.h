#pragma once

#include <sys/types.h>

#include "foundation/LTypes.h"

// The running processes of the machine, read from /proc.

// The path of the program that the process runs; false (out empty) when the
// process is gone or not ours to inspect.
[[nodiscard]] bool LGetProcessExecutable(pid_t pid, char out[kLTextSize]);

// Finds the first running process whose program is the file at path (links in
// the path resolved). False (*pid = 0) when none runs it.
[[nodiscard]] bool LFindProcessByExecutable(pid_t* pid, const char* path);

// A descriptor that becomes readable when the process ends (whether or not it
// is our child), for polling together with other descriptors; close-on-exec.
// -1 when the process is not running.
[[nodiscard]] int LOpenProcessExitDescriptor(pid_t pid);
