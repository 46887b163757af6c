#pragma once

#include "windows/stock/LOrderMovementDialog.h"

class LRecord;

// Receiving stock: specific items from a supplier typed in the dialog (a new
// name becomes a supplier), or the open lines of a recorded order, booked on
// the order under its lock so that an order already received is not received
// again.
class LReceiveStockDialog : public LOrderMovementDialog {
 public:
  static constexpr i32 kMarkReceivedId = 121;

  LReceiveStockDialog(LProfile* pProfile, const char* presetItem, const char* presetLocation);

  void OnCellChanged(i32 row, i32 column, const char* text) override;
  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  bool CheckCell(i32 row, i32 column, const char* text) override;
  bool RunRowDialog(LMovementRowEdit* edit) override;
  bool AcceptRowEdit(i32 row, const LMovementRowEdit& edit) override;
  void OnRowItemTaken(i32 row) override;
  void OnNewRowFilled(i32 row) override;
  i32 TemplateHeight() const override { return 601; }
  void BuildControls(i32 width, i32 height) override;
  void AddOrderRow(const LOrderMovementRow& row, const char* location) override;
  void ShowPartialNotice() override;

 private:
  void SetRowLocation(i32 row, const char* location);
  void FillItemTotals(i32 row, const LRecord& item);
};
