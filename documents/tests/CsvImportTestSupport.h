#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "foundation/LJobContext.h"

extern char** environ;

namespace KCsvImportTest {

// Runs a program from an argument vector; its exit status, or -1.
inline int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs a Python script with the arguments; true when it exits with 0.
inline bool RunPython(const std::string& script, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {"python3", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv) == 0;
}

// A job context that keeps what it was shown and asks to stop once
// stopAfter stop queries have been answered (never when negative).
class RecordingJob : public LJobContext {
 public:
  explicit RecordingJob(int stopAfter = -1) : stopAfter_(stopAfter) {}
  bool IsStopRequested() override { return stopAfter_ >= 0 && ++queries_ > stopAfter_; }
  bool Sleep(u32) override { return false; }
  int WaitReadable(int, u32) override { return kLWaitTimedOut; }
  int WaitReadableAny(LPollSet*, u32) override { return kLWaitTimedOut; }
  void ShowMessage(const char* text) override { messages.emplace_back(text); }
  void SetStatusText(const char* text, int line) override {
    if (line == 0) status0.emplace_back(text);
  }

  std::vector<std::string> messages;
  std::vector<std::string> status0;

 private:
  int stopAfter_;
  int queries_ = 0;
};

}  // namespace KCsvImportTest
