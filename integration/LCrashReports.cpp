/*
 * Finds this program's newest crash report, asks the user about it and sends it. RunCrashReporter
 * polls FindNewestCrashLog until a report young enough turns up, then hands over to
 * OfferCrashReport and, on consent, SendCrashReport. That one searches again, builds the bug
 * page's address from system data and settings, opens it, and posts the report with
 * LHttpPostFileMultipart in a task window. MatchReport depends on the header lines that the crash
 * handler writes. The two testing setters change globals that the search and the polling read, so
 * they must be called beforehand.
 */
#include "integration/LCrashReports.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/LAvailableMemory.h"
#include "foundation/LFileLock.h"
#include "foundation/LPoll.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LSharedSettingsFile.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "gui/LSystemServices.h"
#include "integration/LCrashHandler.h"
#include "integration/LHelpAddresses.h"
#include "net/LHttpClient.h"
#include "net/LMakerEndpoints.h"
#include "net/LSocketIO.h"
#include "net/LSocketLines.h"
#include "net/LUrl.h"
#include "windows/integration/DesktopWindows.h"

namespace {

constexpr char kBoundary[] = "Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6";
constexpr u32 kUploadTimeoutMs = 60000;
constexpr u32 kStatusLineTimeoutMs = 30000;

// 30 attempts with pauses of 2000 ms make up the one-minute wait.
u32 gReporterAttempts = 30;
u32 gReporterPauseMs = 2000;
char gProgramForTesting[kLTextSize] = {};

std::string RunningProgram() {
  if (gProgramForTesting[0] != 0) return gProgramForTesting;
  char path[kLTextSize];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  path[length > 0 ? length : 0] = 0;
  return path;
}

// "folder/program" of a program path: what a report's path must end with.
std::string ProgramTail(const std::string& program) {
  // /opt/kestrova/bin/kestrova gives bin/kestrova, so a report still matches when the folders
  // above differ. A slash at position 0 returns early, which also keeps slash - 1 from wrapping
  // around.
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos || slash == 0) return program;
  const size_t folder = program.rfind('/', slash - 1);
  return program.substr(folder == std::string::npos ? 0 : folder + 1);
}

// One report's header, judged line by line; its time or 0.
bool MatchReport(const char* path, const std::string& tail, time_t* when) {
  *when = 0;
  FILE* file = std::fopen(path, "re");
  if (file == nullptr) return false;
  // A report being written is waited for a moment, then read in any case.
  (void)LFlockWait(fileno(file), LOCK_SH | LOCK_NB, 1000);
  bool bProcess = false, bPath = false, bIdentifier = false, bVersion = false, bDate = false, bDateSeen = false;
  char line[kLTextSize];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    line[std::strcspn(line, "\r\n")] = 0;
    char token[kLTextSize] = {};
    const char* rest = line;
    while (*rest != 0 && *rest != ' ' && *rest != '\t') ++rest;
    std::memcpy(token, line, static_cast<u64>(rest - line));
    while (*rest == ' ' || *rest == '\t') ++rest;
    const std::string value = rest;
    if (!bProcess && std::strcmp(token, "Process:") == 0) bProcess = value.find("Kestrova") != std::string::npos;
    if (!bPath && std::strcmp(token, "Path:") == 0) {
      // The tail must begin right after a slash: bin/kestrova matches /opt/bin/kestrova but not
      // /opt/sbin/kestrova.
      bPath = value.size() >= tail.size() && value.compare(value.size() - tail.size(), tail.size(), tail) == 0 &&
              (value.size() == tail.size() || value[value.size() - tail.size() - 1] == '/');
    }
    if (!bIdentifier && std::strcmp(token, "Identifier:") == 0) bIdentifier = value == "com.orrindalesoftware.kestrova";
    // Only the text before the first space counts, so 8.04 (804) is read as 8.04.
    if (!bVersion && std::strcmp(token, "Version:") == 0) bVersion = value.substr(0, value.find(' ')) == "8.04";
    if (!bDateSeen && std::strcmp(token, "Date/Time:") == 0) {
      bDateSeen = true;
      tm local{};
      // Lets mktime work out whether daylight saving time applied, since the report's time carries
      // no zone.
      local.tm_isdst = -1;
      if (std::sscanf(rest, "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                      &local.tm_min, &local.tm_sec) == 6) {
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        *when = mktime(&local);
        bDate = true;
      }
    }
  }
  std::fclose(file);
  return bProcess && bPath && bIdentifier && bVersion && bDate;
}

// Uses the creation time where the file system records one, otherwise the last change. The 0 for a
// failed call counts as too old in RunCrashReporter.
time_t BirthTime(const char* path) {
  struct statx info {};
  if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_MTIME, &info) == 0) {
    if ((info.stx_mask & STATX_BTIME) != 0) return static_cast<time_t>(info.stx_btime.tv_sec);
    return static_cast<time_t>(info.stx_mtime.tv_sec);
  }
  return 0;
}

// A /proc file's value after "key" (the first matching line).
std::string ProcValue(const char* file, const char* key) {
  FILE* in = std::fopen(file, "re");
  if (in == nullptr) return "";
  char line[512];
  std::string value;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::strncmp(line, key, std::strlen(key)) != 0) continue;
    const char* colon = std::strchr(line, ':');
    if (colon == nullptr) continue;
    // A line such as "MemTotal: 16384000 kB" is reduced to "16384000 kB". For a blank value
    // find_last_not_of returns npos, and adding 1 makes 0, so the erase below works on empty text
    // too.
    value = colon + 1;
    const size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? "" : value.substr(first);
    value.erase(value.find_last_not_of("\r\n ") + 1);
    break;
  }
  std::fclose(in);
  return value;
}

long long MemInfoMiB(const char* key) {
  // atoll stops at the unit, and the shift by 10 turns kB into MiB: 16384000 becomes 16000. A
  // missing key yields 0.
  return std::atoll(ProcValue("/proc/meminfo", key).c_str()) >> 10;
}

}  // namespace

void SetCrashProgramPathForTesting(const char* path) {
  LStrCopyN(gProgramForTesting, path != nullptr ? path : "", kLTextSize);
}

void SetCrashReporterWaitForTesting(u32 attempts, u32 pauseMs) {
  gReporterAttempts = attempts;
  gReporterPauseMs = pauseMs;
}

std::string CrashUrlEncode(const std::string& text, u64 most) {
  std::string out;
  // Bytes are taken as unsigned because a negative char would be widened and print as more than
  // two hex digits.
  for (const unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    char piece[4] = {static_cast<char>(c), 0, 0, 0};
    if (!plain) std::snprintf(piece, sizeof piece, "%%%02X", c);
    // Stops before a piece that would not fit whole, so an escape is never split: with most at 3,
    // the text "a b" yields just "a".
    if (out.size() + std::strlen(piece) > most) break;
    out += piece;
  }
  return out;
}

bool FindNewestCrashLog(char out[kLTextSize]) {
  out[0] = 0;
  char folder[kLTextSize];
  LCrashHandler::GetReportsFolder(folder);
  const std::string tail = ProgramTail(RunningProgram());
  DIR* dir = opendir(folder);
  if (dir == nullptr) return false;
  time_t newest = 0;
  bool bFound = false;
  while (dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "Kestrova", 8) != 0) continue;
    const std::string path = std::string(folder) + "/" + entry->d_name;
    time_t when = 0;
    if (!MatchReport(path.c_str(), tail, &when)) continue;
    // bFound lets the first match in whatever its time, even one before 1970.
    if (bFound && when < newest) continue;
    // An equal time: the later file in the listing wins.
    newest = when;
    bFound = true;
    LStrCopyN(out, path.c_str(), kLTextSize);
  }
  closedir(dir);
  return bFound;
}

// Only the last four decimal digits of random are used: 123456 gives 3456 and 7 gives 0007.
void MakeCrashUploadName(char out[kLTextSize], time_t now, u32 random) {
  tm utc{};
  gmtime_r(&now, &utc);
  std::snprintf(out, kLTextSize, "Mac_Kestrova_%.4d-%.2d-%.2d-%.2d-%.2d-%.2d-%04u.crash", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, random % 10000);
}

void GetSystemInfoText(std::string* out) {
  const long processors = sysconf(_SC_NPROCESSORS_CONF);
  const std::string cpu = ProcValue("/proc/cpuinfo", "model name") + " (" + std::to_string(processors) + " CPUs)";
  // No display adapters can be named here.
  *out = "&memphys=" + std::to_string(MemInfoMiB("MemTotal")) + "&cpu=" + cpu + "&disp=";
}

void GetSystemInfoUrlEncoded(char out[8193]) {
  std::string text;
  GetSystemInfoText(&text);
  LStrCopyN(out, CrashUrlEncode(text, 8192).c_str(), 8193);
}

void BuildCrashDataText(std::string* out, const char* uploadName) {
  out->clear();
  if (uploadName != nullptr && uploadName[0] != 0) *out += std::string("dump=") + uploadName + "&";
  const u64 available = LGetAvailableMemory();
  // All bits set is reported as -1; other values are byte counts shifted down to MiB.
  const long long availableMiB = available == ~0ull ? -1 : static_cast<long long>(available >> 20);
  *out += "memfrhp=" + std::to_string(availableMiB) + "&memfrlg=" + std::to_string(MemInfoMiB("MemFree")) + "&";
  std::string hardware;
  GetSystemInfoText(&hardware);
  *out += hardware;
}

void GetReportDataQuery(char out[kLTextSize]) {
  out[0] = 0;
  const i64 t1 = LPreferencesStore::ReadUserInt64("RDF", "Time", 0);
  const i64 t2 = LSharedSettingsFile::ReadInt64("RDF", "Time", 0);
  if (t1 == 0 && t2 == 0) return;
  char id[kLTextSize], thread[kLTextSize];
  if (t2 == 0 || t2 >= t1) {
    LPreferencesStore::ReadUserString("RDF", "ID", "", id);
    LPreferencesStore::ReadUserString("RDF", "Thread", "", thread);
  } else {
    LSharedSettingsFile::ReadString("RDF", "ID", "", id);
    LSharedSettingsFile::ReadString("RDF", "Thread", "", thread);
  }
  std::string query = "id=" + CrashUrlEncode(id, 259) + "&th=" + CrashUrlEncode(thread, 259) + "&cs=";
  if (query.size() > 259) query.resize(259);
  // A second encoding on top of the first lets the whole text stand as one value inside another
  // address: a space is %20 after the first pass and %2520 after the second.
  LStrCopyN(out, CrashUrlEncode(query, 259).c_str(), kLTextSize);
}

// Sends the file as one streamed part. The length must be known before the first byte goes out, so
// both frame texts are built first and counted in. A stop request is checked between steps and
// before each block. Done means only that a status line was read; a 404 also returns done, with
// the code in httpStatus.
int LHttpPostFileMultipart(LJobContext* job, const char* url, const char* filePath, const char* uploadName,
                           const char* contentType, int* httpStatus, u32 timeoutMs) {
  *httpStatus = 0;
  if (job->IsStopRequested()) return kLJobCancelled;
  const LUniqueFd file(open(filePath, O_RDONLY | O_CLOEXEC));
  // Taking the shared lock without waiting makes the call fail at once while a writer holds the
  // file exclusively.
  if (!file || flock(file.Get(), LOCK_SH | LOCK_NB) != 0) return kLJobFailed;
  if (job->IsStopRequested()) return kLJobCancelled;
  char host[kLTextSize], path[4096];
  LHttpSplitUrl(url, host, path, sizeof path);
  if (path[0] == 0) LStrCopyN(path, "/", sizeof path);
  LUniqueFd socket;
  const int connected = LHttpConnect(job, socket.Slot(), host, timeoutMs);
  if (connected != kLJobDone) return connected;

  const std::string partHead = std::string("--") + kBoundary +
                               "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + uploadName +
                               "\"\r\nContent-Type: " + contentType + "\r\n\r\n";
  const std::string closing = std::string("\r\n--") + kBoundary + "--\r\n";
  struct stat info {};
  const u64 size = fstat(file.Get(), &info) == 0 ? static_cast<u64>(info.st_size) : 0;
  // Content-Length covers the frame too: 5000 file bytes, a part head of 160 and the closing 35
  // make 5195.
  const u64 total = size + partHead.size() + closing.size();
  if (total > 4294967294ull) return kLJobFailed;
  const std::string requestHead = std::string("POST ") + path + " HTTP/1.0\r\nHost: " + host +
                                  "\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
                                  "\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n";
  if (job->IsStopRequested()) return kLJobCancelled;
  int result = LSocketSendAllPoll(job, socket.Slot(), requestHead.data(), requestHead.size(), timeoutMs);
  if (result == kLJobDone) result = LSocketSendAllPoll(job, socket.Slot(), partHead.data(), partHead.size(), timeoutMs);
  if (result != kLJobDone) return result;

  // 10000 bytes go out as 4096, 4096 and 1808. An empty file gets a one-byte buffer and skips the
  // loop, so the progress division never sees a zero size.
  const u64 block = size < 4096 ? size : 4096;
  std::string buffer(block > 0 ? block : 1, '\0');
  u64 sent = 0;
  while (sent < size) {
    if (job->IsStopRequested()) return kLJobCancelled;
    const u64 want = size - sent < block ? size - sent : block;
    const ssize_t got = read(file.Get(), buffer.data(), want);
    // A short read means the promised length can no longer be kept, so the request is given up.
    if (got != static_cast<ssize_t>(want)) return kLJobFailed;
    result = LSocketSendAllPoll(job, socket.Slot(), buffer.data(), want, timeoutMs);
    if (result != kLJobDone) return result;
    sent += want;
    job->SetProgress(static_cast<double>(sent) / static_cast<double>(size));
  }
  if (job->IsStopRequested()) return kLJobCancelled;
  result = LSocketSendAllPoll(job, socket.Slot(), closing.data(), closing.size(), timeoutMs);
  if (result != kLJobDone) return result;
  LStringLong line;
  result = LHttpReadLine(job, socket.Slot(), &line, kStatusLineTimeoutMs);
  if (result != kLJobDone) return result == kLJobCancelled ? kLJobCancelled : kLJobFailed;
  int code = 0;
  // The starred fields are read but not counted, so "HTTP/1.1 200 OK" makes sscanf return 1 and
  // sets the code to 200.
  if (std::sscanf(line.c_str(), "HTTP/%*d.%*d %d", &code) != 1) return kLJobFailed;
  *httpStatus = code;
  return kLJobDone;
}

void SendCrashReport(bool withLog) {
  char iid[kLTextSize];
  LPreferencesStore::ReadUserString("Software", "IID", "", iid);
  char log[kLTextSize] = {};
  char uploadName[kLTextSize] = {};
  // uploadName is filled only when a report was found; further down, an empty one means opening
  // the page and uploading nothing.
  if (withLog && FindNewestCrashLog(log)) {
    LSeedRandom();
    MakeCrashUploadName(uploadName, time(nullptr), static_cast<u32>(std::rand()));
  }
  std::string data;
  BuildCrashDataText(&data, uploadName);
  u8 major = 0, minor = 0;
  LGetOSMajorMinor(&major, &minor);
  char site[kLTextSize];
  LGetMakerWebSiteHost(site);
  char xi[32];
  std::snprintf(xi, sizeof xi, "AbTermOrHang-Mac%d%02d", major, minor);
  const std::string bugPage = std::string("https://") + site +
                              "/software/bug.html?software=Kestrova&version=8.04&xi=" + xi + "&iid=" + iid +
                              "&data=" + CrashUrlEncode(data, 8192);
  DesktopOpenUrl(bugPage.c_str());
  if (uploadName[0] == 0) return;

  char uploadHost[kLTextSize];
  LGetMakerCrashUploadHost(uploadHost);
  // The task below captures by reference, so this text, log and uploadName must live until the
  // task has ended.
  const std::string uploadUrl = std::string("http://") + uploadHost + "/minidumpupload";
  // The result and the status are not shown: the bug page is open already.
  (void)DesktopRunTaskWindow(nullptr, "Uploading Crash Dump File", /*bIndeterminate=*/false, [&](LJobContext* job) {
    job->SetStatusText("Uploading crash dump file", 0);
    int status = 0;
    return LHttpPostFileMultipart(job, uploadUrl.c_str(), log, uploadName, "application/octet-stream", &status,
                                  kUploadTimeoutMs);
  });
}

void OfferCrashReport(bool withLog) {
  const i32 answer = DesktopAsk(nullptr, "Abnormal Termination Detected",
                                "Oops! Kestrova had an abnormal termination. Help us fix this problem by clicking "
                                "'Report Bug' below and entering a bug report for our developers.\r\n\r\nWe "
                                "appreciate your help!",
                                "Report Bug", "No");
  // Only answer 1 goes on, so every other way of leaving the question sends nothing.
  if (answer == 1) SendCrashReport(withLog);
}

void RunCrashReporter(time_t started) {
  bool bFresh = false;
  for (u32 attempt = 0; attempt < gReporterAttempts; ++attempt) {
    char log[kLTextSize];
    // Measured from the handler's start, not from now: on a busy machine the
    // handler's window system can take longer to start than the report is
    // young.
    if (FindNewestCrashLog(log) && BirthTime(log) > started - 6) {
      // With started at 1000, a birth time of 995 is accepted and 994 is not. The margin is needed
      // because the crash handler writes the report before it starts this process.
      bFresh = true;
      break;
    }
    LSleepMs(gReporterPauseMs);
  }
  // After the last attempt the question is asked all the same, but then without a report to
  // upload.
  OfferCrashReport(bFresh);
}
