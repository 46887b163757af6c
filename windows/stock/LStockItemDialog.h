#pragma once

#include "gui/LDialog.h"

class LProfile;
struct LMovementRowEdit;

// The row dialog of the receive and return dialogs: an item, a location,
// the quantity and the unit cost. In "Purchase Order" mode of the receive
// dialog a row may not take more than its order line still expects.
class LStockItemDialog : public LDialog {
 public:
  enum class Mode : u8 { kReceive, kReturn };
  static constexpr i32 kItemId = 101;
  static constexpr i32 kDescriptionId = 103;
  static constexpr i32 kLocationId = 105;
  static constexpr i32 kQuantityId = 107;
  static constexpr i32 kCostId = 109;

  LStockItemDialog(LProfile* pProfile, Mode mode) : pProfile_(pProfile), mode_(mode) {}

  // Runs over parentView with the row; true (and edit updated) on OK.
  bool Run(QWidget* parentView, LMovementRowEdit* edit);

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  double dMaxQuantity = -1;  // the largest quantity allowed, -1 for no limit

 private:
  static void Build(LWindow* window, i32 x, i32 y, i32 flags);

  LProfile* pProfile_;
  Mode mode_;
  LMovementRowEdit* edit_ = nullptr;
};
