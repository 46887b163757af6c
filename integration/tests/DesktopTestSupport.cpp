/*
 * Provides the surroundings the desktop tests run in: a pumped main loop, settings, files, fake
 * programs and an HTTP server in a process of its own. The server and the tests talk through a
 * folder, where the script leaves its port and the recorded requests and from which Start and
 * Requests read them. FakePrograms changes PATH for the whole process and LoopbackHttpServer owns
 * a child process; both undo this in their destructors, so they have to live as long as the code
 * that relies on them.
 */
#include "integration/tests/DesktopTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/LPreferencesStore.h"
#include "gui/tests/WindowTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

// POSIX leaves this declaration to the program; it is handed on so that python3 runs with the
// environment as it is at that moment, changes by setenv included.
extern char** environ;

namespace KDesktopTest {

bool PumpUntil(const std::function<bool()>& condition, int ms) {
  KWindowTest::EnsureApp();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    // Asks once more at the deadline, so that something finished during the last round still
    // counts. With ms = 0 the condition is therefore asked twice and no events are processed.
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Keeps the loop from using a whole processor while no events arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void PumpFor(int ms) {
  (void)PumpUntil([] { return false; }, ms);
}

std::string KestrovaBinary() {
  const char* dir = std::getenv("KESTROVA_BINARY_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/shell/kestrova";
}

std::string GetSetting(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "", value);
  return value;
}

void SetSetting(const char* path, const char* name, const std::string& value) {
  // A failed assertion leaves only this helper; the calling test goes on but counts as failed.
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, path, name, value.c_str()));
}

bool WriteFile(const std::string& path, const std::string& text, unsigned mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the state is read, so an error while flushing is noticed. The mode is set by
  // chmod, which the umask does not reduce and which also works on a file that was there before.
  out.close();
  return out.good() && chmod(path.c_str(), mode) == 0;
}

FakePrograms::FakePrograms(const std::string& home) : folder(home + "/fakebin") {
  const char* path = std::getenv("PATH");
  oldPath = path != nullptr ? path : "/usr/bin:/bin";
  mkdir(folder.c_str(), 0700);
  // The folder goes in front and the old value stays behind it, so programs that are not faked are
  // still found.
  setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
}

// Puts back what the constructor saw, so objects that overlap have to end in the reverse order of
// their making.
FakePrograms::~FakePrograms() {
  setenv("PATH", oldPath.c_str(), 1);
}

bool FakePrograms::Add(const std::string& name, const std::string& script) {
  return WriteFile(folder + "/" + name, script, 0755);
}

std::string FakePrograms::AddRecordingOpener() {
  // The path stands between single quotes in the script and so must not contain one itself.
  const std::string log = folder + "/opened.txt";
  (void)Add("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log + "'\n");
  return log;
}

LoopbackHttpServer::~LoopbackHttpServer() {
  Stop();
}

bool LoopbackHttpServer::Start(const std::string& folder, const std::string& answerFile, int status,
                               const std::string& certFile, const std::string& keyFile) {
  recordFolder = folder;
  const std::string portFile = folder + "/port";
  const std::string script =
      std::string(std::getenv("KESTROVA_SOURCE_DIR")) + "/integration/tests/loopback_http_server.py";
  std::string statusText = std::to_string(status);
  std::string python = "python3";
  // The array holds pointers into the strings above and the parameters, all of which have to stay
  // unchanged until the spawn has returned.
  std::vector<char*> argv = {python.data(),
                             const_cast<char*>(script.c_str()),
                             const_cast<char*>(portFile.c_str()),
                             const_cast<char*>(folder.c_str()),
                             const_cast<char*>(answerFile.c_str()),
                             statusText.data()};
  if (!certFile.empty()) {
    argv.push_back(const_cast<char*>(certFile.c_str()));
    argv.push_back(const_cast<char*>(keyFile.c_str()));
  }
  argv.push_back(nullptr);
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
    pid = -1;
    return false;
  }
  // The script names its port once it listens; a script that ended will not.
  bool bEnded = false;
  const bool bListening = KTest::WaitUntil([&] {
    if (!KTest::ReadFile(portFile).empty()) return true;
    bEnded = waitpid(pid, nullptr, WNOHANG) == pid;
    return bEnded;
  });
  // The wait has already collected the process, so its number may be given to another; forgetting
  // it keeps Stop from signalling a stranger. After a plain timeout the number is kept, and Stop
  // ends the script.
  if (bEnded) pid = -1;
  if (!bListening || bEnded) return false;
  port = static_cast<u16>(std::atoi(KTest::ReadFile(portFile).c_str()));
  return true;
}

void LoopbackHttpServer::Stop() {
  // Makes a second call harmless and matters for safety of others too: kill with -1 would signal
  // every process it may reach.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(recordFolder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind("request-", 0) == 0 && name.find(".part") == std::string::npos) names.push_back(name);
    }
    closedir(dir);
  }
  // Folder order is arbitrary and text order would put request-10 before request-2, so the number
  // after the 8 characters of "request-" decides.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(a.c_str() + 8) < std::atoi(b.c_str() + 8);
  });
  std::vector<std::string> requests;
  for (const std::string& name : names) requests.push_back(KTest::ReadFile(recordFolder + "/" + name));
  return requests;
}

}  // namespace KDesktopTest
