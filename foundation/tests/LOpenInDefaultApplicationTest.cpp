/*
 * Runs LOpenInDefaultApplication against a small shell script named xdg-open, so that the exact
 * arguments of the launched program can be compared. The fixture puts the script's folder in front
 * of PATH and restores PATH afterwards; its tests call the function and then look at the log the
 * script leaves. The last test works without the script and points PATH at an empty folder.
 */
#include "foundation/LOpenInDefaultApplication.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "testsupport/TestEnvironment.h"

namespace {

// Puts a stand-in opener first in PATH that records its arguments.
class FakeOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = KTest::MakeTempDir("opener");
    log_ = dir_ + "/args.log";
    const std::string script = dir_ + "/xdg-open";
    // The script writes under a .tmp name and renames it at the end, so the log path appears only
    // with its full content and Recorded() can take its existence as the sign of completion.
    ASSERT_TRUE(KTest::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + log_ +
                                             ".tmp\"\nmv \"" + log_ + ".tmp\" \"" + log_ + "\"\n"));
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (dir_ + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // The recorded arguments, once the opener has finished.
  std::string Recorded() {
    for (int i = 0; i < 1000 && !KTest::FileExists(log_); ++i) usleep(10000);
    return KTest::ReadFile(log_);
  }

  std::string dir_;
  std::string log_;
  std::string savedPath_;
};

}  // namespace

TEST_F(FakeOpener, TargetIsOneUntouchedArgument) {
  const char* target = "https://example.com/a b?x=\"1\"&y=$HOME;`id`";
  ASSERT_TRUE(LOpenInDefaultApplication(target));
  EXPECT_EQ(std::string("[") + target + "]", Recorded());
}

TEST_F(FakeOpener, FilePathWithBlanksIsOneArgument) {
  ASSERT_TRUE(LOpenInDefaultApplication("/tmp/My Report (final).pdf"));
  EXPECT_EQ("[/tmp/My Report (final).pdf]", Recorded());
}

TEST_F(FakeOpener, OptionLikeOrEmptyTargetIsRefused) {
  EXPECT_FALSE(LOpenInDefaultApplication("--help"));
  EXPECT_FALSE(LOpenInDefaultApplication(""));
  EXPECT_FALSE(LOpenInDefaultApplication(nullptr));
  // A refused target must start nothing; the 50 ms give a wrongly started opener time to leave its
  // log.
  usleep(50000);
  EXPECT_FALSE(KTest::FileExists(log_));
}

TEST(LOpenInDefaultApplication, MissingOpenerIsReported) {
  const std::string empty = KTest::MakeTempDir("nopath");
  const char* path = std::getenv("PATH");
  // Copied, because the pointer from getenv may not survive the setenv below.
  const std::string saved = path ? path : "";
  setenv("PATH", empty.c_str(), 1);
  EXPECT_FALSE(LOpenInDefaultApplication("https://example.com/"));
  setenv("PATH", saved.c_str(), 1);
}
