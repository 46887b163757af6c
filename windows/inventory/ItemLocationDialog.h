#pragma once

#include "gui/LDialog.h"

class LProfile;

// The dialog of one stock row of the item sheet: the location and the
// quantity, ideal and warning quantities as texts. OK checks the numbers and
// rewrites them in the business's quantity format.
class ItemLocationDialog : public LDialog {
 public:
  explicit ItemLocationDialog(const LProfile* pProfile) : pProfile(pProfile) {}

  // Runs the dialog over parentView's window; true when confirmed.
  [[nodiscard]] bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  bool OnCancel() override;
  void OnHelp() override;

  bool bAdd = false;
  char location[kLTextSize] = {};
  char quantity[kLTextSize] = {};
  char ideal[kLTextSize] = {};
  char warning[kLTextSize] = {};

  static constexpr i32 kLocationId = 101;
  static constexpr i32 kQuantityId = 103;
  static constexpr i32 kIdealId = 105;
  static constexpr i32 kWarningId = 107;

 private:
  const LProfile* pProfile;
};
