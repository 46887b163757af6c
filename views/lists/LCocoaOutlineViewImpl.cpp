/*
 * Ties a Qt item view to the manager that holds its rows, handing it header clicks and selection
 * changes. attachManager has to run first: while pManager is null, the methods that need rows
 * answer -1 or null, or do nothing. Redraw suspension is a count, so beginUpdates and endUpdates
 * may nest. Points start in the viewport and are mapped to the window's view when there is one.
 */
#include "views/lists/LCocoaOutlineViewImpl.h"

#include <QHeaderView>
#include <QScrollBar>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LTreeNode.h"

LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(LWindow* window) : pWindow(window) {}

LCocoaOutlineViewImpl::~LCocoaOutlineViewImpl() = default;

LWindow* LCocoaOutlineViewImpl::llibWindow() const {
  return LWindow::FromView(const_cast<QAbstractItemView*>(itemView()));
}

void LCocoaOutlineViewImpl::setID(i64 id) {
  LSetViewTag(itemView(), id);
}

i64 LCocoaOutlineViewImpl::tag() const {
  return LGetViewTag(itemView());
}

void LCocoaOutlineViewImpl::attachManager(LCocoaOutlineViewManager* manager) {
  QAbstractItemView* view = itemView();
  pManager = manager;
  // setModel has to come before the connect below, because it installs the selection model that
  // the connect listens to.
  view->setModel(manager ? manager->viewModel() : nullptr);
  if (!manager) return;
  // The header sorts itself (the view's own sorting stays off).
  columnHeader()->setSectionsClickable(true);
  // Each model comes with its own selection model.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] {
    if (pManager) pManager->outlineViewSelectionDidChange();
  });
}

void LCocoaOutlineViewImpl::beginUpdates() {
  if (nBeginUpdatesCntr++ == 0) itemView()->setUpdatesEnabled(false);
}

void LCocoaOutlineViewImpl::endUpdates() {
  // An end without a begin is ignored; the counter is unsigned and would wrap from 0 to a huge
  // value.
  if (nBeginUpdatesCntr == 0) return;
  if (--nBeginUpdatesCntr == 0) itemView()->setUpdatesEnabled(true);
}

void LCocoaOutlineViewImpl::runBlockEvenIfSuspended(const std::function<void()>& fn) {
  if (!isRedrawSuspended()) {
    fn();
    return;
  }
  // The counter is left alone, so a begin/end pair inside fn goes from 1 to 2 and back without
  // switching drawing off halfway.
  itemView()->setUpdatesEnabled(true);
  fn();
  itemView()->setUpdatesEnabled(false);
}

i32 LCocoaOutlineViewImpl::firstSelectedRow() const {
  if (!pManager) return -1;
  const std::vector<i32> rows = pManager->selectedRows();
  // selectedRows is in display order, so the front is the topmost selected row.
  return rows.empty() ? -1 : rows.front();
}

void LCocoaOutlineViewImpl::scrollByOneRow(bool bDown) {
  QScrollBar* bar = itemView()->verticalScrollBar();
  bar->setValue(bar->value() + (bDown ? 1 : -1) * bar->singleStep());
}

void LCocoaOutlineViewImpl::headerClicked(int column) {
  if (!_sortableHeader || !pManager || column < 0 || u64(column) >= pManager->tableColumns.size()) return;
  const LOutlineTableColumn& tableColumn = pManager->tableColumns[u64(column)];
  if (!tableColumn.prototype.comparator) return;
  // The first click on a column takes its prototype order, and the next click on the same column
  // reverses what is in force. Clicking another column starts again from that column's prototype.
  const bool bSame = !sortDescriptors.empty() && sortDescriptors.front().key == tableColumn.identifier;
  sortDescriptors = {bSame ? sortDescriptors.front().reversed() : tableColumn.prototype};
  pManager->outlineViewSortDescriptorsDidChange();
}

void LCocoaOutlineViewImpl::editItem(i32 row, i32 column) {
  if (!pManager) return;
  const QModelIndex index = pManager->model()->indexOfNode(pManager->treeNodeOfRow(row, nullptr), column);
  if (!index.isValid()) return;
  itemView()->setCurrentIndex(index);
  itemView()->edit(index);
}

void LCocoaOutlineViewImpl::viewPointToWindowPixels(const QPoint& point, i32* x, i32* y) const {
  LWindow* window = llibWindow();
  QWidget* windowView = window ? window->View() : nullptr;
  const QPoint at = windowView ? itemView()->viewport()->mapTo(windowView, point) : point;
  // Adding 0.5 before the cast rounds to the nearest pixel: 3 points at scale 1.5 are 4.5, which
  // becomes 5.
  const double scale = LWindowGeometry::GetBackingScale(const_cast<QAbstractItemView*>(itemView()));
  *x = i32(at.x() * scale + 0.5);
  *y = i32(at.y() * scale + 0.5);
}

bool LCocoaOutlineViewImpl::rightMouseDown(QMouseEvent*) {
  return false;
}

LDropTarget* LCocoaOutlineViewImpl::DropTarget() const {
  return pManager ? pManager->dropTarget() : nullptr;
}

QPointF LCocoaOutlineViewImpl::WindowPoint(const QPointF& viewportPoint) const {
  LWindow* window = llibWindow();
  QWidget* windowView = window ? window->View() : nullptr;
  return windowView ? QPointF(itemView()->viewport()->mapTo(windowView, viewportPoint.toPoint())) : viewportPoint;
}
