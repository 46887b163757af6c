#pragma once

#include "gui/LDialogTemplate.h"
#include "windows/settings/SettingsWindowSupport.h"

class LProfile;

// The "Order" page of the preferences: the standard texts of printed
// purchase orders (title, next number and prefix, logo height, column
// titles, the note and foot comments with their alignment and size), and a
// preview of an order with these texts. The preview's order is held in
// memory: previewing writes no order and takes no draft number.
class OptionsOrderTab : public LSettingsPage {
 public:
  explicit OptionsOrderTab(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kTitleId = 18603;
  static constexpr i32 kNumberId = 18606;
  static constexpr i32 kPrefixId = 18608;
  static constexpr i32 kLogoHeightId = 18610;
  static constexpr i32 kQuantityTitleId = 18612;
  static constexpr i32 kUnitPriceTitleId = 18614;
  static constexpr i32 kNotesTextId = 18617;
  static constexpr i32 kNotesAlignId = 18620;
  static constexpr i32 kNotesFontSizeId = 18623;
  static constexpr i32 kFooterTextId = 18626;
  static constexpr i32 kFooterAlignId = 18629;
  static constexpr i32 kFooterFontSizeId = 18632;
  static constexpr i32 kPreviewId = 18634;

 private:
  LProfile* pProfile;
  char szNumberShown[kLTextSize] = {};
};
