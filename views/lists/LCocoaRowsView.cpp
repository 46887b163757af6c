/*
 * Implements one row view over two Qt classes, a tree and a table, with the table branches giving
 * the table a tree's manner: keys that move by rows, a focus frame along the whole row and one
 * height for all rows. Clicks, expansion and row drags go to the manager, drops to the drop
 * target. The manager can go before the view, so pManager is tested before use. When an edit
 * closes, the next cell is worked out first, then the ended edit is reported, and last the next
 * editor opens.
 */
#include "views/lists/LCocoaRowsView.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>
#include <type_traits>

#include "gui/LDragDrop.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LTreeNode.h"

namespace {

// Meant for if constexpr: the branch not taken is never instantiated, so each branch may call
// functions that just its own Qt class has, such as verticalHeader or setUniformRowHeights.
template <class QtView>
constexpr bool kTable = std::is_same_v<QtView, QTableView>;

// A drag or drop the target takes comes as a copy; any other is refused.
void AnswerDrop(QDropEvent* event, bool bTaken) {
  if (!bTaken) {
    event->ignore();
    return;
  }
  // Followed by accept() rather than acceptProposedAction(), which would put the proposed action,
  // perhaps a move, back in place of the copy.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

template <class QtView>
LCocoaRowsView<QtView>::LCocoaRowsView(QWidget* parent, const QRect& frame, LWindow* window)
    : QtView(parent), LCocoaOutlineViewImpl(window) {
  pCells = new LCocoaOutlineViewCellDelegate(this);
  this->setGeometry(frame);
  auto* titles = new LCocoaOutlineViewHeader(this);
  if constexpr (kTable<QtView>) {
    this->setHorizontalHeader(titles);
    this->setShowGrid(false);
    this->setWordWrap(false);
    this->setCornerButtonEnabled(false);
    // Tab in a field goes to the cell below (closeEditor); outside a field
    // it leaves the list, as it leaves a tree.
    this->setTabKeyNavigation(false);
    this->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Though hidden, this header still holds the row heights. Fixed sections and a minimum of 1
    // let FitRowHeight set whatever height the cells ask for.
    QHeaderView* rows = this->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
  } else {
    this->setHeader(titles);
    // The tree measures one row and uses its height for the others, which saves asking for the
    // size of each row; FitRowHeight does the like for a table.
    this->setUniformRowHeights(true);
    this->setAllColumnsShowFocus(true);
    this->setRootIsDecorated(false);
    QObject::connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
      if (pManager) pManager->itemDidExpand(pManager->model()->nodeOf(index), true);
    });
    QObject::connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
      if (pManager) pManager->itemDidExpand(pManager->model()->nodeOf(index), false);
    });
  }
  this->setItemDelegate(pCells);
  this->setSelectionBehavior(QAbstractItemView::SelectRows);
  this->setSelectionMode(QAbstractItemView::ExtendedSelection);
  this->setTextElideMode(Qt::ElideMiddle);
  // An editor opens on a click in a row already selected or on the platform's edit key. A double
  // click is left out because it is reported to the manager below.
  this->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  this->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  this->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QObject::connect(titles, &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
  // The first release of a double click counts as a click too, so the manager gets false and then
  // true.
  QObject::connect(this, &QAbstractItemView::clicked, this, [this] {
    if (pManager) pManager->outlineViewClicked(false);
  });
  QObject::connect(this, &QAbstractItemView::doubleClicked, this, [this] {
    if (pManager) pManager->outlineViewClicked(true);
  });
}

template <class QtView>
LCocoaRowsView<QtView>::~LCocoaRowsView() {
  // The model belongs to the manager, which may go before or after the view.
  this->setModel(nullptr);
}

template <class QtView>
QHeaderView* LCocoaRowsView<QtView>::columnHeader() const {
  if constexpr (kTable<QtView>) {
    return this->horizontalHeader();
  } else {
    return this->header();
  }
}

// Does nothing for a table, which has no expansion.
template <class QtView>
void LCocoaRowsView<QtView>::expandIndex(const QModelIndex& index) {
  if constexpr (!kTable<QtView>) this->expand(index);
}

template <class QtView>
void LCocoaRowsView<QtView>::setModel(QAbstractItemModel* model) {
  // These are the connections made below, which Qt's own setModel does not know of. Left in place,
  // they would let a replaced model go on calling FitRowHeight.
  for (const QMetaObject::Connection& connection : modelConnections) QObject::disconnect(connection);
  modelConnections.clear();
  // Goes first so that the base class connects its own slots before those below; slots run in the
  // order of connection, and the height is then taken after the view has handled the change.
  QtView::setModel(model);
  if constexpr (kTable<QtView>) {
    if (!model) return;
    // Where a tree lays its rows out again, the height is taken again.
    const auto fit = [this] { FitRowHeight(); };
    modelConnections = {QObject::connect(model, &QAbstractItemModel::modelReset, this, fit),
                        QObject::connect(model, &QAbstractItemModel::rowsInserted, this, fit),
                        QObject::connect(model, &QAbstractItemModel::layoutChanged, this, fit),
                        QObject::connect(model, &QAbstractItemModel::columnsInserted, this, fit)};
    // Rows already in the model send no signal, so they are measured now.
    FitRowHeight();
  }
}

template <class QtView>
void LCocoaRowsView<QtView>::FitRowHeight() {
  if constexpr (kTable<QtView>) {
    // Without rows there is nothing to measure, and the last height stays.
    if (!this->model() || this->model()->rowCount(this->rootIndex()) == 0) return;
    // Row 0 speaks for all rows. If it asks for 17 while the default is 30, the default becomes
    // 17; the next call finds them equal and sets nothing.
    const int height = this->sizeHintForRow(0);
    // Setting the size walks every row: only a change is set.
    QHeaderView* rows = this->verticalHeader();
    if (height > 0 && height != rows->defaultSectionSize()) rows->setDefaultSectionSize(height);
  }
}

template <class QtView>
void LCocoaRowsView<QtView>::paintEvent(QPaintEvent* event) {
  QtView::paintEvent(event);
  if constexpr (kTable<QtView>) {
    // The current row shows the focus along its whole length, as a tree
    // shows it with all columns showing the focus.
    const QModelIndex current = this->currentIndex();
    // While a cell is being edited, the focus is in its field and the row gets no frame.
    if (!this->hasFocus() || !current.isValid() || this->state() == QAbstractItemView::EditingState) return;
    const int top = this->rowViewportPosition(current.row());
    const int height = this->rowHeight(current.row());
    if (top < 0 || height <= 0) return;
    QHeaderView* titles = this->horizontalHeader();
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Some styles draw the frame only with this state, which is otherwise set after use of the
    // keyboard.
    frame.state |= QStyle::State_KeyboardFocusChange;
    const QPalette::ColorGroup group = this->isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const bool bSelected = this->selectionModel() && this->selectionModel()->isSelected(current);
    frame.backgroundColor = frame.palette.color(group, bSelected ? QPalette::Highlight : QPalette::Window);
    // The frame covers all columns and moves with horizontal scrolling: columns 500 wide in total,
    // scrolled by 120, give a frame from x = -120 with width 500.
    frame.rect = QRect(-titles->offset(), top, titles->length(), height);
    // Opened after the base class has finished painting, as a widget can have just one active
    // painter at a time.
    QPainter painter(this->viewport());
    this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
  }
}

template <class QtView>
QModelIndex LCocoaRowsView<QtView>::moveCursor(QAbstractItemView::CursorAction action,
                                               Qt::KeyboardModifiers modifiers) {
  if constexpr (kTable<QtView>) {
    // A table moves by cells; rows move as a tree's do.
    switch (action) {
      // Qt's table would go to the first or last column of the row. Here the row changes and the
      // column stays: with 40 rows and the current cell in column 2, End gives row 39, column 2.
      case QAbstractItemView::MoveHome:
      case QAbstractItemView::MoveEnd: {
        const QModelIndex current = this->currentIndex();
        const int rows = this->model() ? this->model()->rowCount(this->rootIndex()) : 0;
        if (rows == 0) return QModelIndex();
        const int row = action == QAbstractItemView::MoveHome ? 0 : rows - 1;
        return this->model()->index(row, current.isValid() ? current.column() : 0, this->rootIndex());
      }
      // closeEditor asks for these two when Tab or Shift+Tab ends an edit, so editing goes on in
      // the same column.
      case QAbstractItemView::MoveNext:
        return QtView::moveCursor(QAbstractItemView::MoveDown, modifiers);
      case QAbstractItemView::MovePrevious:
        return QtView::moveCursor(QAbstractItemView::MoveUp, modifiers);
      case QAbstractItemView::MoveLeft:
      // The view scrolls sideways, and returning the current index leaves the current row and the
      // selection as they were.
      case QAbstractItemView::MoveRight: {
        QScrollBar* bar = this->horizontalScrollBar();
        const int step = action == QAbstractItemView::MoveLeft ? -bar->singleStep() : bar->singleStep();
        bar->setValue(bar->value() + step);
        return this->currentIndex();
      }
      default:
        break;
    }
  }
  return QtView::moveCursor(action, modifiers);
}

template <class QtView>
void LCocoaRowsView<QtView>::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool bMove = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  int nextRow = -1;
  int nextColumn = -1;
  QPersistentModelIndex nextParent;
  if (bMove) {
    // Worked out before the editor closes and kept as numbers with a persistent parent, because
    // the report below can reset the model, and a plain index held across a reset may point to a
    // freed node.
    const QModelIndex next = moveCursor(
        hint == QAbstractItemDelegate::EditNextItem ? QAbstractItemView::MoveNext : QAbstractItemView::MovePrevious,
        Qt::NoModifier);
    if (next.isValid()) {
      nextRow = next.row();
      nextColumn = next.column();
      nextParent = next.parent();
    }
  }
  // A move hint is withheld from Qt, which would otherwise open the next editor itself, before the
  // ended edit is reported.
  QtView::closeEditor(editor, bMove ? QAbstractItemDelegate::NoHint : hint);
  // The window may write the row again or make the rows anew now.
  pCells->reportEndedEdit();
  if (nextRow < 0 || !this->model()) return;
  // Looked up afresh, since the rows may be fewer by now; an invalid result ends the editing here.
  const QModelIndex next = this->model()->index(nextRow, nextColumn, nextParent);
  if (!next.isValid()) return;
  this->selectionModel()->setCurrentIndex(next, this->selectionCommand(next));
  // A cell that can't be edited becomes current without an editor; the search for an editable one
  // does not go on.
  if (next.flags() & Qt::ItemIsEditable) this->edit(next);
}

template <class QtView>
void LCocoaRowsView<QtView>::keyPressEvent(QKeyEvent* event) {
  // Letters typed with a modifier are shortcuts, not a search for a row.
  bTypeSelect = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // The base class calls keyboardSearch from in here, so the flag matters during this call and is
  // set back after it. The keypad bit is masked out above so that digits typed there still search.
  QtView::keyPressEvent(event);
  bTypeSelect = true;
}

template <class QtView>
void LCocoaRowsView<QtView>::keyboardSearch(const QString& search) {
  if (bTypeSelect) QtView::keyboardSearch(search);
}

template <class QtView>
void LCocoaRowsView<QtView>::focusInEvent(QFocusEvent* event) {
  QtView::focusInEvent(event);
  LWindowSpecific::SendCommandWithKey(this, LEventKind::kOutlineGotFocus, llibWindow());
}

// A change of the enabled state reloads the rows just when _editable is set and there are rows. A
// new font or style needs the row height alone, which is a table's concern; for a tree the call
// does nothing.
template <class QtView>
void LCocoaRowsView<QtView>::changeEvent(QEvent* event) {
  QtView::changeEvent(event);
  // Cells follow the enabled state.
  if (event->type() == QEvent::EnabledChange && _editable && pManager && pManager->rowCount() > 0)
    pManager->reloadAndRestoreSelections();
  // Rows follow a new font.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitRowHeight();
}

template <class QtView>
void LCocoaRowsView<QtView>::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A negative command means that none is set.
    if (pManager && pManager->rightClickCommand() >= 0 && this->isEnabled())
      LWindowSpecific::PostCommand(this, pManager->rightClickCommand(), llibWindow());
    // When this returns true the press ends here, and Qt's handling, which could change the
    // selection, does not run.
    if (rightMouseDown(event)) return;
  }
  QtView::mousePressEvent(event);
}

template <class QtView>
void LCocoaRowsView<QtView>::startDrag(Qt::DropActions supportedActions) {
  if (!pManager || !pManager->canDragRows()) return;
  std::vector<LTreeNode*> nodes = pManager->selectedNodes();
  const QModelIndex pressed = this->currentIndex();
  LTreeNode* pressedNode = pManager->model()->nodeOf(pressed);
  // With nothing selected, the current row is dragged alone.
  if (nodes.empty() && pressedNode) nodes.push_back(pressedNode);
  if (!pManager->draggingSessionWillBegin(nodes)) return;
  QModelIndexList indexes;
  // The indexes are for column 0, the one mimeData reads. A node Qt does not know gives an invalid
  // index, whose column is -1, and mimeData passes over it.
  for (LTreeNode* node : nodes) indexes.push_back(pManager->model()->indexOfNode(node));
  // Not deleted here: Qt disposes of the drag after exec(), and the drag owns its mime data.
  auto* drag = new QDrag(this);
  drag->setMimeData(this->model()->mimeData(indexes));
  // Has to come before exec(), which returns only once the drag has ended.
  pManager->draggingSessionStarted(drag);
  // Qt reports no moves of a drag; the pointer is followed while it runs.
  QTimer follow;
  // The timer can live on the stack because exec() blocks, yet it still fires, as exec() handles
  // events meanwhile.
  QObject::connect(&follow, &QTimer::timeout, this, [this] {
    i32 x = 0, y = 0;
    viewPointToWindowPixels(this->viewport()->mapFromGlobal(QCursor::pos()), &x, &y);
    if (pManager) pManager->draggingSessionMoved(x, y);
  });
  // Every 50 ms, so about 20 positions a second.
  follow.start(50);
  drag->exec(supportedActions, Qt::CopyAction);
  follow.stop();
  // Events handled during exec() may have taken the manager away, so it is tested again.
  if (!pManager) return;
  const QPoint end = this->viewport()->mapFromGlobal(QCursor::pos());
  pManager->draggingSessionEnded(end.x(), end.y());
}

// --- Drops ---

template <class QtView>
void LCocoaRowsView<QtView>::dragEnterEvent(QDragEnterEvent* event) {
  LDropTarget* target = DropTarget();
  // Without a target nothing is taken; a drag from another program only by
  // a target of file lists (the target says so).
  AnswerDrop(event, target && target->DragEntered(event->mimeData(), WindowPoint(event->position()),
                                                  event->source() != nullptr));
}

template <class QtView>
void LCocoaRowsView<QtView>::dragMoveEvent(QDragMoveEvent* event) {
  // The target is asked for at each event and not kept from the enter, so if it is removed during
  // a drag, the moves that follow are refused.
  LDropTarget* target = DropTarget();
  AnswerDrop(event, target && target->DragUpdated(WindowPoint(event->position())));
}

template <class QtView>
void LCocoaRowsView<QtView>::dragLeaveEvent(QDragLeaveEvent* event) {
  if (LDropTarget* target = DropTarget()) target->DragExited();
  event->accept();
}

template <class QtView>
void LCocoaRowsView<QtView>::dropEvent(QDropEvent* event) {
  LDropTarget* target = DropTarget();
  // The answer reaches the drag's source: an ignored drop tells it that nothing was taken.
  AnswerDrop(event, target && target->PerformDrop(event->mimeData(), WindowPoint(event->position())));
}

// The member functions are defined in this file, so other files link to these two instantiations.
// A further base class would need its own line here, and kTable would treat it as a tree.
template class LCocoaRowsView<QTreeView>;
template class LCocoaRowsView<QTableView>;
