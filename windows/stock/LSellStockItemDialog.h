#pragma once

#include "gui/LDialog.h"

class LProfile;
class LSellStockDialog;
struct LMovementRowEdit;

// The row dialog of the sell dialog: an item, one of the locations holding
// its stock, the quantity and the unit price, with the item's stock and
// warning totals shown (red when the sale would reach the warning level).
// OK asks the owning dialog whether the stock covers the row beside the
// other rows.
class LSellStockItemDialog : public LDialog {
 public:
  static constexpr i32 kItemId = 101;
  static constexpr i32 kDescriptionId = 103;
  static constexpr i32 kLocationId = 105;
  static constexpr i32 kQuantityId = 107;
  static constexpr i32 kPriceId = 109;
  static constexpr i32 kInStockId = 111;
  static constexpr i32 kWarningId = 112;

  LSellStockItemDialog(LProfile* pProfile, LSellStockDialog* pParent);

  // Runs over parentView with the row; true (and edit updated) on OK.
  bool Run(QWidget* parentView, LMovementRowEdit* edit);

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;

 private:
  static void Build(LWindow* window, i32 x, i32 y, i32 flags);
  void FillFromItem(const char* code);
  void UpdateStockLines();

  LProfile* pProfile_;
  LSellStockDialog* pParent_;
  LMovementRowEdit* edit_ = nullptr;
};
