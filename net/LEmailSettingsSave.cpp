/*
 * Turns what the e-mail and fax dialogs hold into stored preferences. The functions share no
 * state, so the order is the caller's: take the host from the server box, check the fields, ask
 * whether a test send is needed, then save. Saving the e-mail settings repeats none of the checks,
 * while the fax gateway is checked and written in one call.
 */
#include "net/LEmailSettingsSave.h"

#include <cstring>

#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "net/LEmailAddress.h"

namespace {

constexpr char kEmail[] = "Email";

// An unset value reads as "", so it equals an edited field left empty.
bool Same(const char* name, const char* value) {
  char stored[kLTextSize];
  LPreferencesStore::ReadUserString(kEmail, name, "", stored);
  return std::strcmp(stored, value) == 0;
}

bool Write(const char* name, const char* value) {
  return LPreferencesStore::WriteString(kLCurrentUser, kEmail, name, value);
}

}  // namespace

bool LEmailSettingFlag(const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(kEmail, name, "", value);
  return value[0] != 0 && value[0] != '0';
}

// For example, "Provider [mail.host]" at index 2 gives "mail.host", "mail.host" typed at index -1
// stays as it is, and a null text gives "".
void LSmtpHostOfChoice(const char* text, i32 selectedIndex, char out[kLTextSize]) {
  LStrCopyN(out, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(out);
  if (out[0] == 0 || selectedIndex == 0) {
    out[0] = 0;
    return;
  }
  // A typed text (no entry chosen, index -1) may also name the host in brackets.
  const char* open = std::strchr(out, '[');
  if (open == nullptr) return;
  char host[kLTextSize];
  // The host is cut out in a second buffer because open points into out, and copying out onto
  // itself would overlap.
  LStrCopyN(host, open + 1, kLTextSize);
  if (char* close = std::strchr(host, ']')) *close = 0;
  LStrCopyN(out, host, kLTextSize);
}

// Stops at the first failure, so a refusal names one field at a time; the mail program and
// sendmail pass with no check, and on success refusal is left untouched.
bool LCheckEmailSettings(const LEmailSettingsEdit& edit, LRefusal* refusal) {
  const bool bSmtp = edit.method == LEmailMethod::kSmtp;
  if (bSmtp || edit.method == LEmailMethod::kDirect) {
    if (edit.replyTo[0] == 0) {
      refusal->Set("If you choose SMTP you must enter a valid reply-to address. Enter your email address.",
                   kEmailFieldReplyTo);
      return false;
    }
    if (!LValidateEmailList(edit.replyTo)) {
      refusal->Set("Please enter a valid reply-to email address.", kEmailFieldReplyTo);
      return false;
    }
  }
  if (!bSmtp) return true;
  if (edit.host[0] == 0) {
    refusal->Set(
        "If you choose SMTP you must enter an SMTP mail host. Call your ISP if you don't know what your SMTP mail "
        "host is.",
        kEmailFieldHost);
    return false;
  }
  if (edit.user[0] == 0) {
    refusal->Set(
        "If your SMTP server requires authentication, you must enter a SMTP username to connect to your server.",
        kEmailFieldUser);
    return false;
  }
  if (edit.password[0] == 0) {
    refusal->Set(
        "If your SMTP server requires authentication, you must enter a valid SMTP password to connect to your "
        "server.",
        kEmailFieldPassword);
    return false;
  }
  return true;
}

bool LEmailSettingsNeedTest(const LEmailSettingsEdit& edit) {
  char storedPassword[kLTextSize];
  LPreferencesStore::ReadEncryptedString(kEmail, "SMTPPassword", storedPassword);
  char useSmtp[kLTextSize];
  LPreferencesStore::ReadUserString(kEmail, "UseSMTPHost", "", useSmtp);
  // An unset UseSMTPHost counts as in use, as it does when sending. bFallbackDirect is not
  // compared, so changing it alone asks for no test.
  const bool bSame = useSmtp[0] != '0' && LEmailSettingFlag("UseSSL") == edit.bTls && Same("MailSMTPHost", edit.host) &&
                     Same("SMTPUserName", edit.user) && std::strcmp(storedPassword, edit.password) == 0 &&
                     Same("ReplyToEmail", edit.replyTo);
  return !bSame;
}

bool LSaveEmailSettings(const LEmailSettingsEdit& edit) {
  const bool bSmtp = edit.method == LEmailMethod::kSmtp;
  // SendDirect serves two methods: with SMTP it holds the fallback choice, with direct sending it
  // is "1", and otherwise "0".
  const bool bDirect = bSmtp ? edit.bFallbackDirect : edit.method == LEmailMethod::kDirect;
  bool bWritten = Write("SendDirect", bDirect ? "1" : "0");
  // Write stands left of && so that one failed write does not skip those after it; the failure
  // still carries through to the result.
  bWritten = Write("UseAppleMail", edit.method == LEmailMethod::kMailApp ? "1" : "0") && bWritten;
  bWritten = Write("UseSendMail", edit.method == LEmailMethod::kSendmail ? "1" : "0") && bWritten;
  bWritten = Write("UseSMTPHost", bSmtp ? "1" : "0") && bWritten;
  bWritten = Write("MailSMTPHost", edit.host) && bWritten;
  bWritten = Write("SMTPUserName", edit.user) && bWritten;
  bWritten = LPreferencesStore::WriteEncryptedString(kEmail, "SMTPPassword", edit.password) && bWritten;
  bWritten = Write("ReplyToEmail", edit.replyTo) && bWritten;
  bWritten = Write("UseSSL", edit.bTls ? "1" : "0") && bWritten;
  return Write("SetViewed", "1") && bWritten;
}

bool LSaveFaxGateway(const char* text, LRefusal* refusal) {
  char gateway[kLTextSize];
  LStrCopyN(gateway, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(gateway);
  if (gateway[0] == 0 || std::strchr(gateway, '.') == nullptr) {
    refusal->Set(
        "Please enter the domain of your fax gateway. For example, when faxes are sent to [fax number]@faxgateway.com, "
        "enter faxgateway.com",
        kFaxFieldGateway);
    return false;
  }
  // The '@' goes only after the check, so " @fax.example " is trimmed, passes and is stored as
  // "fax.example".
  const char* domain = gateway[0] == '@' ? gateway + 1 : gateway;
  if (!LPreferencesStore::WriteString(kLCurrentUser, "Fax", "Gateway", domain)) {
    refusal->Set("The fax settings could not be saved.", kFaxFieldGateway);
    return false;
  }
  return true;
}
