#include "net/LWebSessionStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileIO.h"
#include "foundation/LFileLock.h"
#include "foundation/LPath.h"
#include "foundation/LPoll.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LThread.h"
#include "net/LWebFormGuard.h"
#include "net/LWebRandom.h"
#include "net/LWebSessionFormToken.h"
#include "net/LWebSessionHooks.h"

namespace {

std::atomic<u32> gSessionCounter{0};

constexpr char kSessionExtension[] = ".sess";

void CloseDescriptor(LWebSession* pSession) {
  pSession->fd.Reset();
}

// Reads the whole open file into text; false on a read error.
bool ReadWhole(i32 fd, LStringLong* pText) {
  pText->Clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return false;
    pText->Append(buffer, static_cast<u64>(n));
  }
}

bool WriteWhole(i32 fd, const char* p, u64 iLength) {
  while (iLength > 0) {
    const ssize_t n = write(fd, p, iLength);
    if (n <= 0) return false;
    p += n;
    iLength -= static_cast<u64>(n);
  }
  return true;
}

// A lock wait of a request is cut into slices of this length, between which
// the request's thread is asked whether it was told to stop.
constexpr u32 kLockSliceMs = 100;

// True when the calling thread (a connection) was told to stop: a request
// that is no longer wanted does not wait out another's lock of its session.
bool CallerStopping() {
  LThread* pThread = LThread::Current();
  return pThread != nullptr && pThread->IsStopRequested();
}

// Calls tryLock (which waits at most the slice it is given) until it says it
// is done, kLLockWaitMs have passed or the calling thread is told to stop;
// false in the last two cases.
template <typename TryLock>
bool WaitForSessionLock(const TryLock& tryLock) {
  const u64 iStart = LMonotonicMs();
  for (;;) {
    const u64 iWaited = LMonotonicMs() - iStart;
    if (iWaited >= kLLockWaitMs || CallerStopping()) return false;
    if (tryLock(static_cast<u32>(std::min<u64>(kLockSliceMs, kLLockWaitMs - iWaited)))) return true;
  }
}

bool HookLoad(LWebSession* pSession, const char* szId) {
  return pSession->Load(szId);
}
void HookSave(LWebSession* pSession) {
  pSession->Save();
}

}  // namespace

void LWebGetSessionFolder(char out[kLTextSize]) {
  LGetSharedSubfolder("SessionData", out);
}

void LWebPurgeSessions() {
  char szFolder[kLTextSize];
  LWebGetSessionFolder(szFolder);
  const i64 iNow = static_cast<i64>(std::time(nullptr));
  LDirectoryIterator files;
  for (bool bMore = files.Open(szFolder, "*.sess"); bMore; bMore = files.Next()) {
    char szPath[kLTextSize];
    LPathJoin(szPath, szFolder, files.Name(), "");
    struct stat info {};
    if (lstat(szPath, &info) != 0) continue;
    const i64 iAge = iNow - static_cast<i64>(info.st_mtime);
    const i64 iMaxAge = files.Name()[0] == 'l' ? kLWebRememberedSessionMaxAge : kLWebSessionMaxAge;
    if (iAge > iMaxAge) unlink(szPath);
  }
}

bool LWebIsWellFormedSessionId(const char* szId) {
  if (szId[0] != 's' && szId[0] != 'l') return false;
  u64 i = 1;
  while (szId[i] >= 'a' && szId[i] <= 'z') ++i;
  if (i == 1) return false;
  const u64 iDigits = i;
  while (szId[i] >= '0' && szId[i] <= '9') ++i;
  return i > iDigits && szId[i] == 0 && i < kLTextSize;
}

void LWebInstallSessionStore() {
  LWebSessionHooks hooks;
  hooks.pLoad = &HookLoad;
  hooks.pSave = &HookSave;
  LWebSetSessionHooks(hooks);
  LWebFormGuardHooks guards;
  guards.pGetToken = &LWebGetSessionFormToken;
  LWebSetFormGuardHooks(guards);
}

void LWebRemoveSessionStore() {
  LWebSetSessionHooks(LWebSessionHooks{});
  LWebSetFormGuardHooks(LWebFormGuardHooks{});
}

bool LWebSession::Load(const char* szSessionId) {
  LWebPurgeSessions();
  // A separator could name a file outside the folder; any other byte that no
  // id of ours has is refused alike, before the disk is touched.
  if (std::strchr(szSessionId, '/') != nullptr || std::strchr(szSessionId, '\\') != nullptr) return false;
  LStrCopyN(szId, szSessionId, sizeof szId);
  szPath[0] = 0;
  values.Clear();
  CloseDescriptor(this);
  if (!LWebIsWellFormedSessionId(szId)) return false;

  char szFolder[kLTextSize];
  LWebGetSessionFolder(szFolder);
  LPathJoin(szPath, szFolder, szId, kSessionExtension);
  const LUniqueFd fdRead(open(szPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fdRead) {
    szPath[0] = 0;
    return false;
  }
  // A reader that does not get the lock in time reads all the same: the file
  // is only ever rewritten whole, in one write.
  (void)WaitForSessionLock([&fdRead](u32 iSliceMs) { return LFlockWait(fdRead.Get(), kLLockShared, iSliceMs); });
  LStringLong text;
  const bool bRead = ReadWhole(fdRead.Get(), &text);
  if (!bRead) {
    szPath[0] = 0;
    return false;
  }
  values.ParseUrlEncoded(text.c_str());
  return true;
}

bool LWebSession::Create(bool bRemember) {
  values.Clear();
  CloseDescriptor(this);
  szPath[0] = 0;
  char szLetters[kLWebSessionIdLetters + 1];
  if (!LWebRandomLetters(szLetters, kLWebSessionIdLetters)) {
    szId[0] = 0;
    return false;
  }
  const u32 iNumber = gSessionCounter.fetch_add(1) + 1;
  LFormatToBuffer(szId, sizeof szId, "%s%s%u", bRemember ? "l" : "s", szLetters, iNumber);
  char szFolder[kLTextSize];
  LWebGetSessionFolder(szFolder);
  LPathJoin(szPath, szFolder, szId, kSessionExtension);
  // Only a new session makes its file, and only one that no other has.
  fd = LOpenLocked(szPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, kLLockExclusive, kLLockWaitMs, nullptr);
  if (!fd) {
    szPath[0] = 0;
    szId[0] = 0;
    return false;
  }
  return true;
}

void LWebSession::Open() {
  if (fd || szPath[0] == 0) return;
  // Held until Save; the file is emptied only when the new text is written,
  // so a request that dies half-way leaves the old values. The file is never
  // made here: a session that was ended (its file deleted by a log-off) while
  // this request ran stays ended, its changes go nowhere.
  LOpenLockedResult result = LOpenLockedResult::kOpenFailed;
  const bool bLocked = WaitForSessionLock([&](u32 iSliceMs) {
    fd = LOpenLocked(szPath, O_RDWR | O_NOFOLLOW, 0, kLLockExclusive, iSliceMs, &result);
    return fd || result != LOpenLockedResult::kLockTimedOut;
  });
  if (bLocked) return;
  // A request told to stop changes nothing: its changes go nowhere.
  if (CallerStopping()) return;
  // The lock holder did not finish in time: go on without the lock, as a
  // session change is not worth failing the page for.
  fd.Reset(open(szPath, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
}

void LWebSession::Set(const char* szKey, const char* szValue) {
  Open();
  values.Set(szKey, szValue);
}

void LWebSession::Remove(const char* szKey) {
  Open();
  values.Remove(szKey);
}

void LWebSession::Save() {
  if (!fd) return;
  LStringLong text;
  values.SerializeUrlEncoded(&text);
  if (ftruncate(fd.Get(), 0) == 0) (void)WriteWhole(fd.Get(), text.c_str(), text.length);
  CloseDescriptor(this);
}

void LWebSession::End() {
  CloseDescriptor(this);
  values.Clear();
  if (szPath[0] != 0) unlink(szPath);
  szId[0] = 0;
  szPath[0] = 0;
}
