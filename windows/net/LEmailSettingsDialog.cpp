/*
 * Edits how the program sends email: through the Mail app, sendmail, direct delivery or an SMTP
 * server. OnCreate turns the stored flags and texts into control states, and UpdateControls
 * enables the fields that the chosen method uses. OnOK collects the controls into an
 * LEmailSettingsEdit, has it checked, runs a test for SMTP when one is needed, and then saves. A
 * refusal or a failed test returns before the save, so the stored settings stay as they were.
 */
#include "windows/net/LEmailSettingsDialog.h"

#include <cstring>

#include "foundation/LPreferencesStore.h"
#include "gui/LControlFormats.h"
#include "net/LEmailSending.h"
#include "net/LEmailSettingsSave.h"
#include "windows/net/LSmtpProviders.h"

namespace {

constexpr char kEmail[] = "Email";

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  // The password field needs a format of its own; setting the flag on the shared input format
  // would also affect the user name and reply address fields.
  LTextInputFormat password;
  password.password = true;
  w->AddGroupBox(101, "Send Method", x + 18, y + 14, 604, 292);
  w->AddRadioButton(LEmailSettingsDialog::kMailAppId, "Use the Apple Mail app to send email", x + 30, y + 40, 578, 21);
  w->AddRadioButton(LEmailSettingsDialog::kSendmailId, "Use sendmail unix default script", x + 30, y + 66, 578, 21);
  w->AddRadioButton(LEmailSettingsDialog::kDirectId, "Send directly to other side (work as own SMTP server)", x + 30,
                    y + 92, 578, 21);
  w->AddRadioButton(LEmailSettingsDialog::kSmtpId, "Use SMTP to send email directly to the mail server", x + 30,
                    y + 118, 578, 21);
  w->AddStaticText(111, "SMTP Mail Host:", &text, x + 54, y + 156, 154, 21);
  w->AddComboBox(LEmailSettingsDialog::kHostId, x + 208, y + 154, 400);
  w->AddStaticText(114, "User Name:", &text, x + 54, y + 188, 146, 21);
  w->AddTextInput(LEmailSettingsDialog::kUserId, &input, x + 208, y + 186, 240);
  w->AddStaticText(116, "Password:", &text, x + 54, y + 220, 146, 21);
  w->AddTextInput(LEmailSettingsDialog::kPasswordId, &password, x + 208, y + 218, 240);
  w->AddCheckBox(LEmailSettingsDialog::kTlsId, "Use secure connection (SSL/TLS) if available", x + 54, y + 250, 554,
                 21);
  w->AddCheckBox(LEmailSettingsDialog::kFallbackId, "If server is down, attempt to send directly", x + 54, y + 276, 554,
                 21);
  w->AddGroupBox(122, "Default Reply Email", x + 18, y + 316, 604, 62);
  w->AddStaticText(124, "Default reply email:", &text, x + 30, y + 344, 170, 21);
  w->AddTextInput(LEmailSettingsDialog::kReplyToId, &input, x + 208, y + 342, 400);
  w->AddHelpButton(x + 18, y + 388);
  w->AddCancelButton(x + 408, y + 388, 100);
  w->AddOKButton(x + 522, y + 388, 100);
}

}  // namespace

// The width is Build's 604 wide group boxes plus a margin of 18 on either side, 640 in all.
const LDialogTemplate LEmailSettingsDialog::kTemplate{640, 425, "Email Settings", true, Build};

bool LEmailSettingsDialog::Run(QWidget* parentView) {
  LEmailSettingsDialog dialog;
  return dialog.RunModalFromTemplate(parentView, &kTemplate);
}

void LEmailSettingsDialog::OnCreate() {
  // Must come before the reads below, so that they find the defaults in place.
  LSetDefaultEmailSettings();
  // The order of these tests matters because SendDirect has two meanings. With UseSMTPHost set it
  // ticks the fallback box under SMTP; without it, it selects direct sending. Testing SendDirect
  // first would show an SMTP setup with fallback as direct sending. With none of the three flags
  // set, the Mail app is chosen.
  if (LEmailSettingFlag("UseSMTPHost")) {
    SetCheck(kSmtpId, 1);
    SetCheck(kFallbackId, LEmailSettingFlag("SendDirect") ? 1 : 0);
  } else if (LEmailSettingFlag("SendDirect")) {
    SetCheck(kDirectId, 1);
  } else if (LEmailSettingFlag("UseSendMail")) {
    SetCheck(kSendmailId, 1);
  } else {
    SetCheck(kMailAppId, 1);
  }
  SetComboBoxPrompt(kHostId, "e.g., smtp.example.com");
  SetTextInputPrompt(kReplyToId, "e.g., sales@example.com");
  // The list has to be filled before the stored host can be looked up among its items.
  FillSmtpProviders(this, kHostId);
  char text[kLTextSize];
  LPreferencesStore::ReadUserString(kEmail, "MailSMTPHost", "", text);
  if (text[0] != 0) {
    // List items carry their host in brackets, and searching with the brackets demands the whole
    // name: a stored "example.com" does not match an item holding "[smtp.example.com]".
    const std::string bracketed = std::string("[") + text + "]";
    i32 found = -1;
    char item[kLTextSize];
    // The search starts at item 1, so item 0 is not compared, and it stops at the first match.
    for (i32 i = 1; found < 0 && i < GetComboBoxItemCount(kHostId); ++i) {
      GetComboBoxItemText(kHostId, i, item);
      if (std::strstr(item, bracketed.c_str()) != nullptr) found = i;
    }
    if (found >= 0) {
      SelectComboBoxItem(kHostId, found);
    } else {
      // A host that no item holds is shown as plain text, so a server the user typed earlier
      // survives reopening the dialog.
      SetComboBoxText(kHostId, text);
    }
  }
  // Registered after the stored host has been put in place. The secure connection box is set
  // further down from its own flag, so at opening the stored choice has the last word over the
  // preset made in OnCommand.
  SetComboBoxSelectionChangeCommand(kHostId, kProviderChangedCommand);
  LPreferencesStore::ReadUserString(kEmail, "SMTPUserName", "", text);
  SetItemText(kUserId, text);
  LPreferencesStore::ReadEncryptedString(kEmail, "SMTPPassword", text);
  SetItemText(kPasswordId, text);
  LPreferencesStore::ReadUserString(kEmail, "ReplyToEmail", "", text);
  SetItemText(kReplyToId, text);
  SetCheck(kTlsId, LEmailSettingFlag("UseSSL") ? 1 : 0);
}

void LEmailSettingsDialog::UpdateControls() {
  const auto enable = [this](i32 id, bool bEnable) { EnableView(FindControlById(View(), id), bEnable); };
  const bool bSmtp = IsButtonChecked(kSmtpId);
  // The bare numbers are the labels of the fields beside them, so that each label is greyed
  // together with its field.
  for (const i32 id : {kHostId, 111, kUserId, 114, kPasswordId, 116, kTlsId, kFallbackId}) enable(id, bSmtp);
  // The reply address applies to SMTP and direct sending. With direct sending chosen it stays
  // enabled while the server fields are disabled.
  const bool bReply = bSmtp || IsButtonChecked(kDirectId);
  enable(kReplyToId, bReply);
  enable(124, bReply);
}

void LEmailSettingsDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == kProviderChangedCommand || command == kProviderChangedCommand + 1) {
    char text[kLTextSize];
    GetComboBoxText(kHostId, text);
    // The preset applies just when the text is one of the list's items: one containing ":25"
    // clears the box, one with ":587" sets it. A host typed by hand leaves the user's choice
    // alone.
    if (FindComboBoxItem(kHostId, text) >= 0) SetCheck(kTlsId, std::strstr(text, ":25") == nullptr ? 1 : 0);
    return;
  }
  LDialog::OnCommand(command, extraDetail);
}

bool LEmailSettingsDialog::OnOK() {
  char text[kLTextSize], host[kLTextSize], user[kLTextSize], password[kLTextSize], replyTo[kLTextSize];
  GetComboBoxText(kHostId, text);
  // The combo text may be a list item rather than a bare host name, so the text and its index are
  // turned into the host to be checked and stored. For typed text the index is negative.
  LSmtpHostOfChoice(text, FindComboBoxItem(kHostId, text), host);
  GetItemTextTrimmed(kUserId, user);
  GetItemTextTrimmed(kPasswordId, password);
  GetItemTextTrimmed(kReplyToId, replyTo);
  LEmailSettingsEdit edit;
  // The Mail app is the fallback, taken when none of the other three buttons is checked.
  edit.method = IsButtonChecked(kSmtpId)       ? LEmailMethod::kSmtp
                : IsButtonChecked(kDirectId)   ? LEmailMethod::kDirect
                : IsButtonChecked(kSendmailId) ? LEmailMethod::kSendmail
                                               : LEmailMethod::kMailApp;
  edit.host = host;
  edit.user = user;
  edit.password = password;
  edit.replyTo = replyTo;
  edit.bTls = IsButtonChecked(kTlsId);
  edit.bFallbackDirect = IsButtonChecked(kFallbackId);
  LRefusal refusal;
  if (!LCheckEmailSettings(edit, &refusal)) {
    // The tip is placed at the field the refusal names; a refusal that names none of these three
    // is shown at the password.
    const i32 id = refusal.IsField(kEmailFieldReplyTo) ? kReplyToId
                   : refusal.IsField(kEmailFieldHost)  ? kHostId
                   : refusal.IsField(kEmailFieldUser)  ? kUserId
                                                       : kPasswordId;
    ShowBubbleTipAtControl(id, refusal.szMessage);
    return false;
  }
  // The check comes first, so no test is run with settings already refused. The other methods go
  // straight to saving.
  if (edit.method == LEmailMethod::kSmtp && !RunSendTest(host, user, password, replyTo)) return false;
  return LSaveEmailSettings(edit);
}

// Returns true when the settings may be saved, which includes the case where
// LEmailSettingsNeedTest asks for no test and nothing is run. Otherwise the values are copied to
// the task and just a result of 0 passes.
bool LEmailSettingsDialog::RunSendTest(const char* host, const char* user, const char* password, const char* replyTo) {
  LEmailSettingsEdit edit;
  edit.host = host;
  edit.user = user;
  edit.password = password;
  edit.replyTo = replyTo;
  edit.bTls = IsButtonChecked(kTlsId);
  if (!LEmailSettingsNeedTest(edit)) return true;
  LEmailSendTestTask task;
  task.settings.host = host;
  task.settings.user = user;
  task.settings.password = password;
  task.settings.from = replyTo;
  task.settings.useTls = edit.bTls ? 1 : 0;
  (void)task.Run(View());
  return task.iResult == 0;
}

void LEmailSettingsDialog::OnHelp() {
  LOpenHelpTopic(View(), "emailsettings");
}

// Keeps the code in iResult as well as returning it, because RunSendTest discards what Run returns
// and reads the member.
i32 LEmailSendTestTask::RunTask() {
  iResult = LSmtpClient::TestSettings(this, &settings);
  return iResult;
}
