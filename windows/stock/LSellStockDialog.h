#pragma once

#include "windows/stock/LStockMovementDialog.h"

class LRecord;

// Selling items from stock locations to a customer, or writing stock off as
// damaged or lost. OK hands the rows to SellStock, which checks every row
// against the stock as stored and changes all rows or none.
class LSellStockDialog : public LStockMovementDialog {
 public:
  static constexpr i32 kCustomerId = 101;
  static constexpr i32 kDateId = 103;
  static constexpr i32 kListId = 106;
  static constexpr i32 kAddId = 109;
  static constexpr i32 kRemoveId = 110;
  static constexpr i32 kEditId = 111;
  static constexpr i32 kDamagedId = 112;
  static constexpr i32 kNoteId = 113;
  static constexpr i32 kCodeFieldId = 115;

  LSellStockDialog(LProfile* pProfile, const char* presetItem, const char* presetLocation);

  void OnCellChanged(i32 row, i32 column, const char* text) override;
  // Whether the item's stock at the location covers quantity plus the other
  // rows' quantities of the same item and location (skipRow left out).
  [[nodiscard]] bool IsStockAvailable(const char* itemCode, const char* location, i32 skipRow, double quantity);

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  bool CheckCell(i32 row, i32 column, const char* text) override;
  bool RunRowDialog(LMovementRowEdit* edit) override;
  bool IsWrittenOff() const override;
  i32 TemplateHeight() const override { return 517; }
  void BuildControls(i32 width, i32 height) override;

 private:
  void FillPrice(i32 row, const LRecord& item);
  void OnDamagedLostChanged();
};
