// GoogleTest main for every test binary: pins the environment before any test
// (or any static object of the code under test) can read it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "testsupport/LeftProcesses.h"
#include "testsupport/TestEnvironment.h"

namespace {

void PinEnvironment() {
  const std::string root = KTest::ProcessRoot();
  const std::string home = root + "/home";
  mkdir(home.c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  const struct {
    const char* name;
    const char* sub;
  } xdg[] = {
      {"XDG_CONFIG_HOME", "/.config"},
      {"XDG_DATA_HOME", "/.local/share"},
      {"XDG_CACHE_HOME", "/.cache"},
      {"XDG_RUNTIME_DIR", "/.run"},
  };
  for (const auto& v : xdg) {
    std::string path = home + v.sub;
    for (size_t i = 1; i <= path.size(); ++i) {
      if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
    }
    setenv(v.name, path.c_str(), 1);
  }
  setenv("KESTROVA_SOURCE_DIR", KESTROVA_SOURCE_DIR_PATH, 0);
  setenv("KESTROVA_BINARY_DIR", KESTROVA_BINARY_DIR_PATH, 0);
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  setenv("LC_ALL", "C", 1);
  setlocale(LC_ALL, "C");
}

class RemoveRootOnExit : public ::testing::Environment {
 public:
  void TearDown() override {
    // A program run from the temporary folders (the service agent copied
    // into a test home) must have been stopped by its test; one still
    // running is ended here and named, so no run leaves a process behind.
    for (const std::string& left : KTest::StopProcessesBelow(KTest::ProcessRoot()))
      ADD_FAILURE() << "still running after the tests: " << left;
    RemoveRoot();
  }

  static void RemoveRoot() {
    if (getenv("KESTROVA_KEEP_TEST_FILES")) return;
    std::error_code ignored;  // leftovers in /tmp are harmless
    std::filesystem::remove_all(KTest::ProcessRoot(), ignored);
  }
};

}  // namespace

// The leak checker of the sanitizer build leaves out what system libraries
// keep for the life of the process, as listed in the one suppression file
// (ctest also hands it to every process it starts; this is for a test
// program run by itself).
extern "C" const char* __lsan_default_options() {
  return "suppressions=" KESTROVA_SOURCE_DIR_PATH "/testsupport/lsan-suppressions.txt";
}

int main(int argc, char** argv) {
  PinEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RemoveRootOnExit);
  const int result = RUN_ALL_TESTS();
  // Listing the tests (ctest's discovery, after every build of a test
  // program) runs no environment: its empty home would stay behind.
  if (GTEST_FLAG_GET(list_tests)) RemoveRootOnExit::RemoveRoot();
  return result;
}
