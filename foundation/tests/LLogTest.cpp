/*
 * Checks the daily log file, its line format, its file locking and the filter that holds back
 * repeated messages. The DailyLog fixture points the global log at a fresh folder and replaces its
 * clock with gNowMs, so a test moves time by assigning a number and can compare whole lines,
 * including the time. Expected local times suppose that the process runs in Berlin time. The
 * clock, service flag and broadcast hook are process-wide, so the fixture resets them after each
 * test. The last test uses the real clock and the shared folder instead.
 */
#include "foundation/LLog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LLogRepeatFilter.h"
#include "foundation/LLogSeam.h"
#include "foundation/LStandardFolders.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Milliseconds since 1970 of a UTC calendar time.
i64 UtcMs(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields {};
  // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever
  // the local time zone is, so the result does not depend on the machine's settings.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<i64>(timegm(&fields)) * 1000;
}

// The day's file name for a time, by the C library alone.
std::string DayFileName(i64 ms) {
  const time_t t = static_cast<time_t>(ms / 1000);
  struct tm local {};
  localtime_r(&t, &local);
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%d Kestrova Log.txt", &local);
  return name;
}

// Atomic because the log may ask for the time from several threads at once, as in the test with
// many writers.
std::atomic<i64> gNowMs{0};
i64 TestClock() {
  return gNowMs.load();
}

// Splits at CR LF. A rest without that ending gets a visible mark, so "a\r\nb" gives "a" and "b<no
// CR LF>" and a missing line end fails the comparison. Empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

using List = std::vector<std::string>;

// Holds its own copies of the texts, so the checks do not depend on the callback's pointers
// staying valid after it returns.
struct Broadcast {
  std::string timeText;
  std::string text;
  i32 level;
};
std::vector<Broadcast> gBroadcasts;
void RecordBroadcast(const char* timeText, const char* text, i32 level) {
  gBroadcasts.push_back({timeText, text, level});
}

// The global log writes into a fresh folder at a fixed time: 5 March 2024,
// 08:07:09 in Berlin (winter time, UTC+1).
class DailyLog : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = KTest::MakeTempDir("logs");
    gNowMs = UtcMs(2024, 3, 5, 7, 7, 9);
    // Set before Start, so that the log sees the fixed time from its first moment on.
    LLogSetClockForTesting(TestClock);
    LGetLog().Start(folder_.c_str());
  }
  void TearDown() override {
    LGetLog().End();
    LLogSetClockForTesting(nullptr);
    LSetServiceProcessFlag(false);
    LSetLogBroadcast(nullptr);
    gBroadcasts.clear();
  }
  // The service name brings its own leading space: " Service" gives "2024-03-05 Kestrova Service
  // Log.txt".
  std::string Day(const char* date, const char* service = "") const {
    return KTest::ReadFile(folder_ + "/" + date + " Kestrova" + service + " Log.txt");
  }
  std::string folder_;
};

TEST_F(DailyLog, WritesTimeAndTextLines) {
  LogText("first");
  LogInfo("count %d of %s", 3, "items");
  LogWarning("careful");
  LogTextWithSuffix("with", " suffix");
  // Neither an empty nor a null text makes a line, so the six calls leave four lines.
  LogText("");
  LGetLog().Write(nullptr, kLLogInfo);
  EXPECT_EQ(Lines(Day("2024-03-05")),
            (List{"08:07:09 first", "08:07:09 count 3 of items", "08:07:09 careful", "08:07:09 with suffix"}));

  LGetLog().End();
  LogText("while disabled");
  EXPECT_EQ(Lines(Day("2024-03-05")).size(), 4u);
}

TEST_F(DailyLog, LogWithoutAFolderWritesNothing) {
  // A separate log with an empty folder name; joined carelessly, the path would become a bare file
  // name in the working folder.
  LLog log;
  log.Start("");
  log.Write("nowhere", kLLogInfo);
  EXPECT_EQ(log.fd.Get(), -1);
  EXPECT_FALSE(KTest::FileExists("2024-03-05 Kestrova Log.txt"));  // not in the working folder
}

TEST_F(DailyLog, AppendsToTheDaysExistingFile) {
  ASSERT_TRUE(KTest::WriteFile(folder_ + "/2024-03-05 Kestrova Log.txt", "07:00:00 earlier\r\n"));
  LogText("later");
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"07:00:00 earlier", "08:07:09 later"}));
}

TEST_F(DailyLog, FirstLineAfterMidnightStartsANewFile) {
  gNowMs = UtcMs(2024, 3, 30, 22, 59, 59);  // 23:59:59 local
  LogText("before");
  gNowMs = UtcMs(2024, 3, 30, 23, 0, 1);  // 00:00:01 local, the day the clocks go forward
  LogText("after");
  // Summer time began at 01:00 UTC, so 01:30 UTC is 03:30 local and not 02:30. An offset
  // remembered from the line before would give the wrong hour.
  gNowMs = UtcMs(2024, 3, 31, 1, 30, 0);  // 03:30:00 summer time
  LogText("summer");
  EXPECT_EQ(Lines(Day("2024-03-30")), (List{"23:59:59 before"}));
  EXPECT_EQ(Lines(Day("2024-03-31")), (List{"00:00:01 after", "03:30:00 summer"}));
}

TEST_F(DailyLog, ServiceProcessWritesItsOwnFile) {
  // Set before the first line, because the file name is chosen from the flag and the plain file
  // must not come into being at all.
  LSetServiceProcessFlag(true);
  LogText("from the service");
  EXPECT_EQ(Lines(Day("2024-03-05", " Service")), (List{"08:07:09 from the service"}));
  EXPECT_FALSE(KTest::FileExists(folder_ + "/2024-03-05 Kestrova Log.txt"));
}

TEST_F(DailyLog, ControlCharactersCannotForgeLines) {
  // Each control byte, tab and 0x7F included, turns into a backslash, an x and two hex digits. The
  // CR LF in the argument therefore cannot start a second line that looks like a real entry.
  LogInfo("GET %s", "/x\r\n08:00:00 admin logged in\x01\t\x7F");
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"08:07:09 GET /x\\x0D\\x0A08:00:00 admin logged in\\x01\\x09\\x7F"}));
  LogText("caf\xC3\xA9 \\ ok");  // UTF-8 and backslashes stay as they are
  EXPECT_EQ(Lines(Day("2024-03-05")).back(), "08:07:09 caf\xC3\xA9 \\ ok");
}

TEST_F(DailyLog, FormattedTextsAreCutAt511Bytes) {
  const std::string longText(600, 'x');
  LogInfo("%s", longText.c_str());
  // The limit applies to the formatted text alone; with the nine characters of time and space the
  // line is 520 bytes long.
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"08:07:09 " + longText.substr(0, 511)}));
}

TEST_F(DailyLog, FileLockedByAnotherProcessIsNotWritten) {
  const std::string path = folder_ + "/2024-03-05 Kestrova Log.txt";
  // flock belongs to the open file description, not to the process, so this second open of the
  // same file shuts the log out just as another process would.
  const int holder = open(path.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  LogText("dropped");
  EXPECT_EQ(KTest::ReadFile(path), "");
  // Closing the descriptor releases the lock, yet the next line is still dropped: after a failed
  // attempt the log waits before it tries the file again.
  close(holder);
  LogText("not tried again at once");
  EXPECT_EQ(KTest::ReadFile(path), "");
  // 61 seconds take the clock past that wait, from 08:07:09 to 08:08:10. The two dropped lines are
  // not made up for.
  gNowMs += 61 * 1000;
  LogText("written");
  EXPECT_EQ(Lines(KTest::ReadFile(path)), (List{"08:08:10 written"}));
  // The log now holds the day's file: a second writer of the same file is kept out.
  const int other = open(path.c_str(), O_RDWR);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_F(DailyLog, ANewDayTriesItsOwnFileAtOnce) {
  const int holder = open((folder_ + "/2024-03-05 Kestrova Log.txt").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  LogText("dropped");
  // One day on, the name changes to 2024-03-06, a file nobody holds, so the line is written
  // although the old file is still locked.
  gNowMs += 24 * 3600 * 1000LL;
  LogText("next day");
  close(holder);
  EXPECT_EQ(Day("2024-03-05"), "");
  EXPECT_EQ(Lines(Day("2024-03-06")), (List{"08:07:09 next day"}));
}

TEST_F(DailyLog, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread fills its lines with its own letter, so bytes mixed in from another thread
      // would show. The temporary string lives until the call has returned, which keeps its c_str
      // valid.
      for (int i = 0; i < kLinesEach; ++i) LogInfo("thread %d line %d %s", t, i, std::string(100, 'a' + t).c_str());
    });
  }
  for (auto& thread : threads) thread.join();
  const List lines = Lines(Day("2024-03-05"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
  // Holds the next line number expected from each thread. Lines of different threads may
  // interleave freely, but each thread's own numbers must run 0, 1, 2 without a gap.
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    int t = -1;
    int i = -1;
    char tail[128] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "08:07:09 thread %d line %d %127s", &t, &i, tail), 3) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(i, next[t]++) << line;  // each thread's lines in order
    EXPECT_EQ(std::string(tail), std::string(100, 'a' + t)) << line;
  }
}

TEST_F(DailyLog, BroadcastReceivesEveryLine) {
  LSetLogBroadcast(RecordBroadcast);
  // The hook gets the time and the text separately, and the text is already formatted and escaped:
  // the newline arrives as \x0A.
  LogWarning("watch %s", "this\n");
  ASSERT_EQ(gBroadcasts.size(), 1u);
  EXPECT_EQ(gBroadcasts[0].timeText, "08:07:09");
  EXPECT_EQ(gBroadcasts[0].text, "watch this\\x0A");
  EXPECT_EQ(gBroadcasts[0].level, kLLogWarning);
}

TEST_F(DailyLog, RepeatFilterWritesOncePerInterval) {
  LLogRepeatFilter filter;
  const i64 start = gNowMs;
  // The first call writes at once. Those at 10 and 59 seconds fall inside the 60-second interval
  // and are only counted, so the write at 61 seconds carries [2].
  filter.Log(60, "disk full");
  gNowMs = start + 10 * 1000;
  filter.Log(60, "disk full");
  gNowMs = start + 59 * 1000;
  filter.Log(60, "disk full");
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"08:07:09 disk full"}));
  gNowMs = start + 61 * 1000;
  filter.Log(60, "disk full");
  gNowMs = start + 62 * 1000;
  filter.Log(60, "disk full");  // counted again from the last write
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"08:07:09 disk full", "08:08:10 disk full [2]"}));
}

TEST_F(DailyLog, RepeatFilterFlushesQuietEntries) {
  LLogRepeatFilter filter;
  const i64 start = gNowMs;
  filter.Log(60, "A");
  gNowMs = start + 1000;
  filter.Log(60, "A");          // suppressed once
  filter.Log(30, "B");          // never repeated
  gNowMs = start + 121 * 1000;  // both quiet for two of their intervals
  // Logging any text also sweeps out entries quiet for two of their intervals. A was last seen 120
  // seconds ago with one call held back, so it is written as "A [~1]"; B had nothing held back and
  // goes without a line.
  filter.Log(60, "C");
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"08:07:09 A", "08:07:10 B", "08:09:10 A [~1]", "08:09:10 C"}));
  filter.Log(60, "A");  // A was dropped: a new entry, written at once
  EXPECT_EQ(Lines(Day("2024-03-05")).back(), "08:09:10 A");
  // An empty text is ignored, so the count stays at the four lines above plus the new A.
  filter.Log(60, "");
  EXPECT_EQ(Lines(Day("2024-03-05")).size(), 5u);
}

TEST_F(DailyLog, RepeatFilterSurvivesTheMillisecondWrap) {
  LLogRepeatFilter filter;
  // The low 32 bits are 4294966796 here and 500 after the next step. The elapsed time must still
  // come out as 1000 ms, inside the interval, so the second call is held back.
  gNowMs = (i64{1} << 32) * 400 - 500;  // the 32-bit millisecond count wraps in 500 ms
  filter.Log(60, "wrap");
  gNowMs += 1000;
  filter.Log(60, "wrap");
  EXPECT_EQ(Lines(KTest::ReadFile(folder_ + "/" + DayFileName(gNowMs))).size(), 1u);
}

TEST_F(DailyLog, ThrottledErrorsGoThroughTheGlobalFilter) {
  // The clock stands still, so the second call lies inside the 3600 seconds opened by the first
  // and only one line appears.
  LogErrorThrottled(3600, "cannot reach %s", "server");
  LogErrorThrottled(3600, "cannot reach %s", "server");
  EXPECT_EQ(Lines(Day("2024-03-05")), (List{"08:07:09 cannot reach server"}));
}

TEST(DailyLogStart, LowerLayersReportIntoTheSharedLogsFolder) {
  char folder[kLTextSize];
  LGetSharedSubfolder("Logs", folder);
  // With the real clock the day can change during the test, so the file name is taken before and
  // after, and both files are read if they differ.
  const std::string before = DayFileName(time(nullptr) * 1000LL);
  LLogStart();
  // Between LLogStart and LLogEnd the seam's messages land in the log file; once the log has ended
  // they must no longer reach it.
  LLogSeamFormat(kLLogWarning, "record %s locked", "Items/1");
  LLogEnd();
  LLogSeamFormat(kLLogWarning, "after the end");  // goes to standard error again
  const std::string after = DayFileName(time(nullptr) * 1000LL);
  std::string text = KTest::ReadFile(std::string(folder) + "/" + before);
  if (after != before) text += KTest::ReadFile(std::string(folder) + "/" + after);  // midnight passed
  EXPECT_NE(text.find(" record Items/1 locked\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after the end"), std::string::npos) << text;
}

}  // namespace
