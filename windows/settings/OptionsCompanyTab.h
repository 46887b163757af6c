#pragma once

#include "gui/LDialogTemplate.h"
#include "windows/settings/SettingsWindowSupport.h"

class LProfile;

// The "Company" page of the preferences: the business's name, numbers,
// addresses, contact, logo and logo height, and the buttons that open the
// e-mail and fax settings. Its OK hands the page to the company save and
// shows a refusal at its control.
class OptionsCompanyTab : public LSettingsPage {
 public:
  explicit OptionsCompanyTab(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kNameId = 15604;
  static constexpr i32 kNumberId = 15606;
  static constexpr i32 kAddressId = 15608;
  static constexpr i32 kShippingAddressId = 15610;
  static constexpr i32 kContactId = 15612;
  static constexpr i32 kLogoId = 15615;
  static constexpr i32 kBrowseId = 15617;
  static constexpr i32 kLogoHeightId = 15618;
  static constexpr i32 kEmailSettingsId = 15622;
  static constexpr i32 kFaxSettingsId = 15624;

 private:
  LProfile* pProfile;
};
