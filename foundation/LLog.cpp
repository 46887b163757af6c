/*
 * Formats log entries as lines, appends them to the day's file and passes them on to a broadcast
 * function and, for errors, to the error mailer. The global entry points and the sink installed
 * for the lower layers all reach the one LLog through Log, which calls Write. Write builds its
 * line before taking the lock, then holds the lock while it changes the day, opens the file and
 * writes. The service flag, broadcast and clock are atomics, as they can be set while other
 * threads log.
 */
#include "foundation/LLog.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <utility>

#include "foundation/LErrorMailer.h"
#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LLogSeam.h"
#include "foundation/LPath.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr u32 kLogLockWaitMs = 500;
constexpr i64 kLockRetryDelayMs = 60 * 1000;

std::atomic<bool> gbServiceProcess{false};
std::atomic<LLogBroadcastFunction> gBroadcast{nullptr};
std::atomic<LLogClockFunction> gClock{nullptr};

// Appends text with every control byte written as \xNN.
void AppendEscaped(LStringLong* line, const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; a line feed (0x0A) becomes
    // \x0A.
    if (c >= 0x20 && c != 0x7F) {
      line->AppendChar(*p);
      continue;
    }
    const char escaped[5] = {'\\', 'x', kHex[c >> 4], kHex[c & 15], 0};
    line->Append(escaped);
  }
}

void LogSeamSink(i32 level, const char* text) {
  LGetLog().Log(text, level);
}

}  // namespace

void LSetServiceProcessFlag(bool bService) {
  gbServiceProcess.store(bService);
}

bool LIsServiceProcess() {
  return gbServiceProcess.load();
}

void LSetLogBroadcast(LLogBroadcastFunction broadcast) {
  gBroadcast.store(broadcast);
}

void LLogSetClockForTesting(LLogClockFunction clock) {
  gClock.store(clock);
}

i64 LLogNowMs() {
  if (const LLogClockFunction clock = gClock.load()) return clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void LLog::Start(const char* folder) {
  LLockHolder holder(lock);
  LStrCopyN(szFolder, folder ? folder : "", sizeof szFolder);
  bEnabled = true;
}

void LLog::End() {
  LLockHolder holder(lock);
  bEnabled = false;
  fd.Reset();
  // Zero is no day of a month, so the first line after a restart takes the day-change branch in
  // Write.
  iDay = 0;
  iLockRetryMs = 0;
}

void LLog::Write(const char* text, i32 level) {
  if (!bEnabled || !text || !*text) return;
  const i64 nowMs = LLogNowMs();
  const time_t now = static_cast<time_t>(nowMs / 1000);
  struct tm local {};
  if (!localtime_r(&now, &local)) return;

  char timeText[16];
  LFormatToBuffer(timeText, sizeof timeText, "%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);
  LStringLong line;
  line.Reserve(kLLogLineSize);
  line.Append(timeText);
  line.AppendChar(' ');
  AppendEscaped(&line, text);
  const u64 textStart = std::strlen(timeText) + 1;
  line.Append("\r\n");

  {
    LLockHolder holder(lock);
    // Checked again because End may have run since the first test; without this the line would
    // reopen the file after the log was closed.
    if (!bEnabled) return;
    if (local.tm_mday != iDay) {
      fd.Reset();
      iDay = local.tm_mday;
      iLockRetryMs = 0;  // a new day, a new file
    }
    if (!fd && szFolder[0] && nowMs >= iLockRetryMs) {  // never a relative path into the working folder
      char name[kLTextSize];
      LFormatToBuffer(name, sizeof name, "%.4d-%.2d-%.2d Kestrova%s Log.txt", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, LIsServiceProcess() ? " Service" : "");
      char path[kLTextSize];
      LPathJoin(path, szFolder, name, "");
      LUniqueFd opened(open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666));
      // fd is set only once the lock is held and the position is at the end, so an open fd implies
      // both.
      if (opened && LFlockWait(opened.Get(), kLLockExclusive, kLogLockWaitMs)) {
        if (lseek(opened.Get(), 0, SEEK_END) >= 0) fd = std::move(opened);
      } else if (opened) {
        // Another process holds the day's file: never write into it, and do
        // not hold every logging thread up by waiting again at each line.
        iLockRetryMs = nowMs + kLockRetryDelayMs;
      }
    }
    if (fd) (void)LWriteAll(fd.Get(), line.data, line.length);
  }

  // Called after the lock is released, so a slow receiver doesn't block other logging threads. It
  // also gets lines that no file took.
  if (const LLogBroadcastFunction broadcast = gBroadcast.load()) {
    // Cuts the CR LF: for the text "ok" the length drops from 13 to 11, and the text starts at
    // offset 9.
    line.SetLength(line.length - 2);
    broadcast(timeText, line.c_str() + textStart, level);
  }
}

void LLog::Log(const char* text, i32 level) {
  Write(text, level);
  // Doesn't depend on Write, so errors are queued even while the log is disabled.
  if (level == kLLogError && text && *text) LGetErrorMailer().QueueError(text);
}

void LLog::LogWithSuffix(const char* text, const char* suffix, i32 level) {
  LStringLong joined(text ? text : "");
  joined.Append(suffix ? suffix : "");
  Log(joined.c_str(), level);
}

LLog& LGetLog() {
  static LLog log;
  return log;
}

void LLogStart() {
  char folder[kLTextSize];
  LGetSharedSubfolder("Logs", folder);
  LGetLog().Start(folder);
  LSetLogSink(LogSeamSink);
}

void LLogEnd() {
  // The sink goes first, so that lower layers stop reporting into the log before it closes.
  LSetLogSink(nullptr);
  LGetLog().End();
}

void LogText(const char* text) {
  LGetLog().Log(text, kLLogInfo);
}

void LogTextWithSuffix(const char* text, const char* suffix) {
  LGetLog().LogWithSuffix(text, suffix, kLLogInfo);
}

void LogFormattedList(i32 level, const char* fmt, LFormatArgList args) {
  char text[kLLogLineSize];
  LFormatToBufferList(text, sizeof text, fmt, args);
  LGetLog().Log(text, level);
}
