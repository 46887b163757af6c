#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class LProfile;
class QWidget;
struct LOrderFormLine;

// Adds or edits one line of the purchase order dialog: quantity, item code
// (any item's, or a code that becomes an item when the order is recorded),
// description, tax and unit value. OK checks the entry (CheckOrderItemEntry)
// and writes it into the caller's line; Cancel leaves the line as it was.
class OrderItemDialog : public LDialog {
 public:
  static constexpr i32 kQuantityId = 101;
  static constexpr i32 kItemId = 103;
  static constexpr i32 kDescriptionId = 105;
  static constexpr i32 kTaxId = 107;
  static constexpr i32 kUnitValueId = 109;
  static constexpr i32 kCmdItemChanged = 244;

  OrderItemDialog(const LProfile* profile, LOrderFormLine* line, bool isNew)
      : profile_(profile), line_(line), isNew_(isNew) {}
  // True when the line was changed.
  bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

 private:
  void TakeItem(bool bUnitValue);

  const LProfile* profile_;
  LOrderFormLine* line_;
  bool isNew_;
  bool ready_ = false;  // the fields hold the line; later code changes are the user's
};
