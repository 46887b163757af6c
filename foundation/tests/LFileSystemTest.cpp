/*
 * Runs the file and folder helpers on real files in temporary folders and reads back contents,
 * modes and names. Copying and replacing are judged by what a failure leaves as much as by what a
 * success writes: the old target has to stay whole, and no temporary file may remain. The last
 * test covers the clean-up of temporaries that a killed process left behind.
 */
#include "foundation/LFileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/LFileReplace.h"
#include "testsupport/TestEnvironment.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info;
  // Drops the file type and keeps the permission bits. A file that cannot be examined gives 0,
  // which matches none of the modes expected below.
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(LFileSystem, ExistsSeesFilesFoldersAndDanglingLinks) {
  const std::string dir = KTest::MakeTempDir("exists");
  EXPECT_TRUE(LFileExists(dir.c_str()));
  EXPECT_FALSE(LFileExists(""));
  EXPECT_FALSE(LFileExists((dir + "/none").c_str()));
  ASSERT_EQ(symlink((dir + "/none").c_str(), (dir + "/link").c_str()), 0);
  // The link counts although its target is missing, so the check looks at the link itself.
  EXPECT_TRUE(LFileExists((dir + "/link").c_str()));
}

TEST(LFileSystem, CreateFolderPathMakesParentsAndReportsTheLastStep) {
  const std::string dir = KTest::MakeTempDir("mk");
  const std::string deep = dir + "/a/b/c";
  EXPECT_TRUE(LCreateFolderPath(deep.c_str()));
  EXPECT_TRUE(LFileExists(deep.c_str()));
  // The result tells whether this call made the last folder, so false does not mean that the
  // folder is missing.
  EXPECT_FALSE(LCreateFolderPath(deep.c_str()));  // already there
  EXPECT_TRUE(LCreateFolderPath((dir + "/p/q").c_str(), 0700));
  // The mode applies to the parents made on the way as well as to the last folder.
  EXPECT_EQ(ModeOf(dir + "/p"), 0700u);
  EXPECT_EQ(ModeOf(dir + "/p/q"), 0700u);
}

TEST(LFileSystem, CopyFileReplacesAtomicallyAndKeepsMode) {
  const std::string dir = KTest::MakeTempDir("copy");
  const std::string source = dir + "/s";
  const std::string target = dir + "/t";
  ASSERT_TRUE(KTest::WriteFile(source, "new content"));
  ASSERT_EQ(chmod(source.c_str(), 0640), 0);
  EXPECT_TRUE(LCopyFile(source.c_str(), target.c_str()));
  EXPECT_EQ(KTest::ReadFile(target), "new content");
  // The copy takes over the permissions of the source, 0640, not those a new file would get by
  // default.
  EXPECT_EQ(ModeOf(target), 0640u);

  ASSERT_TRUE(KTest::WriteFile(target, "old"));
  EXPECT_TRUE(LCopyFile(source.c_str(), target.c_str()));
  EXPECT_EQ(KTest::ReadFile(target), "new content");

  // Both failing copies below must leave this text as it is, so the source has to be found
  // unusable before the target is touched.
  ASSERT_TRUE(KTest::WriteFile(target, "kept"));
  EXPECT_FALSE(LCopyFile((dir + "/missing").c_str(), target.c_str()));
  EXPECT_FALSE(LCopyFile(dir.c_str(), target.c_str()));  // a folder is no file to copy
  EXPECT_EQ(KTest::ReadFile(target), "kept");
  // Unlike LCreateFolderPath, a copy does not make missing parent folders.
  EXPECT_FALSE(LCopyFile(source.c_str(), (dir + "/no/such/folder/t").c_str()));
}

TEST(LFileSystem, CopyFolderContentsAndDeleteFolders) {
  const std::string dir = KTest::MakeTempDir("tree");
  const std::string source = dir + "/src";
  ASSERT_TRUE(LCreateFolderPath((source + "/sub/deeper").c_str()));
  ASSERT_TRUE(KTest::WriteFile(source + "/a.txt", "A"));
  ASSERT_TRUE(KTest::WriteFile(source + "/sub/b.txt", "B"));
  ASSERT_TRUE(KTest::WriteFile(source + "/sub/deeper/c.txt", "C"));

  // Neither dst nor inner exists yet, so the copy has to make both. The contents of src land
  // directly in inner, without a src folder between.
  const std::string target = dir + "/dst/inner";
  LCopyFolderContents(source.c_str(), target.c_str());
  EXPECT_EQ(KTest::ReadFile(target + "/a.txt"), "A");
  EXPECT_EQ(KTest::ReadFile(target + "/sub/b.txt"), "B");
  EXPECT_EQ(KTest::ReadFile(target + "/sub/deeper/c.txt"), "C");

  // Only the files go; the sub-folder keeps the folder alive.
  EXPECT_FALSE(LDeleteFolderFiles(target.c_str()));
  EXPECT_FALSE(LFileExists((target + "/a.txt").c_str()));
  EXPECT_EQ(KTest::ReadFile(target + "/sub/b.txt"), "B");

  // The folder still holds sub and the files below it, so this removes a whole tree, in contrast
  // to LDeleteFolderFiles above.
  EXPECT_TRUE(LDeleteFolder(target.c_str()));
  EXPECT_FALSE(LFileExists(target.c_str()));
  EXPECT_TRUE(LDeleteFolderForce(source.c_str()));
  EXPECT_FALSE(LFileExists(source.c_str()));
  EXPECT_FALSE(LDeleteFolder(""));
  EXPECT_FALSE(LDeleteFolder((dir + "/missing").c_str()));

  const std::string empty = dir + "/empty";
  ASSERT_TRUE(LCreateFolderPath(empty.c_str()));
  // With no sub-folder in the way the same call now reports success.
  EXPECT_TRUE(LDeleteFolderFiles(empty.c_str()));
}

TEST(LFileSystem, SetWritableRecursiveGrantsTheOwnerOnly) {
  const std::string dir = KTest::MakeTempDir("writable");
  const std::string folder = dir + "/f";
  ASSERT_TRUE(LCreateFolderPath((folder + "/sub").c_str()));
  ASSERT_TRUE(KTest::WriteFile(folder + "/sub/file", "x"));
  ASSERT_EQ(chmod((folder + "/sub/file").c_str(), 0444), 0);
  // Comes last, because a folder with mode 0500 takes no new files from an ordinary user.
  ASSERT_EQ(chmod((folder + "/sub").c_str(), 0500), 0);
  LSetWritableRecursive(folder.c_str());
  EXPECT_EQ(ModeOf(folder + "/sub") & 0700, 0700u);
  // 0444 plus the owner's write bit 0200 gives 0644.
  EXPECT_EQ(ModeOf(folder + "/sub/file"), 0644u);  // nothing added for group or others
}

TEST(LFileReplace, ReplacesWholeFileAndLeavesNoTemporaryBehind) {
  const std::string dir = KTest::MakeTempDir("replace");
  const std::string path = dir + "/settings.xml";
  EXPECT_TRUE(LReplaceFileContents(path.c_str(), "first", 5, 0666));
  EXPECT_TRUE(LReplaceFileContents(path.c_str(), "second", 6, 0666));
  EXPECT_EQ(KTest::ReadFile(path), "second");
  EXPECT_FALSE(LReplaceFileContents((dir + "/missing/x").c_str(), "x", 1, 0666));
  char temp[kLTextSize];
  // Fills temp with the path of the new file, which the caller has to hand back together with the
  // descriptor.
  const int fd = LCreateReplacementFile(path.c_str(), 0600, temp);
  ASSERT_GE(fd, 0);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
  // the temporary is a hidden file in the same folder as its target.
  EXPECT_EQ(std::string(temp).rfind(dir + "/.", 0), 0u);
  LDiscardReplacementFile(fd, temp);
  EXPECT_FALSE(LFileExists(temp));
  std::vector<std::string> names;
  // Lists the whole folder, hidden names included, so a leftover is caught whatever it is called.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"settings.xml"});
}

TEST(LFileReplace, FirstWriteIntoAFolderRemovesTemporariesOlderThanAMinute) {
  const std::string dir = KTest::MakeTempDir("stale");
  // What a killed process left: one old, one that a running save may own.
  const std::string old = dir + "/.kestrova-abcdefghijkl";
  const std::string young = dir + "/.kestrova-mnopqrstuvwx";
  // As old as the first file but without the .kestrova- prefix, so the clean-up must leave it
  // alone.
  const std::string other = dir + "/.hidden-old";
  for (const std::string& path : {old, young, other}) ASSERT_TRUE(KTest::WriteFile(path, "half"));
  // Access and modification time, both 120 seconds back and thus past the one-minute limit.
  const timespec twoMinutesAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), twoMinutesAgo, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), twoMinutesAgo, 0), 0);
  // A normal save of another file sets off the clean-up. Of the three files just one has both the
  // prefix and the age, and it alone goes; a young temporary may belong to a save still running in
  // another process.
  EXPECT_TRUE(LReplaceFileContents((dir + "/1.dat").c_str(), "Name=x", 6, 0666));
  EXPECT_FALSE(LFileExists(old.c_str()));
  EXPECT_TRUE(LFileExists(young.c_str()));
  EXPECT_TRUE(LFileExists(other.c_str()));
}

}  // namespace
