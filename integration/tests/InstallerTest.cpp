// The per-user installation run from a downloaded copy: the copy into the
// applications folder, the installed copy started, the shared files and
// settings of the post-install work, an update that keeps the user's data
// and files, a newer installed copy left alone, a copy that cannot be made,
// and the launcher in the applications menu.

#include "integration/LInstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LSharedSettingsFile.h"
#include "foundation/LStandardFolders.h"
#include "gui/tests/WindowTestSupport.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/LWebStaticInstall.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceTestSupport.h"

using KDesktopTest::PumpUntil;

namespace {

std::string Setting(const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", name, "", value);
  return value;
}

// Writes the file, making its folders first.
bool Put(const std::string& path, const std::string& text, unsigned mode = 0644) {
  (void)LCreateFolderPath(path.substr(0, path.rfind('/')).c_str());
  return KDesktopTest::WriteFile(path, text, mode);
}

// A program standing in for a bundle's kestrova: it tells its version and
// otherwise notes that it was started.
std::string ProgramScript(const char* version) {
  return std::string("#!/bin/sh\nif [ \"$1\" = \"-version\" ]; then echo \"") + version +
         "\"; exit 0; fi\necho \"$0\" >> \"$HOME/started.txt\"\n";
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    home = ServiceTest::UseFreshHome();
    // A downloaded copy, with a blank in its folder's name.
    bundle = KTest::MakeTempDir("dl") + "/Kestrova Download";
    ASSERT_TRUE(Put(bundle + "/bin/kestrova", ProgramScript("8.04"), 0755));
    ASSERT_TRUE(Put(bundle + "/share/kestrova/resources/ref.txt", "partner42\nsecond line\n"));
    ASSERT_TRUE(Put(bundle + "/share/kestrova/install/Templates/welcome.txt", "Welcome\n"));
    setenv("KESTROVA_APP_RESOURCES", (bundle + "/share/kestrova").c_str(), 1);
    LInstaller::SetBundlePathForTesting(bundle.c_str());
    char folder[kLTextSize];
    LInstaller::GetApplicationsFolder(folder);
    applications = folder;
    target = applications + "/Kestrova";
    LGetSharedFolder(folder);
    shared = folder;
    LWebGetResourceFolder(folder);
    webSource = folder;
  }
  void TearDown() override {
    LInstaller::SetBundlePathForTesting(nullptr);
    unsetenv("KESTROVA_APP_RESOURCES");
  }
  // The programs started so far, one line each.
  std::string Started() { return KTest::ReadFile(home + "/started.txt"); }
  bool WaitStarted(size_t lines) {
    return PumpUntil(
        [&] {
          const std::string started = Started();
          return std::count(started.begin(), started.end(), '\n') >= long(lines);
        },
        10000);
  }
  std::string home, bundle, applications, target, shared, webSource;
};

TEST_F(InstallerTest, InstallsStartsTheCopyAndAnUpdateKeepsTheUsersDataAndFiles) {
  ASSERT_FALSE(LInstaller::Run(/*bInstallerOption=*/true)) << "the installed copy takes over";
  EXPECT_EQ(KTest::ReadFile(target + "/bin/kestrova"), ProgramScript("8.04"));
  EXPECT_EQ(access((target + "/bin/kestrova").c_str(), X_OK), 0);
  EXPECT_EQ(std::string(gInstalledAppPath), target);
  ASSERT_TRUE(WaitStarted(1));
  EXPECT_EQ(Started(), target + "/bin/kestrova\n");

  // The post-install work: referral, shared files, settings.
  char referral[kLTextSize];
  LPreferencesStore::ReadUserString("Software", "Ref", "", referral);
  EXPECT_STREQ(referral, "partner42");
  LSharedSettingsFile::ReadString("Software", "Ref", "", referral);
  EXPECT_STREQ(referral, "partner42");
  EXPECT_EQ(KTest::ReadFile(shared + "/Templates/welcome.txt"), "Welcome\n");
  EXPECT_EQ(KTest::ReadFile(shared + "/Web/s.css"), KTest::ReadFile(webSource + "/s.css"));
  EXPECT_EQ(Setting("CurrentVersion"), "8.04");
  EXPECT_EQ(Setting("OSCheckRequired"), "1");
  EXPECT_EQ(Setting("RunsSinceLastInstall"), "0");
  EXPECT_EQ(Setting("ContinueInstallAtExit"), "1");
  EXPECT_EQ(Setting("PreviousVersion"), "");
  const std::string firstInstall = Setting("InstallDateFirst");
  EXPECT_GT(std::atoll(firstInstall.c_str()), 1700000000);
  EXPECT_EQ(Setting("InstallDate"), firstInstall);
  // Nothing of the data is opened to others: the data root stays private and
  // no copied file is made writable by others.
  char root[kLTextSize];
  LGetAppDataFolder(root);
  struct stat info;
  ASSERT_EQ(stat(root, &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u);
  ASSERT_EQ(stat((shared + "/Web/s.css").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0022, 0u);

  // The user works; an older copy is installed; the download is run again.
  ASSERT_TRUE(Put(shared + "/Items/1.dat", "Name=MINE"));
  ASSERT_TRUE(Put(shared + "/Web/index.html", "my own page"));
  ASSERT_TRUE(Put(shared + "/Web/s.css", "changed by hand"));
  ASSERT_TRUE(Put(shared + "/Templates/welcome.txt", "My welcome"));
  ASSERT_TRUE(Put(target + "/bin/kestrova", ProgramScript("8.03"), 0755));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Settings", "CurrentVersion", "8.01"));
  sleep(1);  // a later install date
  ASSERT_FALSE(LInstaller::Run(true));
  EXPECT_EQ(KTest::ReadFile(target + "/bin/kestrova"), ProgramScript("8.04")) << "the older copy was replaced";
  ASSERT_TRUE(WaitStarted(2));
  EXPECT_EQ(KTest::ReadFile(shared + "/Items/1.dat"), "Name=MINE");
  EXPECT_EQ(KTest::ReadFile(shared + "/Web/index.html"), "my own page");
  EXPECT_EQ(KTest::ReadFile(shared + "/Templates/welcome.txt"), "My welcome");
  EXPECT_EQ(KTest::ReadFile(shared + "/Web/s.css"), KTest::ReadFile(webSource + "/s.css"))
      << "a file the program ships and may change is replaced";
  EXPECT_EQ(Setting("PreviousVersion"), "8.01");
  EXPECT_EQ(Setting("CurrentVersion"), "8.04");
  EXPECT_EQ(Setting("InstallDateFirst"), firstInstall);
  EXPECT_GT(std::atoll(Setting("InstallDate").c_str()), std::atoll(firstInstall.c_str()));

  // A newer installed copy is used as it is, and started.
  ASSERT_TRUE(Put(target + "/bin/kestrova", ProgramScript("9.0"), 0755));
  ASSERT_TRUE(Put(bundle + "/share/kestrova/extra.txt", "new"));
  ASSERT_FALSE(LInstaller::Run(true));
  EXPECT_EQ(KTest::ReadFile(target + "/bin/kestrova"), ProgramScript("9.0"));
  EXPECT_FALSE(KTest::FileExists(target + "/share/kestrova/extra.txt"));
  ASSERT_TRUE(WaitStarted(3));
}

// A program already anywhere below the applications folder is not copied
// again; once installed, an ordinary start does nothing.
TEST_F(InstallerTest, ACopyInsideTheApplicationsFolderIsNotCopiedAgain) {
  const std::string inside = applications + "/Other Place/Kestrova";
  ASSERT_TRUE(Put(inside + "/bin/kestrova", ProgramScript("8.04"), 0755));
  LInstaller::SetBundlePathForTesting(inside.c_str());
  EXPECT_TRUE(LInstaller::IsInApplicationsFolder());
  EXPECT_TRUE(LInstaller::Run(true)) << "the launch goes on";
  EXPECT_FALSE(KTest::FileExists(target));
  EXPECT_EQ(Setting("CurrentVersion"), "8.04");
  EXPECT_FALSE(LInstaller::NeedsPostInstall());
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Settings", "InstallDate", "1000"));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Settings", "CurrentVersion", "8.04"));
  EXPECT_TRUE(LInstaller::NeedsPostInstall()) << "the program is newer than the installation";

  LInstaller::SetBundlePathForTesting(bundle.c_str());
  EXPECT_FALSE(LInstaller::IsInApplicationsFolder());
  EXPECT_TRUE(Started().empty());
}

// Only a new program file asks for the post-install work again. A hard link
// to the program, a chmod of it or a backup tool touching it changes the
// file's status-change time, not the program; on a file system that keeps
// birth times none of them brings the work back.
TEST_F(InstallerTest, TouchingTheProgramFileIsNoNewInstallation) {
  char program[kLTextSize];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  ASSERT_GT(length, 0);
  program[length] = 0;
  struct statx born;
  ASSERT_EQ(statx(AT_FDCWD, program, 0, STATX_BTIME, &born), 0);
  if ((born.stx_mask & STATX_BTIME) == 0) GTEST_SKIP() << "this file system keeps no birth times";
  ASSERT_TRUE(LCreateFolderPath((shared + "/Web").c_str()));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Settings", "CurrentVersion", "8.04"));
  const std::string installed = std::to_string(static_cast<long long>(born.stx_btime.tv_sec));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Settings", "InstallDate", installed.c_str()));
  ASSERT_FALSE(LInstaller::NeedsPostInstall()) << "installed when the program file was made";

  // The change of status must land in a later second than the install date.
  struct stat before;
  ASSERT_EQ(stat(program, &before), 0);
  // Beside the program: a hard link cannot cross file systems.
  const std::string linkPath = std::string(program) + ".link" + std::to_string(getpid());
  ASSERT_TRUE(PumpUntil(
      [&] {
        (void)unlink(linkPath.c_str());
        struct stat now;
        return link(program, linkPath.c_str()) == 0 && chmod(program, before.st_mode & 07777) == 0 &&
               stat(program, &now) == 0 && now.st_ctime > born.stx_btime.tv_sec;
      },
      KTest::PatienceMs()));
  EXPECT_FALSE(LInstaller::NeedsPostInstall()) << "a hard link and a chmod are no new program";

  ASSERT_TRUE(
      LPreferencesStore::WriteString(kLCurrentUser, "Settings", "InstallDate",
                                     std::to_string(static_cast<long long>(born.stx_btime.tv_sec) - 1).c_str()));
  EXPECT_TRUE(LInstaller::NeedsPostInstall()) << "a program made after the installation";
  (void)unlink(linkPath.c_str());
}

// A copy that cannot be made says so and ends the program; nothing starts.
TEST_F(InstallerTest, ACopyThatCannotBeMadeSaysSoAndEndsTheProgram) {
  ASSERT_TRUE(Put(target, "a file where the copy should go"));
  std::string said;
  KDialogTest::WhenModal([&] {
    said = KDialogTest::ModalTexts();
    KDialogTest::SaveModal("install-failed");
    KDialogTest::ClickModal(1);
  });
  EXPECT_FALSE(LInstaller::Run(true));
  EXPECT_NE(said.find("Failed to install Kestrova Stock Manager Version 8.04"), std::string::npos) << said;
  EXPECT_NE(said.find("Please move Kestrova Download to " + applications + " and run."), std::string::npos) << said;
  EXPECT_EQ(Setting("CurrentVersion"), "");
  EXPECT_TRUE(Started().empty());
}

// The launcher goes into the applications menu through xdg-desktop-menu,
// once: a launcher already there is left as it is.
TEST_F(InstallerTest, TheLauncherIsAddedToTheApplicationsMenuOnce) {
  if (access("/usr/bin/xdg-desktop-menu", X_OK) != 0) GTEST_SKIP() << "xdg-desktop-menu (xdg-utils) is missing";
  LInstaller::AddToDock(target.c_str());
  const std::string launcher = std::string(std::getenv("XDG_DATA_HOME")) + "/applications/" + LInstaller::kLauncherName;
  const std::string text = KTest::ReadFile(launcher);
  EXPECT_NE(text.find("Exec=\"" + target + "/bin/kestrova\""), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Kestrova Stock Manager"), std::string::npos) << text;
  ASSERT_TRUE(Put(launcher, text + "X-Edited=yes\n"));
  LInstaller::AddToDock(target.c_str());
  EXPECT_EQ(KTest::ReadFile(launcher), text + "X-Edited=yes\n");
}

}  // namespace
