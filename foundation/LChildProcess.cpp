/*
 * Starts programs with posix_spawn and collects their exit status. Stream redirections and signal
 * settings are first recorded in two attribute objects, which the spawn call applies in the child
 * and which are released on every path after their setup. A started child has to be reaped once,
 * either by waiting for it or by handing its pid to the background thread.
 */
#include "foundation/LChildProcess.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace {

// Connects one standard stream of the child; false when the action could not be recorded.
bool AddStreamAction(posix_spawn_file_actions_t* actions, const LChildStream& stream, int target, int nullFlags) {
  switch (stream.eKind) {
    case LChildStream::Kind::Inherit:
      return true;
    case LChildStream::Kind::Null:
      return posix_spawn_file_actions_addopen(actions, target, "/dev/null", nullFlags, 0) == 0;
    case LChildStream::Kind::Descriptor:
      if (stream.iFd < 0) return false;
      // dup2 onto itself would keep close-on-exec set; the child must get it.
      if (stream.iFd == target) return true;
      // Only recorded here; the copy is made in the child and, unlike its source, stays open
      // across exec.
      return posix_spawn_file_actions_adddup2(actions, stream.iFd, target) == 0;
  }
  return false;
}

}  // namespace

bool LSpawnProcess(pid_t* pid, const LStringList& argv, const LSpawnOptions& options) {
  *pid = -1;
  if (argv.count == 0 || argv.items[0][0] == 0) {
    errno = EINVAL;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  // The actions run in this order, so an err stream given as descriptor 1 follows wherever out was
  // sent.
  bool bOk = AddStreamAction(&actions, options.in, STDIN_FILENO, O_RDONLY) &&
             AddStreamAction(&actions, options.out, STDOUT_FILENO, O_WRONLY) &&
             AddStreamAction(&actions, options.err, STDERR_FILENO, O_WRONLY);

  // The parent may ignore SIGPIPE or block signals on this thread; the child
  // must start with the ordinary behaviour.
  sigset_t empty;
  sigset_t defaults;
  sigemptyset(&empty);
  sigfillset(&defaults);
  // Without these flags the mask and default set recorded in attr would be ignored.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.bNewSession) flags |= POSIX_SPAWN_SETSID;
  bOk = bOk && posix_spawnattr_setsigmask(&attr, &empty) == 0 && posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
        posix_spawnattr_setflags(&attr, flags) == 0;

  // Stands as the reported error when recording an action or attribute failed and no spawn was
  // tried.
  int error = EINVAL;
  if (bOk) {
    // "ls" is looked up in PATH, while "./ls" is used as a path directly.
    const bool bSearch = std::strchr(argv.items[0], '/') == nullptr;
    pid_t child = -1;
    error = bSearch ? posix_spawnp(&child, argv.items[0], &actions, &attr, argv.items, environ)
                    : posix_spawn(&child, argv.items[0], &actions, &attr, argv.items, environ);
    // The caller's pid changes only on success, since a failed spawn may leave its own pid
    // argument unspecified.
    if (error == 0) *pid = child;
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    // The spawn functions return their error instead of setting errno. It is stored after the
    // cleanup calls so that they cannot overwrite it.
    errno = error;
    return false;
  }
  return true;
}

bool LWaitChildExit(pid_t pid, i32* exitCode) {
  *exitCode = -1;
  // For waitpid, 0 or a negative number means a group or any child, so it could reap one that
  // belongs to another caller.
  if (pid <= 0) return false;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return false;
  if (!WIFEXITED(status)) return false;
  *exitCode = WEXITSTATUS(status);
  return true;
}

void LMakeArgs(LStringList* list, std::initializer_list<const char*> texts) {
  list->Clear();
  for (const char* text : texts) list->AddString(text);
}

namespace {

void* ReapChild(void* pArg) {
  i32 ignored;
  // The pid travels inside the pointer value itself, so there is no shared memory to keep alive or
  // free.
  LWaitChildExit(static_cast<pid_t>(reinterpret_cast<intptr_t>(pArg)), &ignored);
  return nullptr;
}

}  // namespace

bool LReapChildInBackground(pid_t pid) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  // Nobody joins this thread; detached, it gives back its resources when it ends. Once it has
  // started, the caller must not wait for the pid as well.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t hThread;
  const bool bStarted =
      pthread_create(&hThread, &attr, &ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid))) == 0;
  pthread_attr_destroy(&attr);
  return bStarted;
}
