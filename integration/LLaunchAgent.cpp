/*
 * Turns a launch schedule into a pair of systemd user units, a service and a timer, and enables or
 * disables the timer through systemctl. Schedule builds both texts, writes them and hands the
 * timer's path to LoadLaunchAgent; Unschedule unloads the timer and then deletes both files. When
 * gbScheduledLaunch is set, loads and unloads only put paths into two shared lists. At exit those
 * lists become a command file for a new instance, whose RunLaunchctlScript carries the lines out.
 */
#include "integration/LLaunchAgent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LChildProcess.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LLog.h"
#include "foundation/LMainLoop.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextFile.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"

// Decides whether LoadLaunchAgent and UnloadLaunchAgent act at once or defer. The survey's start
// by its schedule sets it too.
bool gbScheduledLaunch = false;

namespace {

constexpr char kLabelFormat[] = "com.orrindalesoftware.kestrova.schedule.";
// The index is the day's bit in dwDays, and the texts are the day names systemd accepts in
// OnCalendar.
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Timer unit paths, each held once per list. A deferred load enters both lists, since a load is an
// unload followed by an enable.
std::vector<std::string> gDeferredUnloads;
std::vector<std::string> gDeferredLoads;
bool gbTerminationObserverAdded = false;
char gProgramPathForTesting[kLTextSize] = {};

// A unit name may hold letters, digits and ":_.-" only; anything else is
// never written into a unit's name or path.
bool IsUnitName(const char* text) {
  if (text == nullptr || text[0] == 0) return false;
  for (const char* p = text; *p != 0; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                    c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// One argument of ExecStart as systemd reads it: double-quoted, with its own
// escapes; "%" and "$" are doubled so that nothing in a path is expanded.
std::string QuoteExecArgument(const char* text) {
  // Example: 50%"$x becomes "50%%\"$$x" with the outer quotes included.
  std::string quoted = "\"";
  for (const char* p = text; *p != 0; ++p) {
    switch (*p) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '%':
        quoted += "%%";
        break;
      case '$':
        quoted += "$$";
        break;
      case '\n':
      case '\r':
        // A raw line break would end the ExecStart line in the unit file, so it becomes a space.
        quoted += ' ';
        break;
      default:
        quoted += *p;
    }
  }
  return quoted + "\"";
}

// True only when systemctl could be started, was waited for and exited with 0. The call blocks
// until then.
bool RunSystemctl(std::initializer_list<const char*> args) {
  LStringList argv;
  argv.AddString("systemctl");
  argv.AddString("--user");
  for (const char* arg : args) argv.AddString(arg);
  LSpawnOptions options;
  options.in = LChildStream::Null();
  options.out = LChildStream::Null();
  options.err = LChildStream::Null();
  pid_t pid = -1;
  if (!LSpawnProcess(&pid, argv, options)) return false;
  i32 exitCode = -1;
  return LWaitChildExit(pid, &exitCode) && exitCode == 0;
}

bool IsUserManagerAvailable() {
  // show-environment changes nothing but needs an answer from the user manager, so its exit status
  // serves as the probe.
  return RunSystemctl({"show-environment"});
}

std::string UnitNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

std::string ServicePathOf(const std::string& timerPath) {
  // The last ".timer" is searched, so a folder name containing it does no harm: "/a.timer/x.timer"
  // gives "/a.timer/x.service".
  const size_t dot = timerPath.rfind(".timer");
  return dot == std::string::npos ? std::string() : timerPath.substr(0, dot) + ".service";
}

void AddOnce(std::vector<std::string>* list, const std::string& path) {
  for (const std::string& entry : *list) {
    if (entry == path) return;
  }
  list->push_back(path);
}

void RunDeferredAtExit() {
  LLaunchAgent::RunDeferredLaunchctl();
}

void Defer(const std::string& path, bool bLoad) {
  // The lists have no lock. With a main loop the change is posted to it rather than made by the
  // caller; without one it is made right here.
  LMainLoop* loop = LGetMainLoop();
  auto action = [path, bLoad] {
    AddOnce(&gDeferredUnloads, path);
    if (bLoad) AddOnce(&gDeferredLoads, path);
    // The collected commands run once the program ends.
    if (!gbTerminationObserverAdded) gbTerminationObserverAdded = std::atexit(&RunDeferredAtExit) == 0;
  };
  if (loop == nullptr) {
    action();
    return;
  }
  loop->Post(action);
}

bool DisableTimer(const char* unitName) {
  return RunSystemctl({"disable", "--now", unitName});
}

}  // namespace

namespace LLaunchAgent {

void GetLabel(char out[kLTextSize], const char* name) {
  LStrCopyN(out, (std::string(kLabelFormat) + (name != nullptr ? name : "")).c_str(), kLTextSize);
}

void GetFolder(char out[kLTextSize]) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and "$HOME/.config" is used
  // instead.
  const std::string base = (config != nullptr && config[0] == '/')
                               ? std::string(config)
                               : std::string(home != nullptr ? home : "") + "/.config";
  LStrCopyN(out, (base + "/systemd/user").c_str(), kLTextSize);
}

void BuildServiceUnit(char* out, u64 size, const char* label, const char* exePath, const char* extraArgument) {
  std::string text = "[Unit]\nDescription=Kestrova scheduled launch (" + std::string(label) + ")\n\n";
  text +=
      "[Service]\nType=oneshot\nExecStart=" + QuoteExecArgument(exePath) + " " + QuoteExecArgument("-scheduled_launch");
  if (extraArgument != nullptr && extraArgument[0] != 0) text += " " + QuoteExecArgument(extraArgument);
  text += "\n";
  LStrCopyN(out, text.c_str(), size);
}

void BuildTimerUnit(char* out, u64 size, const char* label, const LLaunchSchedule* schedule, time_t when) {
  tm local{};
  localtime_r(&when, &local);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:00", local.tm_hour, local.tm_min);
  std::string text = "[Unit]\nDescription=Kestrova scheduled launch (" + std::string(label) + ")\n\n[Timer]\n";
  // Daily wins over weekly, and a schedule with neither flag is a single date.
  if (schedule->bDaily != 0) {
    text += std::string("OnCalendar=*-*-* ") + clock + "\n";
  } else if (schedule->bWeekly != 0) {
    // One OnCalendar line per chosen day; systemd fires the timer on each of them. With dwDays
    // 0x22, bits 1 and 5 give a "Mon" and a "Fri" line.
    for (int day = 0; day < 7; ++day) {
      if ((schedule->dwDays & (1u << day)) != 0)
        text += std::string("OnCalendar=") + kWeekdays[day] + " *-*-* " + clock + "\n";
    }
  } else {
    // Month and day only, as the calendar fields match: the launch comes back
    // on the same date in later years.
    char date[32];
    // tm_mon counts from 0, hence the + 1. 7 March at 14:30 gives "*-03-07 14:30:00".
    std::snprintf(date, sizeof date, "*-%02d-%02d ", local.tm_mon + 1, local.tm_mday);
    text += std::string("OnCalendar=") + date + clock + "\n";
  }
  text += "Unit=" + std::string(label) + ".service\n\n[Install]\nWantedBy=timers.target\n";
  LStrCopyN(out, text.c_str(), size);
}

bool WriteUnits(const char* label, const char* serviceText, const char* timerText, char out[kLTextSize]) {
  out[0] = 0;
  char folder[kLTextSize];
  GetFolder(folder);
  if (access(folder, F_OK) != 0) {
    (void)LCreateFolderPath(folder, 0700);
    // Only the last folder gets this mode, and only when it was missing; an existing folder keeps
    // its permissions.
    chmod(folder, 0700);
  }
  const std::string base = std::string(folder) + "/" + label;
  const std::string servicePath = base + ".service";
  const std::string timerPath = base + ".timer";
  // The service goes first, so a failure here leaves no new timer that refers to a service that
  // was not written.
  if (!LReplaceFileContents(servicePath.c_str(), serviceText, std::strlen(serviceText), 0644)) return false;
  if (!LReplaceFileContents(timerPath.c_str(), timerText, std::strlen(timerText), 0644)) return false;
  chmod(servicePath.c_str(), 0644);
  chmod(timerPath.c_str(), 0644);
  // Set only once both files are in place; until then out keeps the empty text from the top.
  LStrCopyN(out, timerPath.c_str(), kLTextSize);
  return true;
}

bool Schedule(const LLaunchSchedule* schedule, const char* name, const char* exePath, const char* extraArgument,
              time_t when) {
  char label[kLTextSize];
  GetLabel(label, name);
  // The label always has the fixed prefix, so this in effect tests name. A "/" or a space in it
  // means nothing is written, yet the answer is still true.
  if (!IsUnitName(label)) return true;
  std::vector<char> serviceText(16384), timerText(16384);
  BuildServiceUnit(serviceText.data(), serviceText.size(), label, exePath, extraArgument);
  BuildTimerUnit(timerText.data(), timerText.size(), label, schedule, when);
  // WriteUnits empties path before it does anything else, so after a failed write the load below
  // gets an empty path, not stale bytes.
  char path[kLTextSize];
  (void)WriteUnits(label, serviceText.data(), timerText.data(), path);
  (void)LoadLaunchAgent(path);
  return true;
}

void Unschedule(const void*, const char* name) {
  char label[kLTextSize], folder[kLTextSize];
  GetLabel(label, name);
  if (!IsUnitName(label)) return;
  GetFolder(folder);
  const std::string timerPath = std::string(folder) + "/" + label + ".timer";
  const std::string unit = std::string(label) + ".timer";
  // The unload must come before the deletions, because UnloadLaunchAgent refuses a path whose file
  // is gone. For a timer that is not enabled, is-enabled exits with an error and the unload is
  // skipped.
  if (RunSystemctl({"is-enabled", "--quiet", unit.c_str()})) (void)UnloadLaunchAgent(timerPath.c_str());
  unlink(timerPath.c_str());
  unlink(ServicePathOf(timerPath).c_str());
}

void RunDeferredLaunchctl() {
  if (gDeferredUnloads.empty() && gDeferredLoads.empty()) return;
  char path[kLTextSize];
  LUniqueFd fd(LCreateTempFile(path));
  if (!fd) return;
  std::string text;
  // Unloads are written before loads, so a path found in both lists is disabled first and then
  // enabled afresh.
  for (const std::string& entry : gDeferredUnloads) text += "unload " + entry + "\n";
  for (const std::string& entry : gDeferredLoads) text += "load " + entry + "\n";
  // Handed over: a second run (at exit) has nothing left to do.
  gDeferredUnloads.clear();
  gDeferredLoads.clear();
  if (!LWriteAll(fd.Get(), text.data(), text.size())) return;
  fchmod(fd.Get(), 0600);
  char program[kLTextSize];
  if (gProgramPathForTesting[0] != 0) {
    LStrCopyN(program, gProgramPathForTesting, kLTextSize);
  } else {
    const ssize_t length = readlink("/proc/self/exe", program, kLTextSize - 1);
    // readlink adds no terminator, which is why one byte was kept free above; a failure gives an
    // empty path.
    program[length > 0 ? length : 0] = 0;
  }
  LStringList argv;
  LMakeArgs(&argv, {program, "-call_launchctl_script", path});
  LSpawnOptions options;
  // The child has to outlive this process, which is already ending when the exit handler calls
  // here.
  options.bNewSession = true;
  pid_t pid = -1;
  if (LSpawnProcess(&pid, argv, options)) (void)LReapChildInBackground(pid);
}

// Answers 1 only when the file cannot be read. A line that fails neither stops the others nor
// changes the 0. This relies on gbScheduledLaunch being false in this instance; otherwise the
// loads would be queued again instead of run.
int RunLaunchctlScript(const char* path) {
  LStringLong text;
  if (!LReadFileToString(path, &text)) return 1;
  unlink(path);
  std::string all = text.c_str();
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    // A last line without a line break runs to the end of the text; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    // rfind from position 0 can match only at the start of the line. The offsets 7 and 5 below are
    // the lengths of "unload " and "load ".
    if (line.rfind("unload ", 0) == 0) {
      // The file may be gone already (unscheduled meanwhile): the unit's name is enough.
      (void)DisableTimer(UnitNameOf(line.c_str() + 7).c_str());
    } else if (line.rfind("load ", 0) == 0) {
      (void)LoadLaunchAgent(line.c_str() + 5);
    }
  }
  return 0;
}

void SetProgramPathForTesting(const char* path) {
  LStrCopyN(gProgramPathForTesting, path != nullptr ? path : "", kLTextSize);
}

}  // namespace LLaunchAgent

// In a scheduled launch true means only that the request was queued.
bool LoadLaunchAgent(const char* path) {
  if (path == nullptr || !LFileExists(path)) return false;
  if (gbScheduledLaunch) {
    Defer(path, /*bLoad=*/true);
    return true;
  }
  if (!IsUserManagerAvailable()) {
    LGetLog().Log(kLScheduledLaunchUnavailable, kLLogWarning);
    return false;
  }
  (void)UnloadLaunchAgent(path);
  // The timer was just stopped, so the enable below starts it anew; "--now" would leave an active
  // timer as it is.
  const std::string unit = UnitNameOf(path);
  // The manager keeps unit files it has read in memory, so without a reload a rewritten timer
  // would run with its old calendar.
  if (!RunSystemctl({"daemon-reload"})) return false;
  return RunSystemctl({"enable", "--now", unit.c_str()});
}

bool UnloadLaunchAgent(const char* path) {
  if (path == nullptr || !LFileExists(path)) return false;
  if (gbScheduledLaunch) {
    Defer(path, /*bLoad=*/false);
    return true;
  }
  return DisableTimer(UnitNameOf(path).c_str());
}
