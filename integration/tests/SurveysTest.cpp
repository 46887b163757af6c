// The prompts and posts of the surveys: the feedback post against a
// loopback server (ten characters are not sent, eleven are), the rating
// dialog on the tenth run only, the long-term page at half a year and a
// year, the split-test assignment kept once chosen, and the share addresses;
// the survey with its answers, shown again when put off, and its start by
// the survey's schedule ("-surveysched"), also through the real program.

#include "integration/LSurveys.h"

#include <QApplication>
#include <QTextEdit>

#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LChildProcess.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LSyncJobContext.h"
#include "gui/tests/WindowTestSupport.h"
#include "integration/LLikeSurvey.h"
#include "integration/LUsageCounters.h"
#include "integration/tests/DesktopOpenerFixture.h"
#include "integration/tests/DesktopTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/LMessageDialog.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceTestSupport.h"
#include "windows/integration/DesktopSurveyWizard.h"
#include "windows/integration/DesktopWindows.h"

namespace {

// These are plain function pointers, so any call through them must pass each argument, even one
// that has a default in the declaration.
const auto Set = &KDesktopTest::SetSetting;
const auto Get = &KDesktopTest::GetSetting;

// The base class provides Opened(), the text recorded for the pages opened so far, and the path of
// that record, which a test can empty between its cases.
class SurveysTest : public KDesktopTest::OpenerTest {
 protected:
  void SetUp() override {
    OpenerTest::SetUp();
    LUsageCounters::ResetForTesting();
    Set("Settings", "Thanks", "1");  // the thanks page is its own case
  }
};

TEST_F(SurveysTest, FeedbackOfElevenCharactersOrMoreIsPostedToTheMakersEndpoint) {
  KDesktopTest::LoopbackHttpServer server;
  ASSERT_TRUE(server.Start(KTest::MakeTempDir("requests"), "", 200));
  // The address can be set only after Start, because the port is not known before.
  Set("Maker", "WebSiteHost", "127.0.0.1:" + std::to_string(server.port));
  LSyncJobContext job;
  // Exactly ten characters are refused, and the result says so at once. The next text has fourteen
  // and is accepted.
  EXPECT_FALSE(PostFeedback(&job, "0123456789"));
  EXPECT_TRUE(PostFeedback(&job, "Too slow & odd"));
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !server.Requests().empty(); }, 10000));
  const std::vector<std::string> requests = server.Requests();
  // The short text was tried first, so had it been sent too, the server would be expected to hold
  // two requests by now.
  ASSERT_EQ(requests.size(), 1u) << "the ten characters were not sent";
  // Searching backwards from position 0 can match only at the very start, so this tests what the
  // request begins with.
  EXPECT_EQ(requests[0].rfind("POST /cgi-bin/report.exe HTTP/1.0\r\n", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("application/x-www-form-urlencoded"), std::string::npos);
  // The body starts after the empty line that ends the headers; the 4 skips the two line ends that
  // make it up.
  const std::string body = requests[0].substr(requests[0].find("\r\n\r\n") + 4);
  EXPECT_EQ(
      body,
      "software=Kestrova&version=8.04&report=COMMENT&text=COMMENT-Too%20slow%20%26%20odd&language=en&platform=Mac");
}

TEST_F(SurveysTest, TheTenthRunShowsTheRatingDialogOnceAndOpensTheRatingPage) {
  // Each call of RunSurveyPrompts below adds one to Runs before it decides, so starting from 8 the
  // three calls are runs 9, 10 and 11.
  Set("Settings", "Runs", "8");
  bool bShown = false;
  KDialogTest::WhenModal([&] { bShown = true; });
  RunSurveyPrompts(nullptr);  // the ninth
  KDesktopTest::PumpFor(100);
  EXPECT_FALSE(bShown);
  // The hook has not fired, so it must be taken away here. Left in place, it could answer the
  // dialog of the tenth run instead of the hook that is set next.
  KDialogTest::CancelWhenModal();

  std::string texts;
  bool bFourRatings = false;
  KDialogTest::WhenModal([&] {
    // The links have consecutive ids from kFirstLinkId on. If the one at +3 exists and the one at
    // +4 does not, the dialog ends at its fourth rating.
    bFourRatings = KDialogTest::ModalControl(LMessageDialog::kFirstLinkId + 3) != nullptr &&
                   KDialogTest::ModalControl(LMessageDialog::kFirstLinkId + 4) == nullptr;
    // Texts and picture are taken before the click, because the click ends the dialog.
    texts = KDialogTest::ModalTexts();
    KDialogTest::SaveModal("rating-dialog");
    KDialogTest::ClickModal(LMessageDialog::kFirstLinkId + 1);  // "It's OK"
  });
  // The call does not return until the dialog has been answered, so the values set in the hook can
  // be checked right after it.
  RunSurveyPrompts(nullptr);  // the tenth
  EXPECT_NE(texts.find("Enjoying Kestrova?"), std::string::npos) << texts;
  EXPECT_TRUE(bFourRatings);
  EXPECT_EQ(Get("Settings", "Runs"), "10");
  // The page's address is not yet recorded when the call returns, so the test runs events until
  // the record is no longer empty. The second link was clicked, hence rating=2: ratings count from
  // 1.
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
  // Twenty runs are well past the tenth, which keeps the rating dialog out of this test.
  Set("Settings", "Runs", "20");
  // LongTermDays holds the age at which the page was last shown. With 200 the half-year page
  // counts as done, so at 300 days nothing is due until a full year is reached.
  Set("Settings", "LongTermDays", "200");
  Set("Settings", "InstallDateFirst", std::to_string(now - 300 * 86400));
  RunSurveyPrompts(nullptr);
  KDesktopTest::PumpFor(300);
  EXPECT_EQ(Opened(), "") << "opened after half a year already";
  // The install time is counted back from a moment taken at the start of the test. Time spent
  // since then only makes the installation older, so it cannot fall below 365 whole days.
  Set("Settings", "InstallDateFirst", std::to_string(now - 365 * 86400));
  RunSurveyPrompts(nullptr);
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
  EXPECT_NE(Opened().find("/software/thanksforusing.html?software=Kestrova"), std::string::npos) << Opened();
  // The 22 is the 20 set above plus one for each of the two calls, so the first call counted its
  // run although it opened nothing.
  EXPECT_NE(Opened().find("&days=365&runs=22"), std::string::npos) << Opened();
  EXPECT_EQ(Get("Settings", "LongTermDays"), "365");
}

TEST_F(SurveysTest, TheSplitTestVariantIsChosenOnceAndKept) {
  // SVar is one text in which the chosen names stand one after another, here "x", "yA" and "yB". A
  // name is found anywhere inside it, and with both present the first argument wins.
  Set("Software", "SVar", "xyAyB");
  EXPECT_TRUE(GetSplitTestVariant("yA", "yB")) << "both named: the first wins";
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Software", "SVar");
  // With SVar deleted neither name is found, so a variant is drawn and its name is stored.
  const bool bFirst = GetSplitTestVariant("pA", "pB");
  EXPECT_EQ(Get("Software", "SVar"), bFirst ? "pA" : "pB");
  // A choice that was drawn anew each time would hardly agree forty times in a row, so this shows
  // that the stored name decides.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(GetSplitTestVariant("pA", "pB"), bFirst);
  EXPECT_EQ(Get("Software", "SVar"), bFirst ? "pA" : "pB");
  // Over many fresh pairs both variants come up.
  int firsts = 0;
  for (int i = 0; i < 60; ++i) {
    // Each round needs names not used before, or the stored choice of an earlier round would
    // answer. No name is part of another either: "q1A" does not occur in "q11A".
    const std::string a = "q" + std::to_string(i) + "A", b = "q" + std::to_string(i) + "B";
    if (GetSplitTestVariant(a.c_str(), b.c_str())) ++firsts;
  }
  // The draw is left to chance, so the test asks only that neither variant took all sixty rounds.
  // With an even draw that would happen about once in 2 to the power of 59.
  EXPECT_GT(firsts, 0);
  EXPECT_LT(firsts, 60);
}

TEST_F(SurveysTest, ShareCommandsOpenTheSitesWithTheEncodedProductLink) {
  // The shared link is built from the second site's host, so the expected addresses below name
  // shop.example.
  Set("Maker", "SecondWebSiteHost", "shop.example");
  Set("Maker", "FacebookAppId", "4242");
  // The product link travels as a parameter of another address, so its colon and slashes must be
  // encoded as %3A and %2F. The last command, 9399, belongs to no site and gives an empty address.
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
    SCOPED_TRACE(c.command);
    // The buffer is not initialised on purpose of the last case: GetShareUrl has to write the
    // empty text itself for a command it does not know.
    char url[2048];
    GetShareUrl(c.command, url);
    EXPECT_STREQ(url, c.expected);
  }
  // The unknown command is tried first and opens nothing, so the first address recorded should be
  // that of the second call.
  EXPECT_FALSE(ShareOnSocialSite(nullptr, 9399));
  EXPECT_TRUE(ShareOnSocialSite(nullptr, 9316));
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
  EXPECT_NE(Opened().find("linkedin.com/shareArticle"), std::string::npos);
}

// The texts of the survey's page that is up, with its painted command links
// named by their ids ("link 114|").
std::string SurveyPage() {
  std::string page = KDialogTest::ModalTexts();
  // The order of this list is the order of the names in the result. The test of the answers looks
  // for "link 112|link 113|" as one piece and depends on it.
  for (i32 id : {kSurveyLikedId, kSurveyProblemsId, kSurveyRunAgainId, kSurveyAskNextTimeId}) {
    // It is not enough that a link exists, since one that belongs to the survey but is hidden on
    // this page must not be named.
    if (KDialogTest::ModalControl(id) && KDialogTest::ModalControl(id)->isVisible())
      page += "link " + std::to_string(id) + "|";
  }
  return page;
}

// What a person does in the survey, and what it leaves behind.
struct SurveyRun {
  std::vector<std::string> pages;  // the texts of each page seen
  bool bRunAgain = false;
};

// Runs the survey, doing step(i) on the i-th page shown (the steps go on to
// the next page themselves).
SurveyRun RunSurvey(const std::vector<std::function<void()>>& steps, const char* picture = nullptr) {
  SurveyRun run;
  // The function refers to itself and to the locals here, which works because RunLikeSurvey below
  // does not return until the survey is over. No step but the last may therefore end the survey,
  // or the timer for the next page could fire after these locals are gone. There must be at least
  // one step.
  std::function<void(size_t)> onPage = [&](size_t index) {
    run.pages.push_back(SurveyPage());
    if (picture) KDialogTest::SaveModal((std::string(picture) + "-" + std::to_string(index + 1)).c_str());
    const bool bLast = index + 1 >= steps.size();
    // The timer is set before this page's step runs, and the step then has 100 ms to bring up the
    // next page. The index is copied because the timer fires after this call's own parameter may
    // be gone.
    if (!bLast) KWindowTest::After(100, [&, index] { onPage(index + 1); });
    steps[index]();
  };
  KDialogTest::WhenModal([&] { onPage(0); });
  run.bRunAgain = RunLikeSurvey(nullptr);
  return run;
}

void TypeProblems(const char* text) {
  QWidget* box = KDialogTest::ModalControl(kSurveyTextId);
  ASSERT_NE(box, nullptr);
  // The id may belong to the text box itself or to a widget around it, so the children are
  // searched when the cast fails.
  auto* edit = qobject_cast<QTextEdit*>(box);
  if (!edit) edit = box->findChild<QTextEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setPlainText(QString::fromUtf8(text));
}

TEST_F(SurveysTest, TheSurveysAnswersLeadWhereTheyShould) {
  KDesktopTest::LoopbackHttpServer server;
  ASSERT_TRUE(server.Start(KTest::MakeTempDir("requests"), "", 200));
  Set("Maker", "WebSiteHost", "127.0.0.1:" + std::to_string(server.port));
  // Makes a step out of a control's id. The id is captured by value because the step runs long
  // after this call has returned.
  const auto click = [](i32 id) { return [id] { KDialogTest::ClickModal(id); }; };
  // The button kLCmdFinish has two meanings: on the first page it is "Ask Me Later", which sets
  // ShowSurvey to 1, and on the second it is "Submit", which posts the text. ShowSurvey stays
  // empty for answers that settle the survey.
  const struct {
    const char* label;
    bool bShowNow;  // Software/ShowSurveyNow before
    std::vector<std::function<void()>> steps;
    const char* showSurvey;  // Software/ShowSurvey after
    bool bRunAgain;
    const char* opened;  // part of the page opened, or ""
    const char* posted;  // the text posted, or ""
  } cases[] = {
      {"liked",
       false,
       {click(kSurveyLikedId)},
       "",
       false,
       "/software/likeit.html?software=Kestrova&version=8.04MAC&appname=Kestrova%20Stock%20Manager&domain=&base="
       "inventory&email=",
       ""},
      {"run it again", false, {click(kSurveyRunAgainId)}, "", true, "", ""},
      {"ask me next time", true, {click(kSurveyAskNextTimeId)}, "1", false, "", ""},
      {"ask me later", false, {click(i32(kLCmdFinish))}, "1", false, "", ""},
      {"problems submitted",
       false,
       {click(kSurveyProblemsId),
        [] {
          TypeProblems("Too slow & odd");
          KDialogTest::ClickModal(i32(kLCmdFinish));
        }},
       "",
       false,
       "",
       "text=COMMENT-Too%20slow%20%26%20odd&"},
      {"problems not told", false, {click(kSurveyProblemsId), click(i32(kLCmdCancel))}, "", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Software", "ShowSurvey");
    // Settings and the record of opened pages are put back for each case. The server goes on
    // through all of them, so its requests are compared with the number counted before the survey.
    Set("Software", "ShowSurveyNow", c.bShowNow ? "1" : "0");
    KTest::WriteFile(opened, "");
    const size_t postsBefore = server.Requests().size();
    const SurveyRun run = RunSurvey(c.steps, c.steps.size() > 1 ? "survey" : nullptr);
    // One page must have been seen for each step; the checks below index the pages and would read
    // past the end otherwise.
    ASSERT_EQ(run.pages.size(), c.steps.size());
    EXPECT_NE(run.pages[0].find("We'd love to hear about your experience."), std::string::npos) << run.pages[0];
    EXPECT_NE(run.pages[0].find("Ask Me Later"), std::string::npos);
    // Page one offers to ask next time only when the running program shows it.
    EXPECT_NE(run.pages[0].find("link 112|link 113|"), std::string::npos) << run.pages[0];
    // Links 114 and 115 exclude each other: running the program again is offered when the survey
    // stands alone, and asking next time when the running program shows it.
    EXPECT_EQ(run.pages[0].find("link 115|") != std::string::npos, c.bShowNow) << run.pages[0];
    EXPECT_EQ(run.pages[0].find("link 114|") != std::string::npos, !c.bShowNow);
    if (run.pages.size() > 1) {
      EXPECT_NE(run.pages[1].find("Submit"), std::string::npos) << run.pages[1];
      EXPECT_NE(run.pages[1].find("I don't want to tell you"), std::string::npos);
      EXPECT_NE(run.pages[1].find("This is entirely optional"), std::string::npos);
    }
    EXPECT_EQ(Get("Software", "ShowSurvey"), c.showSurvey);
    EXPECT_EQ(Get("Software", "ShowSurveyNow"), "") << "showing the survey uses its turn up";
    EXPECT_EQ(run.bRunAgain, c.bRunAgain);
    if (*c.opened) {
      ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
      EXPECT_NE(Opened().find(c.opened), std::string::npos) << Opened();
    } else {
      // There is no event to wait for when nothing should open, so events are run for a moment to
      // let an unwanted page show up.
      KDesktopTest::PumpFor(100);
      EXPECT_EQ(Opened(), "");
    }
    if (*c.posted) {
      ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return server.Requests().size() > postsBefore; }, 10000));
      EXPECT_NE(server.Requests().back().find(c.posted), std::string::npos) << server.Requests().back();
    } else {
      EXPECT_EQ(server.Requests().size(), postsBefore);
    }
  }
}

// A survey put off earlier is shown by the next prompts (offering to ask
// next time), instead of counting the run.
TEST_F(SurveysTest, ASurveyPutOffEarlierIsShownByTheNextPrompts) {
  Set("Settings", "Runs", "3");
  Set("Software", "ShowSurvey", "1");
  std::string page;
  KDialogTest::WhenModal([&] {
    page = SurveyPage();
    KDialogTest::ClickModal(kSurveyLikedId);
  });
  RunSurveyPrompts(nullptr);
  // Link 115 shows that the prompts ran the survey as the running program's own. Runs stays at 3,
  // because the survey took the place of the count.
  EXPECT_NE(page.find("link 115|"), std::string::npos) << page;
  EXPECT_EQ(Get("Software", "ShowSurvey"), "");
  EXPECT_EQ(Get("Settings", "Runs"), "3");

  // A stored "0" marks the survey as answered, unlike "1", which has it shown. This time the run
  // is counted and goes from 3 to 4.
  Set("Software", "ShowSurvey", "0");
  bool bShown = false;
  KDialogTest::WhenModal([&] { bShown = true; });
  RunSurveyPrompts(nullptr);
  KDesktopTest::PumpFor(100);
  KDialogTest::CancelWhenModal();
  EXPECT_FALSE(bShown) << "an answered survey stays answered";
  EXPECT_EQ(Get("Settings", "Runs"), "4");
}

// Keeps the process's arguments and puts them back afterwards.
class ArgumentsScope {
 public:
  // The parameter hides the member of the same name and is empty after the move, so the code below
  // says this->texts. The pointers lead into the member's strings, which must not change or move
  // while the scope lives. The closing null follows the custom of argv and is not part of the
  // count.
  explicit ArgumentsScope(std::vector<std::string> texts) : texts(std::move(texts)) {
    count = LGetProcessArgumentCount();
    arguments = LGetProcessArguments();
    for (std::string& text : this->texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    LSetProcessArguments(int(this->texts.size()), pointers.data());
  }
  // The earlier array was kept by its pointer and not copied, so it has to outlive this object.
  ~ArgumentsScope() { LSetProcessArguments(count, arguments); }
  static std::vector<std::string> Now() {
    std::vector<std::string> now;
    for (int i = 0; i < LGetProcessArgumentCount(); ++i) now.emplace_back(LGetProcessArguments()[i]);
    return now;
  }

 private:
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  int count = 0;
  char** arguments = nullptr;
};

TEST_F(SurveysTest, TheSurveysScheduleStartsTheSurveyOrLeavesItToTheRunningProgram) {
  // An empty or "0" ShowSurveyNow shows the survey here; "1" leaves it to the running program and
  // stores ShowSurvey as 1. An answer is stored as "0", so later prompts do not ask again.
  // Choosing to run the program again does not end it, and "-surveysched" is taken out of the
  // arguments.
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    const char* showSurveyNow;
    i32 click;  // 0: no survey is to show
    bool bEnds;
    bool bScheduled;
    const char* showSurvey;
    std::vector<std::string> argumentsAfter;
  } cases[] = {
      {"no survey argument", {"kestrova", "--updatestock"}, "", 0, false, false, "", {"kestrova", "--updatestock"}},
      {"the running program shows it",
       {"kestrova", "-surveysched"},
       "1",
       0,
       true,
       true,
       "1",
       {"kestrova", "-surveysched"}},
      {"answered", {"kestrova", "-surveysched"}, "", kSurveyLikedId, true, true, "0", {"kestrova", "-surveysched"}},
      {"put off", {"kestrova", "-surveysched"}, "0", i32(kLCmdFinish), true, true, "1", {"kestrova", "-surveysched"}},
      {"run the program again", {"kestrova", "-surveysched"}, "", kSurveyRunAgainId, false, true, "", {"kestrova"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Software", "ShowSurvey");
    Set("Software", "ShowSurveyNow", c.showSurveyNow);
    // The scope is made anew in each round and ends with it, so the test's own arguments are back
    // before the next case sets others.
    const ArgumentsScope scope(c.arguments);
    bool bShown = false;
    KDialogTest::WhenModal([&] {
      bShown = true;
      if (c.click) KDialogTest::ClickModal(c.click);
    });
    bool bScheduled = false;
    // The result tells the caller to end the program, while bScheduled tells whether the argument
    // was there. They differ when the person asks to run the program again: false and true.
    EXPECT_EQ(HandleSurveyScheduleArgument(&bScheduled), c.bEnds);
    KDesktopTest::PumpFor(50);
    KDialogTest::CancelWhenModal();
    EXPECT_EQ(bShown, c.click != 0);
    EXPECT_EQ(bScheduled, c.bScheduled);
    EXPECT_EQ(Get("Software", "ShowSurvey"), c.showSurvey);
    EXPECT_EQ(ArgumentsScope::Now(), c.argumentsAfter);
  }
}

// The program started by the survey's schedule while the running program was
// to show the survey ends at once and leaves it to the next prompts.
TEST_F(SurveysTest, TheProgramStartedByTheSurveysScheduleEndsAndLeavesTheSurveyForLater) {
  Set("Software", "ShowSurveyNow", "1");
  Set("Settings", "FirstRun", "1");
  LStringList argv;
  const std::string binary = KDesktopTest::KestrovaBinary();
  LMakeArgs(&argv, {binary.c_str(), "-scheduled_launch", "-surveysched"});
  pid_t pid = -1;
  ASSERT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
  // Starting from -1, a 0 can only come from the program's own exit.
  i32 exitCode = -1;
  ASSERT_TRUE(LWaitChildExit(pid, &exitCode));
  EXPECT_EQ(exitCode, 0);
  // The setting was written by the other process, so it may be read only after the wait above.
  EXPECT_EQ(Get("Software", "ShowSurvey"), "1");
}

}  // namespace
