// The usage counters file, the help addresses with their query, the maker's
// page addresses, and the opening of help topics through xdg-open (a fake on
// PATH that records what it was given).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LPreferencesStore.h"
#include "integration/LHelpAddresses.h"
#include "integration/LUsageCounters.h"
#include "integration/tests/DesktopTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// Builds the bytes of a counters file. The count n is given apart from the entries, so a header
// can be made alone or be followed by entries added later.
std::string CountersFile(std::initializer_list<std::pair<u32, u32>> entries, u32 n) {
  std::string bytes;
  auto put = [&](u32 value) {
    // Lowest byte first whatever the machine's own order: 300 is 0x12C and becomes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  };
  put(n);
  for (const auto& [code, count] : entries) {
    put(code);
    put(count);
  }
  return bytes;
}

class HelpAndCountersTest : public ::testing::Test {
 protected:
  // The home is replaced before the path is asked for, so that the file belongs to this test. The
  // counters live in one array for the whole process and are reset here and again in TearDown.
  void SetUp() override {
    home = ServiceTest::UseFreshHome();
    LUsageCounters::ResetForTesting();
    char path[kLTextSize];
    LUsageCounters::GetPath(path);
    countersPath = path;
    // No local help pages unless a test makes them.
    mkdir((home + "/app").c_str(), 0700);
    setenv("KESTROVA_WEB_RESOURCES", (home + "/app").c_str(), 1);
    (void)LSetPreferenceString("Maker", "HelpHost", "127.0.0.1:9");
    LInstallDesktopHelp();
  }
  void TearDown() override {
    fakes.reset();
    unsetenv("KESTROVA_WEB_RESOURCES");
    LUsageCounters::ResetForTesting();
  }
  // An xdg-open first on PATH that appends its arguments to a file.
  std::string UseFakeOpener() {
    // To be called once in a test: the new object would be made before the old one is destroyed,
    // and the old one would then take the fake folder off PATH again.
    fakes = std::make_unique<KDesktopTest::FakePrograms>(home);
    return fakes->AddRecordingOpener();
  }
  std::string home;
  std::string countersPath;
  std::unique_ptr<KDesktopTest::FakePrograms> fakes;
};

TEST_F(HelpAndCountersTest, CountersLoadAtMost256OverTheFirstEntries) {
  struct Case {
    const char* label;
    u32 stored;
    u64 expectedCount;
  };
  const Case cases[] = {{"ten replace the first ten of 64", 10, 64},
                        {"three hundred load 256", 300, 256},
                        {"an empty file changes nothing", 0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LUsageCounters::ResetForTesting();
    // Marks the last of the 64 entries, so it can be seen whether a load reached that far.
    LUsageCounters::Entries()[63] = {0x63, 9};
    std::string bytes = CountersFile({}, c.stored);
    // Builds each entry as a file of its own and cuts off the four header bytes. Entry i has code
    // 1000 + i and count i, so every position can be recognised after loading.
    for (u32 i = 0; i < c.stored; ++i) bytes += CountersFile({{1000 + i, i}}, 0).substr(4);
    ASSERT_TRUE(KDesktopTest::WriteFile(countersPath, bytes, 0600));
    LUsageCounters::Load();
    const auto& entries = LUsageCounters::Entries();
    // Has to hold before the entries are indexed below, as the positions used depend on the size.
    ASSERT_EQ(entries.size(), c.expectedCount);
    if (c.stored > 0) {
      EXPECT_EQ(entries[0].code, 1000u);
      EXPECT_EQ(entries[9].count, 9u);
    }
    // Not checked for the file of three hundred, which overwrites this entry as well.
    if (c.stored == 10 || c.stored == 0) {
      EXPECT_EQ(entries[63].code, 0x63u) << "entries past the file stay";
    }
    if (c.stored == 300) {
      // The array ends with the file's 256th entry, 1000 + 255; the 44 entries after it are
      // dropped.
      EXPECT_EQ(entries[255].code, 1255u);
    }
  }

  // Saving writes the whole array: 64 entries after a file of ten.
  LUsageCounters::ResetForTesting();
  ASSERT_TRUE(KDesktopTest::WriteFile(countersPath, CountersFile({{7, 3}}, 1), 0600));
  LUsageCounters::Load();
  LUsageCounters::Save();
  const std::string saved = KTest::ReadFile(countersPath);
  // Four bytes of header and 64 entries of 8 bytes make 516.
  ASSERT_EQ(saved.size(), 4u + 64 * 8);
  // The first 12 bytes are the header, now 64 where the file said 1, and the loaded entry, which
  // kept its place.
  EXPECT_EQ(saved.substr(0, 12), CountersFile({{7, 3}}, 64));

  // A missing file leaves the counters as they are.
  unlink(countersPath.c_str());
  LUsageCounters::Entries()[0] = {5, 5};
  LUsageCounters::Load();
  EXPECT_EQ(LUsageCounters::Entries()[0].code, 5u);
}

// First takes the address with nothing stored, which shows the defaults, then stores settings and
// looks at the part of the query they change.
TEST_F(HelpAndCountersTest, OnlineHelpOfAFreshInstallationCarriesItsQuery) {
  std::string url;
  GetOnlineHelpUrl(&url, "receivestock", /*beta=*/false);
  // With no stored run count the query says runs=1, since the stored number is raised by one.
  EXPECT_EQ(url,
            "http://127.0.0.1:9/help/en/kestrova/mac/receivestock.html?software=Kestrova&appname=Kestrova"
            "&version=8.04MAC&appbits=64&base=inventory&domain=orrindalesoftware&instby=dl&iid=&help=0&days=0&runs=1");
  // A beta address goes to a folder of its own and carries no query at all.
  GetOnlineHelpUrl(&url, "receivestock", /*beta=*/true);
  EXPECT_EQ(url, "http://127.0.0.1:9/help/en/kestrova/mac/beta/receivestock.html");

  // Installation settings, a usage counter above 255, and a first install
  // ten days and a few hours ago.
  (void)LSetPreferenceString("Software", "Ref", "mag");
  (void)LSetPreferenceString("Software", "InstalledBy", "cd");
  (void)LSetPreferenceString("Software", "IID", "A1B2");
  (void)LSetPreferenceString("Software", "SVar", "v2");
  (void)LSetPreferenceString("Settings", "Runs", "4");
  (void)LSetPreferenceString("Settings", "InstallDateFirst",
                             std::to_string(time(nullptr) - 10 * 86400 - 3 * 3600).c_str());
  // Reported as 2345FF: the last four hex digits of the code, then the count held at 255, which is
  // FF.
  LUsageCounters::Entries()[0] = {0x12345, 300};
  GetOnlineHelpUrl(&url, "index", /*beta=*/false);
  // The stored 4 runs become 5. Ten days and three hours are 874800 seconds, and divided by 86400
  // that is 10 whole days. The ref, svar and usage entries were absent from the address above and
  // appear only now that they have values.
  EXPECT_NE(url.find("&ref=mag&instby=cd&iid=A1B2&help=0&svar=v2&usage=2345FF&days=10&runs=5"), std::string::npos)
      << url;
}

TEST_F(HelpAndCountersTest, MakerPagesComeFromTheFirstOrTheSecondSite) {
  (void)LSetPreferenceString("Maker", "WebSiteHost", "first.test");
  (void)LSetPreferenceString("Maker", "SecondWebSiteHost", "second.test");
  char url[kLTextSize];
  GetMakerPageUrl(url, "software/bug");
  EXPECT_STREQ(url, "https://first.test/software/bug.html");
  // The leading plus sign selects the second site and is not part of the address.
  GetMakerPageUrl(url, "+inventory/index");
  EXPECT_STREQ(url, "https://second.test/inventory/index.html");
}

// Opens the same topic twice, first without local pages and then with them, and reads from the
// fake opener's file which address was used.
TEST_F(HelpAndCountersTest, AHelpTopicOpensItsLocalPageOrTheOnlineOneAndIsCounted) {
  const std::string opened = UseFakeOpener();
  OpenHelpTopic("receivestock");
  // The opener is a separate process, so its line can arrive after OpenHelpTopic has returned.
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !KTest::ReadFile(opened).empty(); }, 5000));
  // Says help=1 although nothing was opened before: the opening is counted before the address is
  // built. The tests that only build an address get help=0.
  EXPECT_EQ(KTest::ReadFile(opened),
            "http://127.0.0.1:9/help/en/kestrova/mac/receivestock.html?software=Kestrova&appname=Kestrova"
            "&version=8.04MAC&appbits=64&base=inventory&domain=orrindalesoftware&instby=dl&iid=&help=1&days=0"
            "&runs=1\n");

  // With the shipped pages present, the page opens as a file and no query is built.
  unsetenv("KESTROVA_WEB_RESOURCES");
  // Removed so that the next wait cannot be satisfied by the line of the first opening.
  unlink(opened.c_str());
  OpenHelpTopic("receivestock");
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !KTest::ReadFile(opened).empty(); }, 5000));
  const std::string local = KTest::ReadFile(opened);
  EXPECT_EQ(local.rfind("file://", 0), 0u) << local;
  // The line break is the one the opener adds, so matching it shows that the address ends with the
  // page name.
  EXPECT_NE(local.find("/help/receivestock.html\n"), std::string::npos) << local;
  EXPECT_EQ(local.find('?'), std::string::npos);
  // Both openings count, the local page as much as the online one.
  EXPECT_EQ(LPreferencesStore::ReadUserInt("Software", "HelpOpens", 0), 2);
}

}  // namespace
