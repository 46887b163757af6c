/*
 * Proposes orders for items low in stock and lets the user tick and correct them before they are
 * written. rows_ is the working copy: FillList loads it and shows it, the cell handlers change it
 * through EditLowStockCell and redraw the row, and ReadTicks brings the check boxes back into it.
 * Row n of the list stands for rows_[n] throughout. UpdateControls follows the radio buttons and
 * ticks once ready_ is set, and OnOK hands the rows to GenerateLowStockOrders.
 */
#include "windows/purchasing/LowStockOrderDialog.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/LStringListTemplate.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LProfile.h"
#include "views/dialogs/LShowMessage.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"

namespace {

constexpr char kColumnsSettings[] = "LowStockOrder";

constexpr LVColDynamicGlobal kColumns[] = {
    {"Item", 20, 0, false},      {"Description", 35, 0, true}, {"Location", 20, 0, false},
    {"Supplier", 20, 0, false},  {"Order Qty", 10, 1, false},  {"Unit Cost", 10, 1, false},
    {"Tax", 10, 0, false},       {"Stock Qty", 10, 1, false},  {"On Order", 10, 1, false},
    {"Ideal Qty", 10, 1, false}, {"Line Total", 15, 1, false}, {nullptr, 0, 0, false}};
// Only these three columns take input. The supplier is served by Fill and Chosen, while typed
// quantities and costs arrive in EditEnded. The entry with -1 ends the table.
constexpr LVExtCol kCells[] = {{kLowStockSupplier, 2}, {kLowStockOrderQty, 4}, {kLowStockUnitCost, 4}, {-1, 0}};

constexpr const char* kPercents[] = {"10 %", "20 %", "30 %", "40 %", "50 %", nullptr};

// Places everything but the list, which OnCreate adds. The list starts at 80 and is 176 high, so
// it ends at 256, between the separator at 70 and the hint at 262; a change of these heights has
// to be made in both places.
void Build(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  w->StartRadioGroup();
  w->AddRadioButton(LowStockOrderDialog::kAllBelowIdealId, "All items with stock below ideal quantity", x0 + 18,
                    y0 + 14, 420, 21);
  w->AddRadioButton(LowStockOrderDialog::kPercentBelowId, "Items with current stock a percentage below ideal quantity",
                    x0 + 18, y0 + 38, 420, 21);
  w->AddStaticText(106, "Percent below:", &label, x0 + 460, y0 + 40, 110, 21);
  w->AddPullDownList(LowStockOrderDialog::kPercentId, x0 + 572, y0 + 36, 100, 26);
  w->AddSeparator(107, x0 + 18, y0 + 70, 924);
  w->AddStaticText(109, kLowStockHint, &label, x0 + 18, y0 + 262, 924, 21);
  w->AddSeparator(9501, x0 + 18, y0 + 288, 924);
  w->AddHelpButton(x0 + 18, y0 + 298);
  w->AddCancelButton(x0 + 728, y0 + 298, 100);
  w->AddOKButtonWithText(x0 + 842, y0 + 298, 100, "Generate");
}

const LDialogTemplate kTemplate{960, 333, "Order Low Stock Items", false, Build};

}  // namespace

bool LowStockOrderDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kTemplate);
}

void LowStockOrderDialog::OnCreate() {
  Attach(this);
  SetTitle("Order Low Stock Items");
  // This matches the initial allBelowIdeal_ of true, so the first UpdateControls sees no change of
  // choice and does not fill the list a second time.
  SetCheck(kAllBelowIdealId, 1);
  AddPullDownListItems(kPercentId, kPercents);
  SetPullDownListSelection(kPercentId, 0);
  SetPullDownListChangeCommand(kPercentId, kCmdPercentChanged);
  LListFlags flags;
  flags.bytes[1] = 1;
  flags.bytes[3] = 1;
  LWindowLists::AddListView(this, kListId, &flags, 18, 80, 924, 176);
  LWindowLists::InitListViewExtWithSettings(this, kListId, kColumns, kColumnsSettings, this, kCells);
  LWindowLists::EnableListCheckBoxes(this, kListId);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, kCmdListChanged);
  FillList();
  WidenForTheRows();
  // Eleven columns of up to 35 characters can be wider than the dialog's
  // list even on a wide screen: the free texts give way first (the
  // descriptions and places), the codes, amounts and the supplier to choose
  // last, so that every column shows without sideways scrolling.
  LWindowLists::FitListColumns(this, kListId);
  // Set last, so that an UpdateControls call during the set-up returns before it touches a list
  // that is not yet complete.
  ready_ = true;
}

// Runs after FillList, since the wanted width depends on the texts in the list, and before the
// columns are fitted to the final width.
void LowStockOrderDialog::WidenForTheRows() {
  const i32 wanted = LWindowLists::GetListWidthWanted(this, kListId);
  i32 left = 0, top = 0, screenWidth = 0, screenHeight = 0;
  GetVisibleScreenArea(&left, &top, &screenWidth, &screenHeight);
  i32 frameWidth = 0, frameHeight = 0;
  GetFrameSize(&frameWidth, &frameHeight);
  // A margin of the screen stays free for the window manager's frame.
  const i32 grow = std::min(wanted, screenWidth - frameWidth - i32(40 * GetScale()));
  if (grow <= 0) return;
  i32 width = 0, height = 0;
  GetClientSize(&width, &height);
  // The list, its separators and the hint below it widen; the buttons at
  // the right move along.
  for (const i32 id : {i32(kListId), 107, 109, 9501}) {
    i32 x = 0, y = 0, w = 0, h = 0;
    if (GetItemRect(id, &x, &y, &w, &h)) SetItemRect(id, x, y, w + grow, h);
  }
  for (const i32 id : {i32(kLCmdCancel), i32(kLCmdOK)}) {
    i32 x = 0, y = 0, w = 0, h = 0;
    if (GetItemRect(id, &x, &y, &w, &h)) SetItemRect(id, x + grow, y, w, h);
  }
  SetClientSize(width + grow, height, /*bAnimate=*/false);
}

void LowStockOrderDialog::OnDestroy() {
  // Cleared before the list goes, so that a late UpdateControls does not read ticks from a
  // destroyed list.
  ready_ = false;
  LWindowLists::DestroyListView(this, kListId, kColumnsSettings);
}

// A percent of 0 stands for the choice of all items below ideal. Otherwise the number is parsed
// from the selected text: strtol stops at the blank, so "30 %" gives 30.
void LowStockOrderDialog::FillList() {
  i32 percent = 0;
  if (IsButtonChecked(kPercentBelowId)) {
    char text[kLTextSize];
    GetPullDownListSelectedText(kPercentId, text);
    percent = static_cast<i32>(std::strtol(text, nullptr, 10));
  }
  FillLowStockRows(profile_, percent, &rows_);
  LWindowLists::DeleteAllListRows(this, kListId);
  for (size_t row = 0; row < rows_.size(); ++row) {
    // Rows are appended in the order of rows_, which makes the list row and the index equal.
    // ShowRow, ReadTicks and the cell handlers rely on this, so reordering one side alone would
    // apply edits and ticks to the wrong item.
    LWindowLists::AddListRow(this, kListId, "", -1, row);
    ShowRow(static_cast<i32>(row));
    LWindowLists::SetListRowChecked(this, kListId, static_cast<i32>(row), rows_[row].bTicked);
  }
  if (!rows_.empty()) LWindowLists::SelectListRow(this, kListId, 0);
}

void LowStockOrderDialog::ShowRow(i32 row) {
  for (i32 column = 0; column < kLowStockColumnCount; ++column) {
    LWindowLists::SetListItemText(this, kListId, row, column, rows_[static_cast<size_t>(row)].columns[column]);
  }
}

void LowStockOrderDialog::ReadTicks() {
  for (size_t row = 0; row < rows_.size(); ++row) {
    rows_[row].bTicked = LWindowLists::IsListRowChecked(this, kListId, static_cast<i32>(row));
  }
}

void LowStockOrderDialog::UpdateControls() {
  if (!ready_) return;
  const bool bPercent = IsButtonChecked(kPercentBelowId);
  EnableView(GetCommandTarget(kPercentId), bPercent);
  // The two flags are opposites while the choice is unchanged, so being equal means it has just
  // switched. At first allBelowIdeal_ is true; checking the percent button makes both true, the
  // flag turns false and the list is refilled once. The next call finds true and false and leaves
  // the rows alone, which keeps the user's edits.
  if (bPercent == allBelowIdeal_) {
    allBelowIdeal_ = !bPercent;
    FillList();
  }
  // Ticks are read after a possible refill, so the OK button reflects the rows now shown. With no
  // rows or no tick it is disabled.
  ReadTicks();
  bool bAnyTicked = false;
  for (const LLowStockRow& row : rows_) bAnyTicked = bAnyTicked || row.bTicked;
  EnableView(GetCommandTarget(kLCmdOK), bAnyTicked);
}

void LowStockOrderDialog::OnCommand(u32 command, u32 extraDetail) {
  // UpdateControls refills only when the radio choice switches, so a different percentage has to
  // refill here.
  if (command == kCmdPercentChanged) {
    FillList();
    return;
  }
  if (command == kCmdListChanged) return;
  LKeyDialog::OnCommand(command, extraDetail);
}

void LowStockOrderDialog::OnHelp() {
  LOpenHelpTopic(View(), "orderlowstock");
}

void LowStockOrderDialog::Fill(i32 listId, i32 column, i32 row) {
  if (listId != kListId || column != kLowStockSupplier) return;
  LStringList names;
  ListSupplierNamesSorted(profile_, &names);
  for (u64 i = 0; i < names.count; ++i) AddItem(names[i]);
}

void LowStockOrderDialog::Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) {
  // The row is checked against rows_ because it is used as an index right after; a negative row or
  // one past the end is ignored.
  if (listId != kListId || column != kLowStockSupplier || row < 0 || row >= static_cast<i32>(rows_.size())) return;
  char message[kLTextSize];
  if (EditLowStockCell(profile_, &rows_[static_cast<size_t>(row)], column, title, message)) ShowRow(row);
}

void LowStockOrderDialog::EditEnded(i32 listId, i32 row, i32 column, const char* text, QWidget* windowView) {
  if (listId != kListId || row < 0 || row >= static_cast<i32>(rows_.size())) return;
  char message[kLTextSize] = {};
  if (!EditLowStockCell(profile_, &rows_[static_cast<size_t>(row)], column, text, message)) {
    ShowBubbleTipAtControl(kListId, message);
  }
  // Redrawn after a refusal as well, so that the cell shows the value held in rows_ and not the
  // text just typed.
  ShowRow(row);
}

bool LowStockOrderDialog::OnOK() {
  // The generator looks at rows_, not at the list, so the check boxes have to be copied over
  // first.
  ReadTicks();
  char message[kLTextSize] = {};
  if (GenerateLowStockOrders(profile_, rows_.data(), static_cast<i32>(rows_.size()), message, nullptr)) return true;
  // A message from the generator is shown at the list; a failure that leaves it empty gets the
  // general text. Either way OnOK answers false.
  if (message[0]) {
    ShowBubbleTipAtControl(kListId, message);
  } else {
    LShowMessage(View(), "The orders could not be written.", "Order Low Stock Items");
  }
  return false;
}
