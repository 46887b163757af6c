/*
 * Keeps thread names in one fixed table guarded by one lock, so a thread's names can be found from
 * its kernel id without any allocation. A thread has to register itself before the setters have an
 * effect, since they look up the caller's own entry and return quietly without one. Lookups may
 * come from other threads and receive copies made under the lock. Unregistering empties the entry
 * for a later registration, because thread ids can be reused.
 */
#include "foundation/LThreadNames.h"

#include <pthread.h>
#include <unistd.h>
#include <cstring>
#include <mutex>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"

namespace {

// Neither marker can equal a real thread id, because kernel ids are positive 32-bit signed values.
constexpr u32 kFree = 0xFFFFFFFFu;
constexpr u32 kFilling = 0xFFFFFFFEu;
constexpr u64 kShortSize = 5;
constexpr u64 kLongSize = 32;

struct ThreadNameEntry {
  u32 iThreadId = kFree;
  char szLong[kLongSize] = {};
  char szShort[kShortSize] = {};
};

struct ThreadNameTable {
  std::recursive_mutex lock;
  ThreadNameEntry arrEntries[kLThreadNameTableSize];
  u64 iCount = 0;  // entries ever taken; freed ones inside are reused first
};

ThreadNameTable& Table() {
  static ThreadNameTable gTable;
  return gTable;
}

u32 CurrentThreadId() {
  return static_cast<u32>(gettid());
}

// The calling thread's entry, or null; the caller holds the lock.
ThreadNameEntry* FindEntry(ThreadNameTable& table, u32 iThreadId) {
  for (u64 i = 0; i < table.iCount; ++i) {
    if (table.arrEntries[i].iThreadId == iThreadId) return &table.arrEntries[i];
  }
  return nullptr;
}

// The entry must belong to the calling thread, because the platform name is set on pthread_self().
void SetShortName(ThreadNameEntry* pEntry, const char* szName) {
  LStrCopyN(pEntry->szShort, szName, kShortSize);
  // Visible in debuggers and in /proc as well.
  pthread_setname_np(pthread_self(), pEntry->szShort);
}

}  // namespace

void LRegisterThreadName(const char* szName) {
  ThreadNameTable& table = Table();
  const u32 iThreadId = CurrentThreadId();
  ThreadNameEntry* pEntry = nullptr;
  {
    std::lock_guard hold(table.lock);
    // A thread registered again keeps its one entry.
    pEntry = FindEntry(table, iThreadId);
    for (u64 i = 0; i < table.iCount && pEntry == nullptr; ++i) {
      if (table.arrEntries[i].iThreadId == kFree) pEntry = &table.arrEntries[i];
    }
    if (pEntry == nullptr && table.iCount < kLThreadNameTableSize) pEntry = &table.arrEntries[table.iCount++];
    if (pEntry == nullptr) return;
    // Claims the slot before the lock is dropped, so no other registration takes it. Until the
    // real id is stored below, a lookup by that id finds nothing.
    pEntry->iThreadId = kFilling;
  }
  char szShort[kShortSize];
  if (szName != nullptr) {
    LStrCopyN(szShort, szName, sizeof szShort);
  } else {
    // Thread id 70123 gives "0123", which fills the four characters exactly.
    LFormatToBuffer(szShort, sizeof szShort, "%.4d", iThreadId % 10000u);
  }
  std::lock_guard hold(table.lock);
  SetShortName(pEntry, szShort);
  pEntry->szLong[0] = 0;
  pEntry->iThreadId = iThreadId;
}

void LSetThreadName(const char* szName) {
  ThreadNameTable& table = Table();
  std::lock_guard hold(table.lock);
  ThreadNameEntry* pEntry = FindEntry(table, CurrentThreadId());
  if (pEntry != nullptr) SetShortName(pEntry, szName != nullptr ? szName : "");
}

void LSetThreadLongName(const char* szPrefix) {
  ThreadNameTable& table = Table();
  const u32 iThreadId = CurrentThreadId();
  std::lock_guard hold(table.lock);
  ThreadNameEntry* pEntry = FindEntry(table, iThreadId);
  if (pEntry == nullptr) return;
  // Thread id 12345 with the prefix "Net" gives "Net543".
  LFormatToBuffer(pEntry->szLong, sizeof pEntry->szLong, "%s%d%d%d", szPrefix, iThreadId % 10u, iThreadId / 10u % 10u,
                  iThreadId / 100u % 10u);
}

void LUnregisterThreadName() {
  ThreadNameTable& table = Table();
  std::lock_guard hold(table.lock);
  ThreadNameEntry* pEntry = FindEntry(table, CurrentThreadId());
  // iCount stays as it is; the default id kFree is what makes the slot reusable.
  if (pEntry != nullptr) *pEntry = ThreadNameEntry{};
}

bool LFindThreadName(u32 iThreadId, char* szShort, char* szLong) {
  ThreadNameTable& table = Table();
  std::lock_guard hold(table.lock);
  const ThreadNameEntry* pEntry = FindEntry(table, iThreadId);
  if (pEntry == nullptr) return false;
  LStrCopyN(szShort, pEntry->szShort, kShortSize);
  LStrCopyN(szLong, pEntry->szLong, kLongSize);
  return true;
}

u64 LCountThreadNames() {
  ThreadNameTable& table = Table();
  std::lock_guard hold(table.lock);
  u64 iUsed = 0;
  for (u64 i = 0; i < table.iCount; ++i) {
    // A slot still being filled counts as used.
    if (table.arrEntries[i].iThreadId != kFree) ++iUsed;
  }
  return iUsed;
}
