#pragma once

#include <QAbstractTableModel>
#include <QFont>

#include <functional>
#include <vector>

#include "foundation/LTypes.h"

class LCocoaListViewManager;
class LListRowSource;

// The Qt side of a list whose rows come from its caller (LListRowSource):
// the order in which the slots are shown, and cells read from the caller
// only when Qt asks for them. Row changes are told to Qt as inserts,
// removals and moves, so the selection and the current row follow their
// rows. Main thread only.
class LListSourceModel : public QAbstractTableModel {
 public:
  LListSourceModel(LCocoaListViewManager* manager, LListRowSource* source);

  LListRowSource* source() const { return pSource; }
  i32 rows() const { return i32(order.size()); }
  // The slot shown in the row; the row of a slot, -1 when it is not shown.
  u32 slotAt(i32 row) const { return order[u64(row)]; }
  i32 rowOfSlot(u32 slot) const;
  // The text of a cell by row and data column ("" outside the list).
  const char* text(i32 row, i32 column) const;

  // The rows shown become the slots given, in that order.
  void showRows(std::vector<u32> slotNumbers);
  void appendRows(const std::vector<u32>& slotNumbers);
  void reserveRows(u64 rows) { order.reserve(rows); }
  void insertRow(i32 at, u32 slot);
  void removeRow(i32 row);
  void rowChanged(i32 row);
  // Orders the rows: reorder puts the slots shown in their new order.
  void sortRows(const std::function<void(std::vector<u32>* slotNumbers)>& reorder);
  // The table's columns were added or hidden.
  void columnsChanged();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  LCocoaListViewManager* pManager;
  LListRowSource* pSource;
  std::vector<u32> order;
  // Data column of each table column (-1: none), and the cells' font.
  std::vector<i32> dataColumns;
  QFont cellFont;
};
