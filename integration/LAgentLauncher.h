#pragma once

#include <sys/types.h>

#include "foundation/LTypes.h"

// Starting, finding and stopping the background service's agent process, in
// place of a per-user launch daemon. The agent is started from the program
// arguments of its agent file (the property list the agent control writes),
// detached in a session of its own with no terminal and no inherited
// descriptors, and remembered in a pid file beside the agent's executable.
//
// A pid is only ever taken for our agent when the process still runs, belongs
// to the same user as we do, and runs the agent's executable (a copy that was
// replaced while it ran counts too). A pid file left by a process that has
// gone, or whose number now belongs to another program or another user, is
// stale: it is never signalled and is removed when found.
namespace LAgentLauncher {

// The pid file beside the agent's executable.
void GetPidFilePath(char out[kLTextSize], const char* agentExecutable);

// The program arguments of an agent file: the strings of its ProgramArguments
// array, in order. False when the file cannot be read or has none.
[[nodiscard]] bool ReadProgramArguments(const char* agentFile, char args[][kLTextSize], u32 maxCount, u32* pCount);

// True when pid is a running process of ours that runs the executable.
[[nodiscard]] bool IsAgentProcess(pid_t pid, const char* agentExecutable);

// The running agent of the pid file; false (*pid = 0) when none runs.
[[nodiscard]] bool FindAgent(pid_t* pid, const char* agentExecutable);

// Starts the agent of the agent file unless one runs already; true when it
// runs afterwards. The pid file is written before this returns.
[[nodiscard]] bool Load(const char* agentFile, const char* agentExecutable);

// Asks a running agent to end (SIGTERM); true when no agent of ours runs or
// the request was delivered. Its pid file goes once the process has gone.
[[nodiscard]] bool Remove(const char* agentExecutable);

}  // namespace LAgentLauncher
