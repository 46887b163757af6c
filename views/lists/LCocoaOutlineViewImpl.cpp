#include "views/lists/LCocoaOutlineViewImpl.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

#include "gui/LDragDrop.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LTreeNode.h"

LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(QWidget* parent, const QRect& frame, LWindow* window)
    : QTreeView(parent), pWindow(window), pCells(new LCocoaOutlineViewCellDelegate(this)) {
  setGeometry(frame);
  setHeader(new LCocoaOutlineViewHeader(this));
  setItemDelegate(pCells);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setTextElideMode(Qt::ElideMiddle);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (pManager) pManager->itemDidExpand(pManager->model()->nodeOf(index), true);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (pManager) pManager->itemDidExpand(pManager->model()->nodeOf(index), false);
  });
  connect(this, &QAbstractItemView::clicked, this, [this] {
    if (pManager) pManager->outlineViewClicked(false);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] {
    if (pManager) pManager->outlineViewClicked(true);
  });
}

LCocoaOutlineViewImpl::~LCocoaOutlineViewImpl() {
  // The model belongs to the manager, which may go before or after the view.
  setModel(nullptr);
}

LWindow* LCocoaOutlineViewImpl::llibWindow() const {
  return LWindow::FromView(const_cast<LCocoaOutlineViewImpl*>(this));
}

void LCocoaOutlineViewImpl::setID(i64 id) {
  LSetViewTag(this, id);
}

i64 LCocoaOutlineViewImpl::tag() const {
  return LGetViewTag(this);
}

void LCocoaOutlineViewImpl::attachManager(LCocoaOutlineViewManager* manager) {
  pManager = manager;
  setModel(manager ? manager->viewModel() : nullptr);
  if (!manager) return;
  // The header sorts itself (the tree view's own sorting stays off).
  header()->setSectionsClickable(true);
  // Each model comes with its own selection model.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (pManager) pManager->outlineViewSelectionDidChange();
  });
}

void LCocoaOutlineViewImpl::beginUpdates() {
  if (nBeginUpdatesCntr++ == 0) setUpdatesEnabled(false);
}

void LCocoaOutlineViewImpl::endUpdates() {
  if (nBeginUpdatesCntr == 0) return;
  if (--nBeginUpdatesCntr == 0) setUpdatesEnabled(true);
}

void LCocoaOutlineViewImpl::runBlockEvenIfSuspended(const std::function<void()>& fn) {
  if (!isRedrawSuspended()) {
    fn();
    return;
  }
  setUpdatesEnabled(true);
  fn();
  setUpdatesEnabled(false);
}

i32 LCocoaOutlineViewImpl::firstSelectedRow() const {
  if (!pManager) return -1;
  const std::vector<i32> rows = pManager->selectedRows();
  return rows.empty() ? -1 : rows.front();
}

void LCocoaOutlineViewImpl::scrollByOneRow(bool bDown) {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + (bDown ? 1 : -1) * bar->singleStep());
}

void LCocoaOutlineViewImpl::headerClicked(int column) {
  if (!_sortableHeader || !pManager || column < 0 || u64(column) >= pManager->tableColumns.size()) return;
  const LOutlineTableColumn& tableColumn = pManager->tableColumns[u64(column)];
  if (!tableColumn.prototype.comparator) return;
  const bool bSame = !sortDescriptors.empty() && sortDescriptors.front().key == tableColumn.identifier;
  sortDescriptors = {bSame ? sortDescriptors.front().reversed() : tableColumn.prototype};
  pManager->outlineViewSortDescriptorsDidChange();
}

void LCocoaOutlineViewImpl::editItem(i32 row, i32 column) {
  if (!pManager) return;
  const QModelIndex index = pManager->model()->indexOfNode(pManager->treeNodeOfRow(row, nullptr), column);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  edit(index);
}

void LCocoaOutlineViewImpl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool bMove = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  int nextRow = -1;
  int nextColumn = -1;
  QPersistentModelIndex nextParent;
  if (bMove) {
    const QModelIndex next =
        moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (next.isValid()) {
      nextRow = next.row();
      nextColumn = next.column();
      nextParent = next.parent();
    }
  }
  QTreeView::closeEditor(editor, bMove ? QAbstractItemDelegate::NoHint : hint);
  // The window may write the row again or make the rows anew now.
  pCells->reportEndedEdit();
  if (nextRow < 0 || !model()) return;
  const QModelIndex next = model()->index(nextRow, nextColumn, nextParent);
  if (!next.isValid()) return;
  selectionModel()->setCurrentIndex(next, selectionCommand(next));
  if (next.flags() & Qt::ItemIsEditable) edit(next);
}

void LCocoaOutlineViewImpl::viewPointToWindowPixels(const QPoint& point, i32* x, i32* y) const {
  LWindow* window = llibWindow();
  QWidget* windowView = window ? window->View() : nullptr;
  const QPoint at = windowView ? viewport()->mapTo(windowView, point) : point;
  const double scale = LWindowGeometry::GetBackingScale(const_cast<LCocoaOutlineViewImpl*>(this));
  *x = i32(at.x() * scale + 0.5);
  *y = i32(at.y() * scale + 0.5);
}

void LCocoaOutlineViewImpl::keyPressEvent(QKeyEvent* event) {
  // Letters typed with a modifier are shortcuts, not a search for a row.
  bTypeSelect = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  QTreeView::keyPressEvent(event);
  bTypeSelect = true;
}

void LCocoaOutlineViewImpl::keyboardSearch(const QString& search) {
  if (bTypeSelect) QTreeView::keyboardSearch(search);
}

void LCocoaOutlineViewImpl::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  LWindowSpecific::SendCommandWithKey(this, LEventKind::kOutlineGotFocus, llibWindow());
}

void LCocoaOutlineViewImpl::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  // Cells follow the enabled state.
  if (event->type() == QEvent::EnabledChange && _editable && pManager && pManager->rowCount() > 0)
    pManager->reloadAndRestoreSelections();
}

void LCocoaOutlineViewImpl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (pManager && pManager->rightClickCommand() >= 0 && isEnabled())
      LWindowSpecific::PostCommand(this, pManager->rightClickCommand(), llibWindow());
    if (rightMouseDown(event)) return;
  }
  QTreeView::mousePressEvent(event);
}

bool LCocoaOutlineViewImpl::rightMouseDown(QMouseEvent*) {
  return false;
}

void LCocoaOutlineViewImpl::startDrag(Qt::DropActions supportedActions) {
  if (!pManager || !pManager->canDragRows()) return;
  std::vector<LTreeNode*> nodes = pManager->selectedNodes();
  const QModelIndex pressed = currentIndex();
  LTreeNode* pressedNode = pManager->model()->nodeOf(pressed);
  if (nodes.empty() && pressedNode) nodes.push_back(pressedNode);
  if (!pManager->draggingSessionWillBegin(nodes)) return;
  QModelIndexList indexes;
  for (LTreeNode* node : nodes) indexes.push_back(pManager->model()->indexOfNode(node));
  auto* drag = new QDrag(this);
  drag->setMimeData(model()->mimeData(indexes));
  pManager->draggingSessionStarted(drag);
  // Qt reports no moves of a drag; the pointer is followed while it runs.
  QTimer follow;
  connect(&follow, &QTimer::timeout, this, [this] {
    i32 x = 0, y = 0;
    viewPointToWindowPixels(viewport()->mapFromGlobal(QCursor::pos()), &x, &y);
    if (pManager) pManager->draggingSessionMoved(x, y);
  });
  follow.start(50);
  drag->exec(supportedActions, Qt::CopyAction);
  follow.stop();
  if (!pManager) return;
  const QPoint end = viewport()->mapFromGlobal(QCursor::pos());
  pManager->draggingSessionEnded(end.x(), end.y());
}

// --- Drops ---

LDropTarget* LCocoaOutlineViewImpl::DropTarget() const {
  return pManager ? pManager->dropTarget() : nullptr;
}

QPointF LCocoaOutlineViewImpl::WindowPoint(const QPointF& viewportPoint) const {
  LWindow* window = llibWindow();
  QWidget* windowView = window ? window->View() : nullptr;
  return windowView ? QPointF(viewport()->mapTo(windowView, viewportPoint.toPoint())) : viewportPoint;
}

void LCocoaOutlineViewImpl::dragEnterEvent(QDragEnterEvent* event) {
  LDropTarget* target = DropTarget();
  // Without a target nothing is taken; a drag from another program only by
  // a target of file lists (the target says so).
  if (target && target->DragEntered(event->mimeData(), WindowPoint(event->position()), event->source() != nullptr)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void LCocoaOutlineViewImpl::dragMoveEvent(QDragMoveEvent* event) {
  LDropTarget* target = DropTarget();
  if (target && target->DragUpdated(WindowPoint(event->position()))) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void LCocoaOutlineViewImpl::dragLeaveEvent(QDragLeaveEvent* event) {
  if (LDropTarget* target = DropTarget()) target->DragExited();
  event->accept();
}

void LCocoaOutlineViewImpl::dropEvent(QDropEvent* event) {
  LDropTarget* target = DropTarget();
  if (target && target->PerformDrop(event->mimeData(), WindowPoint(event->position()))) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}
