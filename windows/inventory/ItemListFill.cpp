/*
 * Refills an item list from the rows that match a filter, colours the rows flagged as warnings,
 * sorts them when a sorter is given and then restores the selection.
 */
#include <vector>

#include "gui/LWindow.h"
#include "inventory/LItemListRows.h"
#include "inventory/LProfile.h"
#include "views/LGuiColor.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/InventoryWindowsEntry.h"

void FillItemsList(const LProfile* pProfile, LWindow* window, LListViewSorter* sorter, i32 listId,
                   const LItemListFilter& filter) {
  // Read before the rows are deleted, since it is a position in the old list.
  const i32 selected = LWindowLists::GetListFirstSelectedRow(window, listId);
  LWindowLists::DeleteAllListRows(window, listId);
  std::vector<LItemListRow> rows;
  ListItemRows(pProfile, filter, &rows);
  static constexpr LRGBColor kWarningRed{0xBE00, 0, 0};
  i32 index = 0;
  for (const LItemListRow& item : rows) {
    const LItemListRow& r = item;
    const i32 row = LWindowLists::AddListRowTexts(
        window, listId,
        {r.texts[0].c_str(), r.texts[1].c_str(), r.texts[2].c_str(), r.texts[3].c_str(), r.texts[4].c_str(),
         r.texts[5].c_str(), r.texts[6].c_str(), r.texts[7].c_str(), r.texts[8].c_str()});
    LWindowLists::SetListRowData(window, listId, row, u64(index++));
    if (item.bWarning) LWindowLists::SetListRowTextColor(window, listId, row, &kWarningRed);
  }
  if (sorter) sorter->Sort();
  // The position is restored, not the item: after sorting, another item may stand there. If row 5
  // was selected and only five rows remain, nothing is selected.
  if (selected >= 0 && selected < LWindowLists::GetListRowCount(window, listId)) {
    LWindowLists::SelectListRow(window, listId, selected);
    LWindowLists::EnsureListRowVisible(window, listId, selected);
  }
}
