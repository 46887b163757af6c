#include "net/LEmailSending.h"

#include "foundation/LPreferencesStore.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "net/LMailApp.h"
#include "net/LSendmail.h"
#include "net/LSmtpClient.h"

namespace {

constexpr char kPath[] = "Email";

// A flag that is on when it begins with anything but '0'; an unset or empty
// value counts as bUnset.
bool Flag(const char* szName, bool bUnset) {
  char szValue[kLTextSize];
  LPreferencesStore::ReadUserString(kPath, szName, "", szValue);
  if (szValue[0] == 0) return bUnset;
  return szValue[0] != '0';
}

// A context that shows nothing and never stops, for the silent settings test.
class SilentJob : public LSyncJobContext {};

// The message's own parts, the same for sendmail and SMTP.
template <class Request>
void TakeMessage(const LEmailMessage* pMessage, Request* pRequest) {
  pRequest->to = pMessage->strRecipients.c_str();
  pRequest->from = pMessage->szReplyTo;
  pRequest->subject = pMessage->strSubject.c_str();
  pRequest->body = pMessage->strBody.c_str();
  pRequest->attachments = pMessage->ppszAttachments;
  pRequest->attachmentCount = pMessage->iAttachmentCount;
}

}  // namespace

i32 LSendEmailByUserSettings(LJobContext* pJob, LEmailMessage* pMessage) {
  // Whichever way it goes, the window first tells whom the message is for.
  LJobContextSetStatusF(pJob, 0, "To: %s", pMessage->strRecipients.c_str());
  pJob->SetStatusText("Preparing message", 1);
  if (Flag("UseAppleMail", /*bUnset=*/true)) {
    // The mail application only opens the message; the tool's success says
    // nothing about delivery, so a message nobody will see is not sent.
    if ((pMessage->iFlags & kLEmailUnattended) != 0) {
      pJob->ShowMessage(kEmailNeedsSendingMethod);
      return kLJobFailed;
    }
    return SendMailThroughMailApp(pJob, pMessage->strRecipients.c_str(), pMessage->strSubject.c_str(),
                                  pMessage->strBody.c_str(), pMessage->ppszAttachments, pMessage->iAttachmentCount,
                                  /*bSend=*/true);
  }
  if (Flag("UseSendMail", /*bUnset=*/false)) {
    LSendmailRequest request;
    TakeMessage(pMessage, &request);
    return SendMailBySendmail(pJob, &request);
  }
  char szHost[kLTextSize] = {}, szUser[kLTextSize] = {}, szPassword[kLTextSize] = {};
  LSmtpRequest request;
  TakeMessage(pMessage, &request);
  request.fallbackToDirect = 1;
  if (Flag("UseSMTPHost", /*bUnset=*/true)) {
    LPreferencesStore::ReadUserString(kPath, "MailSMTPHost", "", szHost);
    LPreferencesStore::ReadUserString(kPath, "SMTPUserName", "", szUser);
    LPreferencesStore::ReadEncryptedString(kPath, "SMTPPassword", szPassword);
    request.host = szHost;
    request.user = szUser;
    request.password = szPassword;
    request.fallbackToDirect = Flag("SendDirect", /*bUnset=*/true) ? 1 : 0;
    request.useTls = Flag("UseSSL", /*bUnset=*/false) ? 1 : 0;
  }
  const int iResult = LSmtpClient::Send(pJob, &request);
  // The password stays in memory no longer than the send.
  volatile char* p = szPassword;
  for (u64 i = 0; i < sizeof szPassword; ++i) p[i] = 0;
  return iResult;
}

void LSetDefaultEmailSettings() {
  if (Flag("DefaultsSet", /*bUnset=*/false)) return;
  (void)LSetPreferenceString(kPath, "DefaultsSet", "1");
  char szHost[kLTextSize], szAccount[kLTextSize];
  (void)LGetSystemMailSettings(szHost, szAccount);
  (void)LSetPreferenceString(kPath, "MailSMTPHost", szHost);
  (void)LSetPreferenceString(kPath, "ReplyToEmail", szAccount);
  bool bWorks = false;
  // Without a host there is nothing to test (the test could only fail).
  if (szHost[0] != 0) {
    SilentJob job;
    LSmtpTestSettings settings;
    settings.host = szHost;
    bWorks = LSmtpClient::TestSettings(&job, &settings) == kLJobDone;
  }
  (void)LSetPreferenceString(kPath, "UseSMTPHost", bWorks ? "1" : "0");
}

bool LGetSystemMailSettings(char szSmtpHost[kLTextSize], char szMailAccount[kLTextSize]) {
  szSmtpHost[0] = 0;
  szMailAccount[0] = 0;
  return true;
}

void LInstallEmailSending() {
  (void)LSetEmailSender(&LSendEmailByUserSettings);
  (void)LSetEnsureEmailDefaults(&LSetDefaultEmailSettings);
}
