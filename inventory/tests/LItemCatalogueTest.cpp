// The item catalogue answers from memory or from its cache file only what the
// record files still say: every change made behind its back, by another
// process or by a plain write, is seen by the next call of every reader,
// whether the folder is watched or the files' status is compared, in the
// process that held the catalogue and in one that starts from the cache file;
// a damaged cache file is never believed and is made anew. Its change report
// tells a caller every item changed, added or removed since the caller's mark.

#include "inventory/LItemCatalogue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "inventory/LItemCatalogueFile.h"

#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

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
  // Every reader's view of the folder: a walk ("key=code ..." in key
  // order), the look-up of each key of keys, the same after a Sync, and
  // which of codes exist.
  std::string EveryReader(const std::vector<std::string>& keys, const std::vector<std::string>& codes) const {
    LItemCatalogue& catalogue = Catalogue();
    catalogue.Sync();
    std::string synced;
    for (const std::string& key : keys) {
      std::string code;
      std::string description;
      synced += " " + key + "=" + (catalogue.NamesAsOfSync(key.c_str(), &code, &description) ? code : "-");
    }
    std::map<std::string, std::string> walked;
    std::vector<LCatalogueItemRef> items;
    LItemCatalogue::Walk walk(catalogue);
    while (walk.Next(2, &items)) {
    }
    for (const LCatalogueItemRef& item : items) walked[item->Key()] = item->Text(LCatalogueItem::kCode);
    std::string out = "walk:";
    for (const auto& [key, code] : walked) out += " " + key + "=" + code;
    out += " | names:";
    for (const std::string& key : keys) out += " " + key + "=" + Names(key.c_str());
    out += " | synced:" + synced + " | codes:";
    for (const std::string& code : codes) out += " " + code + (catalogue.CodeExists(code.c_str()) ? "+" : "-");
    return out;
  }
  // The same answers, from a folder given as key -> code.
  static std::string Expected(const std::map<std::string, std::string>& model, const std::vector<std::string>& keys,
                              const std::vector<std::string>& codes) {
    std::string out = "walk:";
    for (const auto& [key, code] : model) out += " " + key + "=" + code;
    std::string names;
    std::string synced;
    for (const std::string& key : keys) {
      const auto it = model.find(key);
      names += " " + key + "=" + (it == model.end() ? "-" : it->second + "|");
      synced += " " + key + "=" + (it == model.end() ? "-" : it->second);
    }
    out += " | names:" + names + " | synced:" + synced + " | codes:";
    for (const std::string& code : codes) {
      bool bFound = false;
      for (const auto& [key, itemCode] : model) bFound |= strcasecmp(itemCode.c_str(), code.c_str()) == 0;
      out += " " + code + (bFound ? "+" : "-");
    }
    return out;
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

// Each change made by another process with plain file operations, one after
// the other, once the catalogue (in this process and in its cache file) knew
// the files: after each, every reader sees the folder as it now is, here and
// in a process that starts from the cache file written before the change.
TEST_P(LItemCatalogueTest, EveryReaderSeesEachChangeMadeBehindTheCachesBack) {
  std::map<std::string, std::string> model = {{"1", "AAAA"},   {"2", "Bolt"},  {"3", "Nut"},
                                              {"4", "Washer"}, {"5", "Screw"}, {"6", "Rivet"}};
  for (const auto& [key, code] : model) Write(key, "Name=" + code);
  // Old enough that comparing the files' status is all that can tell.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  // (A record file under another spelling of its name is listed, but its key
  // looks up the usual name, as a record's load does.)
  const std::vector<std::string> keys = {"1", "2", "3", "4", "5", "6", "7", "8"};
  const std::vector<std::string> codes = {"aaaa", "cccc", "bolt", "bolt2", "nut", "pin", "SCREW", "rivet", "upper"};
  EXPECT_EQ(EveryReader(keys, codes), Expected(model, keys, codes));
  ExpectMode();
  const std::string cacheFile = ItemCatalogueFilePath(folder.c_str());
  ASSERT_TRUE(std::filesystem::exists(cacheFile)) << "the first whole reading leaves a cache file";

  const struct {
    const char* what;
    std::function<bool(const std::string& folder)> change;
    std::function<void(std::map<std::string, std::string>*)> after;
  } changes[] = {
      {"a write in place of the same size",
       [](const std::string& f) { return WriteInPlace(f + "/1.dat", "Name=CCCC"); },
       [](auto* m) { (*m)["1"] = "CCCC"; }},
      {"a new file renamed over the record",
       [](const std::string& f) {
         return KTest::WriteFile(f + "/x.tmp", "Name=Bolt2") &&
                rename((f + "/x.tmp").c_str(), (f + "/2.dat").c_str()) == 0;
       },
       [](auto* m) { (*m)["2"] = "Bolt2"; }},
      {"a deleted record", [](const std::string& f) { return unlink((f + "/3.dat").c_str()) == 0; },
       [](auto* m) { m->erase("3"); }},
      {"a record renamed to another key",
       [](const std::string& f) { return rename((f + "/4.dat").c_str(), (f + "/7.dat").c_str()) == 0; },
       [](auto* m) {
         m->erase("4");
         (*m)["7"] = "Washer";
       }},
      {"a new record", [](const std::string& f) { return KTest::WriteFile(f + "/8.dat", "Name=Pin"); },
       [](auto* m) { (*m)["8"] = "Pin"; }},
      {"a record written under another spelling of its file name",
       [](const std::string& f) { return KTest::WriteFile(f + "/PART.DAT", "Name=Upper"); },
       [](auto* m) { (*m)["PART"] = "Upper"; }},
      // An empty file is no item: nobody lists or finds it.
      {"a record cut to nothing in place",
       [](const std::string& f) { return truncate((f + "/5.dat").c_str(), 0) == 0; }, [](auto* m) { m->erase("5"); }},
  };
  for (const auto& c : changes) {
    InAnotherProcess([&] { return c.change(folder); });
    c.after(&model);
    const std::string expected = Expected(model, keys, codes);
    EXPECT_EQ(KInventoryTest::SeenInAnotherProcess([&] { return EveryReader(keys, codes); }), expected)
        << "a new process, " << c.what;
    EXPECT_EQ(EveryReader(keys, codes), expected) << "this process, " << c.what;
  }
}

// A process that starts with a sound cache file reads no record file that
// did not change; one whose cache file is damaged, of another format or of
// another folder believes none of it, reads the files and leaves a sound
// file behind.
TEST_P(LItemCatalogueTest, DamagedCacheFileIsNeverBelievedAndIsMadeAnew) {
  for (int key = 1; key <= 40; ++key) Write(std::to_string(key), "Name=Code" + std::to_string(key));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const std::string cacheFile = ItemCatalogueFilePath(folder.c_str());
  // Another folder's sound catalogue, to be passed off as this one's.
  const std::string other = KTest::MakeTempDir("other");
  ASSERT_TRUE(KTest::WriteFile(other + "/1.dat", "Name=Elsewhere"));
  EXPECT_TRUE(LItemCatalogue::For(other.c_str()).CodeExists("elsewhere"));
  const std::string otherCache = KTest::ReadFile(ItemCatalogueFilePath(other.c_str()));
  std::filesystem::remove_all(other);

  // "files read/codes seen" in a new process: a walk, and code 7's check.
  const auto look = [this] {
    return KInventoryTest::SeenInAnotherProcess([this] {
      LItemCatalogue& catalogue = Catalogue();
      catalogue.Sync();
      std::vector<LCatalogueItemRef> items;
      LItemCatalogue::Walk walk(catalogue);
      while (walk.Next(16, &items)) {
      }
      std::set<std::string> seen;
      for (const LCatalogueItemRef& item : items) seen.insert(item->Text(LCatalogueItem::kCode));
      bool bAll = seen.size() == 40 && catalogue.CodeExists("code7") && !catalogue.CodeExists("edited7");
      for (int key = 1; key <= 40; ++key) bAll = bAll && seen.count("Code" + std::to_string(key));
      return std::to_string(catalogue.FilesRead()) + (bAll ? " all" : " wrong");
    });
  };
  EXPECT_EQ(look(), "40 all") << "the first process reads every file";
  const std::string sound = KTest::ReadFile(cacheFile);
  ASSERT_FALSE(sound.empty());
  EXPECT_EQ(look(), "0 all") << "a process with a sound cache file reads none";

  const auto edited = [&sound] {
    std::string bytes = sound;
    const size_t at = bytes.find("Code7");
    if (at != std::string::npos) bytes.replace(at, 5, "Edit7");
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"a code edited", edited()},
      {"cut in half", sound.substr(0, sound.size() / 2)},
      {"cut by one byte", sound.substr(0, sound.size() - 1)},
      {"header only", sound.substr(0, 64)},
      {"empty", ""},
      {"another version", sound.substr(0, 8) + "" + sound.substr(9)},
      {"another folder's", otherCache},
  };
  for (const auto& d : damages) {
    ASSERT_TRUE(KTest::WriteFile(cacheFile, d.bytes));
    EXPECT_EQ(look(), "40 all") << d.what << ": not believed";
    EXPECT_EQ(look(), "0 all") << d.what << ": made anew";
  }
}

// The change report: a caller that read every item through a walk learns,
// from the walk's mark on, exactly the items changed, added or removed
// behind the catalogue's back, each once, however the catalogue took the
// change in (its own report or another reader's look-up first).
TEST_P(LItemCatalogueTest, ChangeReportTellsEachChangeMadeBehindItsBack) {
  for (int key = 1; key <= 6; ++key) Write(std::to_string(key), "Name=Code" + std::to_string(key));
  // Old enough that comparing the files' status is all that can tell.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  LItemCatalogue& catalogue = Catalogue();
  std::vector<LCatalogueItemRef> items;
  LItemCatalogue::Walk walk(catalogue);
  while (walk.Next(2, &items)) {
  }
  EXPECT_EQ(items.size(), 6u);
  u64 mark = walk.Mark();
  ASSERT_NE(mark, 0u);
  ExpectMode();
  // "changed keys / removed keys", sorted, or "cannot tell".
  const auto report = [&] {
    std::vector<std::string> changed;
    std::vector<std::string> removed;
    u64 next = 0;
    const bool bTold = catalogue.ChangesSince(mark, &changed, &removed, &next);
    EXPECT_NE(next, 0u);
    mark = next;
    if (!bTold) return std::string("cannot tell");
    std::sort(changed.begin(), changed.end());
    std::sort(removed.begin(), removed.end());
    std::string out;
    for (const std::string& key : changed) out += key + " ";
    out += "/";
    for (const std::string& key : removed) out += " " + key;
    return out;
  };
  EXPECT_EQ(report(), "/") << "nothing changed since the walk";

  const struct {
    const char* what;
    std::function<bool(const std::string& folder)> change;
    const char* lookedUpFirst;  // a key another reader looks up before the report, or null
    const char* expected;
  } changes[] = {
      {"a write in place of the same size",
       [](const std::string& f) { return WriteInPlace(f + "/1.dat", "Name=Edit1"); }, nullptr, "1 /"},
      {"the same, looked up first by another reader",
       [](const std::string& f) { return WriteInPlace(f + "/1.dat", "Name=Fix1"); }, "1", "1 /"},
      {"a new file renamed over the record",
       [](const std::string& f) {
         return KTest::WriteFile(f + "/x.tmp", "Name=New2") &&
                rename((f + "/x.tmp").c_str(), (f + "/2.dat").c_str()) == 0;
       },
       nullptr, "2 /"},
      {"the record written again with the same fields",
       [](const std::string& f) { return KTest::WriteFile(f + "/2.dat", "Name=New2"); }, nullptr, "/"},
      {"a deleted record", [](const std::string& f) { return unlink((f + "/3.dat").c_str()) == 0; }, nullptr, "/ 3"},
      {"a deleted record, looked up first", [](const std::string& f) { return unlink((f + "/6.dat").c_str()) == 0; },
       "6", "/ 6"},
      {"a record renamed to another key",
       [](const std::string& f) { return rename((f + "/4.dat").c_str(), (f + "/7.dat").c_str()) == 0; }, nullptr,
       "7 / 4"},
      {"a new record and a changed one",
       [](const std::string& f) {
         return KTest::WriteFile(f + "/8.dat", "Name=Code8") && KTest::WriteFile(f + "/5.dat", "Name=Edit5");
       },
       nullptr, "5 8 /"},
      {"the folder replaced",
       [](const std::string& f) {
         return rename(f.c_str(), (f + ".old").c_str()) == 0 && mkdir(f.c_str(), 0755) == 0 &&
                KTest::WriteFile(f + "/9.dat", "Name=Code9");
       },
       nullptr, "cannot tell"},
  };
  for (const auto& c : changes) {
    InAnotherProcess([&] { return c.change(folder); });
    if (c.lookedUpFirst) (void)Names(c.lookedUpFirst);
    EXPECT_EQ(report(), c.expected) << c.what;
    EXPECT_EQ(report(), "/") << c.what << ": told once";
  }
  std::filesystem::remove_all(folder + ".old");
  std::vector<std::string> changed;
  std::vector<std::string> removed;
  u64 next = 0;
  EXPECT_FALSE(catalogue.ChangesSince(0, &changed, &removed, &next)) << "a mark of 0 is never answered";
  EXPECT_TRUE(changed.empty() && removed.empty());
}

// Changes made while a walk runs, to items it handed out already or not yet,
// are either handed out by the walk or told under its mark: the caller's
// view, brought up to date by the report, is the folder's.
TEST_P(LItemCatalogueTest, WalkMarkTellsWhatChangedWhileTheWalkRan) {
  std::map<std::string, std::string> model;
  for (int key = 1; key <= 12; ++key) {
    model[std::to_string(key)] = "Code" + std::to_string(key);
    Write(std::to_string(key), "Name=Code" + std::to_string(key));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  LItemCatalogue& catalogue = Catalogue();
  std::map<std::string, std::string> view;
  std::vector<LCatalogueItemRef> items;
  LItemCatalogue::Walk walk(catalogue);
  ASSERT_TRUE(walk.Next(3, &items));
  ASSERT_EQ(items.size(), 3u);
  // One handed out already is changed, another removed; one not yet handed
  // out is changed; a new one is added; and another reader takes one of the
  // changes in before the walk ends.
  const std::string early = items[0]->Key();
  const std::string gone = items[1]->Key();
  std::string late;
  for (const auto& [key, code] : model) {
    if (key != early && key != gone && key != items[2]->Key()) late = key;
  }
  InAnotherProcess([&] {
    return WriteInPlace(File(early), "Name=Edit") && unlink(File(gone).c_str()) == 0 &&
           KTest::WriteFile(File(late), "Name=Later") && KTest::WriteFile(File("20"), "Name=Added");
  });
  model[early] = "Edit" + model[early].substr(4);
  model.erase(gone);
  model[late] = "Later";
  model["20"] = "Added";
  (void)Names(early.c_str());
  while (walk.Next(3, &items)) {
  }
  for (const LCatalogueItemRef& item : items) view[item->Key()] = item->Text(LCatalogueItem::kCode);
  ASSERT_NE(walk.Mark(), 0u);
  std::vector<std::string> changed;
  std::vector<std::string> removed;
  u64 next = 0;
  ASSERT_TRUE(catalogue.ChangesSince(walk.Mark(), &changed, &removed, &next));
  for (const std::string& key : removed) view.erase(key);
  for (const std::string& key : changed) {
    const LCatalogueItemRef item = catalogue.Item(key.c_str());
    ASSERT_TRUE(item) << key;
    view[key] = item->Text(LCatalogueItem::kCode);
  }
  EXPECT_EQ(view, model);
}

// A catalogue brought up to date ahead (as the service does while it starts)
// holds the folder: its first walk reads only the file changed since, even
// with the cache file gone, and sees that change (in place, of the same size).
TEST_P(LItemCatalogueTest, RefreshedAheadTheFirstWalkReadsOnlyWhatChangedSince) {
  for (int key = 1; key <= 30; ++key) Write(std::to_string(key), "Name=Code" + std::to_string(key));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_FALSE(Catalogue().CodeExists("none"));
  const std::string cacheFile = ItemCatalogueFilePath(folder.c_str());
  ASSERT_TRUE(std::filesystem::exists(cacheFile));
  const std::string seen = KInventoryTest::SeenInAnotherProcess([&] {
    LItemCatalogue& catalogue = Catalogue();
    const u64 before = catalogue.FilesRead();
    catalogue.Refresh();
    const u64 refreshed = catalogue.FilesRead();
    if (unlink(cacheFile.c_str()) != 0 || !WriteInPlace(File("7"), "Name=Edit7")) return std::string("no change");
    std::map<std::string, std::string> walked;
    std::vector<LCatalogueItemRef> items;
    LItemCatalogue::Walk walk(catalogue);
    while (walk.Next(2, &items)) {
    }
    for (const LCatalogueItemRef& item : items) walked[item->Key()] = item->Text(LCatalogueItem::kCode);
    return "read " + std::to_string(refreshed - before) + ", then " +
           std::to_string(catalogue.FilesRead() - refreshed) + "; 7=" + walked["7"] + " 8=" + walked["8"] + " items " +
           std::to_string(walked.size());
  });
  EXPECT_EQ(seen, "read 0, then 1; 7=Edit7 8=Code8 items 30");
}

// A process's first pass, from a sound cache file, gives every listed item
// early, before it has compared each file's status: an item added, removed
// or renamed over by another program since the cache file was written is as
// the folder has it now; one written in place keeps its inode and shows as
// the cache file has it until confirmed, which reads it as it is now.
// Without a cache file the pass gives them once it has read every file.
// There are none once the pass ends.
TEST_P(LItemCatalogueTest, EarlyItemsAreTheFolderAsListedAndConfirmedAsItIsNow) {
  for (int key = 1; key <= 100; ++key) Write(std::to_string(key), "Name=Code" + std::to_string(key));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_FALSE(Catalogue().CodeExists("none"));
  const std::string cacheFile = ItemCatalogueFilePath(folder.c_str());
  ASSERT_TRUE(std::filesystem::exists(cacheFile));
  ASSERT_EQ(unlink(File("5").c_str()), 0);
  Write("101", "Name=Added101");
  const std::string renamed = folder + "/new.tmp";
  ASSERT_TRUE(KTest::WriteFile(renamed, "Name=Renamed7"));
  ASSERT_EQ(rename(renamed.c_str(), File("7").c_str()), 0);
  ASSERT_TRUE(WriteInPlace(File("9"), "Name=Edit9"));
  // What the early items say of keys 1, 5, 7, 9 and 101, their count, and
  // keys 1 and 9 confirmed ("same" when confirming kept the item).
  const auto earlyView = [](const LItemCatalogueEarly& early) {
    std::map<std::string, u64> placeOf;
    for (u64 i = 0; i < early.items.size(); ++i) placeOf[early.items[i]->Key()] = i;
    std::string out = std::to_string(early.items.size()) + " items:";
    for (const char* key : {"1", "5", "7", "9", "101"}) {
      const auto found = placeOf.find(key);
      out += std::string(" ") + key + "=" +
             (found == placeOf.end() ? "-" : early.items[found->second]->Text(LCatalogueItem::kCode));
    }
    out += "; confirmed:";
    for (const char* key : {"1", "9"}) {
      const LCatalogueItemRef confirmed = early.Confirmed(placeOf[key]);
      out += std::string(" ") + key + "=" +
             (confirmed == early.items[placeOf[key]] ? "same" : confirmed->Text(LCatalogueItem::kCode));
    }
    return out;
  };
  const auto firstPass = [&] {
    std::string seen = "no early items";
    LItemCatalogue& catalogue = Catalogue();
    LItemCatalogue::SetEarlyHookForTesting([&] {
      const std::shared_ptr<const LItemCatalogueEarly> early = catalogue.EarlyItems();
      if (early) seen = earlyView(*early);
    });
    catalogue.Refresh();
    LItemCatalogue::SetEarlyHookForTesting(nullptr);
    return seen + (catalogue.EarlyItems() ? "; early items after the pass" : "");
  };
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(firstPass),
            "100 items: 1=Code1 5=- 7=Renamed7 9=Code9 101=Added101; confirmed: 1=same 9=Edit9");
  // A list that asks before an announced refresh has begun waits for the
  // early items of its pass.
  const auto askedFirst = [&] {
    LItemCatalogue& catalogue = Catalogue();
    catalogue.AnnounceRefresh();
    std::atomic<bool> bAsking{false};
    std::atomic<bool> bAsked{false};
    std::string seen = "not asked";
    std::thread list([&] {
      bAsking = true;
      const std::shared_ptr<const LItemCatalogueEarly> early = catalogue.EarlyItems();
      seen = early ? std::to_string(early->items.size()) + " early items" : "no early items";
      bAsked = true;
    });
    LItemCatalogue::SetEarlyHookForTesting([&] { (void)KTest::WaitUntil([&] { return bAsked.load(); }); });
    (void)KTest::WaitUntil([&] { return bAsking.load(); });
    catalogue.Refresh();
    LItemCatalogue::SetEarlyHookForTesting(nullptr);
    list.join();
    return seen;
  };
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(askedFirst), "100 early items");
  ASSERT_EQ(unlink(cacheFile.c_str()), 0);
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(firstPass),
            "100 items: 1=Code1 5=- 7=Renamed7 9=Edit9 101=Added101; confirmed: 1=same 9=same");
}

// A walk right after a whole reading of the folder lists it as the folder
// lists itself then: in the same order as a later walk when nothing changed
// between, and with each file added, removed or renamed since the reading.
TEST_P(LItemCatalogueTest, AWalkAfterAWholeReadingListsTheFolderAsItIsNow) {
  for (int key = 1; key <= 300; ++key) Write(std::to_string(key), "Name=Code" + std::to_string(key));
  LItemCatalogue& catalogue = Catalogue();
  const auto walked = [&catalogue] {
    std::vector<LCatalogueItemRef> items;
    LItemCatalogue::Walk walk(catalogue);
    while (walk.Next(64, &items)) {
    }
    std::vector<std::string> keys;
    for (const LCatalogueItemRef& item : items) keys.push_back(item->Key());
    return keys;
  };
  catalogue.Refresh();
  const std::vector<std::string> first = walked();
  EXPECT_EQ(first.size(), 300u);
  EXPECT_EQ(walked(), first) << "the same order as the folder's own listing";
  ExpectMode();

  // Started over: the next reading lists the whole folder again.
  LItemCatalogue::SetWatchingForTesting(GetParam().bWatch);
  catalogue.Refresh();
  Write("301", "Name=Code301");
  ASSERT_EQ(std::remove(File("5").c_str()), 0);
  ASSERT_EQ(std::rename(File("7").c_str(), File("700").c_str()), 0);
  std::vector<std::string> now = walked();
  std::sort(now.begin(), now.end());
  std::vector<std::string> expected;
  for (int key = 1; key <= 301; ++key) {
    if (key != 5 && key != 7) expected.push_back(std::to_string(key));
  }
  expected.push_back("700");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(now, expected);
}

// A folder large enough that the files' status is compared on several
// threads: changes to files anywhere in the listing are seen by a walk and by
// the code checks, here and in a process that starts from the cache file.
TEST_P(LItemCatalogueTest, ChangesAmongManyFilesAreSeen) {
  constexpr int kFiles = 20000;
  const auto code = [](const char* prefix, int key) {
    char text[32];
    snprintf(text, sizeof text, "%s%05d", prefix, key);
    return std::string(text);
  };
  for (int key = 1; key <= kFiles; ++key) Write(std::to_string(key), "Name=" + code("C", key));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_TRUE(Catalogue().CodeExists("c00001"));
  ExpectMode();
  const std::vector<int> edited = {1, 4999, 10000, 15001, kFiles};
  InAnotherProcess([&] {
    bool bDone = unlink(File("777").c_str()) == 0 && KTest::WriteFile(File("20001"), "Name=" + code("N", 20001));
    for (const int key : edited) bDone = bDone && WriteInPlace(File(std::to_string(key)), "Name=" + code("E", key));
    return bDone;
  });
  const auto seen = [&] {
    LItemCatalogue& catalogue = Catalogue();
    // A walk first: in a new process, the walk's is the first whole reading
    // of the folder, made while the cache file is read.
    std::map<std::string, std::string> walked;
    std::vector<LCatalogueItemRef> items;
    LItemCatalogue::Walk walk(catalogue);
    while (walk.Next(1000, &items)) {
    }
    for (const LCatalogueItemRef& item : items) walked[item->Key()] = item->Text(LCatalogueItem::kCode);
    std::string out = walked.size() == static_cast<u64>(kFiles) ? "" : "walked " + std::to_string(walked.size()) + " ";
    for (const int key : edited) {
      out += walked[std::to_string(key)] == code("E", key) ? "" : "walk-missed-" + std::to_string(key) + " ";
    }
    out += walked.count("777") ? "walk-kept-deleted " : "";
    out += walked["20001"] == code("N", 20001) ? "" : "walk-missed-added ";
    for (const int key : edited) {
      out += catalogue.CodeExists(code("c", key).c_str()) ? "old " : "";
      out += catalogue.CodeExists(code("e", key).c_str()) ? "new " : "";
    }
    out += catalogue.CodeExists("c00777") ? "deleted-kept " : "";
    out += catalogue.CodeExists("n20001") ? "added " : "";
    out += catalogue.CodeExists("c12345") ? "unchanged" : "";
    return out;
  };
  const std::string expected = "new new new new new added unchanged";
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(seen), expected) << "a new process";
  EXPECT_EQ(seen(), expected) << "this process";
}

// Keys of every form (numbers, numbers with leading zeros or past 32 bits,
// words), codes that several items share in different letter cases, and an
// item larger than 64 KiB keep their answers through changes: an item
// given a new code, removed, added again under the same key, in this
// process and in one that starts from the cache file.
TEST_P(LItemCatalogueTest, KeysCodesAndLargeItemsKeepTheirAnswers) {
  const std::string longText(70000, 'x');
  Write("1", "Name=First&Description=one");
  Write("42", "Name=Answer&Description=forty%20two");
  Write("007", "Name=Agent&Description=zeros");
  Write("268435455", "Name=Below&Description=2%5E28%20-%201");
  Write("268435456", "Name=Above&Description=2%5E28");
  Write("4294967295", "Name=Edge&Description=last%2032%20bit");
  Write("4294967296", "Name=Past&Description=past%2032%20bit");
  Write("Bolt-A", "Name=Word&Description=not%20a%20number");
  Write("10", "Name=Twin&Description=lower");
  Write("11", "Name=TWIN&Description=upper");
  Write("big", "Name=Large&Description=" + longText + "&LocationsAndQuantities=" + longText);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const std::vector<std::string> keys = {"1",          "42",     "007", "7",  "268435455", "268435456", "4294967295",
                                         "4294967296", "Bolt-A", "10",  "11", "big",       "012",       "0"};
  const std::vector<std::string> codes = {"First", "Answer", "answer", "Agent", "Below", "Above", "Edge", "Past",
                                          "Word",  "Twin",   "TWIN",   "twin",  "Large", "New",   "Other"};
  // "key=code/description length" for each key, then "code>key" for each
  // code that KeyOfCode finds ("code!" when it does not, "code~" when only
  // CodeExists finds it in another letter case), then the walk's keys.
  const auto answers = [&] {
    LItemCatalogue& catalogue = Catalogue();
    std::string out;
    for (const std::string& key : keys) {
      std::string code;
      std::string description;
      out +=
          key + "=" +
          (catalogue.Names(key.c_str(), &code, &description) ? code + "/" + std::to_string(description.size()) : "-") +
          " ";
    }
    out += "|";
    for (const std::string& code : codes) {
      std::string key;
      if (catalogue.KeyOfCode(code.c_str(), &key)) {
        out += " " + code + ">" + key;
      } else {
        out += " " + code + (catalogue.CodeExists(code.c_str()) ? "~" : "!");
      }
    }
    std::set<std::string> walked;
    std::vector<LCatalogueItemRef> items;
    LItemCatalogue::Walk walk(catalogue);
    while (walk.Next(3, &items)) {
    }
    for (const LCatalogueItemRef& item : items) {
      walked.insert(std::string(item->Key()) + ":" + std::to_string(item->Value(LCatalogueItem::kStockRows).size()));
    }
    out += " | walk:";
    for (const std::string& one : walked) out += " " + one;
    return out;
  };
  const std::string first =
      "1=First/3 42=Answer/9 007=Agent/5 7=- 268435455=Below/8 268435456=Above/4 4294967295=Edge/11 "
      "4294967296=Past/11 Bolt-A=Word/12 10=Twin/5 11=TWIN/5 big=Large/70000 012=- 0=- | First>1 Answer>42 answer~ "
      "Agent>007 Below>268435455 Above>268435456 Edge>4294967295 Past>4294967296 Word>Bolt-A Twin>10 TWIN>11 twin~ "
      "Large>big New! Other! | walk: 007:0 10:0 11:0 1:0 268435455:0 268435456:0 4294967295:0 4294967296:0 42:0 "
      "Bolt-A:0 big:70000";
  EXPECT_EQ(answers(), first) << "this process";
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(answers), first) << "a new process";
  ExpectMode();

  InAnotherProcess([&] {
    return KTest::WriteFile(File("42"), "Name=New&Description=renamed") && unlink(File("11").c_str()) == 0 &&
           unlink(File("007").c_str()) == 0 && unlink(File("Bolt-A").c_str()) == 0 &&
           unlink(File("4294967296").c_str()) == 0 && unlink(File("268435456").c_str()) == 0;
  });
  const std::string removed =
      "1=First/3 42=New/7 007=- 7=- 268435455=Below/8 268435456=- 4294967295=Edge/11 4294967296=- Bolt-A=- "
      "10=Twin/5 11=- big=Large/70000 012=- 0=- | First>1 Answer! answer! Agent! Below>268435455 Above! "
      "Edge>4294967295 Past! Word! Twin>10 TWIN~ twin~ Large>big New>42 Other! | walk: 10:0 1:0 268435455:0 "
      "4294967295:0 42:0 big:70000";
  EXPECT_EQ(answers(), removed) << "this process";
  EXPECT_EQ(KInventoryTest::SeenInAnotherProcess(answers), removed) << "a new process";

  InAnotherProcess([&] {
    return KTest::WriteFile(File("11"), "Name=Other&Description=again") &&
           KTest::WriteFile(File("007"), "Name=Twin&Description=same%20code") &&
           KTest::WriteFile(File("Bolt-A"), "Name=Word&Description=back") &&
           KTest::WriteFile(File("0"), "Name=Zero&LocationsAndQuantities=%221%2F1%2F0%2F0%22");
  });
  const std::string added =
      "1=First/3 42=New/7 007=Twin/9 7=- 268435455=Below/8 268435456=- 4294967295=Edge/11 4294967296=- "
      "Bolt-A=Word/4 10=Twin/5 11=Other/5 big=Large/70000 012=- 0=Zero/0 | First>1 Answer! answer! Agent! "
      "Below>268435455 Above! Edge>4294967295 Past! Word>Bolt-A ";
  const std::string seen = answers();
  // Two items now have the code Twin: either key answers.
  EXPECT_TRUE(seen.find(" Twin>10 ") != std::string::npos || seen.find(" Twin>007 ") != std::string::npos) << seen;
  const std::string rest =
      " TWIN~ twin~ Large>big New>42 Other>11 | walk: 007:0 0:9 10:0 11:0 1:0 268435455:0 4294967295:0 42:0 "
      "Bolt-A:0 big:70000";
  EXPECT_EQ(seen.substr(0, added.size()), added);
  EXPECT_EQ(seen.substr(seen.size() - std::min(seen.size(), rest.size())), rest);
  const std::string another = KInventoryTest::SeenInAnotherProcess(answers);
  EXPECT_EQ(another.substr(0, added.size()), added) << "a new process";
  EXPECT_EQ(another.substr(another.size() - std::min(another.size(), rest.size())), rest) << "a new process";
}

INSTANTIATE_TEST_SUITE_P(Modes, LItemCatalogueTest,
                         ::testing::Values(Mode{"Watched", true}, Mode{"StatusCompared", false}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param.label; });

}  // namespace
