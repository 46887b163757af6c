#pragma once

#include <atomic>

#include "foundation/LFormat.h"
#include "foundation/LLockObject.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// The daily log: one plain-text file per calendar day in the Shared folder's
// "Logs" sub-folder, named "YYYY-MM-DD Kestrova Log.txt" (" Service" before
// " Log" in the service process), one line per entry: the local time
// "HH:MM:SS", a space, the text, CR LF. Control bytes of a text (which may
// come from a request) are written escaped as \xNN, so a text can never forge
// or split a line.
//
// The day's file stays open and exclusively locked (flock) until the day
// changes or the log ends; the lock is awaited for at most 500 ms. While the
// file cannot be opened, lines are dropped and every further line tries
// again. When another process holds the file's lock, lines are dropped
// without waiting for a minute before the lock is tried again, so that
// logging threads are not held up by half a second per line. Any thread may
// log; one lock covers the descriptor and the write of one line.
//
// Levels: 0 information, 1 error (also queued for the error mail), 2
// warning; the level is not written into the file.

inline constexpr i32 kLLogInfo = 0;
inline constexpr i32 kLLogError = 1;
inline constexpr i32 kLLogWarning = 2;

// Formatted entry points keep at most this many bytes of text.
inline constexpr u64 kLLogLineSize = 512;

class LLog {
 public:
  std::atomic<bool> bEnabled{false};
  char szFolder[kLTextSize] = {};
  LUniqueFd fd;
  void* pViewer = nullptr;  // an in-window log view; none in this program
  LLockObject lock;
  i32 iDay = 0;          // day of the month of the open file
  i64 iLockRetryMs = 0;  // after a lock wait ran out: no new wait before this time

  LLog() = default;
  LLog(const LLog&) = delete;
  LLog& operator=(const LLog&) = delete;
  ~LLog() { End(); }

  // Enables the log with its folder (which must exist).
  void Start(const char* folder);
  // Disables the log and closes the day's file.
  void End();

  // Writes one line; nothing when the log is not enabled or the text is empty.
  void Write(const char* text, i32 level);
  // Write, and for errors also the error mail.
  void Log(const char* text, i32 level);
  void LogWithSuffix(const char* text, const char* suffix, i32 level);
};

// The one log of the process.
LLog& LGetLog();
// Enables the global log in the Shared folder's "Logs" sub-folder and makes it
// the sink of the lower layers' failure reports; LLogEnd undoes both.
void LLogStart();
void LLogEnd();

// The service process marks itself at its start; its log files carry " Service".
void LSetServiceProcessFlag(bool bService);
bool LIsServiceProcess();

// The service process's broadcast of every log line to its desktop clients,
// installed while its server exists (null removes it).
using LLogBroadcastFunction = void (*)(const char* timeText, const char* text, i32 level);
void LSetLogBroadcast(LLogBroadcastFunction broadcast);

// The clock of the log, the repeat filter and the error mailer: milliseconds
// since 1970. Tests install their own (null restores the system clock).
using LLogClockFunction = i64 (*)();
void LLogSetClockForTesting(LLogClockFunction clock);
i64 LLogNowMs();

// Global entry points, all on the one log.
void LogText(const char* text);
void LogTextWithSuffix(const char* text, const char* suffix);
void LogFormattedList(i32 level, const char* fmt, LFormatArgList args);

template <class... A>
void LogInfo(const char* fmt, const A&... args) {
  const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
  LogFormattedList(kLLogInfo, fmt, LFormatArgList{list, sizeof...(A)});
}
// May send the error mail.
template <class... A>
void LogError(const char* fmt, const A&... args) {
  const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
  LogFormattedList(kLLogError, fmt, LFormatArgList{list, sizeof...(A)});
}
template <class... A>
void LogWarning(const char* fmt, const A&... args) {
  const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
  LogFormattedList(kLLogWarning, fmt, LFormatArgList{list, sizeof...(A)});
}
