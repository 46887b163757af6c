#pragma once

#include "gui/LDialogTemplate.h"
#include "windows/settings/SettingsWindowSupport.h"

class LProfile;

// The "Item" page of the preferences: the labels of the items' two custom
// fields, each used while its box is checked.
class OptionsCustomTab : public LSettingsPage {
 public:
  explicit OptionsCustomTab(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kCheckIds[2] = {16604, 16607};
  static constexpr i32 kLabelIds[2] = {16605, 16608};

 private:
  LProfile* pProfile;
};
