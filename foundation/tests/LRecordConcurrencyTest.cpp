// Two processes on one record: the lock and merge rules, and saves that a
// kill cannot tear.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Runs body in a child process; the child's exit status is 0 when body
// returned true.
template <class F>
pid_t RunInChild(F body) {
  const pid_t pid = fork();
  // _exit ends the child at once; returning instead would let it run the remaining tests as a
  // second test process.
  if (pid == 0) _exit(body() ? 0 : 1);
  return pid;
}

bool ChildSucceeded(pid_t pid) {
  int status = 0;
  // A child ended by a signal fails WIFEXITED, so a crash is not mistaken for an exit status of 0.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class LRecordConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = KTest::MakeTempDir("store");
    // Fills table with the path of the folder Items under store; the calls in the tests name the
    // table by this path.
    LRecordTable(table, store.c_str(), "Items");
  }
  std::string store;
  char table[kLTextSize];
};

TEST_F(LRecordConcurrencyTest, ChangeSavedByAnotherProcessMeanwhileIsKept) {
  ASSERT_TRUE(KTest::WriteFile(std::string(table) + "/item.dat", "Qty=5&Name=X"));
  LRecord mine;
  ASSERT_TRUE(mine.Open(table, "item"));
  // Changed but not yet saved: mine still holds Name=X while the child writes Name=Y.
  mine.SetString("Qty", "4");
  const pid_t child = RunInChild([&] {
    LRecord theirs;
    if (!theirs.Open(table, "item")) return false;
    theirs.SetString("Name", "Y");
    return theirs.Save();
  });
  ASSERT_TRUE(ChildSucceeded(child));
  EXPECT_TRUE(mine.Save());
  // Qty comes from this process and Name from the child. A save that wrote its loaded copy whole
  // would leave Qty=4&Name=X.
  EXPECT_EQ(KTest::ReadFile(std::string(table) + "/item.dat"), "Qty=4&Name=Y");
}

TEST_F(LRecordConcurrencyTest, ConcurrentSavesOfOneRecordLoseNoField) {
  // Each process adds its own fields to the same record in many separate
  // load-change-save rounds. A save that merged a stale file, or wrote
  // without the lock, would drop the other process's fields.
  constexpr int kRounds = 60;
  auto addFields = [this](const char* who) {
    for (int i = 0; i < kRounds; ++i) {
      LRecord record;
      record.OpenOrCreate(table, "shared");
      char name[32];
      LFormatToBuffer(name, sizeof name, "%s%d", who, i);
      record.SetInt(name, i);
      // Besides fields set once, such as child17, each round rewrites the field named who, which
      // must end at 59.
      record.SetInt(who, i);
      if (!record.Save()) return false;
    }
    return true;
  };
  const pid_t child = RunInChild([&] { return addFields("child"); });
  EXPECT_TRUE(addFields("parent"));
  // The child must have ended before the record is read, or its last rounds could be missing.
  ASSERT_TRUE(ChildSucceeded(child));

  LRecord record;
  ASSERT_TRUE(record.Open(table, "shared"));
  for (const char* who : {"parent", "child"}) {
    EXPECT_EQ(record.GetInt(who, -1), kRounds - 1) << who;
    for (int i = 0; i < kRounds; ++i) {
      char name[32];
      LFormatToBuffer(name, sizeof name, "%s%d", who, i);
      EXPECT_EQ(record.GetInt(name, -1), i) << name;
    }
  }
}

TEST_F(LRecordConcurrencyTest, ConcurrentNewRecordsGetDistinctNumbers) {
  constexpr int kEach = 30;
  auto create = [this](const char* who) {
    for (int i = 0; i < kEach; ++i) {
      LRecord record;
      record.BindNew(table);
      record.SetString("who", who);
      if (!record.Save()) return false;
    }
    return true;
  };
  const pid_t child = RunInChild([&] { return create("child"); });
  EXPECT_TRUE(create("parent"));
  ASSERT_TRUE(ChildSucceeded(child));
  int parent = 0;
  int other = 0;
  // The 60 saves must have filled 1 to 60 without a gap. The two counts of 30 then show that
  // neither process wrote over a record of the other.
  for (int number = 1; number <= 2 * kEach; ++number) {
    char key[16];
    LFormatToBuffer(key, sizeof key, "%d", number);
    LRecord record;
    ASSERT_TRUE(record.Open(table, key)) << key;
    char who[kLTextSize];
    record.GetString("who", "", who);
    (std::string(who) == "parent" ? parent : other) += 1;
  }
  EXPECT_EQ(parent, kEach);
  EXPECT_EQ(other, kEach);
  // This is 2 * kEach + 1 written out, so it has to change together with kEach.
  EXPECT_FALSE(LRecordTable::Exists(table, "61"));
}

TEST_F(LRecordConcurrencyTest, ConcurrentUpdatesAllCount) {
  constexpr int kIncrements = 100;
  auto count = [this] {
    for (int i = 0; i < kIncrements; ++i) {
      // Reading and writing both happen in the callback, under the record's lock. With a separate
      // load and save both processes could read 5 and both write 6, and the sum would fall short
      // of 200.
      const bool bDone = LRecordTable::Update(table, "Counter", /*bCreate=*/true, [](LRecord* pRecord) {
        pRecord->SetInt("Next", pRecord->GetInt("Next", 0) + 1);
        return true;
      });
      if (!bDone) return false;
    }
    return true;
  };
  const pid_t child = RunInChild(count);
  EXPECT_TRUE(count());
  ASSERT_TRUE(ChildSucceeded(child));
  LRecord record;
  ASSERT_TRUE(record.Open(table, "Counter"));
  EXPECT_EQ(record.GetInt("Next", 0), 2 * kIncrements);
}

TEST_F(LRecordConcurrencyTest, KilledSaveLeavesTheOldOrTheNewFileWhole) {
  // The child rewrites a large record without pause; the parent kills it at
  // a random moment and then checks that the file holds one whole version.
  constexpr u64 kValueSize = 256 * 1024;
  const std::string versionA(kValueSize, 'a');
  const std::string versionB(kValueSize, 'b');
  {
    LRecord record;
    record.BindKey(table, "big");
    record.SetString("v", versionA.c_str());
    ASSERT_TRUE(record.Save());
  }
  // A fixed seed repeats the same delays in each run, though the point in the save where a kill
  // lands still varies.
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      (void)!write(ready[1], "x", 1);
      // Even turns write versionB and odd ones versionA, so the content keeps changing. The loop
      // has no exit of its own and runs until the SIGKILL.
      for (u64 i = 0;; ++i) {
        LRecord record;
        record.BindKey(table, "big");
        record.SetString("v", (i % 2 ? versionA : versionB).c_str());
        (void)record.Save();
      }
    }
    // With the parent's write end closed, a child that died early makes the read return 0 instead
    // of blocking.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // Between 500 and 20499 microseconds.
    usleep(500 + random() % 20000);
    kill(child, SIGKILL);
    // Once the child has been reaped it can no longer change the file that is checked next.
    waitpid(child, nullptr, 0);

    const std::string content = KTest::ReadFile(std::string(table) + "/big.dat");
    // A whole version has 262146 bytes: the two of "v=" and 262144 of value.
    ASSERT_TRUE(content == "v=" + versionA || content == "v=" + versionB)
        << "round " << round << ": " << content.size() << " bytes, starting " << content.substr(0, 16);
    LRecord record;
    // Also shows that no lock outlives the killed child, since a record locked by another process
    // does not open.
    ASSERT_TRUE(record.Open(table, "big"));
    LStringLong value;
    record.GetStringLong("v", "", &value);
    EXPECT_EQ(value.length, kValueSize);
  }
}

}  // namespace
