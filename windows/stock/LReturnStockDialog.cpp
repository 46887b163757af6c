/*
 * Lets the user return stock to a supplier, either as rows entered one by one or as the lines of a
 * purchase order. The layout tells the base class which column holds which value, and
 * OnCellChanged fills the rest of a row from the item and location it names. Order lines come in
 * through AddOrderRow and pass through that same method. IsOrderMode decides which controls are
 * enabled and which of two booking calls OnOK makes; a refusal from either is shown to the user
 * and OnOK returns false.
 */
#include "windows/stock/LReturnStockDialog.h"

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRefusal.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocations.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "purchasing/LOrderStockMovements.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/WindowControlHelpers.h"
#include "windows/stock/LStockItemDialog.h"
#include "windows/stock/StockWindowLists.h"

namespace {

// The position in this table is the column number used by the layout below and by the literal cell
// numbers in OnCellChanged, CheckCell and AddOrderRow, so a column cannot be moved here alone. The
// null entry ends the list.
const LVColDynamicGlobal kReturnColumns[] = {{"Item", 20, 0, false},       {"Description", 35, 0, true},
                                             {"Location", 20, 0, false},   {"Return Qty", 10, 1, false},
                                             {"Unit Cost", 10, 1, false},  {"Stock Qty", 10, 1, false},
                                             {"Warn Qty", 10, 1, false},   {"Ideal Qty", 10, 1, false},
                                             {"Line Total", 15, 1, false}, {nullptr, 0, 0, false}};

const LMovementLayout kReturnLayout = {
    "Return Stock to Supplier",
    nullptr,
    "returnstock",
    LOrderMovementDialog::kListId,
    /*quantityColumn=*/3,
    /*amountColumn=*/4,
    /*totalColumn=*/8,
    /*stockColumn=*/5,
    LOrderMovementDialog::kAddId,
    LOrderMovementDialog::kRemoveId,
    LOrderMovementDialog::kEditId,
    LOrderMovementDialog::kCodeFieldId,
    kReturnColumns,
    "Click on the add button to add items/locations/quantities",
    "This is the list of items to return. Click on the Add button to add a new item."};

}  // namespace

LReturnStockDialog::LReturnStockDialog(LProfile* pProfile, const char* presetItem, const char* presetLocation)
    : LOrderMovementDialog(pProfile, kReturnLayout, presetItem, presetLocation, /*bReturn=*/true) {}

void LReturnStockDialog::BuildControls(i32 width, i32 height) {
  BuildHeader(width, "Return Date:");
  BuildRowArea(100, width, height, kNoteId, 118, /*bWithHelp=*/true);
}

void LReturnStockDialog::OnCreate() {
  LOrderMovementDialog::OnCreate();
  SetItemText(kNoteId, "Return to Supplier");
  UpdateControls();
}

// The rows of an order come from the order itself, so the Add, Remove and Edit buttons are off in
// that mode. Outside it, Remove and Edit also need a selected row.
void LReturnStockDialog::UpdateControls() {
  const bool bOrder = IsOrderMode();
  const bool bSelected = LWindowLists::GetListSelectedCount(this, kListId) > 0;
  EnableControl(kSupplierId, !bOrder);
  EnableControl(kOrderId, bOrder);
  EnableControl(kChooseOrderId, bOrder);
  EnableControl(kAddId, !bOrder);
  EnableControl(kRemoveId, !bOrder && bSelected);
  EnableControl(kEditId, !bOrder && bSelected);
}

void LReturnStockDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == u32(kPurchaseOrderId)) {
    LoadOrderLines();
    UpdateControls();
    return;
  }
  if (command == u32(kSpecificItemsId)) {
    UpdateControls();
    return;
  }
  // Rows are edited only in "Specific Items" mode.
  if ((command == u32(kEditId) || command == u32(kAddId)) && IsOrderMode()) return;
  LOrderMovementDialog::OnCommand(command, extraDetail);
}

// Refills a row after its item, description or location has changed. A description is first turned
// into its item code and then handled as if that code had been typed. Other columns return without
// touching the row, so a typed quantity or cost is not replaced.
void LReturnStockDialog::OnCellChanged(i32 row, i32 column, const char* text) {
  char code[kLTextSize] = {};
  LRecord item;
  if (column == 1) {
    if (!FindItemCodeByDescription(Profile(), text, code)) return;
    SetCell(row, 1, text);
    column = 0;
    text = code;
  }
  if (column == 0) {
    if (!LoadItemByCode(Profile(), &item, text)) return;
    const LItemView view(item);
    char cost[kLTextSize];
    FormatAmount(Profile(), view.Cost(), view.CostDigits(Profile()->CurrencyDigits), cost, "", false, true);
    // A quantity already in the row survives a change of item; only an empty one becomes 1.
    if (Cell(row, 3).empty()) SetCell(row, 3, "1");
    (void)FillItemCells(row, item);
    SetCell(row, 4, cost);
  } else if (column == 2) {
    if (!LocationNameExists(Profile(), text) || Cell(row, 0).empty()) return;
    SetCell(row, 2, text);
  } else {
    return;
  }
  // Clearing these first keeps the figures of the previous item or location from staying when no
  // stock is found for the new one.
  for (i32 cell = 5; cell <= 7; cell++) SetCell(row, cell, "0");
  // The location branch has not loaded the item, so it is read here by the code in the row.
  if (!LoadItemByCode(Profile(), &item, Cell(row, 0).c_str())) return;
  LStockAtLocation stock;
  // A built item has no stock rows of its own to return from.
  if (!RecordHasBillOfMaterials(&item) && FindStockAtLocation(Profile(), item, Cell(row, 2).c_str(), &stock)) {
    SetStockCells(row, stock);
  }
  RecalcLineTotals();
}

void LReturnStockDialog::AddOrderRow(const LOrderMovementRow& row, const char* location) {
  const i32 index = LWindowLists::AddListRowTexts(
      this, kListId, {row.row.szItemCode, row.szDescription, location, row.row.szQuantity, row.row.szAmount});
  // Reporting a change of the location column adds the stock figures and the line total but leaves
  // the order's quantity and cost alone. Reporting the item column would put the catalogue cost
  // over the order's.
  OnCellChanged(index, 2, location);
}

void LReturnStockDialog::ShowPartialNotice() {
  LMessageBox box(View(), kOrderPartialReturnNotice, kOrderPartialReturnTitle);
  (void)box.Run();
}

bool LReturnStockDialog::CheckCell(i32 row, i32 column, const char* text) {
  if (column != 3 && column != 4) return true;
  char message[kLTextSize] = {};
  if (CheckReturnCell(Profile(), column == 3 ? LMovementCell::kQuantity : LMovementCell::kAmount, text, message)) {
    return true;
  }
  ShowListTip(message);
  return false;
}

bool LReturnStockDialog::RunRowDialog(LMovementRowEdit* edit) {
  LStockItemDialog rowDialog(Profile(), LStockItemDialog::Mode::kReturn);
  return rowDialog.Run(View(), edit);
}

bool LReturnStockDialog::OnOK() {
  char number[kLTextSize], date[kLTextSize], note[kLTextSize];
  ReadHeader(number, date, note);
  const std::vector<LStockMovementRow> rows = CollectRows();
  LRefusal refusal;
  bool bDone = false;
  // Against an order the call takes the order number and no supplier; otherwise the supplier is
  // whatever text the combo box holds.
  if (IsOrderMode()) {
    bDone = ReturnStockAgainstOrder(Profile(), number, rows.data(), i32(rows.size()), date, note, &refusal);
  } else {
    char supplier[kLTextSize];
    GetComboBoxText(kSupplierId, supplier);
    bDone = ReturnStock(Profile(), rows.data(), i32(rows.size()), supplier, date, note, &refusal);
  }
  if (!bDone) ShowRefusal(refusal, kSupplierId, kOrderId);
  return bDone;
}
