/*
 * Issues, checks and redeems the one-time tokens behind set-password links, and mails those links.
 * LWebMailPasswordLink has LWebIssuePasswordToken store a hash and an expiry in the account's
 * record, then puts the token itself into the mail. When the link is used,
 * LWebSetPasswordWithToken compares hashes and changes the password in a single record update.
 * Keys are passed on where an address is expected, so LWebAccount::MakeKey must leave a finished
 * key unchanged.
 */
#include "net/LWebPasswordLink.h"

#include <openssl/evp.h>

#include <cstring>
#include <ctime>

#include "foundation/LEmailMessage.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LWebAccountRecord.h"
#include "net/LEmailQueueThread.h"
#include "net/LWebAccount.h"
#include "net/LWebRandom.h"
#include "net/LWebServerAddress.h"

namespace {

constexpr u64 kTokenBytes = 16;

i64 Now() {
  return static_cast<i64>(std::time(nullptr));
}

// The stored form of a token: SHA-256 as hex, so a copy of the records gives
// no working link.
void HashToken(const char* szToken, char out[kLTextSize]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  u8 arrDigest[EVP_MAX_MD_SIZE];
  unsigned int iLength = 0;
  out[0] = 0;
  if (EVP_Digest(szToken, std::strlen(szToken), arrDigest, &iLength, EVP_sha256(), nullptr) != 1) return;
  for (unsigned int i = 0; i < iLength; ++i) {
    out[2 * i] = kDigits[arrDigest[i] >> 4];
    out[2 * i + 1] = kDigits[arrDigest[i] & 15];
  }
  out[2 * iLength] = 0;
}

// An empty token, or an account without a stored one, never matches. A missing expiry reads as 0
// and so counts as expired. The last second is still valid: a token issued at 1000 for 3600
// seconds is accepted at 4600 and refused at 4601.
bool TokenMatches(const LRecord* pAccount, const char* szToken, i64 iNow) {
  if (szToken[0] == 0) return false;
  char szStored[kLTextSize];
  pAccount->GetString(kLWebAccountResetToken, "", szStored);
  if (szStored[0] == 0 || pAccount->GetInt64(kLWebAccountResetExpires, 0) < iNow) return false;
  char szHash[kLTextSize];
  HashToken(szToken, szHash);
  return szHash[0] != 0 && LWebTextEqualsConstantTime(szHash, szStored);
}

// Fills both buffers and tells whether the record exists. That can change before the caller gets
// to the record, so the callers still check the result of their own Open or Update.
bool AccountKey(const char* szEmail, char szKey[kLTextSize], char szFolder[kLTextSize]) {
  LWebAccount::MakeKey(szEmail, szKey);
  LWebAccount::GetFolder(szFolder);
  return szKey[0] != 0 && LRecordTable::Exists(szFolder, szKey);
}

}  // namespace

bool LWebIssuePasswordToken(const char* szEmail, i64 iValidSeconds, char szToken[kLTextSize]) {
  // Emptied first, so that a caller never finds an old token here after a failure.
  szToken[0] = 0;
  char szKey[kLTextSize];
  char szFolder[kLTextSize];
  if (!AccountKey(szEmail, szKey, szFolder)) return false;
  char szNew[kLTextSize];
  char szHash[kLTextSize];
  if (!LWebRandomHex(szNew, kTokenBytes)) return false;
  HashToken(szNew, szHash);
  if (szHash[0] == 0) return false;
  const i64 iExpires = Now() + iValidSeconds;
  // Both fields are overwritten in one update, so a new token never stands beside the expiry of an
  // older one, and the older link stops working at this moment.
  const bool bStored = LRecordTable::Update(szFolder, szKey, /*bCreate=*/false, [&](LRecord* pAccount) {
    pAccount->SetString(kLWebAccountResetToken, szHash);
    pAccount->SetInt64(kLWebAccountResetExpires, iExpires);
    return true;
  });
  if (!bStored) return false;
  // The token is handed out only once its hash is stored; a caller therefore never mails a link
  // that no record knows.
  LFormatToBuffer(szToken, kLTextSize, "%s", szNew);
  return true;
}

// Only looks and uses nothing up, so a page can call it before showing its form. The answer may be
// outdated by the time the form comes back, which is why LWebSetPasswordWithToken tests the token
// again.
bool LWebIsPasswordTokenValid(const char* szEmail, const char* szToken) {
  char szKey[kLTextSize];
  char szFolder[kLTextSize];
  if (!AccountKey(szEmail, szKey, szFolder)) return false;
  LRecord account;
  return account.Open(szFolder, szKey) && TokenMatches(&account, szToken, Now());
}

bool LWebSetPasswordWithToken(const char* szEmail, const char* szToken, const char* szPassword) {
  char szKey[kLTextSize];
  char szFolder[kLTextSize];
  if (!AccountKey(szEmail, szKey, szFolder)) return false;
  bool bSet = false;
  const bool bDone = LRecordTable::Update(szFolder, szKey, /*bCreate=*/false, [&](LRecord* pAccount) {
    // The test belongs inside the update. Of two requests with the same token, the second finds
    // the field already removed and fails; with a test before the update, both could pass.
    if (!TokenMatches(pAccount, szToken, Now())) return false;
    // If the password cannot be set, the token has not been removed yet, so the link can be tried
    // again.
    if (!LWebAccount::SetPassword(pAccount, szPassword)) return false;
    pAccount->RemoveField(kLWebAccountResetToken);
    pAccount->RemoveField(kLWebAccountResetExpires);
    pAccount->SetString(kLWebAccountFailures, "0");
    pAccount->SetString(kLWebAccountFailTime, "0");
    bSet = true;
    return true;
  });
  // Success needs both: every step in the update was carried out, and the update itself reported
  // no failure.
  return bDone && bSet;
}

i32 LWebMailPasswordLink(const char* szEmail, i64 iValidSeconds) {
  char szKey[kLTextSize];
  char szToken[kLTextSize];
  LWebAccount::MakeKey(szEmail, szKey);
  // The address goes into the mail's headers: nothing that could break them.
  if (!LWebIsPlausibleEmail(szKey)) return 2;
  if (!LWebIssuePasswordToken(szKey, iValidSeconds, szToken)) return 2;
  // The mail carries two links with the same token, one for each server address; using either of
  // them ends both.
  char szPublic[kLTextSize];
  char szLocal[kLTextSize];
  GetPublicServerAddress(szPublic);
  GetLocalServerAddress(szLocal);

  LEmailMessage message;
  message.strRecipients.Assign(szKey);
  message.strSubject.Assign("Kestrova Stock Manager: Logon Details");
  LFormatToBuffer(message.szReplyTo, sizeof message.szReplyTo, "%s", szKey);
  // Internet access is served over TLS, the local network over plain HTTP.
  message.strBody.Format(
      "You have been issued logon details for Kestrova Stock Manager:\n\n"
      "    Kestrova Server: %s (over the Internet)\n"
      "    Kestrova Server: %s (on the local network)\n"
      "    Email: %s\n"
      "    Set your password: https://%s/%s?account=%U&token=%s (over the Internet)\n"
      "    Set your password: http://%s/%s?account=%U&token=%s (on the local network)\n\n"
      "The link works once and expires after %lld hours.\n",
      szPublic, szLocal, szKey, szPublic, kLWebSetPasswordPage, szKey, szToken, szLocal, kLWebSetPasswordPage, szKey,
      szToken, static_cast<long long>(iValidSeconds / 3600));
  // Sent in the background, and tried again while the mail server is out of reach.
  LGetEmailQueue().QueueMessage(message.strRecipients.c_str(), message.strSubject.c_str(), message.szReplyTo,
                                message.strBody.c_str(), nullptr, 0, /*bDeleteAttachments=*/false);
  return 0;
}

i32 SendLogonDetailsEmail(const char* szEmail) {
  return LWebMailPasswordLink(szEmail, kLWebLogonDetailsLinkSeconds);
}

// True says only that the account exists. Whether a link could be issued is not passed on.
bool ResetWebAccountPassword(const char* szEmail) {
  char szKey[kLTextSize];
  char szFolder[kLTextSize];
  if (!AccountKey(szEmail, szKey, szFolder)) return false;
  (void)LWebMailPasswordLink(szKey, kLWebResetLinkSeconds);
  return true;
}
