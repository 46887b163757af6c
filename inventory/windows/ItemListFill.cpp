/*
 * Fills the items list from the rows that pass a filter and supplies the comparison its sorter
 * uses. FillItemsList clears the list, adds and colours the new rows, and sorts only once they are
 * all in. The selection comes back last because it goes by position in the sorted list.
 */
#include <strings.h>

#include <vector>

#include "foundation/LLocaleNumbers.h"
#include "gui/LWindow.h"
#include "gui/views/LGuiColor.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LItemListRows.h"
#include "inventory/LProfile.h"
#include "inventory/windows/InventoryWindowsEntry.h"
#include "inventory/windows/ItemListSorter.h"

int ItemListSorter::Compare(LListViewSorter*, const char* textA, const char* textB) {
  const i32 column = GetSortColumn();
  int order = 0;
  // As text "10.00" would sort before "9.00", so these columns are compared as i64 amounts.
  if (column == kItemColumnCost || column == kItemColumnPrice || column == kItemColumnQuantity) {
    const i64 a = LLocaleFormatTextToCurrency(pProfile, textA);
    const i64 b = LLocaleFormatTextToCurrency(pProfile, textB);
    order = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    order = strcasecmp(textA, textB);
  }
  return IsSortAscending() ? order : -order;
}

void FillItemsList(const LProfile* pProfile, LWindow* window, LListViewSorter* sorter, i32 listId,
                   const LItemListFilter& filter) {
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
    // Row data keeps the row's place in the order ListItemRows returned, counted from 0.
    LWindowLists::SetListRowData(window, listId, row, u64(index++));
    if (item.bWarning) LWindowLists::SetListRowTextColor(window, listId, row, &kWarningRed);
  }
  if (sorter) sorter->Sort();
  // If row 7 was selected and only 7 rows remain (0 to 6), nothing is selected.
  if (selected >= 0 && selected < LWindowLists::GetListRowCount(window, listId)) {
    LWindowLists::SelectListRow(window, listId, selected);
    LWindowLists::EnsureListRowVisible(window, listId, selected);
  }
}
