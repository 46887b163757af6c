#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A kestrova process started by a test: the built executable with the given
// arguments (argument 0 is the executable's path) and the test's environment
// with some variables replaced. Its output goes to a file. A process still
// running when the object goes is killed.
class DesktopProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  DesktopProcess() = default;
  ~DesktopProcess();
  DesktopProcess(const DesktopProcess&) = delete;
  DesktopProcess& operator=(const DesktopProcess&) = delete;

  static std::string Executable();
  // prefix runs before the executable (for example setpriv and its options).
  bool Start(const std::vector<std::string>& arguments, const Environment& environment = {},
             const std::vector<std::string>& prefix = {});
  // Another copy of the program (such as the background service's own).
  bool StartCopy(const std::string& copy, const std::vector<std::string>& arguments, const Environment& environment);
  // The exit status once the process has ended (-1: still running after ms,
  // -2: ended by a signal). fnPump runs between looks.
  int Wait(int ms, const std::function<void()>& fnPump = {});
  void Signal(int signalNumber);
  bool Running();
  pid_t Pid() const { return pid; }
  std::string Output() const;

 private:
  bool Run(std::vector<std::string> argvText, const Environment& environment);
  pid_t pid = -1;
  std::string outputPath;
};

// The folders a separate kestrova instance keeps its state in: a home with
// its own XDG folders below the test's temporary root.
struct DesktopHome {
  std::string home;
  DesktopHome();
  DesktopProcess::Environment Environment() const;
  std::string Caches() const { return home + "/.cache/kestrova"; }
  std::string Config() const { return home + "/.config/kestrova"; }
  std::string Shared() const { return home + "/.local/share/Kestrova/Shared"; }
  std::string PipePath() const { return Caches() + "/.spipe.Kestrova"; }
};

// Runs a shell command line of the test's own (fixed tools, paths of the
// test's folders) and answers its first output line.
std::string ShellFirstLine(const std::string& command);
