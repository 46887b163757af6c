/*
 * Checks the record store on disk, where a table is a folder and a record a .dat file named by its
 * escaped key and filled with name=value pairs joined by &. Tests prepare or spoil files directly,
 * act through LRecord and LRecordTable, and then compare file names and contents. Forked children
 * that take the same locks provide the contention; a removed folder, a full disk and odd directory
 * entries provide the failures. Log lines are caught by a sink that fills gLogged, and a test that
 * installs the sink puts the previous one back.
 */
#include "foundation/LRecordTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LLogSeam.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "testsupport/FullFileSystem.h"
#include "testsupport/TestEnvironment.h"

namespace {

// The sink lambdas capture nothing and write here instead. The content survives from one test to
// the next, so clear it before use.
std::vector<std::string> gLogged;

class LRecordTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = KTest::MakeTempDir("store");
    LRecordTable(table, store.c_str(), "Items");
  }
  std::string File(const std::string& name) const { return std::string(table) + "/" + name; }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(table)) names.push_back(entry.path().filename());
    // A directory iterator gives names in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Keys and the field "v" of every record, sorted.
  std::vector<std::string> EnumerateAll() {
    std::vector<std::string> seen;
    LRecord record;
    // Enumerate already loads the first record, so the loop asks IsBound before the first Next.
    // After the last record Next leaves it unbound, which ends the loop.
    auto pEnum = LRecordTable::Enumerate(table, &record);
    while (record.IsBound()) {
      char value[kLTextSize];
      record.GetString("v", "", value);
      seen.push_back(std::string(record.Key()) + ":" + value);
      pEnum->Next(&record);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  }
  std::string store;
  char table[kLTextSize];
};

TEST_F(LRecordTableTest, TableFolderAndRecordPaths) {
  EXPECT_EQ(std::string(table), store + "/Items");
  EXPECT_TRUE(std::filesystem::is_directory(table));
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, table, "AB 1/2");
  // The space becomes %20 and the slash %2F, so a slash in a key cannot point into a subfolder.
  EXPECT_EQ(std::string(path), File("AB%201%2F2.dat"));
  LRecordTable::MakeRecordPath(path, table, "\xC3\xA9");
  // One letter of two UTF-8 bytes; each byte gets an escape of its own.
  EXPECT_EQ(std::string(path), File("%C3%A9.dat"));
}

TEST_F(LRecordTableTest, NewRecordsTakeTheLowestFreeNumber) {
  LRecord record;
  record.BindNew(table);
  record.SetString("v", "first");
  EXPECT_TRUE(record.Save());
  // The record learns its number through the save, and LoadedKey then names the file just written.
  EXPECT_STREQ(record.Key(), "1");
  EXPECT_STREQ(record.LoadedKey(), "1");
  EXPECT_EQ(KTest::ReadFile(File("1.dat")), "v=first");

  ASSERT_TRUE(KTest::WriteFile(File("3.dat"), ""));
  // With 1 and 3 taken, the lowest free number is 2.
  record.BindNew(table);
  record.SetString("v", "second");
  // Release writes a changed record just as Save does.
  record.Release();
  EXPECT_EQ(KTest::ReadFile(File("2.dat")), "v=second");
  EXPECT_TRUE(LRecordTable::Delete(table, "1"));
  // The second call finds no file and says so by returning false.
  EXPECT_FALSE(LRecordTable::Delete(table, "1"));
  EXPECT_FALSE(LRecordTable::Exists(table, "1"));
  // Number 1 was freed by the deletion and is given again, ahead of 4.
  record.BindNew(table);
  record.SetString("v", "reused");
  record.Release();
  EXPECT_EQ(KTest::ReadFile(File("1.dat")), "v=reused");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"1.dat", "2.dat", "3.dat"})) << "no temporary file left";
}

TEST_F(LRecordTableTest, EscapedKeysSurviveSaveAndEnumeration) {
  // Space, slash, percent, ampersand, equals sign and non-ASCII bytes all have to survive. The key
  // is stored as the value too, so the file name and the content are both put to the test.
  const char* keys[] = {"a b/c%d", "\xC3\xA9t\xC3\xA9", "plain", "x+y&z=1"};
  for (const char* key : keys) {
    LRecord record;
    record.BindKey(table, key);
    record.SetString("v", key);
  }
  // The extension counts in either letter case, so UPPER.DAT is a record. The two files after it
  // must be passed over, __MACOSX.dat although its extension fits.
  ASSERT_TRUE(KTest::WriteFile(File("UPPER.DAT"), "v=u"));
  ASSERT_TRUE(KTest::WriteFile(File("__MACOSX.dat"), "v=mac"));
  ASSERT_TRUE(KTest::WriteFile(File("notes.txt"), "v=no"));
  std::vector<std::string> expected;
  for (const char* key : keys) expected.push_back(std::string(key) + ":" + key);
  expected.push_back("UPPER:u");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(EnumerateAll(), expected);
}

TEST_F(LRecordTableTest, FileNamesWrittenOtherwiseAreEnumeratedOnce) {
  // Lower-case escapes name the same key as the usual upper-case ones.
  ASSERT_TRUE(KTest::WriteFile(File("%c3%a9.dat"), "v=lower"));
  // Both files stand for the key Twice; the one with the usual extension wins and the other is
  // passed over.
  ASSERT_TRUE(KTest::WriteFile(File("Twice.DAT"), "v=shadowed"));
  ASSERT_TRUE(KTest::WriteFile(File("Twice.dat"), "v=usual"));
  EXPECT_EQ(EnumerateAll(), (std::vector<std::string>{"Twice:usual", "\xC3\xA9:lower"}));
}

TEST_F(LRecordTableTest, SaveIntoAVanishedTableFailsAndIsLogged) {
  gLogged.clear();
  const LLogSinkFunction previous = LSetLogSink([](i32 level, const char* text) { gLogged.push_back(text); });
  LRecord record;
  record.BindKey(table, "k");
  record.SetString("v", "1");
  // The folder goes while the record is bound and changed, so it is Save that finds no place to
  // write.
  std::filesystem::remove_all(table);
  EXPECT_FALSE(record.Save());
  // A failed save gives the change up. Together with the count of two log lines below, one for
  // each failed Save, this shows that it is not tried again when the record is bound anew.
  EXPECT_FALSE(record.IsDirty());
  record.BindNew(table);
  record.SetString("v", "2");
  EXPECT_FALSE(record.Save());
  LSetLogSink(previous);
  EXPECT_EQ(gLogged.size(), 2u);
}

TEST_F(LRecordTableTest, EnumerationSavesTheRecordItPassesOn) {
  for (const char* key : {"a", "b", "c"}) {
    LRecord record;
    record.BindKey(table, key);
    record.SetString("v", "0");
  }
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(table, &record);
  int count = 0;
  while (record.IsBound()) {
    record.SetString("v", "1");
    // Next writes the changed record before it moves on, so the loop needs no Save.
    pEnum->Next(&record);
    ++count;
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(EnumerateAll(), (std::vector<std::string>{"a:1", "b:1", "c:1"}));

  char empty[kLTextSize];
  LRecordTable(empty, store.c_str(), "Empty");
  // The record is the one from the finished walk; an empty table has to leave it unbound.
  pEnum = LRecordTable::Enumerate(empty, &record);
  EXPECT_FALSE(record.IsBound());
}

TEST_F(LRecordTableTest, KeyChangesMoveTheFileButNeverOntoAnotherRecord) {
  ASSERT_TRUE(KTest::WriteFile(File("old.dat"), "v=1"));
  ASSERT_TRUE(KTest::WriteFile(File("taken.dat"), "v=other"));
  LRecord record;
  ASSERT_TRUE(record.Open(table, "old"));
  record.SetKey("taken");
  // Save reports success although the file was not moved, because taken.dat belongs to another
  // record. Key keeps the wanted name while LoadedKey still names the file the record lives in.
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(File("taken.dat")), "v=other");
  EXPECT_EQ(KTest::ReadFile(File("old.dat")), "v=1");
  EXPECT_STREQ(record.Key(), "taken");
  EXPECT_STREQ(record.LoadedKey(), "old");

  record.SetKey("Old");  // differs in letter case only
  record.SetString("v", "2");
  // The refused key is replaced by a new one, and now the move from old.dat to Old.dat goes
  // through, with the changed field.
  EXPECT_TRUE(record.Save());
  EXPECT_STREQ(record.LoadedKey(), "Old");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Old.dat", "taken.dat"}));
  EXPECT_EQ(KTest::ReadFile(File("Old.dat")), "v=2");

  record.SetKey("new");
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"new.dat", "taken.dat"}));
}

TEST_F(LRecordTableTest, SaveMergesWhatAnotherWriterSaved) {
  ASSERT_TRUE(KTest::WriteFile(File("item.dat"), "Qty=5&Name=X"));
  LRecord mine;
  LRecord theirs;
  ASSERT_TRUE(mine.Open(table, "item"));
  ASSERT_TRUE(theirs.Open(table, "item"));
  mine.SetString("Qty", "4");
  theirs.SetString("Name", "Y");
  theirs.SetString("Added", "z");
  EXPECT_TRUE(theirs.Save());
  EXPECT_TRUE(mine.Save());
  // The first save leaves Qty=5&Name=Y&Added=z. The second lays only its own changed Qty over
  // that, so Name and Added stay as the other writer left them.
  EXPECT_EQ(KTest::ReadFile(File("item.dat")), "Qty=4&Name=Y&Added=z");
  char name[kLTextSize];
  mine.GetString("Name", "", name);
  EXPECT_STREQ(name, "Y") << "the record sees the merged value";

  // Both change the same field: the later save wins.
  mine.SetString("Qty", "3");
  theirs.SetString("Qty", "2");
  EXPECT_TRUE(mine.Save());
  EXPECT_TRUE(theirs.Save());
  EXPECT_EQ(KTest::ReadFile(File("item.dat")), "Qty=2&Name=Y&Added=z");

  // A field removed by one writer comes back when another that holds it saves.
  mine.RemoveField("Added");
  EXPECT_TRUE(mine.Save());
  EXPECT_EQ(KTest::ReadFile(File("item.dat")), "Qty=2&Name=Y");
  theirs.SetString("Name", "W");
  EXPECT_TRUE(theirs.Save());
  EXPECT_EQ(KTest::ReadFile(File("item.dat")), "Qty=2&Name=W&Added=z");
}

TEST_F(LRecordTableTest, DeletedRecordIsWrittenAgainByADirtyHolder) {
  LRecord record;
  record.BindKey(table, "d");
  record.SetString("v", "1");
  EXPECT_TRUE(record.Save());
  EXPECT_TRUE(LRecordTable::Delete(table, "d"));
  // The save above left the record unchanged against its file; only a new change makes Save write
  // the file again.
  record.SetString("v", "2");
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(File("d.dat")), "v=2");
}

TEST_F(LRecordTableTest, HandEditedFileLoadsAsFarAsItParses) {
  ASSERT_TRUE(KTest::WriteFile(File("h.dat"), "Name=Bolt&stray&Qty=1%2"));
  LRecord record;
  ASSERT_TRUE(record.Open(table, "h"));
  // The value 1%2 ends in an incomplete escape, which is dropped, leaving 1.
  EXPECT_EQ(record.GetInt("Qty", -1), 1);
  char out[kLTextSize];
  record.GetString("stray", "missing", out);
  // A name without an equals sign is a field with an empty value, so the default is not used.
  EXPECT_STREQ(out, "");
  record.GetString("Name", "", out);
  EXPECT_STREQ(out, "Bolt");
  record.SetString("Qty", "2");
  EXPECT_TRUE(record.Save());
  // The save writes stray back with its equals sign and keeps the fields in their order.
  EXPECT_EQ(KTest::ReadFile(File("h.dat")), "Name=Bolt&stray=&Qty=2");
}

TEST_F(LRecordTableTest, FileCutAtAnyLengthLoadsTheFieldsBeforeTheCut) {
  // The values contain characters that are escaped in the file, so some of the cuts fall inside an
  // escape.
  const std::vector<std::pair<std::string, std::string>> original = {
      {"Name", "Bolt M6 & nut"}, {"Qty", "12"}, {"Note", "50% \xC3\xA9"}, {"Empty", ""}};
  {
    LRecord record;
    record.BindKey(table, "cut");
    for (const auto& [name, value] : original) record.SetString(name.c_str(), value.c_str());
  }
  const std::string whole = KTest::ReadFile(File("cut.dat"));
  auto isPrefix = [](const std::string& part, const std::string& full) {
    // A part longer than full compares as unequal, so additional characters are caught too.
    return full.compare(0, part.size(), part) == 0;
  };
  // Runs from an empty file up to the whole one, both included.
  for (size_t length = 0; length <= whole.size(); ++length) {
    ASSERT_TRUE(KTest::WriteFile(File("cut.dat"), whole.substr(0, length)));
    LRecord record;
    ASSERT_TRUE(record.Open(table, "cut")) << length;
    size_t index = 0;
    for (const LRecordField* field = record.Fields(); field; field = field->next, ++index) {
      ASSERT_LT(index, original.size()) << length;
      const std::string value(field->text.c_str(), field->text.length);
      // A cut may shorten a name or a value, such as Qty=12 to Qty=1, but it must not bring in a
      // character that was not there, as a half-decoded escape would.
      EXPECT_TRUE(isPrefix(field->szName, original[index].first)) << length << ": " << field->szName;
      EXPECT_TRUE(isPrefix(value, original[index].second)) << length << ": " << value;
    }
    if (length == whole.size()) {
      // Only the uncut file has to give all four fields; for shorter ones the number found is
      // free.
      EXPECT_EQ(index, original.size());
    }
    record.Release();
  }
}

TEST_F(LRecordTableTest, LongKeysAreCutOnlyWhereTheNameIsBuilt) {
  const std::string longKey(300, 'k');
  LRecord record;
  record.BindKey(table, longKey.c_str());
  // Of the 300 letters 259 are kept, which leaves one byte for the terminating zero.
  EXPECT_EQ(std::string(record.Key()), std::string(259, 'k')) << "a key is a 260-byte text";
  record.SetString("v", "long");
  EXPECT_TRUE(record.Save());
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, table, longKey.c_str());
  // The key gives way to the extension, so the file is still a record file.
  const std::string folder = std::string(table) + "/";
  // The whole path has to fit 260 bytes as well. From 259 characters the folder with its slash and
  // the 4 of .dat are taken off; a folder part of 40 would leave 215 for the key.
  EXPECT_EQ(std::string(path), folder + std::string(259 - folder.size() - 4, 'k') + ".dat");
  LRecord again;
  // The long key is cut in the same way here, so it leads to the same file.
  ASSERT_TRUE(again.Open(table, longKey.c_str()));
  char value[kLTextSize];
  again.GetString("v", "", value);
  EXPECT_STREQ(value, "long");
  // The walk knows only the file name, so it gives back the shorter key.
  EXPECT_EQ(EnumerateAll(), (std::vector<std::string>{std::string(259 - folder.size() - 4, 'k') + ":long"}));
}

TEST_F(LRecordTableTest, ALongKeyIsNeverCutInsideAnEscape) {
  const std::string folder = std::string(table) + "/";
  const u64 room = 259 - folder.size() - 4;
  // With room - 3 to room letters in front, the first escape finds 3, 2, 1 or 0 places. It fits
  // whole in the first case and has to be left out whole in the others.
  for (u64 plain = room - 3; plain <= room; ++plain) {
    // "é" escapes to "%C3%A9": its escapes straddle the cut at each offset.
    const std::string key = std::string(plain, 'a') + "\xC3\xA9\xC3\xA9";
    char path[kLTextSize];
    LRecordTable::MakeRecordPath(path, table, key.c_str());
    const std::string name = std::string(path).substr(folder.size());
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".dat") << plain;
    const std::string stem = name.substr(0, name.size() - 4);
    const size_t percent = stem.rfind('%');
    // No percent sign at all is a valid result: no escape had room.
    if (percent != std::string::npos) {
      // Counted from the last percent sign, a whole escape has 3 characters; 1 or 2 would be a cut
      // one.
      EXPECT_EQ(stem.size() - percent, 3u) << "a whole escape: " << stem;
    }
  }
}

// A child process takes the record file's lock and keeps it until killed.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid = fork();
    if (pid == 0) {
      const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
      flock(fd, LOCK_EX);
      (void)!write(ready[1], "x", 1);
      // The child stays alive with the descriptor open, and the lock lasts as long as that.
      pause();
      _exit(0);
    }
    char c;
    // The child writes its byte only after flock, so the read below waits until the lock is held.
    // With this end closed, a child that dies first ends the read with 0 bytes.
    close(ready[1]);
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
  }
  ~HeldLock() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
};

TEST_F(LRecordTableTest, LockedRecordFailsCleanlyAndIsLogged) {
  ASSERT_TRUE(KTest::WriteFile(File("busy.dat"), "v=1"));
  const u32 savedWait = LRecordTable::LockWaitMs();
  // Each of the three attempts below waits until its time is up, so a short wait keeps the test
  // quick. The setting outlives the test unless it is put back at the end.
  LRecordTable::SetLockWaitMsForTesting(50);
  gLogged.clear();
  const LLogSinkFunction previous = LSetLogSink([](i32 level, const char* text) {
    // Lines of other levels are left out, so they cannot upset the count below.
    if (level == 1) gLogged.push_back(text);
  });
  {
    HeldLock held(File("busy.dat"));
    LRecord record;
    EXPECT_FALSE(record.Open(table, "busy"));
    EXPECT_FALSE(record.IsBound());
    record.BindKey(table, "busy");
    record.SetString("v", "2");
    EXPECT_FALSE(record.Save());
    EXPECT_FALSE(record.IsDirty());
    EXPECT_FALSE(LRecordTable::Update(table, "busy", false, [](LRecord* r) {
      r->SetString("v", "3");
      return true;
    }));
  }
  LSetLogSink(previous);
  LRecordTable::SetLockWaitMsForTesting(savedWait);
  EXPECT_EQ(KTest::ReadFile(File("busy.dat")), "v=1");
  // One line for each failed attempt, in order: the load, the save and the update.
  ASSERT_EQ(gLogged.size(), 3u);
  EXPECT_NE(gLogged[0].find("busy.dat"), std::string::npos);
  EXPECT_NE(gLogged[0].find("not read"), std::string::npos);
  EXPECT_NE(gLogged[1].find("not written"), std::string::npos);
}

// A load that waits for a writer's lock reads what the writer left at the
// path: the file it renamed over the record, nothing when it moved the
// record away or removed it. The writer is another process that holds the
// old file's exclusive lock while it changes the folder.
TEST_F(LRecordTableTest, LoadThatWaitedForAWriterReadsWhatTheWriterLeft) {
  struct Case {
    const char* label;
    const char* change;  // what the writer does: "replace", "move" or "remove"
    bool bLoads;
    const char* value;
  };
  const Case cases[] = {
      {"renamed over", "replace", true, "new"},
      {"moved away", "move", false, ""},
      {"removed", "remove", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(KTest::WriteFile(File("w.dat"), "v=old"));
    ASSERT_TRUE(KTest::WriteFile(File("next.tmp"), "v=new"));
    // Two pipes order the steps: locked reports that the writer has its lock, and go lets it
    // change the folder.
    int go[2];
    int locked[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(locked), 0);
    const pid_t writer = fork();
    if (writer == 0) {
      const int fd = open(File("w.dat").c_str(), O_RDWR);
      flock(fd, LOCK_EX);
      (void)!write(locked[1], "x", 1);
      char c1;
      (void)!read(go[0], &c1, 1);
      const std::string change = c.change;
      // The writer's lock stays with the old file even after the rename. A reader that waited on
      // that file must look at the path again, or it would read v=old.
      if (change == "replace") (void)!rename(File("next.tmp").c_str(), File("w.dat").c_str());
      if (change == "move") (void)!rename(File("w.dat").c_str(), File("moved.dat").c_str());
      if (change == "remove") (void)!unlink(File("w.dat").c_str());
      _exit(0);  // closing the descriptor releases the lock
    }
    char c2;
    ASSERT_EQ(read(locked[0], &c2, 1), 1);
    // The load starts while the writer holds the lock, then the writer goes on.
    std::thread release([&] {
      // Gives Open time to arrive at the lock. If the writer finished first, the load would simply
      // find the new state and the waiting would go untested.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      (void)!write(go[1], "x", 1);
    });
    LRecord record;
    const bool bLoaded = record.Open(table, "w");
    release.join();
    waitpid(writer, nullptr, 0);
    for (const int fd : {go[0], go[1], locked[0], locked[1]}) close(fd);
    EXPECT_EQ(bLoaded, c.bLoads);
    char value[kLTextSize];
    // After a failed load there is no field v, so the default comes back and matches the empty
    // value in the table.
    record.GetString("v", "", value);
    EXPECT_STREQ(value, c.value);
    (void)unlink(File("w.dat").c_str());
    (void)unlink(File("moved.dat").c_str());
    (void)unlink(File("next.tmp").c_str());
  }
}

TEST_F(LRecordTableTest, UpdateAppliesAChangeUnderTheLock) {
  auto increment = [](LRecord* r) {
    r->SetInt("Next", r->GetInt("Next", 0) + 1);
    return true;
  };
  EXPECT_FALSE(LRecordTable::Update(table, "Counter", false, increment)) << "missing and not to be created";
  EXPECT_TRUE(LRecordTable::Update(table, "Counter", true, increment));
  EXPECT_TRUE(LRecordTable::Update(table, "Counter", true, increment));
  EXPECT_EQ(KTest::ReadFile(File("Counter.dat")), "Next=2");
  EXPECT_FALSE(LRecordTable::Update(table, "Counter", true, [](LRecord* r) {
    r->SetInt("Next", 99);
    return false;  // refused: nothing written
  }));
  // An accepted call that changes nothing counts as success and leaves the content as it was.
  EXPECT_TRUE(LRecordTable::Update(table, "Counter", true, [](LRecord* r) { return true; }));
  EXPECT_EQ(KTest::ReadFile(File("Counter.dat")), "Next=2");
  EXPECT_FALSE(LRecordTable::Update(table, "", true, increment));
}

TEST_F(LRecordTableTest, UpdateThatWritesNothingCreatesNoFile) {
  EXPECT_FALSE(LRecordTable::Update(table, "Refused", true, [](LRecord* r) {
    r->SetInt("Next", 1);
    return false;
  }));
  // A file made for the sake of the update must be gone again once the change is refused.
  EXPECT_EQ(FileNames(), std::vector<std::string>{});
  // An accepted change creates the record even with no field to write.
  EXPECT_TRUE(LRecordTable::Update(table, "Unchanged", true, [](LRecord*) { return true; }));
  EXPECT_EQ(FileNames(), std::vector<std::string>{"Unchanged.dat"});
  ASSERT_TRUE(LRecordTable::Delete(table, "Unchanged"));

  // A creator that runs out of lock wait while another process holds the new
  // record, whose change is then refused there: no file is left either.
  // (The file the child creates exists when the parent looks, so the parent
  // waits for its lock and gives up.)
  const u32 savedWait = LRecordTable::LockWaitMs();
  LRecordTable::SetLockWaitMsForTesting(50);
  const pid_t child = fork();
  if (child == 0) {
    const bool bUpdated = LRecordTable::Update(table, "Contested", true, [](LRecord* r) {
      usleep(400 * 1000);
      r->SetInt("Next", 1);
      return false;
    });
    // The refusal is the expected outcome here, so the status is turned round: 0 when Update
    // returned false.
    _exit(bUpdated ? 1 : 0);
  }
  // The child keeps the record for 400 ms. The parent comes in after about 100 and gives up 50
  // later, while the child still holds it.
  usleep(100 * 1000);
  (void)LRecordTable::Update(table, "Contested", true, [](LRecord*) { return false; });
  int status = -1;
  waitpid(child, &status, 0);
  LRecordTable::SetLockWaitMsForTesting(savedWait);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Neither the process that gave up waiting nor the one whose change was refused may leave
  // Contested.dat behind.
  EXPECT_EQ(FileNames(), std::vector<std::string>{});
}

TEST_F(LRecordTableTest, TwoProcessesCreatingOneRecordLoseNoUpdate) {
  auto increment = [](LRecord* r) {
    r->SetInt("Next", r->GetInt("Next", 0) + 1);
    return true;
  };
  // The record does not exist when the processes part, so both may try to create it. A final 400
  // shows that neither creation wiped out counts of the other.
  constexpr int kEach = 200;
  const pid_t child = fork();
  if (child == 0) {
    bool bAll = true;
    // Update stands to the left of &&, so it runs in each round even after an earlier one has
    // failed.
    for (int i = 0; i < kEach; ++i) bAll = LRecordTable::Update(table, "Shared", true, increment) && bAll;
    _exit(bAll ? 0 : 1);
  }
  bool bAll = true;
  for (int i = 0; i < kEach; ++i) bAll = LRecordTable::Update(table, "Shared", true, increment) && bAll;
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(bAll);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(KTest::ReadFile(File("Shared.dat")), "Next=" + std::to_string(2 * kEach));
  EXPECT_EQ(FileNames(), std::vector<std::string>{"Shared.dat"});
}

// Sets a file's modification time that many seconds back.
void Age(const std::string& path, i64 seconds) {
  struct stat info;
  // ASSERT macros need a function that returns void, and a failure leaves only Age, not the test
  // that called it.
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  const time_t then = time(nullptr) - static_cast<time_t>(seconds);
  // utimensat takes the access time first and the modification time second.
  const struct timespec times[2] = {{then, 0}, {then, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// In a table whose records always have fields, an empty file is no record,
// however new: loads fail, enumerations pass it over, and the enumeration
// removes one left for longer than any writer could still be filling it.
// In other tables (name lists of records without fields) an empty file is a
// record and stays.
TEST_F(LRecordTableTest, EmptyFilesOfFilledTablesAreNoRecords) {
  char filled[kLTextSize];
  char names[kLTextSize];
  LRecordTable(filled, store.c_str(), "FilledRecords");
  LRecordTable(names, store.c_str(), "NamesOnly");
  // The rule goes by table name, not by path. Items must not be added, since other tests rely on
  // its empty files counting as records.
  LRecordTable::AddFilledRecordTable("FilledRecords");
  ASSERT_TRUE(LRecordTable::Update(filled, "1", true, [](LRecord* r) {
    r->SetString("v", "a");
    return true;
  }));
  const std::string young = std::string(filled) + "/2.dat";
  const std::string old = std::string(filled) + "/3.dat";
  const std::string nameEntry = std::string(names) + "/Ann.dat";
  for (const std::string& path : {young, old, nameEntry}) ASSERT_TRUE(KTest::WriteFile(path, ""));
  Age(old, LRecordTable::kAbandonedFileSeconds + 60);
  // As old as 3.dat, so its survival shows that age alone does not get a file removed.
  Age(nameEntry, LRecordTable::kAbandonedFileSeconds + 60);

  LRecord record;
  EXPECT_FALSE(record.Open(filled, "2"));
  EXPECT_FALSE(record.Open(filled, "3"));
  std::vector<std::string> keys;
  for (auto pEnum = LRecordTable::Enumerate(filled, &record); record.IsBound(); pEnum->Next(&record)) {
    keys.push_back(record.Key());
  }
  EXPECT_EQ(keys, std::vector<std::string>{"1"});
  EXPECT_TRUE(KTest::FileExists(young)) << "someone may still be filling it";
  EXPECT_FALSE(KTest::FileExists(old)) << "left long ago, removed by the walk";

  EXPECT_TRUE(record.Open(names, "Ann"));
  keys.clear();
  for (auto pEnum = LRecordTable::Enumerate(names, &record); record.IsBound(); pEnum->Next(&record)) {
    keys.push_back(record.Key());
  }
  EXPECT_EQ(keys, std::vector<std::string>{"Ann"});
  EXPECT_TRUE(KTest::FileExists(nameEntry));

  // A save under the key of the young empty file fills it.
  record.BindKey(filled, "2");
  record.SetString("v", "b");
  ASSERT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(young), "v=b");
}

// A record saved under a new key on a full disk leaves no empty file behind
// (the file its save created goes again), and the store is as it was.
TEST_F(LRecordTableTest, NewKeySavedOnAFullDiskLeavesNoFile) {
  ASSERT_TRUE(LRecordTable::Update(table, "Kept", true, [](LRecord* r) {
    r->SetString("v", "k");
    return true;
  }));
  KTest::FullFileSystem disk;
  if (!disk.Mount(store)) GTEST_SKIP() << "a small file system could not be mounted (not root)";
  ASSERT_TRUE(disk.Fill());
  // Listed after the disk has been filled, so it is the state just before the failing saves.
  const std::vector<std::string> before = FileNames();
  LRecord record;
  record.BindKey(table, "Newcust");
  record.SetString("v", "n");
  EXPECT_FALSE(record.Save());
  EXPECT_FALSE(LRecordTable::Update(table, "Other", true, [](LRecord* r) {
    r->SetString("v", "o");
    return true;
  }));
  LRecord numbered;
  // The third way to make a file, after a save under a given key and a creating Update; each has
  // to clean up after itself.
  numbered.BindNew(table);
  numbered.SetString("v", "x");
  EXPECT_FALSE(numbered.Save());
  EXPECT_EQ(FileNames(), before);
  EXPECT_EQ(KTest::ReadFile(File("Kept.dat")), "v=k");
}

}  // namespace

// A record whose file is there but cannot be opened or read loads as no
// record, as a missing one does, and the log tells which file and why; a
// record that has no file is logged by nobody.
TEST_F(LRecordTableTest, AFileThatCannotBeOpenedOrReadIsLoggedAMissingOneIsNot) {
  // A link to itself cannot be resolved, so opening it fails.
  ASSERT_EQ(symlink("loop.dat", File("loop.dat").c_str()), 0);
  // A folder can be opened for reading but not read, which leads to the other message.
  ASSERT_TRUE(std::filesystem::create_directory(File("folder.dat")));
  gLogged.clear();
  const LLogSinkFunction previous = LSetLogSink([](i32 level, const char* text) {
    if (level == 1) gLogged.push_back(text);
  });
  // The words in brackets are glibc's texts for ELOOP and EISDIR; a C library with other wording
  // would need other entries.
  const struct {
    const char* key;
    const char* logged;  // null: nothing
  } cases[] = {
      {"loop", "loop.dat could not be opened (Too many levels of symbolic links); it was not read."},
      {"folder", "folder.dat could not be read (Is a directory)."},
      {"absent", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Emptied for each case, so that gLogged[0] belongs to the key being tried.
    gLogged.clear();
    LRecord record;
    EXPECT_FALSE(LRecordTable::LoadRecord(table, c.key, &record));
    if (c.logged == nullptr) {
      EXPECT_TRUE(gLogged.empty()) << gLogged.front();
    } else {
      ASSERT_EQ(gLogged.size(), 1u);
      // Looked for as a part of the line, so what stands before the file name does not matter.
      EXPECT_NE(gLogged[0].find(c.logged), std::string::npos) << gLogged[0];
    }
  }
  LSetLogSink(previous);
}
