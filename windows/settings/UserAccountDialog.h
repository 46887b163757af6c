#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"

class QWidget;

// The dialog in which one web account is added or changed: its user name,
// address (fixed once made), password, enabled state, privilege and the
// businesses it may open. Its OK hands everything to the account save and
// shows a refusal at its control; the password is never shown again.
class UserAccountDialog : public LDialog {
 public:
  // key: the account to change; "" for a new one.
  explicit UserAccountDialog(const char* key);

  bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kNameId = 102;
  static constexpr i32 kEmailId = 104;
  static constexpr i32 kPasswordId = 106;
  static constexpr i32 kEnabledId = 108;
  static constexpr i32 kAdministratorId = 110;
  static constexpr i32 kUserId = 111;
  static constexpr i32 kViewerId = 112;
  static constexpr i32 kBusinessesId = 114;

 private:
  char szKey[kLTextSize] = {};
};
