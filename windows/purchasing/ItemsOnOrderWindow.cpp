/*
 * Lists what ListItemsOnOrder reports for the profile and opens the order behind a selected row.
 * The key of that order is read back from the row's own text in the kOnOrderKey column, so no
 * separate link between rows and orders is kept. After the order dialog closes the list is filled
 * again, because the order may have changed there.
 */
#include "windows/purchasing/ItemsOnOrderWindow.h"

#include <iterator>
#include <vector>

#include "gui/LShortcuts.h"
#include "purchasing/LItemsOnOrder.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/PurchasingWindowText.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"

namespace {

// Ten columns in the order of LItemOnOrderRow::columns, so moving one here means moving it there
// too. The first has no title and no width, and OnCreated hides it; it still counts as column 0.
constexpr LVColDynamicGlobal kColumns[] = {{"", 0, 0, false},
                                           {"Quantity", 8, 1, false},
                                           {"Item", 15, 0, false},
                                           {"Description", 25, 0, true},
                                           {"Supplier", 15, 0, false},
                                           {"Order", 10, 0, false},
                                           {"Location", 10, 0, false},
                                           {"Unit Value", 12, 1, false},
                                           {"Receipt Date", 12, 0, false},
                                           {"Recurring", 10, 0, false},
                                           {nullptr, 0, 0, false}};

using W = ItemsOnOrderWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, W::kCmdOpen, 352, "Open Order", "Open Order", "Open selected order"}},
};

constexpr LKeyToCommandMap kKeys[] = {{{kLKeyCommand | 'O'}, W::kCmdOpen}, {{0x24000000u}, W::kCmdOpen}};

constexpr LListCommandRule kRules[] = {{W::kCmdOpen, kListRuleOneRow}};

constexpr LListMenuRow kMenu[] = {{W::kCmdOpen, "Open selected order", kListRuleAlways, kListRuleOneRow}};

constexpr LPurchasingListTables kTables{
    {"ItemsOnOrder", 120, 32, 97, 12},
    PurchasingListLayout("ItemsOnOrder", "View Items On Order", "itemsonorder", kTools, kKeys, kColumns, W::kCmdOpen,
                         W::kCmdSelectionChanged),
    kRules,
    kMenu,
    false};

}  // namespace

ItemsOnOrderWindow::ItemsOnOrderWindow(LProfile* profile)
    : LPurchasingListFrame(profile, kTables, {kOnOrderHidden, kOnOrderQuantity, kOnOrderKey}) {}

void ItemsOnOrderWindow::OnCreated() {
  LWindowLists::ShowListColumn(this, kListId, kOnOrderHidden, false);
}

// The rows stay in the order of the orders until a column header is clicked.
void ItemsOnOrderWindow::FillList() {
  LWindowLists::DeleteAllListRows(this, kListId);
  std::vector<LItemOnOrderRow> rows;
  ListItemsOnOrder(profile_, &rows);
  for (const LItemOnOrderRow& row : rows) {
    const auto& c = row.columns;
    LWindowLists::AddListRowTexts(this, kListId, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]});
  }
  // The declared widths cut the quantity's title and longer location names
  // while the description takes the rest.
  if (!bColumnsFitted_ && !rows.empty()) {
    // Fitting waits for rows because it measures their texts. An empty first fill leaves the flag
    // false, so the first later fill that has rows does the fitting.
    LWindowLists::FitListColumns(this, kListId);
    bColumnsFitted_ = true;
  }
}

void ItemsOnOrderWindow::OnCommand(u32 command, u32 extraDetail) {
  char key[kLTextSize];
  // The order of the tests matters: key is not initialised, and its first character is read only
  // after OneSelectedText has filled it. A row with an empty key opens nothing.
  if (command == kCmdOpen && OneSelectedText(kOnOrderKey, key) && key[0]) {
    (void)OpenOrderDialog(View(), profile_, key, "", /*purchase=*/true, nullptr);
    // The dialog's result is not looked at, so the list is refilled after a cancel as well.
    Fill();
  }
  LPurchasingListFrame::OnCommand(command, extraDetail);
}
