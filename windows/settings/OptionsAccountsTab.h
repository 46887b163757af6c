#pragma once

#include "gui/LDialogTemplate.h"
#include "views/dialogs/LPropertyPage.h"

// The "Web Accounts" page of the preferences: the installation's web
// accounts with their enabled boxes, and the buttons to add, change and
// remove them. The enabled boxes are stored by the sheet's OK.
class OptionsAccountsTab : public LPropertyPage {
 public:
  OptionsAccountsTab() = default;

  void OnCreate() override;
  void OnDestroy() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kListId = 20603;
  static constexpr i32 kAddId = 20606;
  static constexpr i32 kRemoveId = 20607;
  static constexpr i32 kEditId = 20608;
  static constexpr i32 kDoubleClickCommand = 12328;

 private:
  void Fill();
};
