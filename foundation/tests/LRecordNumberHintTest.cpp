// New numbered records start their search at a bound shared by all processes:
// the bound must never skip a free number that the store itself freed, never
// let a number be given twice, and never be believed when the folder changed
// under it in ways it cannot know.

#include "foundation/LRecordNumberHint.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "testsupport/TestEnvironment.h"

namespace {

class LRecordNumberHintTest : public ::testing::Test {
 public:
  void SetUp() override {
    store = KTest::MakeTempDir("store");
    LRecordTable(table, store.c_str(), "Items");
  }
  std::string File(const std::string& name) const { return std::string(table) + "/" + name; }

  // Saves a new record with who=tag; its key, "" when the save failed.
  std::string New(const char* tag) const {
    LRecord record;
    record.BindNew(table);
    record.SetString("who", tag);
    if (!record.Save()) return "";
    return record.Key();
  }
  std::set<u64> Numbers() const {
    std::set<u64> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(table)) {
      const std::string name = entry.path().filename();
      if (name.size() > 4 && name.ends_with(".dat")) {
        numbers.insert(LRecordNumberHint::NumberOfKey(name.substr(0, name.size() - 4).c_str()));
      }
    }
    return numbers;
  }
  // The hint files of the caches folder (every table's).
  static std::vector<std::string> HintFiles() {
    char caches[kLTextSize];
    LGetCachesFolder(caches);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(caches)) {
      if (entry.path().filename().string().starts_with("recordnumbers-")) files.push_back(entry.path());
    }
    return files;
  }

  std::string store;
  char table[kLTextSize];
};

TEST_F(LRecordNumberHintTest, KeysOfNumberedRecords) {
  const struct {
    const char* key;
    u64 number;
  } cases[] = {{"1", 1},
               {"42", 42},
               {"100000", 100000},
               {"0", 0},
               {"07", 0},
               {"", 0},
               {"12a", 0},
               {"-3", 0},
               {"1.5", 0},
               {" 1", 0},
               {"P1001", 0},
               {"18446744073709551615", 18446744073709551615ULL},
               {"18446744073709551616", 0}};
  for (const auto& c : cases) EXPECT_EQ(LRecordNumberHint::NumberOfKey(c.key), c.number) << '"' << c.key << '"';
}

TEST_F(LRecordNumberHintTest, NumbersFreedThroughTheStoreAreGivenAgainLowestFirst) {
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(New("a"), std::to_string(i));
  // Freed by a deletion, by an update that made and dropped a file, and by a key change.
  ASSERT_TRUE(LRecordTable::Delete(table, "5"));
  ASSERT_TRUE(LRecordTable::Delete(table, "2"));
  {
    LRecord moved;
    ASSERT_TRUE(moved.Open(table, "4"));
    moved.SetKey("four");
    ASSERT_TRUE(moved.Save());
  }
  EXPECT_EQ(New("b"), "2");
  EXPECT_EQ(New("b"), "4");
  EXPECT_EQ(New("b"), "5");
  EXPECT_EQ(New("b"), "7");
  // A number deleted above the bound does not lower it past taken numbers.
  ASSERT_TRUE(LRecordTable::Delete(table, "7"));
  EXPECT_EQ(New("c"), "7");
  EXPECT_EQ(New("c"), "8");
}

TEST_F(LRecordNumberHintTest, SearchStartsAtTheBoundNotAtOne) {
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(New("a"), std::to_string(i));
  // Removed behind the store's back: the bound does not know, and a higher
  // free number is taken (never a taken one); a listing later finds it.
  ASSERT_EQ(unlink(File("2.dat").c_str()), 0);
  EXPECT_EQ(New("b"), "5");
  // A record file written by another program meanwhile is stepped over.
  ASSERT_TRUE(KTest::WriteFile(File("6.dat"), "who=other"));
  EXPECT_EQ(New("b"), "7");
  EXPECT_EQ(KTest::ReadFile(File("6.dat")), "who=other");
}

TEST_F(LRecordNumberHintTest, UntrustworthyBoundIsRebuiltFromTheFolder) {
  struct Case {
    const char* label;
    void (*spoil)(LRecordNumberHintTest* test);
    const char* expected;
  };
  const Case cases[] = {
      {"hint files removed",
       [](LRecordNumberHintTest*) {
         for (const std::string& file : HintFiles()) std::filesystem::remove(file);
       },
       "2"},
      {"hint files torn",
       [](LRecordNumberHintTest*) {
         for (const std::string& file : HintFiles()) std::ofstream(file, std::ios::trunc) << "1234 5";
       },
       "2"},
      {"hint number edited",
       [](LRecordNumberHintTest*) {
         for (const std::string& file : HintFiles()) {
           std::ifstream in(file);
           unsigned long long birth = 0, number = 0, check = 0;
           in >> birth >> number >> check;
           in.close();
           std::ofstream(file, std::ios::trunc) << birth << ' ' << number + 1 << ' ' << check << '\n';
         }
       },
       "2"},
      {"every record removed by hand",
       [](LRecordNumberHintTest* test) {
         for (int i = 1; i <= 5; ++i) (void)unlink(test->File(std::to_string(i) + ".dat").c_str());
       },
       "1"},
      {"folder replaced by a restored copy",
       [](LRecordNumberHintTest* test) {
         const std::string old = std::string(test->table) + ".old";
         std::filesystem::rename(test->table, old);
         std::filesystem::create_directory(test->table);
         for (const char* name : {"1.dat", "3.dat"}) std::filesystem::copy_file(old + "/" + name, test->File(name));
       },
       "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(table);
    std::filesystem::remove_all(std::string(table) + ".old");
    std::filesystem::create_directory(table);
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(New("a"), std::to_string(i));
    // Gone behind the store's back: only a listing of the folder sees it.
    ASSERT_EQ(unlink(File("2.dat").c_str()), 0);
    c.spoil(this);
    EXPECT_EQ(New("b"), c.expected);
  }
}

// Several processes create and delete numbered records in one table at once.
// Each number is given to one creator only, and every number that the store
// freed is found again afterwards: the shared bound never passed over it.
TEST_F(LRecordNumberHintTest, ProcessesCreatingAndDeletingAtOnceNeverShareOrLoseANumber) {
  constexpr int kProcesses = 4;
  constexpr int kEach = 60;
  const std::string results = store + "/results";
  std::filesystem::create_directory(results);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string tag = "p" + std::to_string(p);
      std::vector<std::string> made;
      bool bOk = true;
      for (int i = 0; i < kEach && bOk; ++i) {
        made.push_back(New(tag.c_str()));
        bOk = !made.back().empty();
        // Every third round the record made before this one goes again, so
        // numbers below the newest are freed while others search.
        if (bOk && i % 3 == 1) {
          bOk = LRecordTable::Delete(table, made[i - 1].c_str());
          made[i - 1].clear();
        }
      }
      std::string kept;
      for (const std::string& key : made) {
        if (!key.empty()) kept += key + "\n";
      }
      std::ofstream(results + "/" + tag) << kept;
      _exit(bOk ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::map<std::string, std::string> owner;
  for (int p = 0; p < kProcesses; ++p) {
    const std::string tag = "p" + std::to_string(p);
    std::ifstream in(results + "/" + tag);
    for (std::string key; std::getline(in, key);) {
      EXPECT_TRUE(owner.emplace(key, tag).second) << "number " << key << " given twice";
      EXPECT_EQ(KTest::ReadFile(File(key + ".dat")), "who=" + tag) << key;
    }
  }
  const std::set<u64> taken = Numbers();
  EXPECT_EQ(taken.size(), owner.size()) << "every file left is one a process kept";

  // New records now fill exactly the lowest free numbers, in order.
  std::vector<u64> expected;
  for (u64 n = 1; expected.size() < 10; ++n) {
    if (!taken.count(n)) expected.push_back(n);
  }
  for (const u64 n : expected) EXPECT_EQ(New("after"), std::to_string(n));
}

}  // namespace
