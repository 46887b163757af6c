/*
 * Presents a caller's row store to Qt as a flat table without copying cells. The only row state
 * kept is the vector of slot numbers in display order: a Qt row picks a slot, a table column picks
 * a data column, and the source is asked for that cell's text. Each change to the vector is
 * wrapped in the matching Qt begin/end calls or layout signals, which keep the views' selection in
 * step. Columns, alignment and headers come from the manager, which must outlive the model's use.
 */
#include "views/lists/LListSourceModel.h"

#include <QApplication>
#include <QColor>

#include <algorithm>
#include <unordered_map>

#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LListRowSource.h"

LListSourceModel::LListSourceModel(LCocoaListViewManager* manager, LListRowSource* source)
    : pManager(manager), pSource(source) {
  // The font the list's own cells have.
  cellFont = LCocoaOutlineViewManager::CellFont();
  columnsChanged();
}

i32 LListSourceModel::rowOfSlot(u32 slot) const {
  // A linear search through the shown slots, so its cost grows with the list.
  const auto found = std::find(order.begin(), order.end(), slot);
  return found == order.end() ? -1 : i32(found - order.begin());
}

const char* LListSourceModel::text(i32 row, i32 column) const {
  // The column here is a data column, not a table column; the -1 of a table column without data
  // also ends up as empty text.
  if (row < 0 || u64(row) >= order.size() || column < 0 || column >= pManager->columnCount()) return "";
  return pSource->CellText(order[u64(row)], column);
}

void LListSourceModel::showRows(std::vector<u32> slotNumbers) {
  // A reset makes Qt drop its indexes, so selection and current row don't survive this call.
  beginResetModel();
  order = std::move(slotNumbers);
  endResetModel();
}

void LListSourceModel::appendRows(const std::vector<u32>& slotNumbers) {
  // An empty insert would give Qt a range ending before it starts. Adding 3 slots to 5 rows
  // announces rows 5 to 7.
  if (slotNumbers.empty()) return;
  beginInsertRows({}, int(order.size()), int(order.size() + slotNumbers.size()) - 1);
  order.insert(order.end(), slotNumbers.begin(), slotNumbers.end());
  endInsertRows();
}

void LListSourceModel::insertRow(i32 at, u32 slot) {
  // Out-of-range places go to the nearest end: in a list of 4 rows, -1 becomes 0 and 9 becomes 4,
  // which appends.
  at = std::clamp(at, 0, rows());
  beginInsertRows({}, at, at);
  order.insert(order.begin() + at, slot);
  endInsertRows();
}

void LListSourceModel::removeRow(i32 row) {
  if (row < 0 || row >= rows()) return;
  beginRemoveRows({}, row, row);
  order.erase(order.begin() + row);
  endRemoveRows();
}

void LListSourceModel::rowChanged(i32 row) {
  if (row < 0 || row >= rows() || dataColumns.empty()) return;
  emit dataChanged(index(row, 0), index(row, int(dataColumns.size()) - 1));
}

void LListSourceModel::sortRows(const std::function<void(std::vector<u32>* slotNumbers)>& reorder) {
  // Emitted before the persistent indexes are read, since views may create some in answer to it.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The selected and current rows are the few indexes Qt keeps; each goes
  // where its slot goes.
  const QModelIndexList before = persistentIndexList();
  // Slots are noted before reordering, while the old rows still lead to them. With {7, 3, 9}
  // reordered to {3, 7, 9}, an index on row 0 remembers slot 7 and moves to row 1. A slot that
  // reorder drops keeps -1, and its index becomes invalid.
  std::vector<u32> slotsBefore;
  std::unordered_map<u32, i32> rowsOfSlots;
  for (const QModelIndex& index : before) {
    slotsBefore.push_back(order[u64(index.row())]);
    rowsOfSlots.emplace(slotsBefore.back(), -1);
  }
  reorder(&order);
  // One pass finds all the new rows, and is skipped when Qt holds no indexes.
  for (u64 row = 0; row < order.size() && !rowsOfSlots.empty(); row++) {
    const auto found = rowsOfSlots.find(order[row]);
    if (found != rowsOfSlots.end()) found->second = i32(row);
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); i++)
    after.push_back(index(rowsOfSlots[slotsBefore[u64(i)]], before[i].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Must run after tableColumns changes and before the next read, because data checks a column
// against this list and then indexes tableColumns with it.
void LListSourceModel::columnsChanged() {
  dataColumns.clear();
  for (u64 column = 0; column < pManager->tableColumns.size(); column++)
    dataColumns.push_back(pManager->dataColumnOfTable(int(column)));
}

int LListSourceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(order.size());
}

int LListSourceModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(dataColumns.size());
}

QVariant LListSourceModel::data(const QModelIndex& index, int role) const {
  const int column = index.column();
  if (!index.isValid() || index.row() >= rows() || column < 0 || u64(column) >= dataColumns.size()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return LQStringFromUTF8(text(index.row(), dataColumns[u64(column)]));
    case Qt::TextAlignmentRole:
      return int(LCocoaOutlineViewManager::QtAlignment(pManager->tableColumns[u64(column)].alignment) |
                 Qt::AlignVCenter);
    case Qt::FontRole:
      return cellFont;
    case Qt::ForegroundRole: {
      // Black stays unless the source writes another colour.
      QColor colour(Qt::black);
      (void)pSource->RowTextColour(order[u64(index.row())], &colour);
      return colour;
    }
    default:
      return {};
  }
}

Qt::ItemFlags LListSourceModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant LListSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return pManager->headerData(section, orientation, role);
}
