/*
 * Lists item lines still on order and opens the order behind a selected row. OnCreate builds the
 * frame, hides the first column and fills the list at once, without a timer. Opening takes the
 * order key from the row's text, runs the order dialog and then reads all rows again, so the list
 * follows what was done there.
 */
#include "purchasing/windows/ItemsOnOrderWindow.h"

#include <iterator>
#include <vector>

#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/views/lists/LListViewTypes.h"
#include "gui/views/lists/LWindowLists.h"
#include "purchasing/LItemsOnOrder.h"
#include "purchasing/windows/PurchasingWindowText.h"
#include "purchasing/windows/PurchasingWindowsEntry.h"

namespace {

constexpr char kPlacement[] = "ItemsOnOrder";

// Ten columns stand in the order of the ten texts Fill takes from each row; the first has no title
// or width and is hidden in OnCreate. The null title ends the table.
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

constexpr LToolStripButton kStrip[] = {{ItemsOnOrderWindow::kCmdOpen, "Open Order", "Open selected order"}};

constexpr LKeyToCommandMap kKeys[] = {{{kLKeyCommand | 'O'}, ItemsOnOrderWindow::kCmdOpen},
                                      {{0x24000000u}, ItemsOnOrderWindow::kCmdOpen}};

}  // namespace

ItemsOnOrderWindow::ItemsOnOrderWindow(LProfile* profile)
    : LPurchasingListFrame(profile), sorter_(profile, {kOnOrderHidden, kOnOrderQuantity, kOnOrderKey}) {}

void ItemsOnOrderWindow::Run(QWidget* parentView) {
  RunModal(parentView, kPlacement, 120, 32, 97, 12);
}

void ItemsOnOrderWindow::OnCreate() {
  // kCmdOpen stands where the other lists pass their double-click command, so a double click takes
  // the same path as the button.
  BuildFrame("View Items On Order", kStrip, static_cast<i32>(std::size(kStrip)), kColumns, kPlacement, kCmdOpen,
             &sorter_);
  LWindowLists::ShowListColumn(this, kListId, kOnOrderHidden, false);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, kCmdSelectionChanged);
  Fill();
}

void ItemsOnOrderWindow::OnDestroy() {
  SaveColumns(kPlacement);
}

const LKeyToCommandMap* ItemsOnOrderWindow::KeyMap(u64* count) const {
  *count = std::size(kKeys);
  return kKeys;
}

void ItemsOnOrderWindow::Fill() {
  LWindowLists::DeleteAllListRows(this, kListId);
  std::vector<LItemOnOrderRow> rows;
  ListItemsOnOrder(profile_, &rows);
  for (const LItemOnOrderRow& row : rows) {
    // The indexes are column positions, so a new column has to be added here and in kColumns at
    // the same place.
    const auto& c = row.columns;
    LWindowLists::AddListRowTexts(this, kListId, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]});
  }
}

void ItemsOnOrderWindow::UpdateControls() {
  EnableCommand(kCmdOpen, SelectedCount() == 1);
}

void ItemsOnOrderWindow::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdOpen && SelectedCount() == 1) {
    char key[kLTextSize];
    RowText(FirstSelectedRow(), kOnOrderKey, key);
    // A row without an order key has nothing to open and is passed over.
    if (key[0]) {
      (void)OpenOrderDialog(View(), profile_, key, "", /*purchase=*/true, nullptr);
      // Runs whatever the dialog returned, as its result is not examined.
      Fill();
    }
  } else if (command == kCmdContextMenu) {
    LPopupMenu menu(this, "", kKeys, std::size(kKeys));
    menu.AddItem(kCmdOpen, "Open selected order");
    menu.EnableItem(kCmdOpen, SelectedCount() == 1);
    PopupMenuAtMouse(&menu, false);
  }
  // kCmdSelectionChanged has no branch above and is dealt with by this call alone.
  LFrameWindow::OnCommand(command, extraDetail);
}

void ItemsOnOrderWindow::OnHelp() {
  LOpenHelpTopic(View(), "itemsonorder");
}
