#pragma once

#include <vector>

#include "foundation/LTypes.h"
#include "gui/LKeyDialog.h"
#include "purchasing/LLowStockOrders.h"
#include "views/lists/LListViewHandlers.h"

class LProfile;
class QWidget;

// "Order Low Stock Items": the stock rows below their ideal quantity (with
// what is already on order counted), ticked, with the quantity and cost
// editable in place and the supplier chosen from a pull-down; "Generate"
// writes one recorded order per supplier and location from the ticked rows
// (GenerateLowStockOrders). The rows live in the dialog until then.
class LowStockOrderDialog : public LKeyDialog, public LListViewExtColumnHandler {
 public:
  static constexpr i32 kAllBelowIdealId = 102;
  static constexpr i32 kPercentBelowId = 104;
  static constexpr i32 kPercentId = 105;
  static constexpr i32 kListId = 108;
  static constexpr i32 kCmdListChanged = 1001;
  static constexpr i32 kCmdPercentChanged = 1002;

  explicit LowStockOrderDialog(LProfile* profile) : profile_(profile) {}
  // True after "Generate" wrote its orders.
  bool Run(QWidget* parentView);

  // The proposed rows as the dialog holds them.
  const std::vector<LLowStockRow>& Rows() const { return rows_; }

  void OnCreate() override;
  void OnDestroy() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  // The cells: the supplier pull-down, and the end of an edit.
  void Fill(i32 listId, i32 column, i32 row) override;
  void Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) override;
  void EditEnded(i32 listId, i32 row, i32 column, const char* text, QWidget* windowView) override;

 private:
  void FillList();
  // Grows the dialog, as far as its screen has room, by what the list needs
  // to show its texts whole.
  void WidenForTheRows();
  void ShowRow(i32 row);
  void ReadTicks();

  LProfile* profile_;
  std::vector<LLowStockRow> rows_;
  bool allBelowIdeal_ = true;
  bool ready_ = false;
};
