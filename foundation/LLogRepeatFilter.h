#pragma once

#include "foundation/LFormat.h"
#include "foundation/LLockObject.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Keeps a recurring error from filling the log: a text is logged (as an
// error) at most once per interval; the repeats suppressed in between are
// counted and written as " [N]" behind the text's next line. An entry that
// has been quiet for two of its intervals is dropped when the next throttled
// error arrives, after its suppressed repeats (if any) were written as
// "text [~N]".
class LLogRepeatFilter {
 public:
  struct Entry {
    Entry* pNext = nullptr;
    LStringLong strText;
    u32 iTimeMs = 0;     // of the last write; wraps
    u32 iIntervalS = 0;  // from the first call with the text
    u64 iCount = 0;      // repeats suppressed since the last write
  };

  Entry* pHead = nullptr;  // newest first
  LLockObject lock;

  LLogRepeatFilter() = default;
  LLogRepeatFilter(const LLogRepeatFilter&) = delete;
  LLogRepeatFilter& operator=(const LLogRepeatFilter&) = delete;
  ~LLogRepeatFilter();

  // Logs the text through the global log unless it was logged less than
  // intervalSeconds ago.
  void Log(u32 intervalSeconds, const char* text);
};

// The one repeat filter of the process.
LLogRepeatFilter& LGetLogRepeatFilter();

void LogErrorThrottledList(u32 intervalSeconds, const char* fmt, LFormatArgList args);
// An error logged through the repeat filter (texts of at most 511 bytes).
template <class... A>
void LogErrorThrottled(u32 intervalSeconds, const char* fmt, const A&... args) {
  const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
  LogErrorThrottledList(intervalSeconds, fmt, LFormatArgList{list, sizeof...(A)});
}
