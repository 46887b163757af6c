#pragma once

#include "foundation/LEmailMessage.h"
#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// The e-mail dispatcher: sends one message the way the user's settings
// (path "Email") choose:
//  1. UseAppleMail not beginning with '0' (unset counts as set): the mail
//     program, sending at once;
//  2. else UseSendMail set and not '0': the sendmail tool;
//  3. else SMTP: with UseSMTPHost not '0' (unset counts as set) the server
//     MailSMTPHost with SMTPUserName, the enciphered SMTPPassword, SendDirect
//     (unset counts as yes) and UseSSL; otherwise direct delivery.
// The message's reply-to address is the sender. 0 sent, 1 stopped, 2 failed.
// A message marked kLEmailUnattended is never handed to the mail program
// (which only opens it for a person to send): it fails with
// kEmailNeedsSendingMethod, so it is not counted as sent.
[[nodiscard]] i32 LSendEmailByUserSettings(LJobContext* pJob, LEmailMessage* pMessage);

inline constexpr char kEmailNeedsSendingMethod[] =
    "The email was not sent: the Email Settings choose the mail application, which only opens a message for a "
    "person to send. Choose sendmail or SMTP in Email Settings so that the program can send email by itself.";

// First-use defaults of the e-mail settings: once (DefaultsSet), the system's
// SMTP host and mail account are copied (MailSMTPHost, ReplyToEmail) and
// UseSMTPHost records whether a settings test with that host succeeded.
void LSetDefaultEmailSettings();

// The user's default SMTP host and mail account from the system; this
// platform keeps none, so both are "". Always true.
bool LGetSystemMailSettings(char szSmtpHost[kLTextSize], char szMailAccount[kLTextSize]);

// Makes the dispatcher and the first-use defaults the runtime library's
// e-mail sender (SendEmailBySettings, LEnsureEmailDefaults); the program's
// start-up calls it once.
void LInstallEmailSending();
