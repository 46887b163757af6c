/*
 * Drives the order side common to receiving and returning stock: the mode buttons, the supplier,
 * order and date controls, and the loading of an order into the row list. Picking an order, in the
 * box or through the list window, ends in LoadOrderLines, which replaces the rows and orderLimits
 * together. bReturn_ decides which order list, chooser and loader are used. OnCreate expects the
 * controls from BuildHeader to exist, and derived classes turn each loaded line into cells through
 * AddOrderRow.
 */
#include "windows/stock/LOrderMovementDialog.h"

#include <string>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LSupplierRecord.h"
#include "purchasing/LOrderStockMovements.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/stock/StockWindowLists.h"

namespace {

constexpr u32 kCmdOrderChosen = 1002;

}  // namespace

LOrderMovementDialog::LOrderMovementDialog(LProfile* pProfile, const LMovementLayout& layout, const char* presetItem,
                                           const char* presetLocation, bool bReturn)
    : LStockMovementDialog(pProfile, layout, presetItem, presetLocation), bReturn_(bReturn) {}

void LOrderMovementDialog::BuildHeader(i32 width, const char* dateLabel) {
  LStaticTextFormat label;
  StartRadioGroup();
  AddRadioButton(kSpecificItemsId, "Specific Items", 20, 20, 140, 22);
  AddRadioButton(kPurchaseOrderId, "Purchase Order", 20, 52, 140, 22);
  AddStaticText(103, "Supplier:", &label, 170, 22, 80, 20);
  AddComboBox(kSupplierId, 250, 20, 280);
  SetComboBoxPrompt(kSupplierId, "[Select Supplier]");
  AddStaticText(106, "Order:", &label, 170, 54, 80, 20);
  AddComboBox(kOrderId, 250, 52, 240);
  // Starts 6 past the order box (250 + 240 = 490) and ends at 530, flush with the right edge of
  // the supplier box above.
  AddPushButton(kChooseOrderId, "...", 496, 52, 34, 24);
  AddStaticText(109, dateLabel, &label, 570, 22, 110, 20);
  LDateTimeFormat date;
  AddDateTimePicker(kDateId, 685, 20, 160, &date);
  AddSeparator(110, 20, 88, width - 40);
}

void LOrderMovementDialog::OnCreate() {
  SetCheck(kSpecificItemsId, 1);
  SetCheck(kPurchaseOrderId, 0);
  SetDatePickerDateOnly(kDateId);
  InitDatePickerToday(kDateId);
  SetItemToolTip(kChooseOrderId, "Open the order list window.");
  FillSupplierList();
  FillOrderList();
  // Attached after the first fill, so selection changes are reported as kCmdOrderChosen only once
  // the box has its contents.
  SetComboBoxSelectionChangeCommand(kOrderId, i32(kCmdOrderChosen));
  LStockMovementDialog::OnCreate();
}

void LOrderMovementDialog::ReadHeader(char number[kLTextSize], char date[kLTextSize], char note[kLTextSize]) {
  GetComboBoxText(kOrderId, number);
  PickerDate(this, kDateId, date);
  GetItemText(kNoteId, note);
}

void LOrderMovementDialog::FillSupplierList() {
  ClearComboBox(kSupplierId);
  for (const std::string& name : TableFieldValues(Profile(), kTableSuppliers, kSupplierName)) {
    (void)AddComboBoxItem(kSupplierId, name.c_str());
  }
}

// Refilling clears the box, so its text is saved first and put back afterwards, whether or not the
// new list still contains that order.
void LOrderMovementDialog::FillOrderList() {
  char current[kLTextSize];
  GetComboBoxText(kOrderId, current);
  ClearComboBox(kOrderId);
  LStringList numbers;
  if (bReturn_) {
    ListOrdersToReturn(Profile(), &numbers);
  } else {
    ListOrdersToReceive(Profile(), &numbers);
  }
  for (u64 i = 0; i < numbers.count; i++) (void)AddComboBoxItem(kOrderId, numbers[i]);
  SetComboBoxText(kOrderId, current);
}

void LOrderMovementDialog::ChooseOrderFromList() {
  char number[kLTextSize] = {};
  const bool bChosen =
      bReturn_ ? ChooseOrderToReturn(View(), Profile(), number) : ChooseOrderToReceive(View(), Profile(), number);
  FillOrderList();
  if (bChosen) SetComboBoxText(kOrderId, number);
  // Runs after a cancelled choice too: the order still in the box is then loaded again and its
  // rows are replaced.
  LoadOrderLines();
}

void LOrderMovementDialog::LoadOrderLines() {
  char number[kLTextSize];
  GetComboBoxText(kOrderId, number);
  // An empty box or a failed load returns before anything is deleted, so the previous rows and
  // limits stay in step.
  if (!number[0]) return;
  LOrderMovementLoad load;
  const bool bLoaded =
      bReturn_ ? LoadOrderForReturn(Profile(), number, &load) : LoadOrderForReceipt(Profile(), number, &load);
  if (!bLoaded) return;
  LWindowLists::DeleteAllListRows(this, Layout().listId);
  orderLimits.clear();
  for (const LOrderMovementRow& row : load.rows) {
    // Limit and row are added in the same pass, which makes orderLimits[i] belong to list row i.
    // Adding, removing or reordering rows on one side alone would check quantities against another
    // line's limit.
    orderLimits.push_back(row.dLimit);
    AddOrderRow(row, row.row.szLocation);
  }
  RecalcLineTotals();
  if (load.bPartialNotice) ShowPartialNotice();
}

// The two order commands change the rows, so the control states are refreshed here; everything
// else is left entirely to the base class.
void LOrderMovementDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == u32(kChooseOrderId)) {
    ChooseOrderFromList();
  } else if (command == kCmdOrderChosen) {
    LoadOrderLines();
  } else {
    LStockMovementDialog::OnCommand(command, extraDetail);
    return;
  }
  UpdateControls();
}
