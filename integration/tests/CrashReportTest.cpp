// Crash reports with a real crash: a probe program (the desktop's start-up
// steps, then a write through a null pointer) writes its report from the
// signal handler and leaves the crash handler process running; the next start
// offers the report once and the upload reaches a loopback HTTP server.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LChildProcess.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "integration/LCrashHandler.h"
#include "integration/LCrashReports.h"
#include "integration/LRunMarker.h"
#include "integration/tests/DesktopTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceTestSupport.h"

using KDialogTest::ClickModal;
using namespace std::string_literals;
using KDialogTest::WhenModal;

namespace {

// The variable must be set by whoever runs the tests, as a string cannot be built from a null
// pointer.
std::string ProbeBinary() {
  return std::string(std::getenv("KESTROVA_BINARY_DIR")) + "/integration/desktop_crash_probe";
}

// The processes running "<program> -crashhandler" with this test's home: the
// other crash tests run beside this one and start handlers of their own.
std::vector<pid_t> CrashHandlers(const std::string& program) {
  // Entries in /proc environ end with a zero byte. Keeping that byte in the search text stops
  // HOME=/tmp/a from matching HOME=/tmp/ab. It is added as a counted string because a plain
  // literal would end at it.
  const std::string home = std::string("HOME=") + std::getenv("HOME") + std::string(1, '\0');
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  // When /proc cannot be opened the loop ends at once and the list stays empty.
  while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    // Names that are not numbers, such as "self", come out of atoi as 0 and are passed over.
    if (pid <= 0) continue;
    const std::string cmdline = KTest::ReadFile("/proc/" + std::string(entry->d_name) + "/cmdline");
    // Arguments in cmdline are separated and ended by zero bytes. The length 15 is one zero, the
    // 13 characters of the option and the closing zero; without it the string would stop at its
    // first byte and be empty. The comparison is exact, so a process with further arguments does
    // not match.
    if (cmdline != program + std::string("\0-crashhandler\0", 15)) continue;
    // The zero put in front lets the first variable match as well, while a name that only ends in
    // HOME, such as OLDHOME, still does not.
    const std::string environment = "\0"s + KTest::ReadFile("/proc/" + std::string(entry->d_name) + "/environ");
    if (environment.find("\0"s + home) != std::string::npos) found.push_back(pid);
  }
  if (proc != nullptr) closedir(proc);
  return found;
}

// Collects the paths in the order the folder gives them, which is no particular one, so callers
// may rely on reports[0] only after checking that there is just one. A folder that does not exist
// gives an empty list.
std::vector<std::string> Reports() {
  char folder[kLTextSize];
  LCrashHandler::GetReportsFolder(folder);
  std::vector<std::string> reports;
  DIR* dir = opendir(folder);
  while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
    if (std::strncmp(entry->d_name, "Kestrova", 8) == 0) reports.push_back(std::string(folder) + "/" + entry->d_name);
  }
  if (dir != nullptr) closedir(dir);
  return reports;
}

// Each test gets its own home, a recording opener and a loopback server that takes the uploads.
// The server is a member, so its destructor stops it after TearDown.
class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = ServiceTest::UseFreshHome();
    // With 0 ms this hardly waits; it is called because PumpUntil makes the Qt application on
    // first use, and the dialogs need one.
    KDesktopTest::PumpFor(0);
    SetRunMarkerPauseForTesting(0);
    // The bug page goes to a fake opener that records it.
    fakes = std::make_unique<KDesktopTest::FakePrograms>(home);
    opened = fakes->AddRecordingOpener();
    // The folder must exist before Start, because the server writes its port file and the recorded
    // requests there. The port is known only once Start has returned, which is why the upload host
    // is stored after it.
    mkdir((home + "/upload").c_str(), 0700);
    ASSERT_TRUE(server.Start(home + "/upload", "", 200));
    (void)LSetPreferenceString("Maker", "CrashUploadHost", ("127.0.0.1:" + std::to_string(server.port)).c_str());
    (void)LSetPreferenceString("Maker", "WebSiteHost", "bugs.test");
  }
  void TearDown() override {
    // A test may end with an expected dialog that never came. That callback can refer to the
    // test's local variables, so it is dropped before anything else runs.
    KDialogTest::CancelWhenModal();
    fakes.reset();
    SetCrashProgramPathForTesting(nullptr);
    // Handlers wait for a user and would outlive the test. The search by home keeps this from
    // killing those of crash tests running beside it.
    for (pid_t pid : CrashHandlers(ProbeBinary())) kill(pid, SIGKILL);
  }
  // Answers the two questions of an abnormal end: first, then second.
  void AnswerQuestions(i32 first, i32 second, std::vector<std::string>* headings) {
    // The callbacks run after this function has returned, so they copy what they use. Only the
    // headings pointer is shared, and its vector has to live until the last dialog is answered.
    WhenModal([=] {
      headings->push_back("first");
      KDialogTest::SaveModal("crash-question");
      // The second callback is armed before the first dialog is clicked, because that click lets
      // the next question appear. With any other first answer no second one is expected.
      if (first == 1) {
        WhenModal([=] {
          headings->push_back("second");
          KDialogTest::SaveModal("crash-report-offer");
          ClickModal(second);
        });
      }
      ClickModal(first);
    });
  }
  std::string home;
  std::unique_ptr<KDesktopTest::FakePrograms> fakes;
  std::string opened;
  KDesktopTest::LoopbackHttpServer server;
};

// Runs in four stages that build on each other: the probe crashes, its handler process is found
// and ended, the report is read, and then this process plays the next start and the ones after it.
// The report and the run marker left by the probe are the input of the later stages.
TEST_F(CrashReportTest, ARealCrashIsReportedAndOfferedOnceAtTheNextStart) {
  // Secrets in the settings and the environment never reach the report.
  ASSERT_TRUE(LPreferencesStore::WriteEncryptedString("Email", "SmtpPassword", "Hush-9f3e2a"));
  (void)LSetPreferenceString("WebServer", "Password", "Hush-c71b44");
  // Set before the spawn so that the probe can inherit it; otherwise its absence from the report
  // would prove nothing.
  setenv("KESTROVA_TEST_SECRET", "Hush-0d5e66", 1);
  // The handler waits to ask the user only where it has a display to ask on;
  // the offscreen one serves, whatever this run's environment holds.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  LStringList argv;
  LMakeArgs(&argv, {ProbeBinary().c_str()});
  pid_t probe = -1;
  ASSERT_TRUE(LSpawnProcess(&probe, argv, LSpawnOptions{}));
  int status = 0;
  // Waits for the probe alone. The handler is a process of its own, so it does not hold this up.
  ASSERT_EQ(waitpid(probe, &status, 0), probe);
  unsetenv("KESTROVA_TEST_SECRET");
  // Must hold before the signal is read, since WTERMSIG has a meaning only for a process that a
  // signal ended.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the probe ended without a signal: " << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "the crash went on with the default action";

  // The handler process outlives the crashed one, waiting to ask the user.
  std::vector<pid_t> handlers;
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !(handlers = CrashHandlers(ProbeBinary())).empty(); }, 5000));
  KDesktopTest::PumpFor(500);
  // Signal 0 is not delivered and only asks whether the process exists. A process that has ended
  // but is not yet collected would still pass; its cmdline reads empty, however, so the count on
  // the next line would drop to 0.
  EXPECT_EQ(kill(handlers[0], 0), 0);
  EXPECT_EQ(CrashHandlers(ProbeBinary()).size(), 1u);
  // Ended here so that the questions answered below come from this process alone.
  kill(handlers[0], SIGKILL);

  const std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = KTest::ReadFile(reports[0]);
  EXPECT_NE(report.find("Process:         Kestrova ["), std::string::npos) << report;
  EXPECT_NE(report.find("Path:            " + ProbeBinary() + "\n"), std::string::npos);
  EXPECT_NE(report.find("Identifier:      com.orrindalesoftware.kestrova\n"), std::string::npos);
  EXPECT_NE(report.find("Exception Type:  SIGSEGV\nFault Address:   0x0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
  // One secret for each place they were planted in: the encrypted setting, the plain setting and
  // the environment.
  for (const char* secret : {"Hush-9f3e2a", "Hush-c71b44", "Hush-0d5e66"}) {
    EXPECT_EQ(report.find(secret), std::string::npos) << secret;
  }
  struct stat info {};
  ASSERT_EQ(stat(reports[0].c_str(), &info), 0);
  // Compares all nine permission bits, so the owner may read and write and nobody else may do
  // anything.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The next start finds the probe's run marker and asks; "It Crashed", then
  // "Report Bug" opens the bug page and uploads the report.
  SetCrashProgramPathForTesting(ProbeBinary().c_str());
  LRunLock marker;
  LGetRunLockPath(&marker);
  std::vector<std::string> asked;
  // Armed before the check, because both questions are asked and answered while
  // CheckAbnormalTermination runs; the list is complete as soon as it returns.
  AnswerQuestions(1, 1, &asked);
  CheckAbnormalTermination(&marker);
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "second"}));
  // The upload and the bug page can finish after the check has returned, so both are waited for.
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return server.Requests().size() == 1; }, 10000));
  const std::string upload = server.Requests()[0];
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // without scanning the rest.
  EXPECT_EQ(upload.rfind("POST /minidumpupload HTTP/1.0\r\n", 0), 0u) << upload;
  EXPECT_NE(upload.find("Content-Type: multipart/form-data; boundary=Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6"), std::string::npos);
  EXPECT_NE(upload.find("Content-Disposition: form-data; name=\"file\"; filename=\"Mac_Kestrova_"), std::string::npos);
  EXPECT_NE(upload.find(report), std::string::npos) << "the report's bytes are the part's body";
  // Joins the report to the closing boundary, which shows that nothing but the line break stands
  // between the body and the end of the part.
  EXPECT_NE(upload.find(report + "\r\n--Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6--\r\n"), std::string::npos);
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !KTest::ReadFile(opened).empty(); }, 5000));
  const std::string bugPage = KTest::ReadFile(opened);
  EXPECT_EQ(bugPage.rfind("https://bugs.test/software/bug.html?software=Kestrova&version=8.04&xi=AbTermOrHang-Mac", 0),
            0u)
      << bugPage;
  // The data value is encoded as a whole, so the equals sign inside "dump=" arrives as %3D and
  // does not split the query.
  EXPECT_NE(bugPage.find("&data=dump%3DMac_Kestrova_"), std::string::npos) << bugPage;
  marker.fd.Reset();

  // A start after that one asks nothing (it made a new marker), nor does one
  // after a clean exit.
  bool bAsked = false;
  // Should a dialog appear after all, it is answered, so the test fails at the expectation below
  // and does not hang.
  WhenModal([&] {
    bAsked = true;
    ClickModal(2);
  });
  CheckAbnormalTermination(&marker);
  RemoveRunMarker(&marker);
  CheckAbnormalTermination(&marker);
  // Leaves time for a dialog that opens late; that none comes can be shown only by waiting.
  KDesktopTest::PumpFor(200);
  EXPECT_FALSE(bAsked);
  RemoveRunMarker(&marker);
}

// Writes one small report file for each case. Only a and b qualify, and b is a day younger, so the
// answer has to be b whatever order the folder lists them in.
TEST_F(CrashReportTest, OnlyReportsOfThisProgramAndVersionAreChosenTheNewestFirst) {
  const std::string program = ProbeBinary();
  SetCrashProgramPathForTesting(program.c_str());
  char folder[kLTextSize];
  LCrashHandler::GetReportsFolder(folder);
  auto write = [&](const char* name, const std::string& process, const std::string& path, const char* identifier,
                   const char* version, const char* when) {
    // An assertion inside a lambda leaves only the lambda. The test goes on but is already marked
    // as failed.
    ASSERT_TRUE(KDesktopTest::WriteFile(std::string(folder) + "/" + name,
                                        "Process:         " + process + "\nPath:            " + path +
                                            "\nIdentifier:      " + identifier + "\nVersion:         " + version +
                                            "\nDate/Time:       " + when + "\n",
                                        0600));
  };
  const char* id = "com.orrindalesoftware.kestrova";
  write("Kestrova_a.crash", "Kestrova [1]", program, id, "8.04 (804)", "2026-01-02 03:04:05");
  write("Kestrova_b.crash", "Kestrova [2]", program, id, "8.04 (804)", "2026-01-03 03:04:05");
  // Newer, but each fails one criterion.
  write("Kestrova_c.crash", "Kestrova [3]", program, id, "8.05 (805)", "2027-01-01 00:00:00");
  // Its date in 2027 is later than that of b, so accepting it by mistake would change the answer.
  // The same holds for the other entries dated 2027.
  write("Kestrova_d.crash", "Kestrova [4]", program, "com.example.other", "8.04", "2027-01-01 00:00:00");
  write("Kestrova_e.crash", "Kestrova [5]", "/opt/elsewhere/kestrova", id, "8.04", "2027-01-01 00:00:00");
  write("Kestrova_f.crash", "Vadazoz [6]", program, id, "8.04", "2027-01-01 00:00:00");
  // The one entry that cannot win by its date: the text is no date at all, and such a report must
  // not be chosen either.
  write("Kestrova_g.crash", "Kestrova [7]", program, id, "8.04", "next Tuesday");
  write("Other_h.crash", "Kestrova [8]", program, id, "8.04", "2027-01-01 00:00:00");
  char found[kLTextSize];
  ASSERT_TRUE(FindNewestCrashLog(found));
  EXPECT_EQ(std::string(found), std::string(folder) + "/Kestrova_b.crash");
}

TEST_F(CrashReportTest, DataTextsAndNamesHaveTheirShapes) {
  char name[kLTextSize];
  tm when{};
  // The year counts from 1900 and the month from 0, so 121 and 2 stand for March 2021.
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  // timegm reads the fields as UTC and the name shows the same hour, so the result does not depend
  // on the machine's time zone. The last number is padded to four digits: 42 becomes 0042.
  MakeCrashUploadName(name, timegm(&when), 42);
  EXPECT_STREQ(name, "Mac_Kestrova_2021-03-04-05-06-07-0042.crash");

  std::string data;
  BuildCrashDataText(&data, name);
  EXPECT_EQ(data.rfind("dump=Mac_Kestrova_2021-03-04-05-06-07-0042.crash&memfrhp=", 0), 0u) << data;
  // The doubled ampersand is part of the expected text.
  EXPECT_NE(data.find("&&memphys="), std::string::npos) << data;
  // Without a file name the dump entry is left out altogether and the text starts with the memory
  // figures.
  BuildCrashDataText(&data, "");
  EXPECT_EQ(data.rfind("memfrhp=", 0), 0u);
  // The accented letter is two bytes in UTF-8, C3 and A9, and each is escaped by itself, so this
  // source has to stay UTF-8. The slash is escaped as well, while the marks at the end pass
  // unchanged.
  EXPECT_EQ(CrashUrlEncode("a b&c=d/é!-._~", 100), "a%20b%26c%3Dd%2F%C3%A9!-._~");
  EXPECT_EQ(CrashUrlEncode("abcdef", 4), "abcd");

  char query[kLTextSize];
  GetReportDataQuery(query);
  EXPECT_STREQ(query, "");
  (void)LSetPreferenceString("RDF", "Time", "100");
  (void)LSetPreferenceString("RDF", "ID", "x y");
  (void)LSetPreferenceString("RDF", "Thread", "7");
  GetReportDataQuery(query);
  // Encoded twice: the space in "x y" first becomes %20, then the joined text is encoded again,
  // which turns that percent sign into %25 and gives %2520. The separators are encoded once, to
  // %3D and %26. The stored Time does not show up, and cs is there with no value.
  EXPECT_STREQ(query, "id%3Dx%2520y%26th%3D7%26cs%3D");
}

TEST_F(CrashReportTest, AnUploadThatCannotReachItsServerFailsAndOneThatCanGetsTheStatus) {
  char path[kLTextSize];
  ASSERT_TRUE(LCrashHandler::WriteReportForTesting(SIGFPE, path));
  struct Case {
    const char* label;
    std::string url;
    int result;
    int status;
  };
  // The second address uses a port just found to be free, so the connection is refused at once and
  // the test need not run into the time limit.
  const Case cases[] = {
      {"answered", "http://127.0.0.1:" + std::to_string(server.port) + "/minidumpupload", kLJobDone, 200},
      {"nobody listens", "http://127.0.0.1:" + std::to_string(ServiceTest::FreePort()) + "/minidumpupload", kLJobFailed,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LSyncJobContext job;
    // Starts at a value no case expects, so the 0 of the failing case shows that the call itself
    // sets the status.
    int status = -1;
    EXPECT_EQ(LHttpPostFileMultipart(&job, c.url.c_str(), path, "n.crash", "application/octet-stream", &status, 5000),
              c.result);
    EXPECT_EQ(status, c.status);
  }
  LSyncJobContext job;
  int status = -1;
  // Uses the address that answered above, so only the missing file can be the reason for the
  // failure.
  EXPECT_EQ(LHttpPostFileMultipart(&job, cases[0].url.c_str(), (std::string(path) + ".missing").c_str(), "n.crash",
                                   "application/octet-stream", &status, 5000),
            kLJobFailed);
  // The declared length is the body's length.
  const std::string request = server.Requests().at(0);
  const size_t bodyAt = request.find("\r\n\r\n");
  const size_t lengthAt = request.find("Content-Length: ");
  ASSERT_NE(lengthAt, std::string::npos);
  // The name with its colon and space is 16 characters long, and stoul stops at the line end. The
  // body starts 4 bytes after bodyAt: a request of 500 bytes with the blank line at 196 has to
  // declare 300.
  EXPECT_EQ(std::stoul(request.substr(lengthAt + 16)), request.size() - bodyAt - 4);
}

}  // namespace

namespace {

// Runs the reporter inside the test process, where its dialog can be clicked. Each row sets
// whether a report exists and which button is pressed, then checks the page opened and the uploads
// added.
TEST_F(CrashReportTest, TheHandlerProcessOffersAFreshReportAndSendsOnlyWhatItFound) {
  SetCrashReporterWaitForTesting(/*attempts=*/2, /*pauseMs=*/10);
  struct Case {
    const char* label;
    bool bReport;
    i32 click;
    const char* bugPageData;  // "" when no bug page opens
    u64 uploads;
  };
  const Case cases[] = {
      {"a fresh report, declined", true, 2, "", 0},
      {"no report: the bug page only", false, 1, "&data=memfrhp%3D", 0},
      {"a fresh report, sent", true, 1, "&data=dump%3DMac_Kestrova_", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The rows share one home. A report left by the row before would be found in the row that is
    // meant to have none.
    for (const std::string& report : Reports()) unlink(report.c_str());
    // The opener appends to this file, so an old address would be taken for this row's page.
    unlink(opened.c_str());
    // Recorded requests stay in the folder for the whole test, so each row counts from what was
    // there before it.
    const u64 uploadsBefore = server.Requests().size();
    char path[kLTextSize];
    if (c.bReport) {
      ASSERT_TRUE(LCrashHandler::WriteReportForTesting(SIGILL, path));
    }
    std::vector<std::string> asked;
    // Capturing by reference is enough here, since the dialog is answered before RunCrashReporter
    // returns.
    WhenModal([&] {
      asked.push_back(KDialogTest::ModalWindow()->windowTitle().toStdString());
      ClickModal(c.click);
    });
    RunCrashReporter(time(nullptr));
    EXPECT_EQ(asked, std::vector<std::string>{"Abnormal Termination Detected"});
    if (c.bugPageData[0] != 0) {
      ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !KTest::ReadFile(opened).empty(); }, 5000));
      EXPECT_NE(KTest::ReadFile(opened).find(c.bugPageData), std::string::npos) << KTest::ReadFile(opened);
    } else {
      // There is nothing to wait for when no page is expected, so a short time is given in which
      // one could still appear.
      KDesktopTest::PumpFor(200);
      EXPECT_EQ(KTest::ReadFile(opened), "");
    }
    // For rows without an upload this holds on the first look; only the sending row really waits.
    EXPECT_TRUE(KDesktopTest::PumpUntil([&] { return server.Requests().size() == uploadsBefore + c.uploads; }, 5000));
  }
}

}  // namespace
