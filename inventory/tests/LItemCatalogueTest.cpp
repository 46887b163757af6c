// The item catalogue answers from memory only what the record files still
// say: every change made behind its back, by another process or by a plain
// write, is seen by the next call, whether the folder is watched or the files'
// status is compared.

#include "inventory/LItemCatalogue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "testsupport/TestEnvironment.h"

namespace {

struct Mode {
  const char* label;
  bool bWatch;
};
void PrintTo(const Mode& mode, std::ostream* out) {
  *out << mode.label;
}

class LItemCatalogueTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    LItemCatalogue::SetWatchingForTesting(GetParam().bWatch);
    folder = KTest::MakeTempDir("items");
  }
  void TearDown() override {
    // The catalogue sees its folder gone and gives its watch back.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(Catalogue().CodeExists("any"));
    EXPECT_FALSE(Catalogue().IsWatched());
    LItemCatalogue::SetWatchingForTesting(true);
  }
  // Called once the catalogue was used: it watches in the watched mode only.
  void ExpectMode() const { EXPECT_EQ(Catalogue().IsWatched(), GetParam().bWatch); }

  std::string File(const std::string& key) const { return folder + "/" + key + ".dat"; }
  void Write(const std::string& key, const std::string& text) const { ASSERT_TRUE(KTest::WriteFile(File(key), text)); }
  LItemCatalogue& Catalogue() const { return LItemCatalogue::For(folder.c_str()); }
  // "code|description", or "-" when the item has no file.
  std::string Names(const char* key) const {
    std::string code;
    std::string description;
    if (!Catalogue().Names(key, &code, &description)) return "-";
    return code + "|" + description;
  }
  // Runs change in another process and waits for it.
  template <class F>
  static void InAnotherProcess(F change) {
    const pid_t pid = fork();
    if (pid == 0) _exit(change() ? 0 : 1);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Overwrites the file's first bytes in place: same inode, same size.
  static bool WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool bDone = pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && bDone;
  }

  std::string folder;
};

TEST_P(LItemCatalogueTest, ChangesOfAnotherProcessAreSeen) {
  Write("1", "Name=AAAA&Description=kept");
  Write("2", "Name=Bolt&Description=old%20bolt");
  Write("3", "Name=Nut&Description=gone%20soon");
  Write("4", "Description=first&Name=Washer&Name=Second");
  // Old enough that comparing the files' status is all that can tell.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(Names("1"), "AAAA|kept");
  EXPECT_EQ(Names("2"), "Bolt|old bolt");
  EXPECT_EQ(Names("3"), "Nut|gone soon");
  EXPECT_EQ(Names("4"), "Washer|first") << "the first field of a name counts";
  EXPECT_EQ(Names("9"), "-");
  EXPECT_TRUE(Catalogue().CodeExists("aaaa"));
  EXPECT_TRUE(Catalogue().CodeExists("NUT"));
  EXPECT_FALSE(Catalogue().CodeExists("Pin"));
  ExpectMode();

  InAnotherProcess([this] {
    const std::string temporary = folder + "/x.tmp";
    return WriteInPlace(File("1"), "Name=CCCC") &&  // same size, same inode
           KTest::WriteFile(temporary, "Name=Bolt2&Description=new%20bolt") &&
           rename(temporary.c_str(), File("2").c_str()) == 0 && unlink(File("3").c_str()) == 0 &&
           KTest::WriteFile(File("9"), "Name=Pin&Description=added") &&
           KTest::WriteFile(folder + "/PART.DAT", "Name=Upper");
  });

  const struct {
    const char* key;
    const char* names;
  } expected[] = {{"1", "CCCC|kept"}, {"2", "Bolt2|new bolt"}, {"3", "-"}, {"4", "Washer|first"}, {"9", "Pin|added"}};
  for (const auto& e : expected) EXPECT_EQ(Names(e.key), e.names) << e.key;
  const struct {
    const char* code;
    bool bExists;
  } codes[] = {{"aaaa", false}, {"cccc", true},  {"Bolt", false},  {"BOLT2", true},   {"nut", false},
               {"pin", true},   {"upper", true}, {"washer", true}, {"second", false}, {"", false}};
  for (const auto& c : codes) EXPECT_EQ(Catalogue().CodeExists(c.code), c.bExists) << c.code;
}

TEST_P(LItemCatalogueTest, WriteInTheSameClockTickAsTheReadingIsSeen) {
  Write("1", "Name=AAAA");
  EXPECT_TRUE(Catalogue().CodeExists("AAAA"));
  ExpectMode();
  ASSERT_TRUE(WriteInPlace(File("1"), "Name=BBBB"));
  EXPECT_EQ(Names("1"), "BBBB|");
  EXPECT_FALSE(Catalogue().CodeExists("AAAA"));
  ASSERT_TRUE(WriteInPlace(File("1"), "Name=CCCC"));
  EXPECT_TRUE(Catalogue().CodeExists("cccc"));
}

TEST_P(LItemCatalogueTest, ReplacedOrRemovedFolderIsReadAgain) {
  Write("1", "Name=Old");
  EXPECT_TRUE(Catalogue().CodeExists("old"));
  std::filesystem::rename(folder, folder + ".away");
  EXPECT_FALSE(Catalogue().CodeExists("old"));
  EXPECT_EQ(Names("1"), "-");
  std::filesystem::create_directory(folder);
  Write("1", "Name=Restored");
  EXPECT_EQ(Names("1"), "Restored|");
  EXPECT_FALSE(Catalogue().CodeExists("old"));
  EXPECT_TRUE(Catalogue().CodeExists("restored"));
}

// A process forked from one that holds the catalogue must not take the
// parent's reports of changes away.
TEST_P(LItemCatalogueTest, ForkedProcessLeavesTheParentItsView) {
  Write("1", "Name=First");
  EXPECT_TRUE(Catalogue().CodeExists("first"));
  ExpectMode();
  InAnotherProcess([this] {
    if (!KTest::WriteFile(File("1"), "Name=Changed")) return false;
    return Catalogue().CodeExists("changed") && !Catalogue().CodeExists("first");
  });
  EXPECT_TRUE(Catalogue().CodeExists("changed"));
  EXPECT_FALSE(Catalogue().CodeExists("first"));
  EXPECT_EQ(Names("1"), "Changed|");
}

INSTANTIATE_TEST_SUITE_P(Modes, LItemCatalogueTest,
                         ::testing::Values(Mode{"Watched", true}, Mode{"StatusCompared", false}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param.label; });

}  // namespace
