#pragma once

#include <string>
#include <vector>

#include "inventory/LItemSave.h"
#include "views/dialogs/LPropertyPage.h"

struct ItemSheetState;
struct LDialogTemplate;

// The page's template.
extern const LDialogTemplate kInventoryPageTemplate;

// The "Inventory" page: the stock rows per location (changed through the
// location row dialog), the warning e-mail choice, the default supplier with
// its part number, the picture, and the item's history windows. The general
// page's save takes its fields (FillEdit); when that save found the stock
// changed meanwhile, this page's OK says so and shows the stock as stored.
class ItemInventoryPage : public LPropertyPage {
 public:
  explicit ItemInventoryPage(ItemSheetState* state) : pState(state) {}

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  // Puts the page's fields into the edit, the rows' texts read as typed
  // quantities are read (supplier and supplierCode hold the texts and must
  // outlive the save). False, with the row dialog's message, when a row
  // holds a text that is no quantity or one that rounds to nothing (left
  // there by a refused row dialog that was cancelled).
  [[nodiscard]] bool FillEdit(LItemEdit* edit, std::string* supplier, std::string* supplierCode,
                              char message[kLTextSize]);

  static constexpr i32 kListId = 25600;
  static constexpr i32 kTotalQuantityId = 25604;
  static constexpr i32 kTotalIdealId = 25605;
  static constexpr i32 kTotalWarningId = 25606;
  static constexpr i32 kAddId = 25609;
  static constexpr i32 kRemoveId = 25610;
  static constexpr i32 kEditId = 25611;
  static constexpr i32 kWarningEmailId = 25612;
  static constexpr i32 kReceiveHistoryId = 25614;
  static constexpr i32 kSalesHistoryId = 25615;
  static constexpr i32 kSupplierId = 25617;
  static constexpr i32 kSuppliersButtonId = 25619;
  static constexpr i32 kSupplierCodeId = 25620;
  static constexpr i32 kPictureId = 25625;
  static constexpr i32 kAddPictureId = 25626;
  static constexpr i32 kRemovePictureId = 25627;
  static constexpr u32 kCmdSelectionChanged = 1001;
  static constexpr u32 kCmdColumnsChanged = 1002;

 private:
  void ShowRows();
  void ShowTotals();
  void PlaceTotals();
  void EditRow(bool bAdd);
  void RemoveRows();
  void ShowPicture();
  void AddPicture();
  void RemovePicture();
  void ChooseSupplier();
  void FillSuppliers();
  [[nodiscard]] bool RowsLocked() const;

  ItemSheetState* pState;
  bool bStoredBill = false;  // the stored item is a built item
};
