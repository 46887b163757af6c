// The update check against a loopback HTTP server standing in for the
// maker's version host: newer, same, older and malformed version files and a
// server that never answers, with the questions answered the way a person
// answers them.

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QWidget>
#include "foundation/LPreferencesStore.h"
#include "foundation/LSyncJobContext.h"
#include "integration/LUpdateCheck.h"
#include "integration/tests/DesktopTestSupport.h"

#include "gui/cocoa/LCocoaWindowImpl.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;

namespace {

// Gives "" for a setting that was never written or has been deleted, which the tests use to check
// that a value was cleared.
std::string Setting(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "", value);
  return value;
}

// The title of the modal window (a message box shows its heading there).
std::string ModalHeading() {
  QWidget* window = KDialogTest::ModalWindow();
  return window != nullptr ? window->windowTitle().toStdString() : std::string();
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = ServiceTest::UseFreshHome();
    KDesktopTest::PumpFor(0);
    // The fake programs are set up inside the new home, so the home has to come first. The opener
    // put there writes each address it is given into the file named by opened.
    fakes = std::make_unique<KDesktopTest::FakePrograms>(home);
    opened = fakes->AddRecordingOpener();
    (void)LSetPreferenceString("Maker", "WebSiteHost", "site.test");
    (void)LSetPreferenceString("Maker", "SecondWebSiteHost", "second.test");
    // A shorter limit keeps the cases in which the server never answers from holding up the test.
    SetVersionCheckTimeoutForTesting(1500);
  }
  void TearDown() override {
    // A hook still waiting may refer to locals of the test that has just ended, so it is removed
    // before anything else is taken down.
    KDialogTest::CancelWhenModal();
    fakes.reset();
  }
  // Serves text as the version file from now on (status 0: never answers).
  void Serve(const std::string& text, int status = 200) {
    const std::string folder = home + "/srv";
    // Port 0 means that the server has not been started. The first call starts it and stores its
    // address as VersionHost; later calls just replace the two files from which it takes its
    // answer and status.
    if (server.port == 0) {
      mkdir(folder.c_str(), 0700);
      ASSERT_TRUE(KDesktopTest::WriteFile(folder + "/answer.txt", ""));
      ASSERT_TRUE(server.Start(folder, folder + "/answer.txt", 200));
      (void)LSetPreferenceString("Maker", "VersionHost", ("127.0.0.1:" + std::to_string(server.port)).c_str());
    }
    ASSERT_TRUE(KDesktopTest::WriteFile(folder + "/answer.txt", text));
    ASSERT_TRUE(KDesktopTest::WriteFile(folder + "/answer.txt.status", std::to_string(status)));
    // Counting starts again here, so NewRequests covers what came in since the latest call.
    requestsBefore = server.Requests().size();
  }
  // The requests since the last Serve.
  u64 NewRequests() { return server.Requests().size() - requestsBefore; }
  // There must be at least one request, so check NewRequests first.
  std::string NewestRequest() { return server.Requests().back(); }
  // What was opened, once it equals expected or after 3 s.
  std::string Opened(const std::string& expected) {
    (void)KDesktopTest::PumpUntil([&] { return KTest::ReadFile(opened) == expected; }, 3000);
    // Whether the wait succeeded is ignored: returning what was really recorded lets a failed
    // comparison show it.
    return KTest::ReadFile(opened);
  }
  // Answers the message boxes in turn with the clicks (-1 closes the
  // window), passing over the progress window, and records their titles.
  void AnswerBoxes(const std::vector<i32>& clicks, std::vector<std::string>* titles, size_t i = 0) {
    if (i >= clicks.size()) return;
    // The hook runs after this call has returned, so the clicks are copied into it. Of the titles
    // it holds just the pointer, and the caller's list must live until the hook has fired or been
    // cancelled.
    WhenModal([=, this] {
      const std::string title = ModalHeading();
      // The progress window uses up the hook, so a new one is set for the same click without
      // recording a title.
      if (title == "Checking for Updates") {
        AnswerBoxes(clicks, titles, i);
        return;
      }
      titles->push_back(title);
      KDialogTest::SaveModal(("update-check-" + std::to_string(titles->size())).c_str());
      // The hook for the next box is set before the click, because the click can bring that box up
      // at once.
      AnswerBoxes(clicks, titles, i + 1);
      if (clicks[i] == -1) {
        KDialogTest::ModalWindow()->close();
      } else {
        ClickModal(clicks[i]);
      }
    });
  }
  std::string home;
  std::unique_ptr<KDesktopTest::FakePrograms> fakes;
  std::string opened;
  u64 requestsBefore = 0;
  KDesktopTest::LoopbackHttpServer server;
};

TEST_F(UpdateCheckTest, TheVersionFileIsReadKeyAfterKey) {
  struct Case {
    const char* label;
    std::string text;
    int status;
    int result;
    double version;
    const char* info;
  };
  // An answer counts only with version, info and download in this order and an info that is not
  // empty. "version=8.10&info=&download=Y" therefore fails although its version could be read. A
  // line end after the last value does no harm.
  const Case cases[] = {
      {"newer", "version=8.10&info=https://site.test/new&download=https://site.test/k.tgz", 200, kLJobDone, 8.10,
       "https://site.test/new"},
      {"a line end after the last value", "version=7.5&info=X&download=Y\n", 200, kLJobDone, 7.5, "X"},
      {"without download", "version=8.10&info=https://site.test/new", 200, kLJobFailed, 0, ""},
      {"empty info", "version=8.10&info=&download=Y", 200, kLJobFailed, 0, ""},
      {"keys out of order", "download=Y&info=X&version=9", 200, kLJobFailed, 0, ""},
      {"not a version file", "<html>Not found</html>", 404, kLJobFailed, 0, ""},
      {"no answer in time", "version=9&info=X&download=Y", 0, kLJobFailed, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Serve(c.text, c.status);
    LSyncJobContext job;
    LVersionInfo info;
    EXPECT_EQ(FetchVersionInfo(&job, &info), c.result);
    // On failure the contents of info are left unchecked; callers have to go by the result.
    if (c.result == kLJobDone) {
      EXPECT_DOUBLE_EQ(info.version, c.version);
      EXPECT_STREQ(info.info, c.info);
    }
    // There is one request per check even when it fails or times out, so nothing is tried a second
    // time.
    ASSERT_EQ(NewRequests(), 1u);
    EXPECT_EQ(NewestRequest().rfind("GET /versions/kestrova_mac.txt HTTP/1.0\r\n", 0), 0u);
  }
}

TEST_F(UpdateCheckTest, TheUpdateCommandAnswersNewerSameOlderAndNoInformation) {
  struct Case {
    const char* label;
    std::string text;
    int status;
    std::vector<std::string> headings;
    std::vector<i32> clicks;
    std::string opened;
  };
  // The older version 7.5 leads to the same two boxes as the equal one, 8.04; only a higher number
  // offers an update. The information address comes from the server's answer, and one starting
  // with file: is not opened even when View is clicked.
  const Case cases[] = {
      {"newer: View opens the information page",
       "version=8.10&info=https://site.test/v810&download=https://site.test/k.tgz",
       200,
       {"Updated Version Available"},
       {1},
       "https://site.test/v810\n"},
      {"newer with an information address that is no web page: nothing opens",
       "version=8.10&info=file:///etc/passwd&download=https://site.test/k.tgz",
       200,
       {"Updated Version Available"},
       {1},
       ""},
      {"the same version: the newsletter, then the follow choice",
       "version=8.04&info=X&download=Y",
       200,
       {"Version Current", "Follow Orrindale Software Releases"},
       {1, 200},
       "https://site.test/software/newsletter.html?software=Kestrova&appname=Kestrova&version=8.04MAC\n"
       "https://www.facebook.com/OrrindaleSoftware\n"},
      {"an older version: Maybe Later, then closed",
       "version=7.5&info=X&download=Y",
       200,
       {"Version Current", "Follow Orrindale Software Releases"},
       {2, -1},
       ""},
      {"malformed", "version=9.9", 200, {"No Version Information"}, {1}, ""},
      {"time-out", "version=9.9&info=X&download=Y", 0, {"No Version Information"}, {1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Serve(c.text, c.status);
    // The record is removed so that pages of an earlier case do not count. A file that is missing
    // reads as "", which is what the cases that open nothing expect.
    unlink(opened.c_str());
    std::vector<std::string> headings;
    // The hooks must be set before the check starts, since CheckForUpdates returns only after its
    // boxes have been answered.
    AnswerBoxes(c.clicks, &headings);
    CheckForUpdates(nullptr);
    KDialogTest::CancelWhenModal();
    // Comparing the whole list also catches a box that did not come or came in the wrong order.
    EXPECT_EQ(headings, c.headings);
    if (!c.opened.empty()) {
      EXPECT_EQ(Opened(c.opened), c.opened);
    }
    if (c.opened.empty()) {
      KDesktopTest::PumpFor(300);
      EXPECT_EQ(KTest::ReadFile(opened), "");
    }
  }
}

TEST_F(UpdateCheckTest, TheLatestVersionIsRememberedOnlyWhenNewer) {
  struct Case {
    const char* label;
    std::string text;
    double version;
    const char* stored;
  };
  // The stored number is the version times 100 with the fraction cut off. 8.10 gives 810, while
  // 8.04 comes out just under 804 and is stored as 803.
  const Case cases[] = {
      {"newer", "version=8.10&info=X&download=Y", 8.10, "810"},
      {"the same: just below 804 in double precision", "version=8.04&info=X&download=Y", 8.04, "803"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    (void)LDeleteSetting("Settings", "NewerVersion");
    Serve(c.text);
    double latest = 0;
    EXPECT_EQ(GetLatestVersion(&latest), kLJobDone);
    EXPECT_DOUBLE_EQ(latest, c.version);
    EXPECT_EQ(Setting("Settings", "NewerVersion"), c.stored);
  }
  // "803" is not newer: the next check fetches again; "810" is, and is not fetched.
  Serve("version=8.10&info=X&download=Y");
  double latest = 0;
  EXPECT_EQ(GetLatestVersion(&latest), kLJobDone);
  EXPECT_EQ(NewRequests(), 1u);
  // The server now offers 9, but the stored 810 is already newer than the running 8.04. The answer
  // is therefore 810 divided by 100, and no request is made.
  Serve("version=9&info=X&download=Y");
  EXPECT_EQ(GetLatestVersion(&latest), kLJobDone);
  EXPECT_DOUBLE_EQ(latest, 8.10);
  EXPECT_EQ(NewRequests(), 0u);
}

TEST_F(UpdateCheckTest, TheStartUpCheckRunsAfterACrashAndNeverRefusesToStart) {
  // Forced by a crash: the check runs once, newer version known.
  Serve("version=8.10&info=X&download=Y");
  (void)LSetPreferenceString("Settings", "VersionCheckAfterCrash", "1");
  std::vector<std::string> headings;
  AnswerBoxes({2}, &headings);  // Maybe later
  // True lets the start-up go on, which is the case after "Maybe later".
  EXPECT_TRUE(StartupVersionCheck(/*osCheckRequired=*/true));
  EXPECT_EQ(headings, std::vector<std::string>{"Updated Version Available"});
  // The flag is cleared by the check, so one crash forces one check; the two settings are written
  // again below to force another.
  EXPECT_EQ(Setting("Settings", "VersionCheckAfterCrash"), "");
  EXPECT_NE(Setting("Settings", "LastCrashCheck"), "");
  EXPECT_EQ(Setting("Settings", "NewerVersion"), "810");

  // "Get New Version" opens the second site's page and ends the start-up.
  (void)LSetPreferenceString("Settings", "VersionCheckAfterCrash", "1");
  (void)LSetPreferenceString("Settings", "LastCrashCheck", "0");
  headings.clear();
  AnswerBoxes({1}, &headings);  // Get New Version
  EXPECT_FALSE(StartupVersionCheck(/*osCheckRequired=*/true));
  // The page comes from SecondWebSiteHost and not from the version file, whose info is just "X"
  // here.
  EXPECT_EQ(Opened("https://second.test/inventory/index.html\n"), "https://second.test/inventory/index.html\n");
  // The server's answer was set once at the top, so the count covers both checks: the first
  // fetched 8.10 and the second used the stored 810.
  EXPECT_EQ(NewRequests(), 1u) << "a newer version once known is not fetched again";

  // Not forced, a build younger than 18 months: no check at all.
  bool bAsked = false;
  // If a box did come up, the click would close it, and the test would fail at the check below
  // instead of hanging. As none is expected, the hook is still waiting at the end and TearDown
  // removes it.
  WhenModal([&] {
    bAsked = true;
    ClickModal(2);
  });
  // The second check has used up the flag, so this one is not forced. The stored 810 alone does
  // not bring up the box.
  EXPECT_TRUE(StartupVersionCheck(/*osCheckRequired=*/true));
  KDesktopTest::PumpFor(200);
  EXPECT_FALSE(bAsked);
}

}  // namespace
