// The prompts and posts of the surveys: the feedback post against a
// loopback server (ten characters are not sent, eleven are), the rating
// dialog on the tenth run only, the long-term page at half a year and a
// year, the split-test assignment kept once chosen, and the share addresses.

#include "desktop/LSurveys.h"

#include <QApplication>

#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "desktop/LUsageCounters.h"
#include "desktop/tests/DesktopTestSupport.h"
#include "desktop/windows/DesktopWindows.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LSyncJobContext.h"
#include "gui/tests/WindowTestSupport.h"
#include "gui/views/dialogs/LMessageDialog.h"
#include "gui/views/dialogs/tests/DialogTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling test is
// marked failed but runs on.
void Set(const char* path, const char* name, const std::string& value) {
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, path, name, value.c_str()));
}
std::string Get(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "", value);
  return value;
}

// Gives each test its own home folder, with a recording opener among the fake programs built on
// it. Tests seed the stored settings first, call the survey functions, then check the settings and
// what the opener recorded.
class SurveysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    // The fresh home comes before the fakes, which are built on it, and before the first setting
    // is written.
    home = ServiceTest::UseFreshHome();
    fakes = std::make_unique<KDesktopTest::FakePrograms>(home);
    opened = fakes->AddRecordingOpener();
    LUsageCounters::ResetForTesting();
    Set("Settings", "Thanks", "1");  // the thanks page is its own case
  }
  void TearDown() override { fakes.reset(); }
  // Reads the file anew at each call, so PumpUntil can poll it until the opener has written
  // something.
  std::string Opened() { return KTest::ReadFile(opened); }
  std::string home, opened;
  std::unique_ptr<KDesktopTest::FakePrograms> fakes;
};

TEST_F(SurveysTest, FeedbackOfElevenCharactersOrMoreIsPostedToTheMakersEndpoint) {
  KDesktopTest::LoopbackHttpServer server;
  ASSERT_TRUE(server.Start(KTest::MakeTempDir("requests"), "", 200));
  // Points the post at the loopback server, so it has to be stored before PostFeedback is called.
  Set("Maker", "WebSiteHost", "127.0.0.1:" + std::to_string(server.port));
  LSyncJobContext job;
  EXPECT_FALSE(PostFeedback(&job, "0123456789"));
  // Fourteen characters, with spaces and an ampersand so that the body check below also covers the
  // escaping.
  EXPECT_TRUE(PostFeedback(&job, "Too slow & odd"));
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !server.Requests().empty(); }, 10000));
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u) << "the ten characters were not sent";
  // rfind with position 0 can match only at the start, so this is a starts-with test.
  EXPECT_EQ(requests[0].rfind("POST /cgi-bin/report.exe HTTP/1.0\r\n", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("application/x-www-form-urlencoded"), std::string::npos);
  // The body begins after the blank line that ends the headers; the 4 skips "\r\n\r\n" itself.
  const std::string body = requests[0].substr(requests[0].find("\r\n\r\n") + 4);
  EXPECT_EQ(
      body,
      "software=Kestrova&version=8.04&report=COMMENT&text=COMMENT-Too%20slow%20%26%20odd&language=en&platform=Mac");
}

// Each RunSurveyPrompts call counts one run, so the stored 8 becomes 9, 10 and 11 over the three
// calls, and the dialog is expected at 10 alone.
TEST_F(SurveysTest, TheTenthRunShowsTheRatingDialogOnceAndOpensTheRatingPage) {
  Set("Settings", "Runs", "8");
  bool bShown = false;
  KDialogTest::WhenModal([&] { bShown = true; });
  RunSurveyPrompts(nullptr);  // the ninth
  KDesktopTest::PumpFor(100);
  EXPECT_FALSE(bShown);
  // Withdraws the callback that did not fire, before another is set for the dialog of the next
  // run.
  KDialogTest::CancelWhenModal();

  std::string texts;
  bool bFourRatings = false;
  // Has to be set before RunSurveyPrompts, because it inspects and answers the dialog while that
  // is open.
  KDialogTest::WhenModal([&] {
    // Link ids count up from kFirstLinkId, so a control at +3 and none at +4 means that the
    // ratings end at the fourth.
    bFourRatings = KDialogTest::ModalControl(LMessageDialog::kFirstLinkId + 3) != nullptr &&
                   KDialogTest::ModalControl(LMessageDialog::kFirstLinkId + 4) == nullptr;
    // Gathers the text property of every descendant that has one, so the title can be sought
    // without knowing which widget shows it, and a failure prints all of them.
    for (QObject* child : QApplication::activeModalWidget()->findChildren<QObject*>()) {
      const QVariant text = child->property("text");
      if (text.isValid()) texts += text.toString().toStdString() + "|";
    }
    KDialogTest::SaveModal("rating-dialog");
    // Offset 1 is the second link, which the address checked below carries as rating=2.
    KDialogTest::ClickModal(LMessageDialog::kFirstLinkId + 1);  // "It's OK"
  });
  RunSurveyPrompts(nullptr);  // the tenth
  EXPECT_NE(texts.find("Enjoying Kestrova?"), std::string::npos) << texts;
  EXPECT_TRUE(bFourRatings);
  EXPECT_EQ(Get("Settings", "Runs"), "10");
  // The opener records on its own time, so the test waits for its file to fill before looking at
  // the address.
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
  EXPECT_NE(Opened().find("/software/rateit.html?software=Kestrova&appname=Kestrova%20Stock%20Manager&version=8.04"
                          "&rating=2&os=Mac"),
            std::string::npos)
      << Opened();

  bShown = false;
  KDialogTest::WhenModal([&] { bShown = true; });
  RunSurveyPrompts(nullptr);  // the eleventh
  KDesktopTest::PumpFor(100);
  EXPECT_FALSE(bShown);
  KDialogTest::CancelWhenModal();
  EXPECT_EQ(Get("Settings", "Runs"), "11");
}

TEST_F(SurveysTest, TheLongTermPageOpensAtHalfAYearAndAtAYearOnly) {
  const time_t now = time(nullptr);
  Set("Settings", "Runs", "20");
  // LongTermDays holds the day count at which the page was last opened; 200 stands for the
  // half-year showing already done, so 300 days must open nothing.
  Set("Settings", "LongTermDays", "200");
  Set("Settings", "InstallDateFirst", std::to_string(now - 300 * 86400));
  RunSurveyPrompts(nullptr);
  // Leaves the opener time to record a page opened by mistake; checking at once could pass too
  // early.
  KDesktopTest::PumpFor(300);
  EXPECT_EQ(Opened(), "") << "opened after half a year already";
  // Exactly 365 days before the time taken at the start, so the age has reached a year when the
  // prompts run, and a few seconds' delay does not change the day count.
  Set("Settings", "InstallDateFirst", std::to_string(now - 365 * 86400));
  RunSurveyPrompts(nullptr);
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
  EXPECT_NE(Opened().find("/software/thanksforusing.html?software=Kestrova"), std::string::npos) << Opened();
  // Runs started at 20 and the prompts ran twice, hence 22.
  EXPECT_NE(Opened().find("&days=365&runs=22"), std::string::npos) << Opened();
  EXPECT_EQ(Get("Settings", "LongTermDays"), "365");
}

TEST_F(SurveysTest, TheSplitTestVariantIsChosenOnceAndKept) {
  // One string that contains both "yA" and "yB", so the stored text alone cannot decide between
  // them and the order of the arguments does.
  Set("Software", "SVar", "xyAyB");
  EXPECT_TRUE(GetSplitTestVariant("yA", "yB")) << "both named: the first wins";
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Software", "SVar");
  // With the stored value deleted, this call has to choose, and the name it chose must be what is
  // saved.
  const bool bFirst = GetSplitTestVariant("pA", "pB");
  EXPECT_EQ(Get("Software", "SVar"), bFirst ? "pA" : "pB");
  // Forty repeats, since a variant chosen afresh at each call could agree with the first by chance
  // once or twice.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(GetSplitTestVariant("pA", "pB"), bFirst);
  EXPECT_EQ(Get("Software", "SVar"), bFirst ? "pA" : "pB");
  // Over many fresh pairs both variants come up.
  int firsts = 0;
  // New names in each round keep an earlier choice from matching. If both variants are equally
  // likely, all 60 rounds agreeing has a chance of about 2 to the power of -59, so the two bounds
  // below practically never fail by luck.
  for (int i = 0; i < 60; ++i) {
    const std::string a = "q" + std::to_string(i) + "A", b = "q" + std::to_string(i) + "B";
    if (GetSplitTestVariant(a.c_str(), b.c_str())) ++firsts;
  }
  EXPECT_GT(firsts, 0);
  EXPECT_LT(firsts, 60);
}

TEST_F(SurveysTest, ShareCommandsOpenTheSitesWithTheEncodedProductLink) {
  // This host reappears percent-encoded in the expected links, as https%3A%2F%2Fshop.example, and
  // the id 4242 as app_id in the first.
  Set("Maker", "SecondWebSiteHost", "shop.example");
  Set("Maker", "FacebookAppId", "4242");
  const struct {
    u32 command;
    const char* expected;
  } cases[] = {
      {9310,
       "https://www.facebook.com/v4.0/dialog/share?app_id=4242&display=page&href=https%3A%2F%2Fshop.example%2Finventory"
       "%2Findex.html&redirect_uri=https%3A%2F%2Fwww.facebook.com%2F"},
      {9311,
       "https://twitter.com/intent/"
       "tweet?status=I%20just%20downloaded%20Kestrova%20Stock%20Manager.%20Try%20it%20here%3A"
       "%20https%3A%2F%2Fshop.example%2Finventory%2Findex.html"},
      {9316,
       "https://www.linkedin.com/shareArticle?url=https%3A%2F%2Fshop.example%2Finventory%2Findex.html"
       "&title=Orrindale+Software&mini=true"},
      {9399, ""},
  };
  for (const auto& c : cases) {
    // The cases share the same check, so the command number is added to a failure message to tell
    // which one broke.
    SCOPED_TRACE(c.command);
    char url[2048];
    GetShareUrl(c.command, url);
    EXPECT_STREQ(url, c.expected);
  }
  // 9399 belongs to no site: its address is empty above, and here the command is refused. It runs
  // before 9316, so the wait below is for the page of the accepted command.
  EXPECT_FALSE(ShareOnSocialSite(nullptr, 9399));
  EXPECT_TRUE(ShareOnSocialSite(nullptr, 9316));
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
  EXPECT_NE(Opened().find("linkedin.com/shareArticle"), std::string::npos);
}

}  // namespace
