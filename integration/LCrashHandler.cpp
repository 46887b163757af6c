/*
 * Catches fatal signals, writes a text report and starts the program anew to deal with it. Install
 * does beforehand what a signal handler may not, such as allocating strings and converting the
 * time zone, and leaves the results in the globals below. OnCrashSignal then uses them through
 * WriteReport, forks the new process and raises the signal again. The globals must be filled
 * before a report is written, which is why the testing entry point calls Install first.
 */
#include "integration/LCrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"

extern char** environ;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr u64 kStackSize = 128 * 1024;
constexpr int kMostFrames = 64;

// Prepared by Install; read by the handler.
char gProgram[kLTextSize] = {};
char gFolder[kLTextSize] = {};
char gHead[2048] = {};
char gCrashArgument[] = "-crashhandler";
char* gArgv[] = {gProgram, gCrashArgument, nullptr};
long gUtcOffset = 0;
bool gInstalled = false;
alignas(16) unsigned char gStack[kStackSize];
// Slot i holds what was set for kSignals[i] before Install, so both arrays must keep the same
// order.
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

// Small writers for the handler: no allocation, no locale, no stdio.
struct Writer {
  // Both writing methods stop at end and drop the rest. Callers set end one short of the buffer,
  // which leaves room for the closing zero.
  char* p;
  char* end;
  void Text(const char* text) {
    while (*text != 0 && p < end) *p++ = *text++;
  }
  // Digits are collected from the lowest up and written out backwards; 7 with width 2 becomes 07.
  // The 32 places are enough for a 64-bit value in bases 10 and 16.
  void Number(unsigned long value, int width = 1, int base = 10) {
    char digits[32];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % static_cast<unsigned long>(base)];
      value /= static_cast<unsigned long>(base);
    } while (value != 0 && n < 32);
    while (n < width && p < end) {
      *p++ = '0';
      --width;
    }
    while (n > 0 && p < end) *p++ = digits[--n];
  }
};

// The civil date of a day count since 1970 (proleptic Gregorian).
void CivilFromDays(long days, int* year, int* month, int* day) {
  // Counts from 1 March of year 0 so that the leap day falls at the end of a year. Day 0 gives era
  // 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January 1970.
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    default:
      return "SIGNAL";
  }
}

void WriteAllSafe(int fd, const char* bytes, u64 length) {
  while (length > 0) {
    const ssize_t done = write(fd, bytes, length);
    if (done <= 0) return;
    bytes += done;
    length -= static_cast<u64>(done);
  }
}

// Writes the report; its path in path. Async-signal-safe.
bool WriteReport(int signalNumber, const void* address, char path[kLTextSize]) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long local = static_cast<long>(now.tv_sec) + gUtcOffset;
  int year = 0, month = 0, day = 0;
  // Division truncates towards zero, so times before 1970 are shifted to round down. A local time
  // of -1 gives day -1 and second 86399, which is 31 December 1969, 23:59:59.
  CivilFromDays(local >= 0 ? local / 86400 : (local - 86399) / 86400, &year, &month, &day);
  const long seconds = ((local % 86400) + 86400) % 86400;
  char stamp[64];
  Writer s{stamp, stamp + sizeof stamp - 1};
  s.Number(static_cast<unsigned long>(year), 4);
  s.Text("-");
  s.Number(static_cast<unsigned long>(month), 2);
  s.Text("-");
  s.Number(static_cast<unsigned long>(day), 2);
  s.Text(" ");
  s.Number(static_cast<unsigned long>(seconds / 3600), 2);
  s.Text(":");
  s.Number(static_cast<unsigned long>(seconds / 60 % 60), 2);
  s.Text(":");
  s.Number(static_cast<unsigned long>(seconds % 60), 2);
  *s.p = 0;

  Writer name{path, path + kLTextSize - 1};
  name.Text(gFolder);
  name.Text("/Kestrova_");
  // Colons and spaces become dashes in the file name: 2024-03-05 14:07:09 turns into
  // 2024-03-05-14-07-09.
  for (const char* c = stamp; *c != 0; ++c) {
    const char one[2] = {*c == ' ' || *c == ':' ? '-' : *c, 0};
    name.Text(one);
  }
  name.Text("_");
  name.Number(static_cast<unsigned long>(getpid()));
  name.Text(".crash");
  *name.p = 0;

  // O_EXCL refuses an existing file, so a second report by the same process within one second
  // returns false and leaves the first untouched.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  char body[1024];
  Writer w{body, body + sizeof body - 1};
  w.Text("Process:         Kestrova [");
  w.Number(static_cast<unsigned long>(getpid()));
  w.Text("]\n");
  w.Text(gHead);
  w.Text("Date/Time:       ");
  w.Text(stamp);
  w.Text("\nException Type:  ");
  w.Text(SignalName(signalNumber));
  w.Text("\nFault Address:   0x");
  w.Number(reinterpret_cast<unsigned long>(address), 1, 16);
  w.Text("\n\nBacktrace:\n");
  WriteAllSafe(fd, body, static_cast<u64>(w.p - body));
  void* frames[kMostFrames];
  const int count = backtrace(frames, kMostFrames);
  backtrace_symbols_fd(frames, count, fd);
  close(fd);  // by hand: this runs in the crash signal handler, which makes bare system calls only
  return true;
}

void OnCrashSignal(int signalNumber, siginfo_t* info, void*) {
  char path[kLTextSize];
  (void)WriteReport(signalNumber, info != nullptr ? info->si_addr : nullptr, path);
  const pid_t child = fork();
  if (child == 0) {
    // The handler process: its own session, so it outlives us and our group.
    setsid();
    execve(gProgram, gArgv, environ);
    _exit(127);
  }
  // The crash goes on: the default action ends the process.
  signal(signalNumber, SIG_DFL);
  // The signal is blocked while its handler runs, so this one stays pending and ends the process
  // once the handler returns.
  raise(signalNumber);
}

}  // namespace

void LCrashHandler::GetReportsFolder(char out[kLTextSize]) {
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  const std::string folder = std::string(caches) + "/CrashReports";
  mkdir(folder.c_str(), 0700);
  LStrCopyN(out, folder.c_str(), kLTextSize);
}

bool LCrashHandler::Install() {
  if (gInstalled) return true;
  const ssize_t length = readlink("/proc/self/exe", gProgram, kLTextSize - 1);
  if (length <= 0) return false;
  gProgram[length] = 0;
  GetReportsFolder(gFolder);
  // MatchReport compares these lines with its own program path, identifier and version, so a
  // change here needs the same change there.
  const std::string head = std::string("Path:            ") + gProgram +
                           "\nIdentifier:      com.orrindalesoftware.kestrova\nVersion:         8.04 (804)\n";
  LStrCopyN(gHead, head.c_str(), sizeof gHead);
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  gUtcOffset = local.tm_gmtoff;
  // The first backtrace loads what it needs; later ones, in the handler, only walk.
  void* warm[2];
  (void)backtrace(warm, 2);

  stack_t stack{};
  stack.ss_sp = gStack;
  stack.ss_size = kStackSize;
  if (sigaltstack(&stack, nullptr) != 0) return false;
  struct sigaction action {};
  action.sa_sigaction = &OnCrashSignal;
  // The alternate stack lets the handler run even when the normal stack has overflowed.
  // SA_RESETHAND puts the default action back as the handler starts, so it does not run twice for
  // one signal number.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (u64 i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    if (sigaction(kSignals[i], &action, &gPrevious[i]) != 0) return false;
  }
  gInstalled = true;
  return true;
}

void LCrashHandler::Remove() {
  if (!gInstalled) return;
  // gStack stays registered as the alternate stack; being static, it remains valid.
  for (u64 i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  gInstalled = false;
}

bool LCrashHandler::WriteReportForTesting(int signalNumber, char out[kLTextSize]) {
  if (!gInstalled && !Install()) return false;
  return WriteReport(signalNumber, nullptr, out);
}
