#pragma once

#include <QTableView>
#include <QTreeView>

#include <vector>

#include "views/lists/LCocoaOutlineViewImpl.h"

// A row control on a Qt view (QTreeView for trees, QTableView for flat
// lists): the Qt view's events go to the control's manager as
// LCocoaOutlineViewImpl says. Both views look and behave alike: single
// rows are selected whole, rows are all as high as the first, and the keys
// move by rows (Home and End to the first and last row, Left and Right
// scroll, Tab in a field to the cell below).
template <class QtView>
class LCocoaRowsView : public QtView, public LCocoaOutlineViewImpl {
 public:
  // frame in points of the parent view.
  LCocoaRowsView(QWidget* parent, const QRect& frame, LWindow* window);
  ~LCocoaRowsView() override;

  QAbstractItemView* itemView() override { return this; }
  QHeaderView* columnHeader() const override;
  void expandIndex(const QModelIndex& index) override;
  void setModel(QAbstractItemModel* model) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QModelIndex moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) override;
  // Closes a cell's field, then tells the manager what was committed, then
  // goes on to the next cell for Tab (by row and column, which a refill of
  // the rows leaves in place).
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // A table's rows are as high as its first row wants (a tree's own rule
  // with uniform row heights), whatever the style's header would make them.
  void FitRowHeight();

  std::vector<QMetaObject::Connection> modelConnections;
};

extern template class LCocoaRowsView<QTreeView>;
extern template class LCocoaRowsView<QTableView>;
