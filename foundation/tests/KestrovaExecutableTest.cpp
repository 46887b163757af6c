// The executable's own answers on its command line, run as a child process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/LChildOutput.h"

namespace {

// The test main puts the build folder into the environment.
std::string BinaryPath() {
  const char* dir = std::getenv("KESTROVA_BINARY_DIR");
  return dir && dir[0] ? std::string(dir) + "/shell/kestrova" : std::string();
}

}  // namespace

TEST(KestrovaExecutable, AnswersTheCommandApi) {
  const std::string binary = BinaryPath();
  ASSERT_FALSE(binary.empty());
  struct Case {
    std::initializer_list<const char*> args;
    const char* output;
    i32 status;
  } cases[] = {
      {{"-version"}, "8.04\n", 0},
      {{"-testapi", "X"}, "API Test OK [X].\n", 0},
      {{"-testapi", "a \"b\" $c;d"}, "API Test OK [a \"b\" $c;d].\n", 0},
      {{"-testapi"}, "API Test Fail (No data).\n", 1},
      {{"-psn_0_42", "-version"}, "8.04\n", 0},
      {{"-exe", "anyworker"}, "", 1},
      // Not a worker start: the desktop program, which without a display
      // says so on standard error and ends.
      {{"-exe"}, "", 1},
      {{}, "", 1},
  };
  // No display, whatever the machine running the tests has.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
  for (const Case& c : cases) {
    LStringList argv;
    argv.AddString(binary.c_str());
    std::string label;
    for (const char* a : c.args) {
      argv.AddString(a);
      label += std::string(a) + " ";
    }
    SCOPED_TRACE(label);
    LStringLong out;
    i32 status = 99;
    ASSERT_TRUE(LRunShellCommandOutput(&out, argv, &status));
    EXPECT_STREQ(c.output, out.c_str());
    EXPECT_EQ(c.status, status);
  }
}
