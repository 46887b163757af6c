/*
 * Checks where the standard folders, the run lock and temporary files are placed, and with which
 * permission bits. The fixture saves the environment variables that steer the lookups, points HOME
 * at a fresh folder and clears the XDG ones, then restores them all. Tests that want another
 * outcome set variables themselves before the lookup.
 */
#include "foundation/LStandardFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "foundation/LFileSystem.h"
#include "testsupport/TestEnvironment.h"

namespace {

mode_t ModeOf(const std::string& path) {
  // The mask drops the file type and keeps the permission bits. A path that cannot be examined
  // gives 0.
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Points HOME and the XDG variables at a fresh folder for one test.
class LStandardFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = KTest::MakeTempDir("home");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "LOGNAME", "USER"}) {
      const char* value = std::getenv(name);
      // The flag is kept beside the text because an empty variable and an unset one have to be
      // restored differently.
      saved.emplace_back(name, value ? value : "", value != nullptr);
    }
    setenv("HOME", home.c_str(), 1);
    // With these unset, the lookups use their defaults below HOME, such as .local/share and
    // .cache.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value, bSet] : saved) {
      if (bSet)
        setenv(name.c_str(), value.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  std::string home;
  std::vector<std::tuple<std::string, std::string, bool>> saved;
};

TEST_F(LStandardFoldersTest, DataRootAndCachesArePrivateFolders) {
  char out[kLTextSize];
  LGetAppDataFolder(out);
  EXPECT_EQ(std::string(out), home + "/.local/share/Kestrova");
  EXPECT_EQ(ModeOf(out), 0700u);
  // This parent did not exist before and was made on the way, with the same private mode.
  EXPECT_EQ(ModeOf(home + "/.local"), 0700u);

  LGetSharedFolder(out);
  EXPECT_EQ(std::string(out), home + "/.local/share/Kestrova/Shared");
  EXPECT_TRUE(LFileExists(out));
  LGetSharedSubfolder("Logs", out);
  EXPECT_EQ(std::string(out), home + "/.local/share/Kestrova/Shared/Logs");
  EXPECT_EQ(ModeOf(out) & 0022, 0u) << "no write access for other users";

  LGetCachesFolder(out);
  EXPECT_EQ(std::string(out), home + "/.cache/kestrova");
  EXPECT_EQ(ModeOf(out), 0700u);
}

TEST_F(LStandardFoldersTest, XdgVariablesAndUserDirsAreHonoured) {
  const std::string data = home + "/data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
  // Not an absolute path, so it is passed over and the caches stay in .cache below HOME.
  setenv("XDG_CACHE_HOME", "relative/ignored", 1);
  // The user-dirs.dirs file is looked up in the configuration folder, which must exist before the
  // file can be written. In its entries $HOME is expanded, while an absolute path is taken as it
  // stands.
  ASSERT_TRUE(LCreateFolderPath((home + "/cfg").c_str()));
  ASSERT_TRUE(KTest::WriteFile(home + "/cfg/user-dirs.dirs",
                               "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"/abs/pics\"\n"));
  char out[kLTextSize];
  LGetAppDataFolder(out);
  EXPECT_EQ(std::string(out), data + "/Kestrova");
  LGetCachesFolder(out);
  EXPECT_EQ(std::string(out), home + "/.cache/kestrova");
  LGetDocumentsFolder(out);
  EXPECT_EQ(std::string(out), home + "/Dokumente");
  LGetPicturesFolder(out);
  EXPECT_EQ(std::string(out), "/abs/pics");
  // The file has no desktop entry, so the name passed in is used below HOME. For the preferences,
  // the configuration folder is used instead of the name passed in.
  LGetStandardFolder(out, kLDesktopDirectory, "Desktop");
  EXPECT_EQ(std::string(out), home + "/Desktop");
  LGetStandardFolder(out, kLPreferencesDirectory, "Library/Preferences");
  EXPECT_EQ(std::string(out), home + "/cfg");
}

TEST_F(LStandardFoldersTest, UnknownKindFallsBackToHomeAndIsCreated) {
  char out[kLTextSize];
  LGetStandardFolder(out, kLApplicationDirectory, "Applications");
  EXPECT_EQ(std::string(out), home + "/Applications");
  EXPECT_TRUE(LFileExists(out));
}

TEST_F(LStandardFoldersTest, RunLockPathNamesTheUser) {
  LRunLock runLock;
  // A real descriptor, duplicated so that closing it leaves standard input open. The call below
  // has to leave -1 in its place.
  runLock.fd.Reset(dup(STDIN_FILENO));
  // An empty LOGNAME counts as missing, so USER gives the name. Once LOGNAME has text, it goes
  // before USER.
  setenv("LOGNAME", "", 1);
  setenv("USER", "erika", 1);
  LGetRunLockPath(&runLock);
  EXPECT_EQ(runLock.fd.Get(), -1);
  EXPECT_EQ(std::string(runLock.szPath), home + "/.cache/kestrova/_kestrova_rl_erika");
  setenv("LOGNAME", "max", 1);
  LGetRunLockPath(&runLock);
  EXPECT_EQ(std::string(runLock.szPath), home + "/.cache/kestrova/_kestrova_rl_max");
}

TEST_F(LStandardFoldersTest, TemporaryFilesLiveInTheCachesFolder) {
  char first[kLTextSize];
  char second[kLTextSize];
  const int a = LCreateTempFile(first);
  const int b = LCreateTempFile(second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_STRNE(first, second);
  // A search that may only match at position 0 is a test for a prefix; the rest of the name
  // differs between files.
  EXPECT_EQ(std::string(first).rfind(home + "/.cache/kestrova/0", 0), 0u);
  // The mode is compared exactly: under a umask of 0022, merely creating the file with 0666 would
  // leave 0644.
  EXPECT_EQ(ModeOf(first), 0666u);
  close(a);
  close(b);
  unlink(first);
  unlink(second);
}

}  // namespace
