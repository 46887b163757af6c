// System services as this desktop answers them: the version the program
// goes by, processes and programs found, a file shown through the desktop's
// opener, rights an ordinary user has, and data attached to objects.
#include <QObject>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "FakeOpener.h"
#include "gui/LSystemServices.h"
#include "gui/LWindow.h"

// Checks the system helpers against the real machine and a fake opener: values come back through
// out-parameters, caller's buffers and return codes. The tests share no objects, but two of them
// create files under folders named by HOME and XDG_DATA_HOME. Both variables must be set, because
// a std::string cannot be built from null. Lookups that fail are checked for a cleared buffer as
// well as for their result.
TEST(SystemServicesTest, VersionIsTheNewestSoNoMinimumRefuses) {
  u8 major = 0, minor = 99, patch = 99;
  LGetOSVersion(&major, &minor, &patch);
  EXPECT_GE(major, 12);
  u8 major2 = 0, minor2 = 99;
  LGetOSMajorMinor(&major2, &minor2);
  EXPECT_EQ(major2, major);
  EXPECT_EQ(minor2, minor);
}

TEST(SystemServicesTest, ProcessesAndProgramsAreFoundByName) {
  char comm[64] = {};
  {
    std::ifstream in("/proc/self/comm");
    // The kernel ends this entry with a newline; getline drops it, leaving the bare name to
    // compare.
    in.getline(comm, sizeof(comm));
  }
  EXPECT_TRUE(LIsProcessRunning(comm));
  EXPECT_FALSE(LIsProcessRunning("no-such-process-name"));
  EXPECT_FALSE(LIsProcessRunning(""));
  // The system keeps 15 characters of a name: a longer one never matches.
  EXPECT_FALSE(LIsProcessRunning((std::string(comm) + "-and-more-than-fifteen").c_str()));

  char path[kLTextSize];
  LResolveToolPath(path, "sh");
  EXPECT_EQ(access(path, X_OK), 0) << path;
  EXPECT_EQ(path[0], '/');
  LResolveToolPath(path, "/opt/tool with space");
  EXPECT_STREQ(path, "/opt/tool with space");
  // The buffer still holds the previous path, so the empty string proves that a failed lookup
  // overwrites it.
  LResolveToolPath(path, "no-such-tool-here");
  EXPECT_STREQ(path, "");

  EXPECT_TRUE(LFindApplication(path, "sh"));
  EXPECT_EQ(access(path, X_OK), 0);
  const std::string apps = std::string(getenv("XDG_DATA_HOME")) + "/applications";
  ASSERT_EQ(system(("mkdir -p '" + apps + "'").c_str()), 0);
  // The temporary stream is destroyed at the end of this statement, so the entry is written and
  // closed before the lookup.
  std::ofstream(apps + "/kestrova-test.desktop") << "[Desktop Entry]\nName=Test\n";
  EXPECT_TRUE(LFindApplication(path, "kestrova-test"));
  EXPECT_EQ(std::string(path), apps + "/kestrova-test.desktop");
  EXPECT_FALSE(LFindApplication(path, "no-such-application"));
  EXPECT_STREQ(path, "");
  EXPECT_FALSE(LFindApplication(path, "../etc/passwd"));
}

TEST(SystemServicesTest, RevealOpensTheFolderHoldingTheShownEntry) {
  FakeOpener opener;
  const std::string root = std::string(getenv("HOME")) + "/reveal";
  // The subfolder in "full" gives the search for a plain file something to pass over.
  ASSERT_EQ(system(("mkdir -p '" + root + "/empty' '" + root + "/full/sub'").c_str()), 0);
  std::ofstream(root + "/full/a.txt") << "a";
  std::ofstream(root + "/file.txt") << "f";

  ASSERT_TRUE(LRevealInFinder((root + "/file.txt").c_str()));
  EXPECT_EQ(opener.Opened(), root);
  // A folder shows its first plain file, so its own contents open.
  ASSERT_TRUE(LRevealInFinder((root + "/full").c_str()));
  EXPECT_EQ(opener.Opened(), root + "/full");
  // An empty folder is itself the entry shown.
  ASSERT_TRUE(LRevealInFinder((root + "/empty").c_str()));
  EXPECT_EQ(opener.Opened(), root);
  EXPECT_FALSE(LRevealInFinder(""));
}

TEST(SystemServicesTest, RightsAnswerAsAnOrdinaryUsersDo) {
  EXPECT_TRUE(IsAccessibilityAllowed());
  // Starting at 0 shows that the refused call itself writes the -1.
  i32 status = 0;
  EXPECT_EQ(LExecuteWithPrivileges(nullptr, "/bin/true", true, "Install", &status), 2);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(LWindow::RunWithAdminRights(nullptr, "/bin/true", false), 2);
}

TEST(SystemServicesTest, DataIsAttachedPerObjectAndKey) {
  // Both keys hold 0 and differ only in address, so this passes only if data is filed by the key's
  // address, not its value.
  static const char kKeyA = 0;
  static const char kKeyB = 0;
  QObject one;
  QObject two;
  int a = 1, b = 2;
  LSetAssociatedData(&one, &kKeyA, &a);
  LSetAssociatedData(&one, &kKeyB, &b);
  // A null key is a usable key of its own, while a null object simply reads back null.
  LSetAssociatedData(&two, nullptr, &b);
  EXPECT_EQ(LGetAssociatedData(&one, &kKeyA), &a);
  EXPECT_EQ(LGetAssociatedData(&one, &kKeyB), &b);
  EXPECT_EQ(LGetAssociatedData(&two, nullptr), &b);
  EXPECT_EQ(LGetAssociatedData(&two, &kKeyA), nullptr);
  EXPECT_EQ(LGetAssociatedData(nullptr, &kKeyA), nullptr);
  LSetAssociatedData(&one, &kKeyA, nullptr);
  EXPECT_EQ(LGetAssociatedData(&one, &kKeyA), nullptr);
}
