/*
 * Runs the desktop program as a child process for tests, with its output caught in a file and its
 * home in a temporary folder. Start and StartCopy build the argument list and Run forks; Wait,
 * Signal and Running then work on the stored pid. DesktopHome supplies the environment to pass in,
 * so that settings and opened pages stay inside the test's folder.
 */
#include "DesktopProcess.h"

#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "testsupport/TestEnvironment.h"

extern char** environ;

DesktopProcess::~DesktopProcess() {
  if (pid > 0 && Running()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::string DesktopProcess::Executable() {
  return KESTROVA_EXECUTABLE;
}

bool DesktopProcess::Start(const std::vector<std::string>& arguments, const Environment& environment,
                           const std::vector<std::string>& prefix) {
  // The prefix goes first, so its first word is the program that runs: prefix {a, b} and argument
  // c give a, b, the executable, c.
  std::vector<std::string> argvText = prefix;
  argvText.push_back(Executable());
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  return Run(argvText, environment);
}

bool DesktopProcess::StartCopy(const std::string& copy, const std::vector<std::string>& arguments,
                               const Environment& environment) {
  std::vector<std::string> argvText = {copy};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  return Run(argvText, environment);
}

bool DesktopProcess::Run(std::vector<std::string> argvText, const Environment& environment) {
  outputPath = KTest::MakeTempDir("out") + "/output.txt";
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool bReplaced = false;
    for (const auto& [name, value] : environment) {
      // The equals sign is part of the comparison: HOME replaces the entry "HOME=/x" but leaves
      // "HOMEDIR=/x" alone.
      if (entry.compare(0, name.size() + 1, name + "=") == 0) bReplaced = true;
    }
    if (!bReplaced) envText.push_back(entry);
  }
  for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
  // The pointers lead into argvText and envText, so neither may change from here on. Everything is
  // built before the fork, which leaves the child little to do before execvpe.
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execvpe(argv[0], argv.data(), envp.data());
    // Reached only when execvpe fails; Wait then answers 127. _exit skips the exit handlers and
    // buffers copied from the test process.
    _exit(127);
  }
  return true;
}

// Answers the exit code, -2 when a signal ended the child, or -1 when the time is up. After -1 the
// pid is kept, so the wait can be repeated.
int DesktopProcess::Wait(int ms, const std::function<void()>& fnPump) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A collected pid may be given to another process, so Signal and the destructor must no
      // longer use it.
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    if (std::chrono::steady_clock::now() >= end) return -1;
    if (fnPump) fnPump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void DesktopProcess::Signal(int signalNumber) {
  if (pid > 0) kill(pid, signalNumber);
}

bool DesktopProcess::Running() {
  if (pid <= 0) return false;
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

std::string DesktopProcess::Output() const {
  std::ifstream in(outputPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DesktopHome::DesktopHome() : home(KTest::MakeTempDir("home")) {
  // Pages the program opens (the thanks page of a first run, help pages) are
  // noted in opened.txt instead of starting a browser.
  const std::string bin = home + "/fakebin";
  mkdir(bin.c_str(), 0700);
  const std::string opener = bin + "/xdg-open";
  std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> \"" << home << "/opened.txt\"\n";
  // A new file from ofstream is not executable, and the PATH search for xdg-open needs one that
  // is.
  chmod(opener.c_str(), 0755);
}

DesktopProcess::Environment DesktopHome::Environment() const {
  const char* path = std::getenv("PATH");
  // The XDG folders are set too, because values inherited from the tester's session would take
  // precedence over HOME.
  return {{"HOME", home},
          {"XDG_CONFIG_HOME", home + "/.config"},
          {"XDG_DATA_HOME", home + "/.local/share"},
          {"XDG_CACHE_HOME", home + "/.cache"},
          {"PATH", home + "/fakebin:" + (path ? path : "/usr/bin:/bin")}};
}

std::string ShellFirstLine(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  // Holds 511 characters and the closing zero; the rest of a longer line is dropped.
  char line[512] = {};
  if (!fgets(line, sizeof(line), pipe)) line[0] = 0;
  pclose(pipe);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
