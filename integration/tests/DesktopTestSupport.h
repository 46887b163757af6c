#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"

// Helpers of the desktop integration tests.
namespace KDesktopTest {

// Runs the main loop (a Qt application made on first use, with the library's
// main loop installed) until the condition holds or ms have passed; the
// condition's last answer.
bool PumpUntil(const std::function<bool()>& condition, int ms);
// Runs the main loop for ms.
void PumpFor(int ms);

// The built executable.
std::string KestrovaBinary();

// A small HTTP server on loopback run by python3 (the helper script beside
// the tests): answers every request with the body of a file and records each
// request (head and body) into a folder; with status 0 it never answers.
// Stopped when the object goes.
class LoopbackHttpServer {
 public:
  ~LoopbackHttpServer();
  // answerFile: the body to answer with ("" for an empty body), or a folder
  // of answers by path (see the script). With a
  // certificate and its key the server speaks HTTPS.
  bool Start(const std::string& folder, const std::string& answerFile, int status = 200,
             const std::string& certFile = "", const std::string& keyFile = "");
  void Stop();
  u16 port = 0;
  std::string recordFolder;
  // The requests recorded so far, in order (each the raw bytes).
  std::vector<std::string> Requests() const;

 private:
  int pid = -1;
};

// Programs put first on PATH (in "<home>/fakebin") for the life of the
// object; PATH is as it was afterwards.
class FakePrograms {
 public:
  explicit FakePrograms(const std::string& home);
  ~FakePrograms();
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;
  // Writes an executable script under that name.
  bool Add(const std::string& name, const std::string& script);
  // An xdg-open that appends its arguments as one line to the file returned.
  std::string AddRecordingOpener();
  std::string folder;
  std::string oldPath;
};

// A setting of the preferences store (as text; "" when not stored), and
// writing one (the test fails when it cannot be written).
std::string GetSetting(const char* path, const char* name);
void SetSetting(const char* path, const char* name, const std::string& value);

// Writes text to path (created or replaced); false on failure.
bool WriteFile(const std::string& path, const std::string& text, unsigned mode = 0644);

}  // namespace KDesktopTest
