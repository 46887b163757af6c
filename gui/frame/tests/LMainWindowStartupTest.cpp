// The start-up of the main window in this process: the first-run marker that
// keeps the background service off, the scheduled-launch flag, and the
// command lines of open requests and of this process.
#include <unistd.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "gui/frame/LMainWindowStartup.h"
#include "testsupport/TestEnvironment.h"

using KWindowTest::WaitFor;

namespace {

std::string Marker() {
  char path[kLTextSize];
  LServiceDisabledMarkerPath(path);
  return path;
}

// Sets this process's argument list for the length of a test.
class ProcessArguments {
 public:
  explicit ProcessArguments(std::vector<std::string> arguments) : texts(std::move(arguments)) {
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    LSetProcessArguments(int(texts.size()), pointers.data());
  }
  // The test binary keeps no argument list of its own.
  ~ProcessArguments() { LSetProcessArguments(0, nullptr); }

 private:
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

}  // namespace

TEST_F(WindowTest, AFirstStartKeepsTheBackgroundServiceOffAndALaterOneLeavesThatAlone) {
  (void)LDeleteSetting("Settings", "FirstRun");
  (void)unlink(Marker().c_str());
  {
    TestMainWindow window;
    ASSERT_TRUE(MainWindowStartup(&window));
    EXPECT_EQ(KTest::ReadFile(Marker()), "// This file is for disabling service autorun.\r\n");
    window.PipeListener().Stop();
  }
  // Window creation marks the first run as done; the user then turned the
  // service on (the marker went): the next start leaves it so.
  (void)LSetPreferenceString("Settings", "FirstRun", "1");
  ASSERT_TRUE(SetServiceDisabled(true));
  EXPECT_FALSE(KTest::FileExists(Marker()));
  EXPECT_TRUE(SetServiceDisabled(true));  // none there: still as asked
  {
    TestMainWindow window;
    ASSERT_TRUE(MainWindowStartup(&window));
    EXPECT_FALSE(KTest::FileExists(Marker()));
    window.PipeListener().Stop();
  }
}

TEST_F(WindowTest, OnlyAFirstArgumentMarksAScheduledLaunch) {
  struct Case {
    std::vector<std::string> arguments;
    bool bScheduled;
  };
  const Case cases[] = {
      {{"kestrova", "-scheduled_launch"}, true},
      {{"kestrova", "--importitems", "-scheduled_launch"}, false},
      {{"kestrova"}, false},
  };
  for (const Case& c : cases) {
    gScheduledLaunch = false;
    ProcessArguments arguments(c.arguments);
    TestMainWindow window;
    ASSERT_TRUE(MainWindowStartup(&window));
    EXPECT_EQ(gScheduledLaunch, c.bScheduled) << c.arguments.size();
    window.PipeListener().Stop();
  }
  gScheduledLaunch = false;
}

TEST_F(WindowTest, TheWindowsOwnCommandLineAndAnOpenRequestsTextReachThePipeSlot) {
  {
    ProcessArguments arguments({"/usr/bin/kestrova", "--importitems", "/tmp/new items.csv"});
    TestMainWindow window;
    CreateMainWindow(&window);
    // The window's own arguments arrive once the loop runs, then 'wrdy'.
    ASSERT_TRUE(WaitFor([&] { return !window.commandLines.empty(); }));
    EXPECT_EQ(window.commandLines[0],
              (std::vector<std::string>{"/usr/bin/kestrova", "--importitems", "/tmp/new items.csv"}));
    // An open request's text: split as a command line, each word its own
    // argument, the first one argument 0.
    window.commandLines.clear();
    window.bPendingCommandLine = true;
    window.strPendingCommandLine = "kestrova --setstock \"Blue Mug\" 12";
    window.SendCommand(kLCmdProcessPendingCommandLine);
    ASSERT_EQ(window.commandLines.size(), 1u);
    EXPECT_EQ(window.commandLines[0], (std::vector<std::string>{"kestrova", "--setstock", "Blue Mug", "12"}));
    EXPECT_FALSE(window.bPendingCommandLine);
    EXPECT_TRUE(window.strPendingCommandLine.empty());
    ShutdownMainWindow(&window);
  }
}

namespace {
int giSurveysRun = 0;
}  // namespace

TEST_F(WindowTest, HandedOverLinesReachThePipeSlotExceptTheSurveySchedulesOwn) {
  LMainWindowStartupHooks hooks;
  hooks.runLikeSurvey = [] { ++giSurveysRun; };
  LSetMainWindowStartupHooks(hooks);
  TestMainWindow window;
  OpenedMainWindow opened(&window);
  struct Case {
    std::vector<std::string> arguments;
    int surveys;
    bool bReachesSlot;
  };
  const Case cases[] = {
      {{"kestrova", "-surveysched"}, 1, false},
      {{"kestrova", "-surveysched", "x"}, 0, true},  // only the schedule's own line
      {{"kestrova"}, 0, true},                       // a bare start: the window comes forward
  };
  for (const Case& c : cases) {
    giSurveysRun = 0;
    window.commandLines.clear();
    std::vector<char*> argv;
    std::vector<std::string> texts = c.arguments;
    for (std::string& t : texts) argv.push_back(t.data());
    CommandLineRecord record;
    LFillCommandLineRecord(&record, int(argv.size()), argv.data());
    HandleCommandLine(&window, &record);
    EXPECT_EQ(giSurveysRun, c.surveys) << c.arguments.size();
    EXPECT_EQ(window.commandLines.size(), c.bReachesSlot ? 1u : 0u) << c.arguments.size();
    if (c.bReachesSlot) {
      EXPECT_EQ(window.commandLines[0], c.arguments);
    }
  }
  EXPECT_TRUE(window.IsVisible());
  LSetMainWindowStartupHooks(LMainWindowStartupHooks{});
}
