// The list manager's rows when they come from the caller (LListRowSource):
// the order of the caller's slots, reading, selecting and sorting them.
#include <QItemSelectionModel>

#include <algorithm>

#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LListRowSource.h"
#include "views/lists/LListSortKeys.h"
#include "views/lists/LListSourceModel.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LNaturalCompare.h"

// Swaps the kind of rows the manager holds. The order matters: deleteAllRows acts on whichever
// kind is current, so it has to run before pSourceModel changes in order to empty the old rows and
// not the new ones. A null source goes back to the tree's own rows.
void LCocoaListViewManager::setRowSource(LListRowSource* source) {
  endRowEditing();
  deleteAllRows();
  pSourceModel = source ? std::make_unique<LListSourceModel>(this, source) : nullptr;
  // The view shows the other model from now on (with a selection model of
  // its own).
  if (listView->outlineManager() == this) listView->attachManager(this);
}

LListRowSource* LCocoaListViewManager::rowSource() const {
  return pSourceModel ? pSourceModel->source() : nullptr;
}

QAbstractItemModel* LCocoaListViewManager::viewModel() const {
  if (pSourceModel) return pSourceModel.get();
  return LCocoaOutlineViewManager::viewModel();
}

void LCocoaListViewManager::showSourceRows(std::vector<u32> slotNumbers) {
  if (!pSourceModel) return;
  bIgnoreSelectionChangeNotification = true;
  pSourceModel->showRows(std::move(slotNumbers));
  bIgnoreSelectionChangeNotification = false;
  listView->viewport()->update();
}

void LCocoaListViewManager::appendSourceRows(const std::vector<u32>& slotNumbers) {
  if (pSourceModel) pSourceModel->appendRows(slotNumbers);
}

void LCocoaListViewManager::reserveSourceRows(u64 rows) {
  if (pSourceModel) pSourceModel->reserveRows(rows);
}

// Puts the slot at its place in the current sort and returns its row, or -1 without a source. The
// search halves the range, so it needs the shown rows to be in the order of the first sort
// descriptor already. Without a descriptor the row goes to the end.
i32 LCocoaListViewManager::insertSourceRowSorted(u32 slot) {
  if (!pSourceModel) return -1;
  i32 low = 0;
  i32 high = pSourceModel->rows();
  if (!arrSortDesc.empty()) {
    const i32 column = getSortColumn();
    const bool bAscending = arrSortDesc.front().ascending;
    const char* text = pSourceModel->source()->CellText(slot, column);
    // The first row that sorts after the new one.
    while (low < high) {
      // With four rows and a new text that belongs between rows 1 and 2, middle is 2 and high
      // becomes 2, then middle is 1 and low becomes 2, where the search ends. A result of 0 also
      // moves low on, so the new row lands after its equals.
      const i32 middle = low + (high - low) / 2;
      const int r = CompareTexts(text, pSourceModel->text(middle, column), slot, pSourceModel->slotAt(middle));
      if ((bAscending ? r : -r) < 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
  } else {
    low = high;
  }
  // The earlier value is put back rather than plain false, so that a caller which already holds
  // notifications off keeps them off.
  const bool bWasIgnoring = bIgnoreSelectionChangeNotification;
  bIgnoreSelectionChangeNotification = true;
  pSourceModel->insertRow(low, slot);
  bIgnoreSelectionChangeNotification = bWasIgnoring;
  return low;
}

void LCocoaListViewManager::removeSourceRow(u32 slot) {
  if (!pSourceModel) return;
  const i32 row = pSourceModel->rowOfSlot(slot);
  // A negative row means that the slot is not shown, so there is nothing to take out.
  if (row < 0) return;
  // Losing a selected row changes the selection (the window is told); the
  // others only move.
  QItemSelectionModel* selection = listView->selectionModel();
  // This has to come before the flag is raised and while the row still has an index; later, the
  // change would go unreported or have no row to refer to.
  if (selection && selection->isRowSelected(row, {}))
    selection->select(shownIndexOfRow(row), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  const bool bWasIgnoring = bIgnoreSelectionChangeNotification;
  bIgnoreSelectionChangeNotification = true;
  pSourceModel->removeRow(row);
  bIgnoreSelectionChangeNotification = bWasIgnoring;
}

void LCocoaListViewManager::sourceRowChanged(u32 slot) {
  if (pSourceModel) pSourceModel->rowChanged(pSourceModel->rowOfSlot(slot));
}

i32 LCocoaListViewManager::rowOfSourceSlot(u32 slot) const {
  return pSourceModel ? pSourceModel->rowOfSlot(slot) : -1;
}

std::vector<u32> LCocoaListViewManager::selectedSourceSlots() const {
  std::vector<u32> slotNumbers;
  // The slots come in the order of the shown rows, since selectedRows sorts them, and not by slot
  // number or by the order of selection.
  for (const i32 row : selectedRows()) slotNumbers.push_back(pSourceModel->slotAt(row));
  return slotNumbers;
}

// Gives the first row at or after fromRow that the predicate accepts, or -1. It does not wrap
// round to the top; a negative start counts as 0, and a start past the end finds nothing. The
// predicate receives a shown row, not a slot.
i32 LCocoaListViewManager::SearchSourceRows(i32 fromRow, const std::function<bool(i32)>& predicate) const {
  const LListRowSource* source = pSourceModel->source();
  const u64 rows = u64(pSourceModel->rows());
  for (i32 row = std::max(fromRow, 0); row < pSourceModel->rows(); row++) {
    // The search moves through shown places while the source knows slots, so the source is handed
    // a function that turns one into the other. It is called before the predicate, which may read
    // the row's texts.
    source->ReadAhead(u64(row), rows, [&](u64 place) { return pSourceModel->slotAt(i32(place)); });
    if (predicate(row)) return row;
  }
  return -1;
}

// --- Rows of either kind ---

i32 LCocoaListViewManager::rowCount() const {
  return pSourceModel ? pSourceModel->rows() : LCocoaOutlineViewManager::rowCount();
}

std::vector<i32> LCocoaListViewManager::selectedRows() const {
  if (!pSourceModel) return LCocoaOutlineViewManager::selectedRows();
  std::vector<i32> rows;
  QItemSelectionModel* selection = listView->selectionModel();
  if (!selection) return rows;
  for (const QModelIndex& index : selection->selectedRows(0)) rows.push_back(index.row());
  // Qt lists the selected rows in no promised order; callers get them ascending, as a row loop
  // would meet them.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void LCocoaListViewManager::deleteAllRows() {
  if (pSourceModel) {
    showSourceRows({});
    return;
  }
  LCocoaOutlineViewManager::deleteAllRows();
}

// Gives the index in whichever model the view shows. Rows from a source are addressed directly,
// the others through their tree node. A negative row gives an invalid index, which callers have to
// check for.
QModelIndex LCocoaListViewManager::shownIndexOfRow(i32 row, int tableColumn) const {
  if (row < 0) return {};
  if (pSourceModel) return pSourceModel->index(row, tableColumn);
  return model()->indexOfNode(treeNodeOfRow(row, nullptr), tableColumn);
}

void LCocoaListViewManager::selectRow(i32 row) {
  QItemSelectionModel* selection = listView->selectionModel();
  if (!selection) return;
  // Row -1 stands for no row and clears the selection; other rows replace what was selected.
  if (row == -1) {
    deselectAll();
    return;
  }
  if (!pSourceModel) {
    if (LTreeNode* node = treeNodeOfRow(row, nullptr)) selectNodes({node}, /*bExtend=*/false);
    return;
  }
  const QModelIndex index = shownIndexOfRow(row);
  if (index.isValid()) selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool LCocoaListViewManager::isRowSelected(i32 row) const {
  const QModelIndex index = shownIndexOfRow(row);
  // The index's own row and parent are asked for, because a tree model counts rows under their
  // parent.
  return index.isValid() && listView->selectionModel()->isRowSelected(index.row(), index.parent());
}

// Sorts the source's slots in place, by prepared keys where possible and by comparing texts
// otherwise. The selection notifications are held off while the rows move.
void LCocoaListViewManager::sortRowsBy(const LSortDescriptor& descriptor) {
  if (!pSourceModel) {
    LCocoaOutlineViewManager::sortRowsBy(descriptor);
    return;
  }
  const i32 column = getSortColumn();
  LListRowSource* source = pSourceModel->source();
  const bool bWasIgnoring = bIgnoreSelectionChangeNotification;
  bIgnoreSelectionChangeNotification = true;
  pSourceModel->sortRows([&](std::vector<u32>* shown) {
    // Keys made once per row order a long list as the texts compared pair
    // by pair would, each comparison turned round as CompareTexts and the
    // descriptor turn it.
    if (!pSorter || !arrSortDesc.empty()) {
      bool bAscending = descriptor.ascending;
      // The direction turns round when the sorter and the first descriptor disagree. With a
      // descending descriptor, a sorter set ascending and a first entry set descending, the inner
      // test is false, false equals false, and the keys are sorted ascending: the two turns cancel
      // out.
      if (pSorter) bAscending = bAscending == (pSorter->IsSortAscending() == arrSortDesc.front().ascending);
      const bool bKeyed = LSortSlotsByKey(
          shown, bAscending,
          [&](u32 slot, std::string* keys) {
            const char* text = source->CellText(slot, column);
            // The sorter may answer false for a column, whereas the natural key below always
            // succeeds. When LSortSlotsByKey gives false in the end, the comparing sort takes
            // over.
            if (pSorter) return pSorter->AppendSortKey(column, text, keys);
            LAppendNaturalSortKey(text, keys);
            return true;
          },
          [&](u64 at) { source->ReadAhead(at, shown->size(), [&](u64 place) { return (*shown)[place]; }); });
      if (bKeyed) return;
    }
    std::stable_sort(shown->begin(), shown->end(), [&](u32 a, u32 b) {
      const int r = CompareTexts(source->CellText(a, column), source->CellText(b, column), a, b);
      // Negating the result, rather than reversing the finished list, keeps equal rows in their
      // earlier order in both directions, as 0 stays 0.
      return (descriptor.ascending ? r : -r) < 0;
    });
  });
  bIgnoreSelectionChangeNotification = bWasIgnoring;
  listView->viewport()->update();
}
