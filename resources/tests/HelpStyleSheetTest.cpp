/*
 * Runs the style sheet set-up on real files in temporary folders and compares the sheet's exact
 * text afterwards, including after a repeated start.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "resources/LHelpStyleSheet.h"
#include "testsupport/TestEnvironment.h"

namespace {

// One sheet before and after the set-up. The flag bExists tells a missing file from an empty one,
// since both have "" as their text before.
struct SheetCase {
  const char* name;
  bool bExists;
  const char* before;
  const char* after;
};

TEST(HelpStyleSheet, ParagraphsGetAWidthOnceAndAStyledSheetIsLeftAlone) {
  // The search is for the exact text "p{", so "div p{" counts as styled while "p {" does not and
  // gets the width appended.
  const SheetCase cases[] = {
      {"missing", false, "", "p{width: 800px}"},
      {"empty", true, "", "p{width: 800px}"},
      {"other rules", true, "body{margin:0}\n", "body{margin:0}\np{width: 800px}"},
      {"own width", true, "h1{color:red}\np{width: 600px}\n", "h1{color:red}\np{width: 600px}\n"},
      {"p{ inside a rule", true, "div p{margin:2px}", "div p{margin:2px}"},
      {"spaced p {", true, "p {width: 600px}", "p {width: 600px}p{width: 800px}"},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = KTest::MakeTempDir("help");
    const std::string sheet = folder + "/hlp.css";
    if (c.bExists) {
      ASSERT_TRUE(KTest::WriteFile(sheet, c.before));
    }
    EXPECT_TRUE(LEnsureHelpStyleSheetIn(folder.c_str()));
    // A second start finds the width there and adds nothing.
    EXPECT_TRUE(LEnsureHelpStyleSheetIn(folder.c_str()));
    EXPECT_EQ(KTest::ReadFile(sheet), c.after);
  }
}

TEST(HelpStyleSheet, AFolderThatIsNotThereGetsNoSheet) {
  const std::string folder = KTest::MakeTempDir("help") + "/gone";
  // Opening with O_CREAT makes a missing file but not a missing folder, so the call fails and must
  // not leave a folder behind.
  EXPECT_FALSE(LEnsureHelpStyleSheetIn(folder.c_str()));
  struct stat info {};
  EXPECT_NE(stat(folder.c_str(), &info), 0);
}

}  // namespace
