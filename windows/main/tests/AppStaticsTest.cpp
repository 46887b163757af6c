// The application's static start-up: its keyboard tables and the settings
// step before the desktop starts.

#include "windows/main/AppStatics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "gui/LCommandIds.h"
#include "gui/LShortcuts.h"
#include "gui/frame/LBareMainWindow.h"
#include "startup/LHookCheck.h"
#include "windows/main/AppShortcutTables.h"
#include "windows/main/MainDialog.h"

namespace {

// Writes a table as "key command" pairs joined by ", " in stored order, so one string comparison
// checks the keys, their commands and their order together. Entries for Ctrl+P with 1002 and
// Ctrl+S with 1005 give "Ctrl+P 1002, Ctrl+S 1005"; a table with no entries gives "".
std::string Describe(const LAppShortcutTable& table) {
  std::string out;
  char key[kLTextSize];
  for (u64 i = 0; i < table.count; i++) {
    LMakeShortcutTextBuf(&table.entries[i].key, key);
    if (!out.empty()) out += ", ";
    out += std::string(key) + " " + std::to_string(table.entries[i].command);
  }
  return out;
}

TEST(AppShortcutTablesTest, EveryWindowHasItsKeysInOrder) {
  struct Case {
    const char* window;
    const char* keys;
  };
  // Built at run time because the close command's number comes from its constant. The case table
  // below keeps only a pointer into this string, so it has to outlive the loop.
  const std::string main = "Ctrl+N 3022, Ctrl+, 2001, Ctrl+W " + std::to_string(kLCmdCloseWindow) +
                           ", Ctrl+E 2004, Ctrl+D 2003, Ctrl+F 3023, Ctrl+G 3028, Ctrl+Backspace 4023";
  const Case cases[] = {
      {"CustomerListWindow", "Ctrl+N 1001, Del 1002, Ctrl+E 1003, Return 1005, Ctrl+M 3001"},
      {"ItemListWindow", "Ctrl+N 1001, Del 1002, Return 1004, Return 1005"},
      {"ItemListWindow/choose", "Return 1004"},
      {"MainDialog", main.c_str()},
      {"ReportViewDialog", "Ctrl+P 1002, Ctrl+S 1005, Ctrl+E 1003"},
      {"ReceiveHistoryWindow",
       "Ctrl+I 1001, Ctrl+O 1002, Del 1003, Ctrl+S 1011, Ctrl+M 1010, Ctrl+F 1012, Ctrl+P 1005, Return 1001"},
      {"ItemsOnOrderWindow", "Ctrl+O 1001, Return 1001"},
  };
  for (const Case& c : cases) {
    const LAppShortcutTable* table = FindAppShortcutTable(c.window);
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(table, nullptr) << c.window;
    EXPECT_EQ(Describe(*table), c.keys) << c.window;
  }
  EXPECT_EQ(FindAppShortcutTable("NoSuchWindow"), nullptr);
  u64 entries = 0;
  // The cases above spell out 31 entries. This sum also covers the tables not listed there, so
  // adding or removing a shortcut in one of them changes the total.
  for (const LAppShortcutTable& table : kAppShortcutTables) entries += table.count;
  EXPECT_EQ(entries, 71u) << "the fifteen tables hold 71 entries between them";
}

TEST(AppStaticsTest, TheDesktopMakesTheProgramsMainWindow) {
  InitApplicationStatics();
  const std::unique_ptr<LMainWindow> window = LMakeMainWindow();
  EXPECT_NE(dynamic_cast<MainDialog*>(window.get()), nullptr);
}

// The desktop's start-up check learns from the application's own start-up
// which window hooks it sets, and finds each of them set.
TEST(AppStaticsTest, TheStartUpCheckFindsEveryWindowHookTheApplicationSets) {
  InitApplicationStatics();
  std::vector<std::string> names;
  for (const LHookSlot& slot : LApplicationHookSlots()) {
    // A non-fatal check, so every unset hook is reported by name in one run.
    EXPECT_TRUE(slot.bSet) << slot.name;
    names.emplace_back(slot.name);
  }
  // ElementsAre compares order and length too: a hook added, dropped or moved in the start-up
  // needs the same change here.
  EXPECT_THAT(names, ::testing::ElementsAre("the program's main window", "the item sheet's history windows",
                                            "the item sheet's supplier chooser", "the history windows' item sheet",
                                            "the item sheet's tax set-up", "the fax settings"));
}

TEST(AppStaticsTest, TheOldDatabaseIsMarkedMigratedUnlessItIs) {
  // A null first member means no stored value at all, as distinct from a stored empty string. Only
  // the file path has to survive; the other inputs end as "1".
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "1"}, {"", "1"}, {"0", "1"}, {"0.5", "1"}, {"1", "1"}, {"/some/file.sqlite", "/some/file.sqlite"}};
  for (const auto& [stored, expected] : cases) {
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "AppSQLDatabase", "MigratedSQLiteDatabaseFilePath");
    // The delete above runs for each case, so the null case starts with the value missing instead
    // of inheriting one from an earlier run.
    if (stored) {
      ASSERT_TRUE(
          LPreferencesStore::WriteString(kLCurrentUser, "AppSQLDatabase", "MigratedSQLiteDatabaseFilePath", stored));
    }
    MarkSqlDatabaseMigrated();
    char value[kLTextSize];
    // With "" as the default, a value that was never written reads as empty and matches none of
    // the expected results.
    LPreferencesStore::ReadUserString("AppSQLDatabase", "MigratedSQLiteDatabaseFilePath", "", value);
    EXPECT_STREQ(value, expected) << (stored ? stored : "(missing)");
  }
}

}  // namespace
