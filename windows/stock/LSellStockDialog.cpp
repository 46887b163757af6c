/*
 * Sells stock to a customer or writes it off as damaged or lost. OnCellChanged completes a row
 * from its item and location, with FillPrice supplying the catalogue price, or zero while the
 * damaged box is ticked. CheckCell and IsStockAvailable both judge a value against all the rows in
 * the list, because several rows may draw on the same stock. OnOK drops blank rows, gathers the
 * rest into one LSale and passes it to SellStock under the same rules CheckCell uses.
 */
#include "windows/stock/LSellStockDialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRefusal.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocations.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LSellStock.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/WindowControlHelpers.h"
#include "windows/stock/LSellStockItemDialog.h"
#include "windows/stock/StockWindowLists.h"

namespace {

// The order of these entries fixes the column numbers that the layout and the cell code below use:
// 0 to 2 identify the stock, 3 and 4 are quantity and price, 5 to 7 are stock figures, 8 is the
// total.
const LVColDynamicGlobal kSellColumns[] = {
    {"Item", 20, 0, false},       {"Description", 35, 0, true}, {"Location", 20, 0, false}, {"Sell Qty", 10, 1, false},
    {"Price", 10, 1, false},      {"Stock Qty", 10, 1, false},  {"Warn Qty", 10, 1, false}, {"Ideal Qty", 10, 1, false},
    {"Line Total", 15, 1, false}, {nullptr, 0, 0, false}};

const LMovementLayout kSellLayout = {"Sell Stock",
                                     "Sell",
                                     "sellstock",
                                     LSellStockDialog::kListId,
                                     /*quantityColumn=*/3,
                                     /*amountColumn=*/4,
                                     /*totalColumn=*/8,
                                     /*stockColumn=*/5,
                                     LSellStockDialog::kAddId,
                                     LSellStockDialog::kRemoveId,
                                     LSellStockDialog::kEditId,
                                     LSellStockDialog::kCodeFieldId,
                                     kSellColumns,
                                     "Click on the Add button to add items/locations/quantities.",
                                     "This is the list of items to sell.  Click on the Add button to add a new item."};

constexpr char kNotInStock[] = "The item is not in stock.";

}  // namespace

LSellStockDialog::LSellStockDialog(LProfile* pProfile, const char* presetItem, const char* presetLocation)
    : LStockMovementDialog(pProfile, kSellLayout, presetItem, presetLocation) {}

void LSellStockDialog::BuildControls(i32 width, i32 height) {
  LStaticTextFormat label;
  AddStaticText(102, "Customer:", &label, 20, 22, 80, 20);
  AddComboBox(kCustomerId, 105, 20, 300);
  SetComboBoxPrompt(kCustomerId, "[Select Customer]");
  AddStaticText(104, "Date of Sale:", &label, 430, 22, 100, 20);
  LDateTimeFormat date;
  AddDateTimePicker(kDateId, 535, 20, 160, &date);
  AddCheckBox(kDamagedId, "Damaged/lost item", 720, 20, 200, 22);
  AddSeparator(105, 20, 56, width - 40);
  BuildRowArea(70, width, height, kNoteId, 114, /*bWithHelp=*/true);
}

void LSellStockDialog::OnCreate() {
  for (const std::string& customer : TableKeys(Profile(), kTableCustomers)) {
    (void)AddComboBoxItem(kCustomerId, customer.c_str());
  }
  SetDatePickerDateOnly(kDateId);
  InitDatePickerToday(kDateId);
  // The box is cleared before the base class sets up, so a price worked out during that step is
  // not taken for a write-off.
  SetCheck(kDamagedId, 0);
  LStockMovementDialog::OnCreate();
  UpdateControls();
}

void LSellStockDialog::UpdateControls() {
  const bool bSelected = LWindowLists::GetListSelectedCount(this, kListId) > 0;
  EnableControl(kRemoveId, bSelected);
  EnableControl(kEditId, bSelected);
  EnableControl(kAddId, true);
  // A write-off has no buyer, so the customer box is off while the damaged box is ticked.
  EnableControl(kCustomerId, !IsWrittenOff());
}

void LSellStockDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == u32(kDamagedId)) {
    OnDamagedLostChanged();
    UpdateControls();
    return;
  }
  LStockMovementDialog::OnCommand(command, extraDetail);
}

bool LSellStockDialog::IsWrittenOff() const {
  return IsButtonChecked(kDamagedId);
}

// Writes the unit price for the current state of the damaged box. The item's own price digits are
// used for a sale, with the profile's currency digits as their fallback argument; the zero of a
// write-off uses the currency digits directly.
void LSellStockDialog::FillPrice(i32 row, const LRecord& item) {
  char price[kLTextSize] = "0";
  if (!IsWrittenOff()) {
    const LItemView view(item);
    FormatAmount(Profile(), view.Price(), view.PriceDigits(Profile()->CurrencyDigits), price, "",
                 /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
  } else {
    FormatAmount(Profile(), 0, Profile()->CurrencyDigits, price, "", false, true);
  }
  SetCell(row, 4, price);
}

// Completes a row after its item, description or location has changed, and returns early for other
// columns. A new item or location starts the row afresh: quantity 1, catalogue price and new stock
// figures, replacing whatever was typed there before.
void LSellStockDialog::OnCellChanged(i32 row, i32 column, const char* text) {
  if (!CheckCell(row, column, text)) return;
  LRecord item;
  char code[kLTextSize] = {};
  if (column == 1) {
    LRecord current;
    if (LoadItemByCode(Profile(), &current, Cell(row, 0).c_str())) {
      LStringLong description;
      current.GetStringLong(kItemDescription, "", &description);
      // An unchanged description must stop here, or merely leaving the cell would reset the row's
      // quantity to 1 and its price to the catalogue's.
      if (std::strcmp(description.c_str(), text) == 0) return;
    }
    if (!FindItemCodeByDescription(Profile(), text, code)) return;
    column = 0;
    text = code;
  }
  if (column == 0) {
    if (!LoadItemByCode(Profile(), &item, text)) return;
    if (FillItemCells(row, item).empty()) ShowListTip(kNotInStock);
  } else if (column == 2) {
    if (!LocationNameExists(Profile(), text)) return;
    if (!LoadItemByCode(Profile(), &item, Cell(row, 0).c_str())) return;
    SetCell(row, 2, text);
  } else {
    return;
  }
  // Blanked before the lookup, so that a row without stock at the location shows no quantity,
  // price or figures left over from its previous contents.
  for (i32 cell = 3; cell <= 7; cell++) SetCell(row, cell, "");
  LStockAtLocation stock;
  if (!FindStockAtLocation(Profile(), item, Cell(row, 2).c_str(), &stock)) return;
  SetCell(row, 3, "1");
  FillPrice(row, item);
  char value[kLTextSize];
  // For an item built from others, the stock shown is how many can be built from what the location
  // holds. Warning and ideal quantities get a dash instead of a number.
  if (RecordHasBillOfMaterials(&item)) {
    LStringLong bill;
    item.GetStringLong(kItemBillOfMaterials, "", &bill);
    snprintf(value, sizeof value, "%d",
             BomBuildableQuantityAtLocation(Profile(), Cell(row, 2).c_str(), bill.c_str(), nullptr));
    SetCell(row, 5, value);
    SetCell(row, 6, " - ");
    SetCell(row, 7, " - ");
  } else {
    SetStockCells(row, stock);
  }
  RecalcLineTotals();
}

// Reprices the rows when the damaged box is ticked or cleared. Prices typed by hand are replaced
// too: a row changed to 8.00 goes to zero on ticking and to the catalogue price, not 8.00, on
// clearing.
void LSellStockDialog::OnDamagedLostChanged() {
  const i32 count = RowCount();
  for (i32 row = 0; row < count; row++) {
    LRecord item;
    if (!LoadItemByCode(Profile(), &item, Cell(row, 0).c_str())) return;
    FillPrice(row, item);
  }
  RecalcLineTotals();
}

// Tests a typed value before it is in the list, by putting it into a copy of the collected rows
// and checking that copy. The other rows have to be there because they may claim the same stock.
// Blank text in a row without an item passes, as does a row index outside the collected rows.
bool LSellStockDialog::CheckCell(i32 row, i32 column, const char* text) {
  if (!text[0] && Cell(row, 0).empty()) return true;
  if (column != 2 && column != 3 && column != 4) return true;
  std::vector<LStockMovementRow> rows = CollectRows();
  if (row < 0 || row >= i32(rows.size())) return true;
  LStockMovementRow& checked = rows[size_t(row)];
  if (column == 2) LStrCopyN(checked.szLocation, text, sizeof checked.szLocation);
  if (column == 3) LStrCopyN(checked.szQuantity, text, sizeof checked.szQuantity);
  if (column == 4) LStrCopyN(checked.szAmount, text, sizeof checked.szAmount);
  LRefusal refusal;
  if (CheckSellRow(Profile(), rows.data(), i32(rows.size()), row, IsWrittenOff(), kSellDialogRules, &refusal)) {
    return true;
  }
  // Only the refusal of the column asked about counts here.
  const bool bThisColumn = (column == 2 && refusal.IsField(kMovementFieldLocation)) ||
                           (column == 3 && refusal.IsField(kMovementFieldQuantity)) ||
                           (column == 4 && refusal.IsField(kMovementFieldAmount));
  // A row still being filled in can be refused for another column, say a bad price while the
  // location is being typed. That must not block this cell; OnOK submits the complete rows to
  // SellStock.
  if (!bThisColumn) return true;
  ShowListTip(refusal.szMessage);
  return false;
}

// Called by the row dialog, which knows only its own row; the remaining rows are read from the
// list as it stands at the time of the call.
bool LSellStockDialog::IsStockAvailable(const char* itemCode, const char* location, i32 skipRow, double quantity) {
  const std::vector<LStockMovementRow> rows = CollectRows();
  return IsSellStockAvailable(Profile(), rows.data(), i32(rows.size()), itemCode, location, skipRow, quantity);
}

bool LSellStockDialog::RunRowDialog(LMovementRowEdit* edit) {
  LSellStockItemDialog rowDialog(Profile(), this);
  return rowDialog.Run(View(), edit);
}

bool LSellStockDialog::OnOK() {
  // Blank rows go first.
  for (i32 row = RowCount() - 1; row >= 0; row--) {
    // Going from the last row up keeps the indexes still to be visited valid: deleting row 2 of 0
    // to 3 moves only the old row 3, which has been looked at already.
    if (Cell(row, 0).empty()) LWindowLists::DeleteListRow(this, kListId, row);
  }
  char customer[kLTextSize];
  GetComboBoxText(kCustomerId, customer);
  char date[kLTextSize];
  PickerDate(this, kDateId, date);
  char note[kLTextSize];
  GetItemText(kNoteId, note);
  const std::vector<LStockMovementRow> rows = CollectRows();
  LSale sale;
  // The sale points into the vector, which therefore has to stay unchanged until SellStock
  // returns.
  sale.rows = rows.data();
  sale.count = i32(rows.size());
  sale.customer = customer;
  sale.damaged = IsWrittenOff();
  sale.date = date;
  sale.note = note;
  LRefusal refusal;
  if (SellStock(Profile(), sale, kSellDialogRules, &refusal)) return true;
  ShowRefusal(refusal, kCustomerId, kCustomerId);
  return false;
}
