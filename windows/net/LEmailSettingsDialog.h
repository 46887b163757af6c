#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"
#include "net/LSmtpClient.h"
#include "views/dialogs/LTaskProgressWindow.h"

class QWidget;

// The "Email Settings" dialog: how e-mail is sent (the Mail application,
// sendmail, directly, or an SMTP server with its user, password and TLS),
// and the default reply address. Changed SMTP settings are tried with a
// test send to the server before they are stored; nothing is stored while
// the test fails.
class LEmailSettingsDialog : public LDialog {
 public:
  // Runs the dialog over parentView's window; true when confirmed.
  static bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  // The test send with the settings in the dialog; true when it passed or
  // was not needed (the stored SMTP settings are the same).
  bool RunSendTest(const char* host, const char* user, const char* password, const char* replyTo);

  static const LDialogTemplate kTemplate;
  static constexpr i32 kMailAppId = 104;
  static constexpr i32 kSendmailId = 105;
  static constexpr i32 kDirectId = 106;
  static constexpr i32 kSmtpId = 108;
  static constexpr i32 kHostId = 110;
  static constexpr i32 kUserId = 113;
  static constexpr i32 kPasswordId = 115;
  static constexpr i32 kTlsId = 117;
  static constexpr i32 kFallbackId = 118;
  static constexpr i32 kReplyToId = 123;
  static constexpr i32 kProviderChangedCommand = 9000;
};

// The progress window in which the test send runs.
class LEmailSendTestTask : public LTaskProgressWindow {
 public:
  LEmailSendTestTask() : LTaskProgressWindow("Email Send Test") {}
  i32 RunTask() override;

  LSmtpTestSettings settings;
  i32 iResult = 2;
};
