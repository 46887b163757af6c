#pragma once

#include <vector>

#include "windows/stock/LStockMovementDialog.h"

struct LOrderMovementLoad;

// The receive and return dialogs: rows of "Specific Items" for a supplier
// typed in the dialog, or, in "Purchase Order" mode, the lines of a recorded
// order with what each may still move. The rows of an order keep their order
// line by their position.
class LOrderMovementDialog : public LStockMovementDialog {
 public:
  static constexpr i32 kSpecificItemsId = 101;
  static constexpr i32 kSupplierId = 102;
  static constexpr i32 kPurchaseOrderId = 104;
  static constexpr i32 kOrderId = 105;
  static constexpr i32 kChooseOrderId = 107;
  static constexpr i32 kDateId = 108;
  static constexpr i32 kListId = 111;
  static constexpr i32 kAddId = 114;
  static constexpr i32 kRemoveId = 115;
  static constexpr i32 kEditId = 116;
  static constexpr i32 kNoteId = 117;
  static constexpr i32 kCodeFieldId = 119;

  using LMovementLayout = ::LMovementLayout;
  LOrderMovementDialog(LProfile* pProfile, const LMovementLayout& layout, const char* presetItem,
                       const char* presetLocation, bool bReturn);

  bool IsOrderMode() const { return IsButtonChecked(kPurchaseOrderId); }
  // Replaces the rows by the lines of the order in the order box.
  void LoadOrderLines();
  void ChooseOrderFromList();

  void OnCreate() override;
  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  void BuildHeader(i32 width, const char* dateLabel);
  // The order box, the date and the note as OK hands them on.
  void ReadHeader(char number[kLTextSize], char date[kLTextSize], char note[kLTextSize]);
  void FillSupplierList();
  void FillOrderList();
  // The limit of each order row: the open (receive) or received (return) quantity.
  std::vector<double> orderLimits;
  i32 OrderLineCount() const { return i32(orderLimits.size()); }
  // Puts one loaded order row into the list (the dialog's columns).
  virtual void AddOrderRow(const struct LOrderMovementRow& row, const char* location) = 0;
  virtual void ShowPartialNotice() = 0;

 private:
  bool bReturn_;
};
