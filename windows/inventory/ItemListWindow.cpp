/*
 * Shows the items in a modal list that serves two purposes, managing them or choosing one. The
 * constant tables describe its tools, keys and menu, with entries marked for one purpose or the
 * other, and the frame class turns them into commands that reach AddEntry, EditEntry and
 * DeleteSelected. Each of these works on the stored records and then calls Fill to rebuild the
 * list. RunItemListWindow and ChooseItem are the ways in, and the latter reads the chosen code
 * after the window has closed.
 */
#include "windows/inventory/ItemListWindow.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemListRows.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LItemDelete.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/InventoryWindowsEntry.h"

namespace {

// FillItemsList supplies nine texts per row in this order, so a column added or moved here needs
// the same change there. The null title ends the table.
constexpr LVColDynamicGlobal kColumns[] = {
    {"Item", 10, 0, true},      {"Description", 23, 0, true}, {"Category", 12, 0, true}, {"Tax ", 10, 1, false},
    {"Cost ", 12, 1, false},    {"Price ", 12, 1, false},     {"Location", 17, 0, true}, {"Quantity ", 10, 1, false},
    {"Measure ", 10, 1, false}, {nullptr, 0, 0, false}};

using W = ItemListWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, i32(W::kCmdSelect), 344, "Select", "Select", "Select this item"}, kLListChoosingOnly},
    {{kLToolBarButton, i32(W::kCmdAdd), 341, "Add", "Add", "Add a new item"}, kLListManagingOnly},
    {{kLToolBarButton, i32(W::kCmdDelete), 343, "Delete", "Delete", "Delete this Item"}, kLListManagingOnly},
    {{kLToolBarButton, i32(W::kCmdEdit), 342, "Edit", "Edit", "Edit this Item"}, kLListManagingOnly},
};

constexpr LKey kReturn{0x24000000u};
constexpr LKey kForwardDelete{0x75000000u};
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdAdd},
    {kForwardDelete, W::kCmdDelete},
    {kReturn, W::kCmdOpen},
};
// Choosing, Return is the only key of the table.
constexpr LKeyToCommandMap kChooseKeys[] = {{kReturn, W::kCmdOpen}};

constexpr LListMenuEntry kMenu[] = {
    {W::kCmdSelect, "Select this item", kReturn, 0, -1, 1, 1, kLListChoosingOnly},
    {W::kCmdAdd, "Add New Item", {kLKeyCommand | 'N'}, 0, -1, 0, -1, kLListManagingOnly},
    {W::kCmdDelete, "Delete this Item", kForwardDelete, 0, -1, 1, -1, kLListManagingOnly},
    {W::kCmdEdit, "Edit this Item", {}, 0, -1, 1, -1, kLListManagingOnly},
};

const LListFrameLayout kLayout =
    MakeListFrameLayout("%s Items", "ItemList", "itemslist", kTools, std::size(kTools), kKeys, kChooseKeys, kMenu,
                        W::kListId, kColumns, EntryListCommands<W>());

constexpr char kDeleteHeading[] = "Delete Items";

// Starting the enumeration binds the record to the first location, so a record left unbound means
// the table has none.
bool HasLocations(const LProfile* pProfile) {
  LRecord location;
  auto locations = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
  return location.IsBound();
}

}  // namespace

// The window and its sorter are given the caller's profile, and the window keeps only a pointer,
// so the profile must outlive it.
ItemListWindow::ItemListWindow(const LProfile* pProfile, bool bChoose)
    : LListFrameWindow(&kLayout, bChoose), pProfile(pProfile), sorter(pProfile) {}

void ItemListWindow::Fill() {
  FillItemsList(pProfile, this, &sorter, kListId, LItemListFilter{});
  FitColumnsOnce();
}

// The base class lays out the list first; only then does the list have the width that fitting
// needs.
void ItemListWindow::OnResize(i32 width, i32 height) {
  LListFrameWindow::OnResize(width, height);
  bListPlaced = true;
  FitColumnsOnce();
}

// Fitting needs both a placed list and at least one row. Fill and OnResize can come in either
// order, so both call this and the later one does the work. An empty list leaves the flag unset,
// and the first fill with rows fits the columns.
void ItemListWindow::FitColumnsOnce() {
  if (bColumnsFitted || !bListPlaced || LWindowLists::GetListRowCount(this, kListId) <= 0) return;
  LWindowLists::FitListColumns(this, kListId);
  bColumnsFitted = true;
}

void ItemListWindow::UpdateControls() {
  EnableByCount(kCmdSelect, 1, 1);
  EnableByCount(kCmdDelete, 1, -1);
  EnableByCount(kCmdEdit, 1, -1);
}

// An item needs a location for its stock, so the first one is created before the item dialog
// opens; declining or cancelling that ends the add.
void ItemListWindow::AddEntry() {
  if (IsChoosing()) return;
  if (!HasLocations(pProfile)) {
    if (!Ask("You must create location before creating item.\n Do you want to proceed?", "Empty Location", "Yes",
             "No")) {
      return;
    }
    char name[kLTextSize] = {};
    // The table is asked again after the dialog, so the add goes on only if a location really
    // exists now.
    if (!RunLocationDialog(View(), pProfile, name) || !HasLocations(pProfile)) return;
  }
  char key[kLTextSize] = {};
  if (!ShowItemDialog(View(), pProfile, key, /*bDuplicate=*/false)) return;
  Fill();
  LRecord item;
  // The dialog works with keys but the list shows codes, so the record is opened to find the code
  // whose row gets selected.
  if (!item.Open(pProfile->TablePath(kTableItems), key)) return;
  char code[kLTextSize];
  LItemView(item).Code(code);
  LWindowLists::SelectListRowByText(this, kListId, code);
}

// With several rows selected, the first one is edited. The list is refilled only when the dialog
// reports success.
void ItemListWindow::EditEntry() {
  if (IsChoosing()) return;
  char code[kLTextSize];
  FirstSelectedText(code);
  if (!code[0]) return;
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, code)) return;
  char key[kLTextSize];
  // The key is copied out before the record is released, because the dialog needs it afterwards.
  LStrCopyN(key, item.Key(), sizeof key);
  item.Release();
  if (ShowItemDialog(View(), pProfile, key, /*bDuplicate=*/false)) Fill();
}

// Works through the selected rows one by one, each meaning an item at one location. An item
// selected at two locations therefore takes two passes.
void ItemListWindow::DeleteSelected() {
  if (IsChoosing() || SelectedCount() < 1) return;
  if (!Ask("Are you sure you want to delete the selected item(s)?", kDeleteHeading, "Delete", "Cancel")) {
    return;
  }
  // Both columns are read before anything is deleted and must stay in step: codes[i] and
  // locations[i] come from the same row.
  const std::vector<std::string> codes = SelectedTexts(kItemColumnCode);
  const std::vector<std::string> locations = SelectedTexts(kItemColumnLocation);
  for (u64 i = 0; i < codes.size(); ++i) {
    const std::string& code = codes[i];
    const std::string& location = locations[i];
    if (code.empty()) return;
    LRecord item;
    // An item that no longer loads is skipped and the remaining rows are still handled.
    if (!LoadItemByCode(pProfile, &item, code.c_str())) continue;
    char key[kLTextSize];
    LStrCopyN(key, item.Key(), sizeof key);
    item.Release();
    LRefusal refusal;
    // The first failure ends the run. Deletions made before it stand, so the list is refilled to
    // show them, and a message appears only when a refusal was given.
    if (!DeleteItemAtLocation(pProfile, key, location.c_str(), &refusal)) {
      if (refusal.IsRefused()) Warn(refusal.szMessage, kDeleteHeading);
      Fill();
      return;
    }
  }
  Fill();
}

void RunItemListWindow(QWidget* parentView, const LProfile* pProfile) {
  ItemListWindow window(pProfile, /*bChoose=*/false);
  window.RunModal(parentView, "ItemList", 99, 23, 77, 17);
}

// The code buffer is written only on success; closing without a choice, or a choice of nothing but
// spaces, returns false and leaves it as it was.
bool ChooseItem(QWidget* parentView, const LProfile* pProfile, char code[kLTextSize]) {
  ItemListWindow window(pProfile, /*bChoose=*/true);
  window.RunModal(parentView, "ItemList", 99, 23, 77, 17);
  char chosen[kLTextSize];
  LStrCopyN(chosen, window.Chosen(), sizeof chosen);
  LTrimSpaces(chosen);
  if (!chosen[0]) return false;
  LStrCopyN(code, chosen, kLTextSize);
  return true;
}
