// The list manager's cells that hold controls (buttons, pull-downs, combo
// boxes, editable texts), the reports of their handlers, and the drag of
// rows to a drag handler.
#include <QComboBox>
#include <QTimer>

#include "gui/LWindow.h"
#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaListViewRowModel.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LTreeNode.h"

namespace {

// The drop-down of a cell: opens its list as soon as it is made (a click on
// the cell opened it) and tells the manager when the list closes.
class LListCellPullDown : public QComboBox {
 public:
  // The parent widget owns the drop-down, as usual in Qt; the manager is only pointed to and must
  // outlive it.
  LListCellPullDown(QWidget* parent, LCocoaListViewManager* manager) : QComboBox(parent), pManager(manager) {}
  // Qt calls this whenever the list goes away, with or without a choice, so the manager's pointers
  // to an open drop-down are cleared either way.
  void hidePopup() override {
    QComboBox::hidePopup();
    pManager->menuDidClose(this);
  }

 private:
  LCocoaListViewManager* pManager;
};

}  // namespace

// Kinds as the code here treats them: 1 is a button, 2 a pull-down, 3 a combo box that takes
// typing, 4 a text edited in place. The table ends at the first entry whose column is negative or
// past the last column; entries after it are not read. A null table makes the list not editable.
void LCocoaListViewManager::setExtColumns(const LVExtCol* columns) {
  bool bEditable = false;
  for (const LVExtCol* entry = columns; entry && entry->column >= 0 && u64(entry->column) < tableColumns.size();
       entry++) {
    LOutlineTableColumn& column = tableColumns[u64(entry->column)];
    column.editable = entry->kind == 4;
    column.kind = entry->kind;
    bEditable = bEditable || entry->kind == 4;
  }
  // Editing is allowed for the list as a whole if at least one entry read was of kind 4; the
  // column's own flag then says where.
  listView->_editable = bEditable;
  reloadAndRestoreSelections();
}

// Reads its table up to the same kind of end as setExtColumns. Only the kind changes, so for a
// column named in both tables the later call decides it.
void LCocoaListViewManager::setDropDownColumns(const LVDropDownCol* columns) {
  for (const LVDropDownCol* entry = columns; entry && entry->column >= 0 && u64(entry->column) < tableColumns.size();
       entry++) {
    tableColumns[u64(entry->column)].kind = 2;
  }
  reloadAndRestoreSelections();
}

// Checks both slots, since one object can fill both. Later events find null there and are not
// reported.
void LCocoaListViewManager::forgetHandler(const LListViewDropDownHandler* handler) {
  if (pDropDownHandler == handler) pDropDownHandler = nullptr;
  if (pExtColumnsHandler == handler) pExtColumnsHandler = nullptr;
}

void LCocoaListViewManager::setLvDragHandler(LListViewDragHandler* handler) {
  pDragHandler = handler;
  // Asked after the new handler is stored, so canDragRows answers with it in place.
  listView->setDragEnabled(canDragRows());
  if (handler) handler->manager = this;
}

// Returns null for columns out of range and for kinds other than 2 and 3, which have no drop-down.
QWidget* LCocoaListViewManager::createCellEditor(QWidget* parent, LTreeNode* node, int column) {
  if (column < 0 || u64(column) >= tableColumns.size()) return nullptr;
  const i32 kind = tableColumns[u64(column)].kind;
  if (kind != 2 && kind != 3) return nullptr;
  auto* pullDown = new LListCellPullDown(parent, this);
  pullDown->setEditable(kind == 3);
  pullDown->setFrame(false);
  const LCocoaOutlineViewItemModel* item = cellItem(node, column);
  // The first item put into an empty combo box becomes its current one, so menuWillOpen can read
  // the cell's text back as the title.
  if (item && item->hasText) pullDown->addItem(LQStringFromUTF8(item->text.c_str()));
  // `activated` comes only from the user's choice, so the index set while filling is not reported
  // as one. With the drop-down as context, the connection ends when it is destroyed.
  QObject::connect(pullDown, &QComboBox::activated, pullDown,
                   [this, pullDown, node, column](int) { handlePDLItemSelection(pullDown, node, column); });
  menuWillOpen(pullDown, node, column);
  // Opened from the event loop, after the caller has received the widget and can place it. If the
  // drop-down is destroyed first, the timer does nothing.
  QTimer::singleShot(0, pullDown, [pullDown] { pullDown->showPopup(); });
  return pullDown;
}

// Fills the drop-down and selects the cell's present text again. Without a handler it keeps the
// single item createCellEditor gave it and is not recorded as open.
void LCocoaListViewManager::menuWillOpen(QComboBox* pullDown, LTreeNode* node, int tableColumn) {
  const bool bCombo = pullDown->isEditable();
  LListViewDropDownHandler* handler = bCombo ? pExtColumnsHandler : pDropDownHandler;
  if (!handler) return;
  i32 row = -1, column = -1;
  CellPosition(node, tableColumn, &row, &column);
  if (bCombo) pOpenedComboBox = pullDown;
  // Recorded before Fill, which is told the list, column and row but not the widget.
  pOpenedPDL = pullDown;
  // Has to be read before clear(), which empties the current text as well.
  const QString title = pullDown->currentText();
  pullDown->clear();
  handler->Fill(ListId(), column, row);
  // If the cell says "Box" and Fill adds "Each", "Box" and "Case", index 1 is selected. A text not
  // among the choices selects none and is set as the placeholder, so no other choice is taken for
  // the cell's value.
  const int at = pullDown->findText(title);
  if (at >= 0) {
    pullDown->setCurrentIndex(at);
  } else {
    pullDown->setCurrentIndex(-1);
    pullDown->setPlaceholderText(title);
  }
}

// Compares first, so a drop-down that closes late does not clear the pointer to a newer one.
void LCocoaListViewManager::menuDidClose(QComboBox* pullDown) {
  if (pOpenedPDL == pullDown) pOpenedPDL = nullptr;
  if (pOpenedComboBox == pullDown) pOpenedComboBox = nullptr;
}

// Takes the row, column, title and index into locals before the drop-down closes, since neither it
// nor the node may be there afterwards.
void LCocoaListViewManager::handlePDLItemSelection(QComboBox* pullDown, LTreeNode* node, int tableColumn) {
  i32 row = -1, column = -1;
  CellPosition(node, tableColumn, &row, &column);
  const std::string title = pullDown->currentText().toStdString();
  // The cell shows the choice, as the pull-down's title does.
  if (LCocoaOutlineViewItemModel* item = cellItem(node, tableColumn)) {
    item->setText(title);
    model()->cellChanged(node, tableColumn);
  }
  const i32 index = pullDown->currentIndex();
  // Closed before the window hears of the choice: what the window does then
  // may make the rows anew, which takes the drop-down away with them.
  listView->cellDelegate()->closeControl(pullDown);
  if (pDropDownHandler) pDropDownHandler->Chosen(ListId(), row, column, index, title.c_str());
}

// Takes the table's column and reports the data's column; a click where either the row or the data
// column is negative is ignored.
void LCocoaListViewManager::handleCellClick(i32 row, int tableColumn) {
  const i32 column = dataColumnOfTable(tableColumn);
  if (pExtColumnsHandler && row >= 0 && column >= 0) pExtColumnsHandler->ButtonClicked(row, column);
}

// Here `column` is a data column, and one the table does not show is ignored. Kinds 2 and 3 do
// nothing here.
void LCocoaListViewManager::showExtControlForRow(i32 row, i32 column, bool bClick) {
  const int tableColumn = tableColumnOfData(column);
  if (tableColumn < 0) return;
  // Reloaded before the editor opens, so that it opens over the current rows.
  ReloadAndRestoreSelectionsNow();
  const i32 kind = tableColumns[u64(tableColumn)].kind;
  // A button is reported only for a real click, not when the cell is merely to be shown.
  if (kind == 1 && bClick && pExtColumnsHandler) pExtColumnsHandler->ButtonClicked(row, column);
  if (kind == 4) {
    listView->editItem(row, tableColumn);
    if (pExtColumnsHandler) pExtColumnsHandler->EditBegan(ListId(), tableColumn, row);
  }
}

// The edit handler hears of every start; the columns handler only when the cell has text and maps
// to a row and a data column.
void LCocoaListViewManager::handleBeginEditing(LTreeNode* node, int tableColumn, const std::string& text) {
  if (pEditHandler) pEditHandler->EditBegan(ListId());
  i32 row = -1, column = -1;
  CellPosition(node, tableColumn, &row, &column);
  if (!pExtColumnsHandler || text.empty() || row < 0 || column < 0) return;
  // Mind the argument order: EditBegan takes column then row, Text takes row then column.
  pExtColumnsHandler->EditBegan(ListId(), column, row);
  pExtColumnsHandler->Text(ListId(), row, column, text.c_str());
}

void LCocoaListViewManager::handleEditChanging(LTreeNode* node, int tableColumn, const std::string& text) {
  i32 row = -1, column = -1;
  CellPosition(node, tableColumn, &row, &column);
  if (pExtColumnsHandler && row >= 0 && column >= 0) pExtColumnsHandler->Text(ListId(), row, column, text.c_str());
}

// Reports the text on focus as if it had changed, so the handler knows it even if the user types
// nothing.
void LCocoaListViewManager::textFieldReceivedFocus(LTreeNode* node, int tableColumn, const std::string& text) {
  handleEditChanging(node, tableColumn, text);
}

// The edit handler gets the final text first, then the columns handler, along with the window's
// view or null when there is no window.
void LCocoaListViewManager::handleEndEditing(LTreeNode* node, int tableColumn, const std::string& text) {
  if (pEditHandler) pEditHandler->EditEnded(ListId(), text.c_str());
  if (pExtColumnsHandler) {
    i32 row = -1, column = -1;
    CellPosition(node, tableColumn, &row, &column);
    if (row < 0 || column < 0) return;
    pExtColumnsHandler->EditEnded(ListId(), row, column, text.c_str(), Window() ? Window()->View() : nullptr);
  }
  RedrawTopLevel();
}

void LCocoaListViewManager::RedrawTopLevel() {
  LWindow* top = Window() ? Window()->GetTopLevelWindow() : nullptr;
  // update() only schedules a repaint, so several edits ending together are painted once.
  if (top && top->View()) top->View()->update();
}

// --- Drag ---

bool LCocoaListViewManager::draggingSessionWillBegin(const std::vector<LTreeNode*>& nodes) {
  // The base class may refuse the drag; the handler is then not told that one began.
  if (!LCocoaOutlineViewManager::draggingSessionWillBegin(nodes)) return false;
  if (pDragHandler) pDragHandler->Began(ListId());
  return true;
}

void LCocoaListViewManager::draggingSessionMoved(i32 x, i32 y) {
  if (bDragging && pDragHandler) pDragHandler->Moved(ListId(), x, y);
}

void LCocoaListViewManager::draggingSessionEnded(i32 x, i32 y) {
  // Without a session under way there is nothing to report or reset.
  if (!bDragging) return;
  if (pDragHandler) {
    const QModelIndex under = listView->indexAt(QPoint(x, y));
    i32 row = under.isValid() ? indexOfNode(model()->nodeOf(under)) : -1;
    // A drop on no row still gets one: above the list it is row 0, elsewhere the row count. With 5
    // rows, y = -3 gives 0 and a drop below the last row gives 5, one past the end, so handlers
    // must accept that value.
    if (row < 0) row = y < 0 ? 0 : rowCount();
    pDragHandler->EndedAtRow(ListId(), row);
    i32 windowX = 0, windowY = 0;
    // The drop comes in view coordinates, which indexAt needs; EndedAtPoint gets window pixels
    // instead.
    listView->viewPointToWindowPixels(QPoint(x, y), &windowX, &windowY);
    pDragHandler->EndedAtPoint(ListId(), windowX, windowY);
  }
  // Comes last, so both reports are made while the session's state still stands.
  resetDraggingSession();
}
