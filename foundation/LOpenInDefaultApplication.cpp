#include "foundation/LOpenInDefaultApplication.h"

#include "foundation/LChildProcess.h"

bool LOpenInDefaultApplication(const char* target) {
  if (!target || !target[0] || target[0] == '-') return false;
  LStringList argv;
  LMakeArgs(&argv, {"xdg-open", target});
  LSpawnOptions options;
  options.in = LChildStream::Null();
  options.out = LChildStream::Null();
  options.bNewSession = true;
  pid_t pid;
  if (!LSpawnProcess(&pid, argv, options)) return false;
  // Some openers stay until the application they started quits; reap the
  // child whenever that is, without holding up the caller.
  LReapChildInBackground(pid);
  return true;
}
