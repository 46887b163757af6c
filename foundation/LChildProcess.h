#pragma once

#include <sys/types.h>

#include <initializer_list>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTypes.h"

// Starting child programs from an argument vector.
//
// Every child of this library is started with posix_spawn from a list of
// texts: the first is the program, the rest are its arguments, each handed to
// the program exactly as it stands. No shell ever sees them, so spaces,
// quotes, "$", ";" or "`" in a name or path are plain bytes. A program given
// without a "/" is looked up in PATH. The child starts with an empty signal
// mask and default signal actions, and inherits only the descriptors named
// here (the library opens everything else close-on-exec).

// Where one standard stream of the child comes from or goes to.
struct LChildStream {
  enum class Kind { Inherit, Null, Descriptor };
  Kind eKind = Kind::Inherit;
  i32 iFd = -1;  // for Kind::Descriptor

  static LChildStream Inherit() { return {}; }
  static LChildStream Null() { return {Kind::Null, -1}; }
  static LChildStream Fd(i32 fd) { return {Kind::Descriptor, fd}; }
};

struct LSpawnOptions {
  LChildStream in = LChildStream::Inherit();
  LChildStream out = LChildStream::Inherit();
  LChildStream err = LChildStream::Inherit();
  // Starts the child in a session of its own, so it outlives our terminal and
  // process group (used for programs the user goes on working with).
  bool bNewSession = false;
};

// Starts argv[0] with the arguments argv[1...]. False (and *pid = -1) when
// the list is empty or the program could not be started (missing, not
// executable); errno then tells why.
[[nodiscard]] bool LSpawnProcess(pid_t* pid, const LStringList& argv, const LSpawnOptions& options);

// Waits for the child to end. True when it ended by itself; *exitCode is its
// exit status (0 to 255), or -1 when a signal ended it or the wait failed.
bool LWaitChildExit(pid_t pid, i32* exitCode);

// Reaps the child on a background thread whenever it ends, for programs the
// caller does not wait for. False when no thread could be started (the child
// then stays unreaped until the process ends).
bool LReapChildInBackground(pid_t pid);

// Builds an argument list in one call: LMakeArgs(&list, {"/bin/echo", "a b"}).
void LMakeArgs(LStringList* list, std::initializer_list<const char*> texts);
