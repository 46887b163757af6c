// Scheduled launches as user units: the units' text for each kind of
// schedule, their check by systemd-analyze, the unavailable path where no
// user service manager answers (as on the test machines), and the exact
// systemctl commands, seen through a fake systemctl on PATH.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LChildProcess.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LUniqueFd.h"
#include "integration/DesktopEntry.h"
#include "integration/LLaunchAgent.h"
#include "integration/tests/DesktopTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// Compares unit texts built from schedules with expected ones, then follows the same units through
// scheduling, loading and unscheduling by reading back a log of commands. Small helpers turn local
// date fields into a time and a timer's text into its calendar lines. The fixture gives each test
// a fresh home, where units, command log and settings end up. The process-wide gbScheduledLaunch
// flag decides whether loads and unloads run at once or wait for RunDeferredLaunchctl, so it is
// reset around each test. The tests of the command-line options start the real program and judge
// it by exit code and files.
time_t LocalTime(int year, int month, int day, int hour, int minute) {
  tm local{};
  // tm counts years from 1900 and months from 0, so December 2026 becomes tm_year 126 and tm_mon
  // 11.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime work out from the time zone whether summer time applies. With 0,
  // a summer date could come back an hour off when it is turned into local time again.
  local.tm_isdst = -1;
  return mktime(&local);
}

// The label is fixed, so a test can expect the exact name of the service in the Unit= line. The
// returned string is a copy, independent of the local buffer.
std::string Timer(const LLaunchSchedule& schedule, time_t when) {
  char text[4096];
  LLaunchAgent::BuildTimerUnit(text, sizeof text, "com.orrindalesoftware.kestrova.schedule.T", &schedule, when);
  return text;
}

// The OnCalendar lines of a timer, joined by "|".
std::string CalendarLines(const std::string& timer) {
  // An empty result means the timer has no calendar line at all.
  std::string lines;
  size_t at = 0;
  while ((at = timer.find("OnCalendar=", at)) != std::string::npos) {
    const size_t end = timer.find('\n', at);
    if (!lines.empty()) lines += "|";
    // 11 is the length of "OnCalendar=": a line found at position 20 has its value from 31 up to
    // the newline.
    lines += timer.substr(at + 11, end - at - 11);
    // Going on from the newline keeps the search from finding the same line again. If the last
    // line had no newline, end would be npos, the value would run to the end of the text and the
    // next search would stop the loop.
    at = end;
  }
  return lines;
}

class LaunchAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the unit folder, the log and the fake program's folder are built from
    // this path.
    home = ServiceTest::UseFreshHome();
    KDesktopTest::PumpFor(0);
    gbScheduledLaunch = false;
  }
  void TearDown() override {
    // Dropping the fake takes it off PATH again, so a later test does not run it by accident.
    fakes.reset();
    unsetenv("FAKE_SYSTEMCTL_LOG");
    unsetenv("FAKE_SYSTEMCTL_STATUS");
    gbScheduledLaunch = false;
    // Undoes the path set by the test of the deferred commands; nullptr takes the override away.
    LLaunchAgent::SetProgramPathForTesting(nullptr);
  }
  // Puts a systemctl first on PATH that records each call's arguments as
  // "[a][b]..." lines and exits with $FAKE_SYSTEMCTL_STATUS.
  void UseFakeSystemctl() {
    fakes = std::make_unique<KDesktopTest::FakePrograms>(home);
    // Brackets around each argument make the boundaries visible: "disable --now" passed as one
    // argument would be logged as [disable --now], not [disable][--now]. Without
    // FAKE_SYSTEMCTL_STATUS the script exits with 0, so commands succeed unless a test says
    // otherwise.
    ASSERT_TRUE(fakes->Add("systemctl",
                           "#!/bin/sh\n"
                           "{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; printf '\\n'; } "
                           ">> \"$FAKE_SYSTEMCTL_LOG\"\n"
                           "exit ${FAKE_SYSTEMCTL_STATUS:-0}\n"));
    setenv("FAKE_SYSTEMCTL_LOG", (home + "/systemctl.log").c_str(), 1);
  }
  // Returns everything logged since the file was last unlinked. A missing log reads as an empty
  // string, which is how a test sees that nothing was run.
  std::string Calls() { return KTest::ReadFile(home + "/systemctl.log"); }
  std::string UnitFolder() { return home + "/config/systemd/user/"; }
  std::string home;
  std::unique_ptr<KDesktopTest::FakePrograms> fakes;
};

TEST_F(LaunchAgentTest, TimersCarryTheCalendarOfEachKindOfSchedule) {
  struct Case {
    const char* label;
    u8 daily;
    u8 weekly;
    // Bit 0 stands for Sunday and bit 6 for Saturday, so 0x41 is both ends of the week.
    u32 days;
    time_t when;
    const char* expected;
  };
  // A single launch carries month and day but no year in its calendar. In the case with 0x182,
  // bits 1, 7 and 8 are set: bit 1 gives Monday, the other two lie above Saturday and add no line.
  const Case cases[] = {
      {"once, on the last minute of the year", 0, 0, 0, LocalTime(2026, 12, 31, 23, 59), "*-12-31 23:59:00"},
      {"daily", 1, 0, 0x7f, LocalTime(2026, 3, 4, 7, 5), "*-*-* 07:05:00"},
      {"daily wins over weekly", 1, 1, 0x41, LocalTime(2026, 3, 4, 7, 5), "*-*-* 07:05:00"},
      {"weekly on Sunday and Saturday, in bit order", 0, 1, 0x41, LocalTime(2026, 3, 4, 18, 30),
       "Sun *-*-* 18:30:00|Sat *-*-* 18:30:00"},
      {"weekly ignores bits above Saturday", 0, 1, 0x182, LocalTime(2026, 3, 4, 0, 0), "Mon *-*-* 00:00:00"},
      {"weekly without a day has no calendar", 0, 1, 0, LocalTime(2026, 3, 4, 0, 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LLaunchSchedule schedule;
    schedule.bDaily = c.daily;
    schedule.bWeekly = c.weekly;
    schedule.dwDays = c.days;
    const std::string timer = Timer(schedule, c.when);
    // Comparing the joined string checks number and order of the lines too, since one line more
    // would add another "|" part.
    EXPECT_EQ(CalendarLines(timer), c.expected);
    // The newline is part of the search, so a longer name that merely starts the same way does not
    // pass.
    EXPECT_NE(timer.find("Unit=com.orrindalesoftware.kestrova.schedule.T.service\n"), std::string::npos);
  }
}

TEST_F(LaunchAgentTest, TheServiceRunsTheProgramWithItsArgumentsQuotedForSystemd) {
  struct Case {
    const char* label;
    const char* exe;
    const char* extra;
    const char* expected;
  };
  // Percent and dollar signs are doubled, because systemd would expand them as specifiers and
  // variables. Quotes and backslashes get a backslash in front. So 50%$HOME"x\y turns into
  // 50%%$$HOME\"x\\y, and the blank is kept by the quotes around the whole argument.
  const Case cases[] = {
      {"no extra argument: two arguments", "/opt/k/kestrova", "", "\"/opt/k/kestrova\" \"-scheduled_launch\"\n"},
      {"with the survey's argument", "/opt/k/kestrova", "-surveysched",
       "\"/opt/k/kestrova\" \"-scheduled_launch\" \"-surveysched\"\n"},
      {"specifiers, variables, quotes and blanks stay plain", "/home/a b/50%$HOME\"x\\y", "",
       "\"/home/a b/50%%$$HOME\\\"x\\\\y\" \"-scheduled_launch\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char text[4096];
    LLaunchAgent::BuildServiceUnit(text, sizeof text, "com.orrindalesoftware.kestrova.schedule.T", c.exe, c.extra);
    const std::string unit = text;
    const size_t at = unit.find("ExecStart=");
    ASSERT_NE(at, std::string::npos);
    // 10 is the length of "ExecStart=". The comparison runs to the end of the text, so this line
    // must also be the last one of the unit.
    EXPECT_EQ(unit.substr(at + 10), c.expected);
  }
}

TEST_F(LaunchAgentTest, GeneratedUnitsPassSystemdAnalyzeVerify) {
  if (access("/usr/bin/systemd-analyze", X_OK) != 0 && access("/bin/systemd-analyze", X_OK) != 0) {
    GTEST_SKIP() << "systemd-analyze is not installed (package systemd): the units' check is skipped";
  }
  // The real binary is used because the verification also complains about a command that does not
  // exist or is not executable.
  const std::string exe = KDesktopTest::KestrovaBinary();
  struct Case {
    const char* name;
    u8 daily;
    u8 weekly;
    u32 days;
  };
  // 0x2a has bits 1, 3 and 5 set, which gives Monday, Wednesday and Friday.
  const Case cases[] = {{"Once", 0, 0, 0}, {"Daily", 1, 0, 0}, {"Weekly", 0, 1, 0x2a}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LLaunchSchedule schedule;
    schedule.bDaily = c.daily;
    schedule.bWeekly = c.weekly;
    schedule.dwDays = c.days;
    char label[kLTextSize], service[4096], timer[4096], path[kLTextSize];
    LLaunchAgent::GetLabel(label, c.name);
    LLaunchAgent::BuildServiceUnit(service, sizeof service, label, exe.c_str(), "-surveysched");
    LLaunchAgent::BuildTimerUnit(timer, sizeof timer, label, &schedule, LocalTime(2026, 5, 6, 9, 15));
    ASSERT_TRUE(LLaunchAgent::WriteUnits(label, service, timer, path));
    const std::string servicePath = UnitFolder() + label + ".service";
    const std::string output = home + "/verify.txt";
    LStringList argv;
    // Both files are passed because the timer refers to the service by name. Without --man=no the
    // check would also look for manual pages.
    LMakeArgs(&argv, {"systemd-analyze", "verify", "--user", "--man=no", path, servicePath.c_str()});
    LSpawnOptions options;
    // Both output streams go to one file, which is shown if the check fails. O_TRUNC empties it
    // for each case, and the descriptor has to stay open until the child has been spawned.
    const LUniqueFd out(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    options.out = LChildStream::Fd(out.Get());
    options.err = LChildStream::Fd(out.Get());
    pid_t pid = -1;
    ASSERT_TRUE(LSpawnProcess(&pid, argv, options));
    i32 exitCode = -1;
    ASSERT_TRUE(LWaitChildExit(pid, &exitCode));
    EXPECT_EQ(exitCode, 0) << KTest::ReadFile(output);
  }
}

TEST_F(LaunchAgentTest, WithoutAUserServiceManagerTheLoadIsUnavailable) {
  // The machines the tests run on have no user service manager; a fake
  // systemctl that fails stands in for one that cannot be reached elsewhere.
  UseFakeSystemctl();
  // Makes each command of the fake fail, the show-environment probe included.
  setenv("FAKE_SYSTEMCTL_STATUS", "1", 1);
  char logs[kLTextSize];
  LGetSharedSubfolder("Logs", logs);
  LGetLog().Start(logs);

  LLaunchSchedule schedule;
  schedule.bDaily = 1;
  // Schedule succeeds although the probe fails: here its result does not say that the manager took
  // the timer. LoadLaunchAgent below does report that as false.
  EXPECT_TRUE(LLaunchAgent::Schedule(&schedule, "LikeSurvey", "/opt/k/kestrova", "-surveysched", time(nullptr)));
  const std::string timerPath = UnitFolder() + "com.orrindalesoftware.kestrova.schedule.LikeSurvey.timer";
  EXPECT_EQ(access(timerPath.c_str(), F_OK), 0) << "the units are written all the same";
  EXPECT_FALSE(LoadLaunchAgent(timerPath.c_str()));
  // One probe comes from Schedule and one from the direct load. A failed probe ends the attempt
  // before disable, daemon-reload or enable.
  EXPECT_EQ(Calls(), "[--user][show-environment]\n[--user][show-environment]\n") << "nothing beyond the probe";
  LGetLog().End();
  std::string all;
  // The files are joined so that the test does not depend on the log's file name.
  for (const auto& entry : std::filesystem::directory_iterator(logs)) all += KTest::ReadFile(entry.path());
  EXPECT_NE(all.find(kLScheduledLaunchUnavailable), std::string::npos);

  // The real systemctl of this machine answers the same way.
  fakes.reset();
  // Inside a desktop session the real manager could answer and load the timer, so this part runs
  // only without a session bus address.
  if (access("/usr/bin/systemctl", X_OK) == 0 && std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    EXPECT_FALSE(LoadLaunchAgent(timerPath.c_str()));
  }
  // A missing unit is not loaded nor unloaded, and nothing is run.
  EXPECT_FALSE(LoadLaunchAgent((UnitFolder() + "missing.timer").c_str()));
  EXPECT_FALSE(UnloadLaunchAgent((UnitFolder() + "missing.timer").c_str()));
}

TEST_F(LaunchAgentTest, ScheduleAndUnscheduleRunTheseSystemctlCommands) {
  UseFakeSystemctl();
  LLaunchSchedule schedule;
  schedule.bWeekly = 1;
  schedule.dwDays = 0x41;
  ASSERT_TRUE(LLaunchAgent::Schedule(&schedule, "LikeSurvey", "/opt/k/kestrova", "-surveysched", time(nullptr)));
  const std::string unit = "com.orrindalesoftware.kestrova.schedule.LikeSurvey.timer";
  // The old timer is disabled before the new one is enabled, and daemon-reload stands between them
  // so that the manager reads the new files before it starts the timer.
  EXPECT_EQ(Calls(),
            "[--user][show-environment]\n"
            "[--user][disable][--now][" +
                unit +
                "]\n"
                "[--user][daemon-reload]\n"
                "[--user][enable][--now][" +
                unit + "]\n");
  struct stat info {};
  ASSERT_EQ(stat((UnitFolder() + unit).c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  ASSERT_EQ(stat(UnitFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Starts the log anew, so that the next comparison sees Unschedule's commands alone.
  unlink((home + "/systemctl.log").c_str());
  LLaunchAgent::Unschedule(nullptr, "LikeSurvey");
  // The fake answers is-enabled with 0, meaning enabled, so a disable follows. Compare the
  // leftover case below, where the answer is 1.
  EXPECT_EQ(Calls(), "[--user][is-enabled][--quiet][" + unit + "]\n[--user][disable][--now][" + unit + "]\n");
  EXPECT_NE(access((UnitFolder() + unit).c_str(), F_OK), 0);
  EXPECT_NE(access((UnitFolder() + "com.orrindalesoftware.kestrova.schedule.LikeSurvey.service").c_str(), F_OK), 0);

  // A schedule the manager does not know still loses its leftover files.
  char service[1024], timer[1024], path[kLTextSize];
  LLaunchAgent::BuildServiceUnit(service, sizeof service, "com.orrindalesoftware.kestrova.schedule.Old", "/x", "");
  LLaunchAgent::BuildTimerUnit(timer, sizeof timer, "com.orrindalesoftware.kestrova.schedule.Old", &schedule, 0);
  ASSERT_TRUE(LLaunchAgent::WriteUnits("com.orrindalesoftware.kestrova.schedule.Old", service, timer, path));
  unlink((home + "/systemctl.log").c_str());
  // From here is-enabled reports failure, so no disable is run, yet the files still have to go.
  setenv("FAKE_SYSTEMCTL_STATUS", "1", 1);
  LLaunchAgent::Unschedule(nullptr, "Old");
  EXPECT_EQ(Calls(), "[--user][is-enabled][--quiet][com.orrindalesoftware.kestrova.schedule.Old.timer]\n");
  EXPECT_NE(access(path, F_OK), 0);
}

TEST_F(LaunchAgentTest, StartedByAScheduleTheCommandsRunOnceAfterTheProgramEnds) {
  UseFakeSystemctl();
  LLaunchSchedule schedule;
  schedule.bDaily = 1;
  ASSERT_TRUE(LLaunchAgent::Schedule(&schedule, "LikeSurvey", "/opt/k/kestrova", "", time(nullptr)));
  // Schedule ran its commands at once, as the flag was still false. Their log is dropped so that
  // only deferred commands are counted.
  unlink((home + "/systemctl.log").c_str());
  const std::string path = UnitFolder() + "com.orrindalesoftware.kestrova.schedule.LikeSurvey.timer";
  const std::string unit = "com.orrindalesoftware.kestrova.schedule.LikeSurvey.timer";

  // With the flag set, loads and unloads return true without running anything; they are kept for
  // later.
  gbScheduledLaunch = true;
  EXPECT_TRUE(LoadLaunchAgent(path.c_str()));
  EXPECT_TRUE(LoadLaunchAgent(path.c_str()));
  EXPECT_TRUE(UnloadLaunchAgent(path.c_str()));
  // Gives a command started too early some time to show up in the log.
  KDesktopTest::PumpFor(100);
  EXPECT_EQ(Calls(), "") << "nothing runs while the scheduled program runs";

  // The process running here is the test, so the agent is pointed at the real program for the
  // hand-over.
  LLaunchAgent::SetProgramPathForTesting(KDesktopTest::KestrovaBinary().c_str());
  LLaunchAgent::RunDeferredLaunchctl();
  gbScheduledLaunch = false;
  // Two loads and one unload shrink to one unload followed by one load sequence. The unload comes
  // first although it was asked for last.
  const std::string expected = "[--user][disable][--now][" + unit +
                               "]\n[--user][show-environment]\n"
                               "[--user][disable][--now][" +
                               unit +
                               "]\n[--user][daemon-reload]\n"
                               "[--user][enable][--now][" +
                               unit + "]\n";
  // The commands run outside this process, so the log is polled until it matches.
  EXPECT_TRUE(KDesktopTest::PumpUntil([&] { return Calls() == expected; }, 10000)) << Calls();
  // Handed over once: nothing is left for the run at exit.
  LLaunchAgent::RunDeferredLaunchctl();
  // A second hand-over would append to the log during this wait and break the comparison.
  KDesktopTest::PumpFor(500);
  EXPECT_EQ(Calls(), expected);
  // The command file removed itself.
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  // A command file left behind is recognised here by a name starting with '0'.
  for (const auto& entry : std::filesystem::directory_iterator(caches)) {
    EXPECT_NE(entry.path().filename().string()[0], '0') << entry.path();
  }
}

TEST_F(LaunchAgentTest, TheInstallOptionOfTheServiceWritesTheAgent) {
  const std::string binary = KDesktopTest::KestrovaBinary();
  LStringList argv;
  LMakeArgs(&argv, {binary.c_str(), "-service", "-install"});
  pid_t pid = -1;
  ASSERT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
  i32 exitCode = -1;
  ASSERT_TRUE(LWaitChildExit(pid, &exitCode));
  EXPECT_EQ(exitCode, 0);
  // The installed agent is a byte-for-byte copy of the whole program, not a link or a smaller
  // helper.
  EXPECT_EQ(KTest::ReadFile(home + "/data/Orrindale Software/Kestrova/KestrovaAgent"), KTest::ReadFile(binary));
  // Uninstalling from the command line only turns browser access off.
  (void)LSetPreferenceString("WebServer", "Enabled", "1");
  LMakeArgs(&argv, {binary.c_str(), "-service", "-uninstall"});
  ASSERT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
  ASSERT_TRUE(LWaitChildExit(pid, &exitCode));
  EXPECT_EQ(exitCode, 0);
  char enabled[kLTextSize];
  // The empty default tells a missing setting apart from a stored "0".
  LPreferencesStore::ReadUserString("WebServer", "Enabled", "", enabled);
  EXPECT_STREQ(enabled, "0");
  EXPECT_NE(KTest::ReadFile(home + "/data/Orrindale Software/Kestrova/KestrovaAgent"), "") << "the files stay";
  EXPECT_NE(KTest::ReadFile(home + "/config/kestrova/LaunchAgents/com.orrindalesoftware.kestrova.agent.plist")
                .find("<string>-service</string>"),
            std::string::npos);
}

TEST_F(LaunchAgentTest, TheDeferredScriptOptionEndsWellWithOrWithoutItsFileAndWithoutANameIsNoMode) {
  const std::string binary = KDesktopTest::KestrovaBinary();
  const std::string script = home + "/deferred-launchctl";
  // An empty script has no command to run, so only the handling of the file itself is tested.
  ASSERT_TRUE(KTest::WriteFile(script, ""));
  struct Case {
    const char* what;
    bool bFileThere;
  };
  // The order matters: the first run removes the script, and that is what gives the second case
  // its missing file.
  for (const Case c : {Case{"the script is there", true}, Case{"the script was taken already", false}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(access(script.c_str(), F_OK) == 0, c.bFileThere);
    LStringList argv;
    LMakeArgs(&argv, {binary.c_str(), "-call_launchctl_script", script.c_str()});
    pid_t pid = -1;
    ASSERT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
    i32 exitCode = -1;
    ASSERT_TRUE(LWaitChildExit(pid, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(access(script.c_str(), F_OK), 0) << "the script is gone";
  }
  // Without a file name the program goes on to start the desktop.
  char program[] = "kestrova";
  char option[] = "-call_launchctl_script";
  char* arguments[] = {program, option, nullptr};
  int status = -1;
  // False means that no special mode was taken. The function is called directly because a started
  // program would go on to open the desktop.
  EXPECT_FALSE(RunDesktopSpecialMode(2, arguments, &status));
}

}  // namespace
