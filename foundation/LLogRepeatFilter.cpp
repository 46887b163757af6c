/*
 * Throttles repeated error texts through a linked list of entries, each with its last write time
 * and a count of suppressed repeats. One pass under the lock looks for the text, drops stale
 * entries met on the way and collects the lines to write. The lines go to the global log only
 * after the lock is released, so a slow log write does not hold up other callers.
 */
#include "foundation/LLogRepeatFilter.h"

#include <cstring>
#include <vector>

#include "foundation/LLog.h"

namespace {

// A line decided under the filter's lock and written after it is released.
struct PendingLine {
  LStringLong strText;
  LStringLong strSuffix;
};

// Unsigned subtraction keeps the difference right when the 32-bit millisecond clock wraps between
// the two times: then 4294967290 and now 4 give 10. Gaps beyond about 49.7 days alias to shorter
// ones.
bool Elapsed(u32 now, u32 then, u64 intervalMs) {
  return static_cast<u64>(static_cast<u32>(now - then)) >= intervalMs;
}

}  // namespace

LLogRepeatFilter::~LLogRepeatFilter() {
  while (pHead) {
    Entry* next = pHead->pNext;
    delete pHead;
    pHead = next;
  }
}

void LLogRepeatFilter::Log(u32 intervalSeconds, const char* text) {
  if (!text || !*text) return;
  std::vector<PendingLine> lines;
  {
    LLockHolder holder(lock);
    const u32 now = static_cast<u32>(LLogNowMs());
    bool bKnown = false;
    Entry** link = &pHead;
    while (Entry* entry = *link) {
      if (std::strcmp(entry->strText.c_str(), text) == 0) {
        // Uses this call's interval, not the stored one. With 60 seconds, a repeat after 59999 ms
        // is counted and one after 60000 ms is written. Widening to 64 bits keeps large intervals
        // from overflowing.
        if (Elapsed(now, entry->iTimeMs, static_cast<u64>(intervalSeconds) * 1000)) {
          PendingLine& line = lines.emplace_back();
          line.strText.Assign(text);
          if (entry->iCount > 0) line.strSuffix.Format(" [%zu]", entry->iCount);
          entry->iTimeMs = now;
          entry->iCount = 0;
        } else {
          ++entry->iCount;
        }
        bKnown = true;
        break;
      }
      if (Elapsed(now, entry->iTimeMs, static_cast<u64>(entry->iIntervalS) * 2000)) {
        if (entry->iCount > 0) lines.emplace_back().strText.Format("%s [~%zu]", entry->strText, entry->iCount);
        *link = entry->pNext;
        delete entry;
        continue;
      }
      // Advances only past entries that stay; after a removal the link already points at the
      // successor.
      link = &entry->pNext;
    }
    if (!bKnown) {
      Entry* entry = new Entry;
      entry->strText.Assign(text);
      entry->iTimeMs = now;
      entry->iIntervalS = intervalSeconds;
      entry->pNext = pHead;
      pHead = entry;
      lines.emplace_back().strText.Assign(text);
    }
  }
  for (const PendingLine& line : lines)
    LGetLog().LogWithSuffix(line.strText.c_str(), line.strSuffix.c_str(), kLLogError);
}

LLogRepeatFilter& LGetLogRepeatFilter() {
  static LLogRepeatFilter filter;
  return filter;
}

void LogErrorThrottledList(u32 intervalSeconds, const char* fmt, LFormatArgList args) {
  char text[kLLogLineSize];
  LFormatToBufferList(text, sizeof text, fmt, args);
  LGetLogRepeatFilter().Log(intervalSeconds, text);
}
