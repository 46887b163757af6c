#include "net/LWebAccount.h"

#include <cstring>
#include <ctime>

#include "foundation/LFileReplace.h"
#include "foundation/LLogRepeatFilter.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRecordText.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "net/LGuessPacer.h"
#include "net/LIPRateLimiter.h"
#include "net/LWebPassword.h"
#include "net/LWebRequest.h"

namespace {

constexpr u32 kLimitedDelayMs = 20;

// Beside the account records; a name with a leading dot and without ".dat"
// is never taken for an account.
constexpr char kStandInName[] = ".logon-stand-in";
// As the record files (the folders around them keep them private).
constexpr u32 kStandInMode = 0666;

i64 Now() {
  return static_cast<i64>(std::time(nullptr));
}

// A failed check that writes nothing to an account (no such account, or one
// that is locked out) writes this stand-in instead, the way a counted failure
// rewrites its account: failure fields in a new file, flushed to the disk and
// renamed over the old one in the accounts folder. The flush is what a
// failure's save costs beyond the hashing, so without it the time of the
// answer would tell an account that exists from one that does not.
void WriteFailureStandIn(const char* szFolder, i64 iNow) {
  LRecord standIn;
  standIn.SetInt(kLWebAccountFailures, 1);
  standIn.SetInt64(kLWebAccountFailTime, iNow);
  LStringLong text;
  LRecordFormatFields(&text, standIn.Fields());
  char szPath[kLTextSize];
  LPathJoin(szPath, szFolder, kStandInName, "");
  if (!LReplaceFileContents(szPath, text.data, text.length, kStandInMode)) {
    LogErrorThrottled(30, "Logon stand-in %s could not be written.", szPath);
  }
}

}  // namespace

bool LWebIsPlausibleEmail(const char* szEmail) {
  const char* pAt = std::strchr(szEmail, '@');
  if (pAt == nullptr || pAt == szEmail || std::strchr(pAt + 1, '@') != nullptr) return false;
  const char* pDot = std::strrchr(pAt + 1, '.');
  if (pDot == nullptr || pDot == pAt + 1 || pDot[1] == 0) return false;
  if (std::strlen(szEmail) >= kLTextSize) return false;
  for (const char* p = szEmail; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == 0x7f || std::strchr("\"<>()[]\\,;:", c) != nullptr) return false;
  }
  return true;
}

void LWebAccount::GetFolder(char out[kLTextSize]) {
  LGetSharedSubfolder("Accounts", out);
}

void LWebAccount::MakeKey(const char* szEmail, char out[kLTextSize]) {
  while (*szEmail == ' ' || *szEmail == '\t') ++szEmail;
  u64 iLength = 0;
  for (; szEmail[iLength] && iLength + 1 < kLTextSize; ++iLength) {
    const char c = szEmail[iLength];
    out[iLength] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  while (iLength > 0 && (out[iLength - 1] == ' ' || out[iLength - 1] == '\t')) --iLength;
  out[iLength] = 0;
}

bool LWebAccount::Open(const char* szEmail, LRecord* pAccount, const char* szFolder) {
  char szKey[kLTextSize];
  MakeKey(szEmail, szKey);
  if (szKey[0] == 0 || !LRecordTable::Exists(szFolder, szKey)) return false;
  return pAccount->Open(szFolder, szKey);
}

void LWebAccount::GetEmail(const LRecord* pAccount, char out[kLTextSize]) {
  MakeKey(pAccount->Key(), out);
}

bool LWebAccount::SetPassword(LRecord* pAccount, const char* szPassword) {
  LStringLong stored;
  if (!LWebHashPassword(szPassword, &stored)) return false;
  pAccount->SetString(kLWebAccountPassword, stored.c_str());
  return true;
}

int LWebAccount::CheckPassword(LRecord* pAccount, const char* szPassword) {
  return CheckPasswordAt(pAccount, szPassword, Now());
}

int LWebAccount::CheckPasswordAt(LRecord* pAccount, const char* szPassword, i64 iNow) {
  const i64 iSince = iNow - pAccount->GetInt64(kLWebAccountFailTime, 0);
  const i32 iFailures = pAccount->GetInt(kLWebAccountFailures, 0);
  const bool bRecent = iSince < kLWebLockOutSeconds;
  if (bRecent && iFailures > kLWebLockOutFailures) {
    LWebDummyPasswordCheck(szPassword);
    return kLWebLockedOut;
  }

  LStringLong stored;
  pAccount->GetStringLong(kLWebAccountPassword, "", &stored);
  // An account without any password never logs on.
  if (stored.IsEmpty()) LWebDummyPasswordCheck(szPassword);
  const bool bRight = !stored.IsEmpty() && LWebVerifyPassword(stored.c_str(), szPassword);
  if (!bRight) {
    pAccount->SetInt(kLWebAccountFailures, bRecent ? iFailures + 1 : 1);
    pAccount->SetInt64(kLWebAccountFailTime, iNow);
    return kLWebPasswordWrong;
  }
  pAccount->SetString(kLWebAccountFailTime, "0");
  pAccount->SetString(kLWebAccountFailures, "0");
  if (!LWebIsHashedPassword(stored.c_str())) (void)SetPassword(pAccount, szPassword);
  return kLWebPasswordCorrect;
}

void LWebAccount::Delete(const char* szEmail) {
  char szKey[kLTextSize];
  MakeKey(szEmail, szKey);
  if (szKey[0] == 0) return;
  char szFolder[kLTextSize];
  GetFolder(szFolder);
  (void)LRecordTable::Delete(szFolder, szKey);
}

int LWebAccountCheckPassword(const char* szEmail, const char* szPassword) {
  char szKey[kLTextSize];
  char szFolder[kLTextSize];
  LWebAccount::MakeKey(szEmail, szKey);
  LWebAccount::GetFolder(szFolder);
  if (szKey[0] == 0 || !LRecordTable::Exists(szFolder, szKey)) {
    // As long as a wrong password of an account takes: the same hashing and
    // a save like the one that counts the failure.
    LWebDummyPasswordCheck(szPassword);
    WriteFailureStandIn(szFolder, Now());
    return kLWebNoSuchAccount;
  }
  int iResult = kLWebNoSuchAccount;
  const i64 iNow = Now();
  const bool bDone = LRecordTable::Update(szFolder, szKey, /*bCreate=*/false, [&](LRecord* pAccount) {
    iResult = LWebAccount::CheckPasswordAt(pAccount, szPassword, iNow);
    return true;
  });
  // A locked account's record stays as it is; its answer still costs a save.
  if (iResult == kLWebLockedOut) WriteFailureStandIn(szFolder, iNow);
  // A record that could not be read or written refuses the logon rather
  // than letting an uncounted guess through.
  if (!bDone) return iResult == kLWebNoSuchAccount ? kLWebNoSuchAccount : kLWebPasswordWrong;
  return iResult;
}

bool IsLoginRateLimited(LWebRequest* pRequest) {
  return LWebAwaitLoginCheck(pRequest) != LWebLoginGate::kCheck;
}

LWebLoginGate LWebAwaitLoginCheck(LWebRequest* pRequest) {
  LIPRateLimiter& logins = LGetLoginRateTable();
  char szClient[16];
  pRequest->ClientAddressText(szClient, sizeof szClient);
  // The limits count failed checks: once five have failed in the short
  // window, the sixth attempt is refused without a check.
  if (logins.IsLimited(pRequest->iClientAddress, kLLoginShortLimit - 1, kLLoginLongLimit - 1)) {
    LogErrorThrottled(30, "IPRateLimit: Login attempts exceeded the limit. Block IP  %s", szClient);
    (void)logins.Count(pRequest->iClientAddress);
    if (pRequest->pJob != nullptr) (void)pRequest->pJob->Sleep(kLimitedDelayMs);
    return LWebLoginGate::kLimited;
  }
  // What all addresses together try is slowed down, never refused: the
  // check waits for its turn and then runs.
  LGuessPacer& pacer = LGetLoginGuessPacer();
  if (pacer.IsPacing()) {
    LogErrorThrottled(30, "IPRateLimit: Login attempts of all addresses exceeded the limit (last %s)", szClient);
  }
  switch (pacer.AwaitTurn(pRequest->pJob, pRequest->iClientAddress, [pRequest] { return pRequest->ClientGone(); })) {
    case LGuessPacer::Turn::kCheck:
      return LWebLoginGate::kCheck;
    case LGuessPacer::Turn::kBusyAddress:
      // A later attempt of this address took this one's place, or too many
      // wait: refused unchecked. Being busy is no wrong guess, so nothing
      // counts against the address.
      if (pRequest->pJob != nullptr) (void)pRequest->pJob->Sleep(kLimitedDelayMs);
      return LWebLoginGate::kBusy;
    case LGuessPacer::Turn::kStopped:
      return LWebLoginGate::kBusy;
  }
  return LWebLoginGate::kBusy;
}

void LWebCountLoginFailure(const LWebRequest* pRequest) {
  // Counted and tested at once, so an address that has just gone over its
  // limit is marked as such and kept in the table.
  (void)LGetLoginRateTable().CountAndCheck(pRequest->iClientAddress, kLLoginShortLimit - 1, kLLoginLongLimit - 1);
  LGetLoginGuessPacer().CountFailure();
}

void LWebCountLoginSuccess(const LWebRequest* pRequest) {
  LGetLoginGuessPacer().CountSuccess(pRequest->iClientAddress);
}

void LWebEndLoginCheck() {
  LGetLoginGuessPacer().EndCheck();
}

LGuessPacer& LGetLoginGuessPacer() {
  static LGuessPacer pacer(kLLoginPaceBurst, kLLoginPaceIntervalMs);
  return pacer;
}

bool LWebAccountStorePassword(const char* szEmail, const char* szPassword) {
  char szKey[kLTextSize];
  char szFolder[kLTextSize];
  LWebAccount::MakeKey(szEmail, szKey);
  LWebAccount::GetFolder(szFolder);
  if (szKey[0] == 0 || !LRecordTable::Exists(szFolder, szKey)) return false;
  return LRecordTable::Update(szFolder, szKey, /*bCreate=*/false,
                              [&](LRecord* pAccount) { return LWebAccount::SetPassword(pAccount, szPassword); });
}
