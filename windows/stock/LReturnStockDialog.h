#pragma once

#include "windows/stock/LOrderMovementDialog.h"

// Returning stock to a supplier: specific items, or the received lines of a
// recorded order. Stock leaves the row's location and a receive line with the
// negated quantity is written; against an order its received quantities go
// down under the order's lock.
class LReturnStockDialog : public LOrderMovementDialog {
 public:
  LReturnStockDialog(LProfile* pProfile, const char* presetItem, const char* presetLocation);

  void OnCellChanged(i32 row, i32 column, const char* text) override;
  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  bool CheckCell(i32 row, i32 column, const char* text) override;
  bool RunRowDialog(LMovementRowEdit* edit) override;
  i32 TemplateHeight() const override { return 575; }
  void BuildControls(i32 width, i32 height) override;
  void AddOrderRow(const LOrderMovementRow& row, const char* location) override;
  void ShowPartialNotice() override;
};
