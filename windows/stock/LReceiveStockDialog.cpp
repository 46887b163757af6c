/*
 * Supplies the receiving version of the order movement dialog: its columns, its cell rules and the
 * booking on OK. Typed cells pass through CheckCell and OnCellChanged, while the row dialog goes
 * through RunRowDialog, AcceptRowEdit and OnRowItemTaken. In order mode a row's position ties it
 * to its order line and to its entry in orderLimits, so adding and removing are disabled and the
 * item code is fixed. OnOK collects the rows and books them either for a supplier or against the
 * order.
 */
#include "windows/stock/LReceiveStockDialog.h"

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRefusal.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LMessageBox.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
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

// The literal column numbers in the methods below and in kReceiveLayout are positions in this
// table, from 0 for Item to 9 for Line Total. Inserting or moving a column means changing them
// all, along with the cell order in AddOrderRow. The entry with the null title ends the table.
const LVColDynamicGlobal kReceiveColumns[] = {
    {"Item", 20, 0, false},      {"Description", 35, 0, true}, {"Location", 20, 0, false},  {"Order Qty", 10, 1, false},
    {"Recv Qty", 10, 1, false},  {"Unit Cost", 10, 1, false},  {"Stock Qty", 10, 1, false}, {"Warn Qty", 10, 1, false},
    {"Ideal Qty", 10, 1, false}, {"Line Total", 15, 1, false}, {nullptr, 0, 0, false}};

const LMovementLayout kReceiveLayout = {
    "Receive Stock",
    "Receive",
    "receivestock",
    LOrderMovementDialog::kListId,
    /*quantityColumn=*/4,
    /*amountColumn=*/5,
    /*totalColumn=*/9,
    /*stockColumn=*/6,
    LOrderMovementDialog::kAddId,
    LOrderMovementDialog::kRemoveId,
    LOrderMovementDialog::kEditId,
    LOrderMovementDialog::kCodeFieldId,
    kReceiveColumns,
    "Click on the Add button to add items/locations/quantities.",
    "This is the list of items to receive.  Click on the Add button to add a new item."};

constexpr char kMarkQuestion[] =
    "Are you sure you want to mark the order as received?  Stock counts will reflect only the items actually "
    "received, but reports may be inaccurate, assuming that the entire order was received.";

}  // namespace

LReceiveStockDialog::LReceiveStockDialog(LProfile* pProfile, const char* presetItem, const char* presetLocation)
    : LOrderMovementDialog(pProfile, kReceiveLayout, presetItem, presetLocation, /*bReturn=*/false) {}

void LReceiveStockDialog::BuildControls(i32 width, i32 height) {
  BuildHeader(width, "Receive Date:");
  BuildRowArea(100, width, height - 30, kNoteId, 118, /*bWithHelp=*/true);
  // Between the note line (which ends about 120 above the row area's bottom)
  // and the separator (60 above it), clear of both.
  const i32 rowAreaBottom = height - 30;
  // With a height of 600 the row area ends at 570, so the box spans 474 to 496, between the note
  // line's end near 450 and the separator at 510.
  AddCheckBox(kMarkReceivedId, "Mark order as fully received", 20, rowAreaBottom - 96, 300, 22);
}

void LReceiveStockDialog::OnCreate() {
  LOrderMovementDialog::OnCreate();
  SetCheck(kMarkReceivedId, 0);
  // The base class starts in Specific Items mode, where Order Qty has no meaning, so column 3
  // starts hidden.
  LWindowLists::ShowListColumn(this, kListId, 3, false);
  UpdateControls();
}

// Supplier, Add and Remove belong to Specific Items; the order box, its chooser and the mark
// belong to Purchase Order. Edit works in both modes but needs exactly one selected row.
void LReceiveStockDialog::UpdateControls() {
  const bool bOrder = IsOrderMode();
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  EnableControl(kSupplierId, !bOrder);
  EnableControl(kAddId, !bOrder);
  EnableControl(kOrderId, bOrder);
  EnableControl(kChooseOrderId, bOrder);
  EnableControl(kMarkReceivedId, bOrder);
  EnableControl(kRemoveId, !bOrder && selected > 0);
  EnableControl(kEditId, selected == 1);
}

void LReceiveStockDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == u32(kSpecificItemsId) || command == u32(kPurchaseOrderId)) {
    // The clicked button's own id decides whether Order Qty shows; the columns are then fitted
    // again because the set of visible ones has changed.
    LWindowLists::ShowListColumn(this, kListId, 3, command == u32(kPurchaseOrderId));
    LWindowLists::FitListColumns(this, kListId);
    UpdateControls();
    return;
  }
  LOrderMovementDialog::OnCommand(command, extraDetail);
}

void LReceiveStockDialog::FillItemTotals(i32 row, const LRecord& item) {
  char value[kLTextSize];
  FormatQuantity(Profile(), value, item.GetDoubleOr(kItemQuantity, 0));
  SetCell(row, 6, value);
  FormatQuantity(Profile(), value, item.GetDoubleOr(kItemWarnQuantity, 0));
  SetCell(row, 7, value);
  FormatQuantity(Profile(), value, item.GetDoubleOr(kItemIdealQuantity, 0));
  SetCell(row, 8, value);
}

// Completes a row after one of its cells was changed. A description is first turned into its item
// code and then handled as if the code had been typed; an unknown description or code leaves the
// other cells alone. Columns other than item, description and location need no follow-up here.
void LReceiveStockDialog::OnCellChanged(i32 row, i32 column, const char* text) {
  char code[kLTextSize] = {};
  if (column == 1) {
    if (!FindItemCodeByDescription(Profile(), text, code)) return;
    column = 0;
    text = code;
  }
  if (column == 2) {
    SetRowLocation(row, text);
    return;
  }
  if (column != 0) return;
  LRecord item;
  if (!LoadItemByCode(Profile(), &item, text)) return;
  (void)FillItemCells(row, item);
  const LItemView view(item);
  char cost[kLTextSize];
  FormatAmount(Profile(), view.Cost(), view.CostDigits(Profile()->CurrencyDigits), cost, "", false, true);
  SetCell(row, 5, cost);
  // Only an empty quantity gets the default of 1, so changing the item keeps a quantity already
  // entered.
  if (Cell(row, 4).empty()) SetCell(row, 4, "1");
  FillItemTotals(row, item);
  RecalcLineTotals();
}

void LReceiveStockDialog::SetRowLocation(i32 row, const char* location) {
  // An unknown location name is ignored and the cell keeps its text.
  if (!LocationNameExists(Profile(), location)) return;
  SetCell(row, 2, location);
  if (!Cell(row, 0).empty()) RecalcLineTotals();
}

void LReceiveStockDialog::OnNewRowFilled(i32 row) {
  const std::vector<std::string> names = TableFieldValues(Profile(), kTableLocations, kLocationName);
  // A new row starts at the first location in the table; with no locations recorded the cell stays
  // as it is.
  if (!names.empty()) SetCell(row, 2, names.front().c_str());
}

// Gives the cells for columns 0 to 8 in table order. Line Total is left out because LoadOrderLines
// recalculates the totals once all rows are in. Empty stock, warning and ideal texts show as 0.
void LReceiveStockDialog::AddOrderRow(const LOrderMovementRow& row, const char* location) {
  const i32 index = LWindowLists::AddListRowTexts(
      this, kListId,
      {row.row.szItemCode, row.szDescription, location, row.szOrdered, row.row.szQuantity, row.row.szAmount,
       row.szStock[0] ? row.szStock : "0", row.szWarning[0] ? row.szWarning : "0", row.szIdeal[0] ? row.szIdeal : "0"});
  (void)index;
}

void LReceiveStockDialog::ShowPartialNotice() {
  LMessageBox box(View(), kOrderPartialReceiptNotice, kOrderPartialReceiptTitle);
  (void)box.Run();
}

// Tests a typed quantity or cost before it counts: the new text is laid over a collected copy of
// the row, so the check sees the row as it would become while the list stays untouched. Order mode
// also passes the row's position and the limits. A row outside the collected ones passes
// unchecked.
bool LReceiveStockDialog::CheckCell(i32 row, i32 column, const char* text) {
  std::vector<LStockMovementRow> rows = CollectRows();
  if (row < 0 || row >= i32(rows.size())) return true;
  LStockMovementRow& checked = rows[size_t(row)];
  if (column == 4) LStrCopyN(checked.szQuantity, text, sizeof checked.szQuantity);
  if (column == 5) LStrCopyN(checked.szAmount, text, sizeof checked.szAmount);
  char message[kLTextSize] = {};
  const bool bPassed =
      IsOrderMode() ? CheckOrderReceiveRow(Profile(), checked, row, orderLimits.data(), OrderLineCount(), message)
                    : CheckReceiveRow(Profile(), checked, message);
  if (!bPassed) ShowListTip(message);
  return bPassed;
}

bool LReceiveStockDialog::RunRowDialog(LMovementRowEdit* edit) {
  LStockItemDialog rowDialog(Profile(), LStockItemDialog::Mode::kReceive);
  if (IsOrderMode() && edit->iRow >= 0 && edit->iRow < OrderLineCount()) {
    // Caps the quantity by the row's own order line: with limits 4 and 10, editing row 1 allows at
    // most 10. Outside order mode, or for a row without a limit, the dialog keeps its own default.
    rowDialog.dMaxQuantity = orderLimits[size_t(edit->iRow)];
  }
  return rowDialog.Run(View(), edit);
}

bool LReceiveStockDialog::AcceptRowEdit(i32 row, const LMovementRowEdit& edit) {
  // The row stands for a fixed order line, so exchanging its item would book another item against
  // that line.
  if (IsOrderMode() && Cell(row, 0) != edit.szItemCode) {
    LMessageBox box(View(), kOrderItemCodeChanged, "Invalid Item");
    (void)box.Run();
    return false;
  }
  return true;
}

void LReceiveStockDialog::OnRowItemTaken(i32 row) {
  // A new row starts as the catalogue's first item: the stock, warning and
  // ideal cells are the chosen item's own.
  LRecord item;
  if (LoadItemByCode(Profile(), &item, Cell(row, 0).c_str())) FillItemTotals(row, item);
}

// Returns true only once the stock has been booked; a refusal is shown and returns false, leaving
// the entries in place for correction.
bool LReceiveStockDialog::OnOK() {
  char number[kLTextSize], date[kLTextSize], note[kLTextSize];
  ReadHeader(number, date, note);
  const std::vector<LStockMovementRow> rows = CollectRows();
  LRefusal refusal;
  if (!IsOrderMode()) {
    char supplier[kLTextSize];
    GetComboBoxText(kSupplierId, supplier);
    if (ReceiveStock(Profile(), rows.data(), i32(rows.size()), supplier, date, note, &refusal)) return true;
    ShowRefusal(refusal, kSupplierId, kOrderId);
    return false;
  }
  bool bReceived = false;
  if (!ReceiveStockAgainstOrder(Profile(), number, rows.data(), i32(rows.size()), date, note, &bReceived, &refusal)) {
    ShowRefusal(refusal, kSupplierId, kOrderId);
    return false;
  }
  // Asked only when the booking did not itself report the order as received and the box is ticked.
  // The receipt is already recorded by then, so Not Now declines just the marking.
  if (!bReceived && IsButtonChecked(kMarkReceivedId)) {
    if (AskTwoButtons(this, kMarkQuestion, "Mark as Received?", "Mark as Received", "Not Now"))
      (void)MarkOrderReceived(Profile(), number);
  }
  return true;
}
