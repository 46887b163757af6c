#pragma once

#include "gui/LDialogTemplate.h"
#include "gui/LTemplateDialog.h"
#include "windows/settings/SettingsWindowSupport.h"

class LProfile;

// The "Other" page of the preferences: currency and number formats, the
// printed date, paper size, measurement units and print margins, and the
// button to the advanced settings. Its OK asks the two questions the change
// may need, then hands everything to the regional save.
class OptionsRegionalTab : public LSettingsPage {
 public:
  explicit OptionsRegionalTab(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kCurrencySymbolId = 19601;
  static constexpr i32 kCurrencyOrderId = 19603;
  static constexpr i32 kCurrencyDigitsId = 19605;
  static constexpr i32 kDecimalSymbolId = 19607;
  static constexpr i32 kThousandsSymbolId = 19609;
  static constexpr i32 kQuantityDigitsId = 19611;
  static constexpr i32 kDateFormatId = 19613;
  static constexpr i32 kPaperSizeId = 19615;
  static constexpr i32 kUnitsId = 19617;
  // Side, top and bottom, billing left, billing top, shipping left, shipping top.
  static constexpr i32 kMarginIds[6] = {19620, 19622, 19632, 19634, 19626, 19628};
  static constexpr i32 kAdvancedId = 19636;

 private:
  LProfile* pProfile;
};

// The "Advanced Settings" dialog: the CSV flavour and the access code with
// which the sibling programs synchronise.
class OptionsAdvancedDialog : public LTemplateDialog<OptionsAdvancedDialog> {
 public:
  explicit OptionsAdvancedDialog(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;

  static constexpr char kHelpTopic[] = "advanced";
  static const LDialogTemplate kTemplate;
  static constexpr i32 kUtf8Id = 102;
  static constexpr i32 kExcelId = 103;
  static constexpr i32 kSyncId = 105;
  static constexpr i32 kCodeId = 106;

 private:
  LProfile* pProfile;
};
