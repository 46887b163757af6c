// What the suite dialog shows and counts: the tab order and the tab shown
// first, the order of a tab's programs, the featured tasks picked, the
// numbered use entries, and the site search address.

#include "integration/LSuiteContent.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// A value that is missing and one stored as an empty text both come back as "", so a check against
// "" cannot tell the two apart.
std::string Get(const std::string& path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path.c_str(), name, "", value);
  return value;
}

class SuiteContentTest : public ::testing::Test {
 protected:
  void SetUp() override { home = ServiceTest::UseFreshHome(); }
  std::string home;
};

TEST_F(SuiteContentTest, TabsComeInTheirFirstOrderAndAnUnknownNameShowsTheFirst) {
  EXPECT_EQ(ListSuiteTabs(), (std::vector<std::string>{"Popular", "Audio", "Dictation", "Business", "Video", "Graphics",
                                                       "Utilities", "Converters"}));
  // The two ways to fall back differ: no name at all gives "Business", while a name that is no tab
  // gives the first of the list, "Popular". The case of the letters does not matter, and the
  // answer has the list's own spelling.
  EXPECT_EQ(ChooseSuiteTab(nullptr), "Business") << "the default";
  EXPECT_EQ(ChooseSuiteTab("video"), "Video");
  EXPECT_EQ(ChooseSuiteTab("Games"), "Popular");
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Settings", "SelectedTab", "Audio"));
  // An empty name asks for the tab stored as SelectedTab, which is why the setting is written just
  // before.
  EXPECT_EQ(ChooseSuiteTab(""), "Audio");
}

TEST_F(SuiteContentTest, ProgramsNotInstalledComeFirstByWeightThenTitleAndFeaturedTasksAreDistinct) {
  // Tolvane installed: it goes after every program still to install.
  const std::string applications = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  // XDG_DATA_HOME must be set by now, since a std::string cannot be built from a null pointer. The
  // folder has to exist before the desktop entry that makes Tolvane count as installed is written.
  ASSERT_TRUE(LCreateFolderPath(applications.c_str()));
  ASSERT_TRUE(KTest::WriteFile(applications + "/Tolvane.desktop", "[Desktop Entry]\nName=Tolvane\n"));
  const LSuiteTabContent popular = BuildSuiteTab("Popular");
  std::vector<std::string> order;
  for (const LSuiteProgramNode& node : popular.programs) order.push_back(node.program->shortName);
  EXPECT_EQ(order, (std::vector<std::string>{"Pellimore", "Quessel", "BrivaneBurn", "Tolvane"}));
  EXPECT_TRUE(popular.programs.back().bInstalled);
  EXPECT_EQ(popular.featured.size(), 3u);
  // The set holds the tasks' addresses, so it has three members only if no task was picked twice.
  // Which tasks were picked is left open.
  EXPECT_EQ(std::set<const LSuiteFeaturedTask*>(popular.featured.begin(), popular.featured.end()).size(), 3u);

  // Without weights the titles decide; two tasks of one program stay together.
  const LSuiteTabContent dictation = BuildSuiteTab("Dictation");
  ASSERT_EQ(dictation.programs.size(), 1u);
  EXPECT_EQ(dictation.programs[0].tasks.size(), 2u);
  // This tab has a single program with two tasks, so it features two where "Popular" features
  // three.
  EXPECT_EQ(dictation.featured.size(), 2u);
  const LSuiteTabContent graphics = BuildSuiteTab("graphics");
  EXPECT_EQ(graphics.featured.size(), 2u);
  const LSuiteTabContent converters = BuildSuiteTab("Converters");
  ASSERT_EQ(converters.programs.size(), 2u);
  EXPECT_STREQ(converters.programs[0].program->shortName, "Senmoor") << "weighted before unweighted";
}

TEST_F(SuiteContentTest, TheSameTaskCountsInOneEntryAndAnotherTabMakesANewOne) {
  CountSuiteLinkUse("Tolvane", "Audio", "Remove noise from a recording", false);
  CountSuiteLinkUse("Tolvane", "Audio", "Remove noise from a recording", true);
  CountSuiteLinkUse("Tolvane", "Popular", "Remove noise from a recording", true);
  // One call passed false and two passed true, which gives the 1 and the 2 here. The flag does not
  // split entries: the first two calls share Links/1, whose count becomes 2, and the other tab
  // opens Links/2.
  EXPECT_EQ(Get("SuiteUsage", "ai"), "1");
  EXPECT_EQ(Get("SuiteUsage", "ar"), "2");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lc"), "2");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lt"), "Audio");
  EXPECT_EQ(Get("SuiteUsage\\Links/2", "lt"), "Popular");
  EXPECT_EQ(Get("SuiteUsage\\Links/2", "lc"), "1");
  EXPECT_EQ(Get("SuiteUsage\\Links/3", "lk"), "");
}

TEST_F(SuiteContentTest, SearchKeywordsArePercentEncoded) {
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Maker", "WebSiteHost", "www.example.com"));
  EXPECT_EQ(BuildSuiteSearchUrl("  ", ""), "");
  // Blanks around the words are dropped and those between become %20. The ampersand must become
  // %26, or it would start a new parameter and cut the search short after "audio".
  EXPECT_EQ(BuildSuiteSearchUrl(" audio & video ", ""),
            "https://www.example.com/cgi-bin/search.exe?q=audio%20%26%20video&site=www.example.com");
  // The email parameter is added when an address is given; with an empty one, as above, it is left
  // out altogether.
  EXPECT_EQ(BuildSuiteSearchUrl("burn", "me@example.com"),
            "https://www.example.com/cgi-bin/search.exe?q=burn&site=www.example.com&email=me@example.com");
}

}  // namespace
