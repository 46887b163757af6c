#pragma once

#include "gui/LDialogTemplate.h"
#include "windows/settings/SettingsWindowSupport.h"

class LProfile;

// The "Tax" page of the preferences: the tax system, up to three named
// rates, the default rate of items and the two tax options.
class OptionsTaxTab : public LSettingsPage {
 public:
  explicit OptionsTaxTab(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kSystemId = 17601;
  static constexpr i32 kNameIds[3] = {17604, 17608, 17612};
  static constexpr i32 kRateIds[3] = {17606, 17610, 17614};
  static constexpr i32 kDefaultRateId = 17617;
  static constexpr i32 kInclusiveId = 17619;
  static constexpr i32 kExemptId = 17620;
  // Sent when the system or a name changes.
  static constexpr i32 kRebuildDefaultsCommand = 1001;

 private:
  void FillDefaultRates();

  LProfile* pProfile;
  char szStoredNames[3][kLTextSize] = {};
};
