/*
 * Keeps a list's columns, rows and cells and answers what Qt asks about them. Columns live in two
 * orders: arrColumnIDs holds the declared order that callers count in, tableColumns the order
 * given to the table, and an identifier string links the two. A call on a stored cell turns its
 * row number into a tree node, reads or changes the row model behind it under the column's
 * identifier, and, where something shown changes, has the model or a reload refresh the view. When
 * pSourceModel is set, text reads and searches go to it instead. Deleting selected rows works on a
 * snapshot of nodes: deleteRowUsingIterator takes rows out while selection notifications are held
 * back, and endSelectedRowsIteration then reports the changed selection.
 */
#include "views/lists/LCocoaListViewManager.h"

#include <QColor>
#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiColor.h"
#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewRowModel.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LListRowSource.h"
#include "views/lists/LListSourceModel.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LTreeNode.h"
#include "views/lists/LWindowLists.h"

namespace {

// The components are 16 bits wide and QColor takes 8, so the high byte is kept: 65535 >> 8 gives
// 255, 32768 >> 8 gives 128.
QColor ColourOf(const LRGBColor* colour) {
  return QColor(colour->r >> 8, colour->g >> 8, colour->b >> 8);
}

// Needs room for kLTextSize bytes in buf. Longer text is cut to kLTextSize - 1 bytes, counted in
// bytes and not characters, so that the closing zero always fits.
void CopyText(char* buf, const std::string& text) {
  const u64 n = std::min<u64>(text.size(), kLTextSize - 1);
  memcpy(buf, text.data(), n);
  buf[n] = 0;
}

}  // namespace

// A null settingsName is stored as the empty string, which later means that no widths are kept.
LCocoaListViewManager::LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns,
                                             const char* settingsName, LWindow* window)
    : LCocoaOutlineViewManager(view, window), listView(view), sSettingsName(settingsName ? settingsName : "") {
  // The column array ends with an entry whose title is null; a null array declares no columns.
  // Numbering goes on from the columns already present, which keeps the identifiers distinct.
  for (i32 i = i32(arrColumnIDs.size()); columns && columns->title; columns++, i++)
    AddColumn(*columns, i, settingsName);
  // The list operations attach no check command, so a click on a check box
  // reaches the window as command 0.
  setCheckStateChangeCommand(0);
  // Comes after the columns are in place, so that the model is reloaded with all of them.
  model()->reload();
}

// The handlers are not owned here, so they are not deleted; only their way back to this object is
// cut. A handler that has since been given to another manager points there, and the comparison
// leaves that link alone.
LCocoaListViewManager::~LCocoaListViewManager() {
  if (pSorter && pSorter->manager == this) pSorter->manager = nullptr;
  if (pDragHandler && pDragHandler->manager == this) pDragHandler->manager = nullptr;
  if (pDropDownHandler && pDropDownHandler->manager == this) pDropDownHandler->manager = nullptr;
  if (pExtColumnsHandler && pExtColumnsHandler->manager == this) pExtColumnsHandler->manager = nullptr;
}

// Appends one column to tableColumns, arrInitialWidths and arrColumnIDs together, so that at this
// stage the same index means the same column in all three.
void LCocoaListViewManager::AddColumn(const LVColDynamicGlobal& column, i32 index, const char* settingsName) {
  // The index makes columns with equal titles distinct: two columns titled "Name" at 0 and 2
  // become "Name_0" and "Name_2". Cells, alignment and sorting are keyed by this string, not by
  // the position.
  const QString identifier = QStringLiteral("%1_%2").arg(LQStringFromUTF8(column.title)).arg(index);
  if (index == 0) nszColumn0ID = identifier;
  dictAlign.insert(identifier, u32(column.alignment));
  LOutlineTableColumn tableColumn;
  tableColumn.identifier = identifier;
  tableColumn.title = LQStringFromUTF8(column.title);
  tableColumn.alignment = u32(column.alignment);
  // The window's average character width, multiplied in single precision.
  const float charWidth = pWindow ? pWindow->CharWidthPt() : 8.0f;
  // The declared width counts characters: 10 characters at 8.0 points give a minimum width of 80.
  tableColumn.minWidth = double(float(column.width) * charWidth);
  tableColumn.stretch = column.stretch;
  tableColumn.prototype = sortDescriptorForColumn(identifier, /*bAscending=*/true);
  // Only the first declared column can be edited, and _editable is read once, when the column is
  // added.
  tableColumn.editable = listView->_editable && index == 0;
  double width = tableColumn.minWidth;
  if (settingsName) {
    char name[32];
    // Settings number the columns from 1, so index 0 reads "ColumnWidth1". Without a saved value
    // the minimum width is used; a saved one changes the initial width only, not the minimum.
    snprintf(name, sizeof(name), "ColumnWidth%d", index + 1);
    width = LPreferencesStore::ReadUserDouble(settingsName, name, tableColumn.minWidth);
  }
  // The list starts out sorted by its first column, ascending. The prototype has to be copied
  // here, before the column is moved away below.
  if (index == 0) arrSortDesc = {tableColumn.prototype};
  tableColumns.push_back(std::move(tableColumn));
  arrInitialWidths.push_back(width);
  arrColumnIDs.push_back(identifier);
}

QHeaderView* LCocoaListViewManager::Header() const {
  return listView->horizontalHeader();
}

i32 LCocoaListViewManager::ListId() const {
  return i32(listView->tag());
}

// Goes through the identifier, since the two positions differ once a check-box column stands in
// front: data column 0 is then table column 1.
int LCocoaListViewManager::tableColumnOfData(i32 column) const {
  if (column < 0 || u64(column) >= arrColumnIDs.size()) return -1;
  return tableColumnOf(arrColumnIDs[u64(column)]);
}

// The check-box column's identifier is not in arrColumnIDs, so the search runs through and gives
// -1 for it.
i32 LCocoaListViewManager::dataColumnOfTable(int tableColumn) const {
  if (tableColumn < 0 || u64(tableColumn) >= tableColumns.size()) return -1;
  const QString& identifier = tableColumns[u64(tableColumn)].identifier;
  for (u64 i = 0; i < arrColumnIDs.size(); i++) {
    if (arrColumnIDs[i] == identifier) return i32(i);
  }
  return -1;
}

void LCocoaListViewManager::CellPosition(LTreeNode* node, int tableColumn, i32* row, i32* column) const {
  *row = node ? indexOfNode(node) : -1;
  *column = dataColumnOfTable(tableColumn);
}

// --- Rows and cells ---

LCocoaListViewRowModel* LCocoaListViewManager::rowAtIndex(i32 row) const {
  LTreeNode* node = treeNodeOfRow(row, nullptr);
  // The cast relies on every top-level row being an LCocoaListViewRowModel, which is what addRow
  // and insertRow create.
  return node ? static_cast<LCocoaListViewRowModel*>(node->representedObject()) : nullptr;
}

i32 LCocoaListViewManager::addRow(const char* const* texts, i32 count, i32 imageIndex, bool bWithData, u64 data) {
  if (pSourceModel) return -1;
  auto row = std::make_unique<LCocoaListViewRowModel>(arrColumnIDs.size());
  // Texts beyond the last column are dropped; columns beyond the last text stay without one.
  const i32 n = std::min(count, columnCount());
  for (i32 i = 0; i < n; i++) {
    // A null text skips the data word of that cell as well.
    if (!texts[i]) continue;
    row->setText(texts[i], arrColumnIDs[u64(i)]);
    if (bWithData) row->setData(data, arrColumnIDs[u64(i)]);
  }
  // The image is set even when column 0 was given no text.
  if (!arrColumnIDs.empty()) setImageForRow(row.get(), arrColumnIDs[0], imageIndex);
  (void)assignRow(std::move(row), std::string(), -1);
  queueReloadAndRestoreSelections(std::nullopt);
  // The row is already in the store although its display waits for the queued reload, so the last
  // index is the new row's.
  return rowCount() - 1;
}

i32 LCocoaListViewManager::insertRow(const char* text, i32 index, i32 imageIndex, u64 data) {
  if (pSourceModel) return -1;
  // An index outside the present rows appends instead: with 3 rows, index 3 or -1 gives row 3. The
  // returned number is therefore not always the index passed in.
  if (index < 0 || index >= rowCount()) return addRow(&text, 1, imageIndex, /*bWithData=*/true, data);
  // The rows selected now stay selected when the rows below move down.
  std::optional<std::vector<LTreeNode*>> selected;
  // The snapshot must be taken before the row is stored. It holds nodes and not row numbers, so
  // the shift of the rows below does not matter. With a reload already queued, no new snapshot is
  // passed.
  if (!bReloadQueued) selected = selectedNodes();
  auto row = std::make_unique<LCocoaListViewRowModel>(arrColumnIDs.size());
  row->setText(text, nszColumn0ID);
  row->setData(data, nszColumn0ID);
  setImageForRow(row.get(), nszColumn0ID, imageIndex);
  (void)assignRow(std::move(row), std::string(), index);
  queueReloadAndRestoreSelections(std::move(selected));
  return index;
}

void LCocoaListViewManager::setImageForRow(LCocoaListViewRowModel* row, const QString& identifier, i32 imageIndex) {
  // An index outside the image list leaves the cell's present image as it is, so -1 does not clear
  // it.
  if (imageIndex < 0 || u64(imageIndex) >= arrImages.size()) return;
  row->setImage(arrImages[u64(imageIndex)], identifier);
}

// Gives the text as it stands in the open editor, before it is stored. The row is matched by node
// and the column by table position, hence the conversion. When the answer is false, text is left
// untouched.
bool LCocoaListViewManager::editedText(i32 row, i32 column, std::string* text) const {
  const LCocoaOutlineViewCellDelegate* cells = listView->cellDelegate();
  if (!cells || !cells->editedNode() || !cells->editor()) return false;
  if (cells->editedColumn() != tableColumnOfData(column) || cells->editedNode() != treeNodeOfRow(row, nullptr))
    return false;
  *text = cells->editor()->text().toStdString();
  return true;
}

void LCocoaListViewManager::setItemText(const char* text, i32 row, i32 column) {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return;
  LCocoaOutlineViewItemModel* item = model->getOrCreateItem(arrColumnIDs[u64(column)]);
  item->setText(text ? text : "");
  // The cell takes over the data word of column 0, so a word set on this cell alone through
  // setItemData is replaced whenever its text is set.
  item->data = model->dataForColumn(nszColumn0ID);
  const LCocoaOutlineViewCellDelegate* cells = listView->cellDelegate();
  std::string editing;
  // An open editor on this cell has to get the new text too, because getItemText and
  // getItemLongText prefer the editor's text to the stored one.
  if (cells->editor() && editedText(row, column, &editing)) cells->editor()->setText(LQStringFromUTF8(text));
  this->model()->cellChanged(model->treeNode, tableColumnOfData(column));
}

// The cell's open editor comes first, then the caller's rows, then the stored text. Clearing buf
// at the start makes every early return answer "".
char* LCocoaListViewManager::getItemText(char* buf, i32 row, i32 column) const {
  buf[0] = 0;
  std::string text;
  if (editedText(row, column, &text)) {
    CopyText(buf, text);
    return buf;
  }
  if (pSourceModel) {
    CopyText(buf, pSourceModel->text(row, column));
    return buf;
  }
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return buf;
  if (const std::string* stored = model->textForColumn(arrColumnIDs[u64(column)])) CopyText(buf, *stored);
  return buf;
}

// Looks in the same order as getItemText, but without the kLTextSize limit.
void LCocoaListViewManager::getItemLongText(LStringLongTemplate<char>* out, i32 row, i32 column) const {
  out->Clear();
  std::string text;
  if (editedText(row, column, &text)) {
    out->Assign(text.c_str());
    return;
  }
  if (pSourceModel) {
    out->Assign(pSourceModel->text(row, column));
    return;
  }
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return;
  if (const std::string* stored = model->textForColumn(arrColumnIDs[u64(column)])) out->Assign(stored->c_str());
}

void LCocoaListViewManager::setItemImage(i32 imageIndex, i32 row, i32 column) {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return;
  setImageForRow(model, arrColumnIDs[u64(column)], imageIndex);
  this->model()->cellChanged(model->treeNode, tableColumnOfData(column));
}

i32 LCocoaListViewManager::getItemImage(i32 row, i32 column) const {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return -1;
  // The row keeps the image itself and not its number, so the number is looked up again in the
  // image list.
  return imageIndexOf(model->imageForColumn(arrColumnIDs[u64(column)]));
}

void LCocoaListViewManager::setItemData(u64 data, i32 row, i32 column) {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return;
  model->setData(data, arrColumnIDs[u64(column)]);
}

u64 LCocoaListViewManager::getItemData(i32 row, i32 column) const {
  // For the caller's rows the data word is the row's slot number, the same in every column.
  if (pSourceModel) return row >= 0 && row < rowCount() && column >= 0 ? pSourceModel->slotAt(row) : 0;
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model || column < 0 || column >= columnCount()) return 0;
  return model->dataForColumn(arrColumnIDs[u64(column)]);
}

void LCocoaListViewManager::deleteRowWithText(const char* text) {
  // Compares whole texts in column 0 and removes just the first row found, even if others have the
  // same text.
  const i32 row = findRowWithText(text, 0, 0);
  if (row >= 0) deleteRow(row);
}

i32 LCocoaListViewManager::findRowWithText(const char* text, i32 column, i32 startRow) const {
  // A startRow of -1 is accepted here and means the beginning, while findRowWithTextPartialMatch
  // and findRowWithData answer -1 for it.
  if (startRow < -1 || column < 0 || column >= columnCount()) return -1;
  const std::string wanted = text ? text : "";
  if (pSourceModel)
    return SearchSourceRows(startRow, [&](i32 row) { return wanted == pSourceModel->text(row, column); });
  const QString& id = arrColumnIDs[u64(column)];
  return searchForTreeNode(nullptr, std::max(startRow, 0),
                           [&](LTreeNode* node) { return TextEquals(node->representedObject(), id, wanted); });
}

namespace {

// The cell begins with the text (a shorter cell never does).
bool BeginsWith(const char* cell, const QString& text, bool bIgnoreCase) {
  // Compared as QString and not as bytes, so that ignoring case also works for letters beyond
  // ASCII.
  const QString shown = cell ? LQStringFromUTF8(cell) : QString();
  if (shown.size() < text.size()) return false;
  return shown.startsWith(text, bIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

}  // namespace

i32 LCocoaListViewManager::findRowWithTextPartialMatch(const char* text, i32 column, i32 startRow,
                                                       bool bIgnoreCase) const {
  if (startRow < 0 || column < 0 || column >= columnCount()) return -1;
  const QString wanted = LQStringFromUTF8(text);
  if (pSourceModel) {
    return SearchSourceRows(startRow,
                            [&](i32 row) { return BeginsWith(pSourceModel->text(row, column), wanted, bIgnoreCase); });
  }
  const QString& id = arrColumnIDs[u64(column)];
  return searchForTreeNode(nullptr, startRow, [&](LTreeNode* node) {
    LCocoaOutlineViewRowModel* row = node->representedObject();
    const std::string* cell = row ? row->getColumnText(id) : nullptr;
    // A node without a row model never matches; a cell without text is compared as an empty one.
    return row && BeginsWith(cell ? cell->c_str() : nullptr, wanted, bIgnoreCase);
  });
}

// The columns array must end with a negative number, as in {0, 2, -1}. A row is found as soon as
// one of the listed columns matches; columns past the last one are skipped without ending the
// list.
i32 LCocoaListViewManager::findRowWithTextInColumns(const char* text, const i32* columns, i32 startRow, bool bPartial,
                                                    bool bIgnoreCase) const {
  if (startRow < -1 || !columns) return -1;
  const QString wanted = LQStringFromUTF8(text);
  const auto matches = [&](const char* cell) {
    if (bPartial) return BeginsWith(cell, wanted, bIgnoreCase);
    return QString::compare(cell ? LQStringFromUTF8(cell) : QString(), wanted,
                            bIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
  };
  if (pSourceModel) {
    return SearchSourceRows(startRow, [&](i32 row) {
      for (const i32* c = columns; *c >= 0; c++) {
        if (*c < columnCount() && matches(pSourceModel->text(row, *c))) return true;
      }
      return false;
    });
  }
  return searchForTreeNode(nullptr, std::max(startRow, 0), [&](LTreeNode* node) {
    LCocoaOutlineViewRowModel* row = node->representedObject();
    for (const i32* c = columns; row && *c >= 0; c++) {
      if (*c >= columnCount()) continue;
      const std::string* cell = row->getColumnText(arrColumnIDs[u64(*c)]);
      if (matches(cell ? cell->c_str() : nullptr)) return true;
    }
    return false;
  });
}

i32 LCocoaListViewManager::findRowWithData(u64 data, i32 column, i32 startRow) const {
  if (startRow < 0 || column < 0 || column >= columnCount()) return -1;
  // The column is checked for its range only, since a slot belongs to the whole row.
  if (pSourceModel) return SearchSourceRows(startRow, [&](i32 row) { return pSourceModel->slotAt(row) == data; });
  const QString& id = arrColumnIDs[u64(column)];
  return searchForTreeNode(nullptr, startRow, [&](LTreeNode* node) {
    auto* row = static_cast<LCocoaListViewRowModel*>(node->representedObject());
    const LCocoaOutlineViewItemModel* item = row ? row->itemForColumn(id) : nullptr;
    // A cell that has no item does not match, not even when the data looked for is 0.
    return item && item->data == data;
  });
}

// --- Check boxes and colours ---

void LCocoaListViewManager::setHasCheckboxColumn(bool b) {
  // Check states live in stored rows only.
  if (pSourceModel) return;
  bHasCheckboxColumn = b;
  // Passing false only clears the flag, which makes isRowChecked answer false; the column stays in
  // the table. Passing true again finds it by its identifier and does not insert a second one.
  if (!b || tableColumnOf(QString::fromLatin1(kLCheckboxColumnID)) >= 0) return;
  LOutlineTableColumn column;
  column.identifier = QString::fromLatin1(kLCheckboxColumnID);
  column.resizable = false;
  column.minWidth = column.maxWidth = 20.0;
  // Widths as Qt shows them now, so that adding the column moves none.
  std::vector<int> widths;
  for (u64 i = 0; i < tableColumns.size(); i++) widths.push_back(Header()->sectionSize(int(i)));
  // Inserting at the front moves the table position of each other column up by one, while the data
  // columns that callers use keep their numbers.
  tableColumns.insert(tableColumns.begin(), std::move(column));
  listView->_hasCheckboxes = true;
  // The header needs the new section before it can be sized, so the reload comes before the calls
  // below.
  reloadAndRestoreSelections();
  Header()->setSectionResizeMode(0, QHeaderView::Fixed);
  Header()->resizeSection(0, 20);
  // Old table column i is now i + 1, so each width goes back to the column it was read from.
  for (u64 i = 0; i < widths.size(); i++) Header()->resizeSection(int(i) + 1, widths[i]);
  // Saved widths count the check-box column as the first one shown; read
  // by declared position they would each land one column to the left.
  if (sSettingsName.empty()) return;
  for (int column = 1; column < int(tableColumns.size()); column++) {
    if (tableColumns[u64(column)].stretch) continue;
    char name[32];
    // The check-box column shown first takes number 1, so a data column shown right after it reads
    // "ColumnWidth2". A missing value comes back as -1.0 and leaves the width alone.
    snprintf(name, sizeof(name), "ColumnWidth%d", Header()->visualIndex(column) + 1);
    const double width = LPreferencesStore::ReadUserDouble(sSettingsName.c_str(), name, -1.0);
    if (width > 0) Header()->resizeSection(column, int(std::lround(width)));
  }
}

// Changes the state and redraws without sending a command; only a click, which arrives through
// setCellData, tells the window.
void LCocoaListViewManager::changeCheckState(i32 row, bool bCheck) {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model) return;
  model->checkboxState = bCheck;
  this->model()->rowChanged(model->treeNode);
}

bool LCocoaListViewManager::isRowChecked(i32 row) const {
  if (!bHasCheckboxColumn) return false;
  LCocoaListViewRowModel* model = rowAtIndex(row);
  return model && model->checkboxState;
}

// Hides or shows the box alone: checkboxState is kept, so isRowChecked still reports it while the
// box is hidden.
void LCocoaListViewManager::showCheck(i32 row, bool bShow) {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model) return;
  model->showCheckBox = bShow;
  this->model()->rowChanged(model->treeNode);
}

// The member pointer picks the text or the background colour, so one routine serves both. An empty
// colour takes the row's own colour away again.
void LCocoaListViewManager::SetRowColour(i32 row, std::optional<QColor> LCocoaOutlineViewRowModel::*which,
                                         std::optional<QColor> colour) {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  if (!model) return;
  model->*which = colour;
  reloadAndRestoreSelections();
}

bool LCocoaListViewManager::IsRowColourSet(i32 row, std::optional<QColor> LCocoaOutlineViewRowModel::*which) const {
  LCocoaListViewRowModel* model = rowAtIndex(row);
  return model && (model->*which).has_value();
}

void LCocoaListViewManager::setBackgroundColor(i32 row, const LRGBColor* colour) {
  // A null colour is ignored and does not reset the row; resetBackgroundColor does that.
  if (colour) SetRowColour(row, &LCocoaOutlineViewRowModel::backgroundColor, ColourOf(colour));
}

void LCocoaListViewManager::resetBackgroundColor(i32 row) {
  SetRowColour(row, &LCocoaOutlineViewRowModel::backgroundColor, std::nullopt);
}

bool LCocoaListViewManager::isBackgroundColorSet(i32 row) const {
  return IsRowColourSet(row, &LCocoaOutlineViewRowModel::backgroundColor);
}

void LCocoaListViewManager::setTextColor(i32 row, const LRGBColor* colour) {
  if (colour) SetRowColour(row, &LCocoaOutlineViewRowModel::textColor, ColourOf(colour));
}

void LCocoaListViewManager::resetTextColor(i32 row) {
  SetRowColour(row, &LCocoaOutlineViewRowModel::textColor, std::nullopt);
}

bool LCocoaListViewManager::isTextColorSet(i32 row) const {
  if (pSourceModel) {
    QColor colour;
    // The caller's rows have no stored colour, so the source is asked by slot and only its yes or
    // no is used.
    return row >= 0 && row < rowCount() && pSourceModel->source()->RowTextColour(pSourceModel->slotAt(row), &colour);
  }
  return IsRowColourSet(row, &LCocoaOutlineViewRowModel::textColor);
}

void LCocoaListViewManager::handleCheckboxClick() {
  LWindowSpecific::SendCommand(listView, checkStateChangeCommand(), Window());
}

// --- Selection snapshot ---

void LCocoaListViewManager::endSelectedRowsIteration(const std::vector<LTreeNode*>& rows) {
  // Without a selection change since the flag was last cleared there is nothing to report. The
  // flag is cleared before the other tests, so that a change is not carried over to the next
  // iteration.
  if (!bReceivedSelectionChangeNotification) return;
  bReceivedSelectionChangeNotification = false;
  if (rows.empty()) return;
  const std::vector<LTreeNode*> now = selectedNodes();
  // Sent only when rows are still selected and differ from the snapshot: if A, B and C were
  // selected and A was deleted, B and C remain and the command goes out; if all three are gone, it
  // does not.
  if (!now.empty() && now != rows) LWindowSpecific::SendCommand(listView, selectionChangeCommand(), Window());
}

void LCocoaListViewManager::outlineViewSelectionDidChange() {
  LCocoaOutlineViewManager::outlineViewSelectionDidChange();
  listView->layoutBackgroundImage();
}

// --- What the outline base asks ---

QVariant LCocoaListViewManager::cellData(LTreeNode* node, int column, int role) {
  // Recognised by identifier, since the column exists only after setHasCheckboxColumn has inserted
  // it.
  const bool bCheckColumn = column >= 0 && u64(column) < tableColumns.size() &&
                            tableColumns[u64(column)].identifier == QLatin1String(kLCheckboxColumnID);
  LCocoaOutlineViewRowModel* row = node->representedObject();
  if (bCheckColumn) {
    // With showCheckBox off, the role falls through to the empty value below, and Qt draws no box.
    if (role == Qt::CheckStateRole && row && row->showCheckBox) return row->checkboxState ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole) return LCocoaOutlineViewManager::cellData(node, column, role);
    return {};
  }
  // Columns of kind 0 take the row's text colour, or black when none is set; other kinds are left
  // to the base class.
  if (role == Qt::ForegroundRole && tableColumns[u64(column)].kind == 0)
    return row && row->textColor ? *row->textColor : QColor(Qt::black);
  return LCocoaOutlineViewManager::cellData(node, column, role);
}

bool LCocoaListViewManager::setCellData(LTreeNode* node, int column, const QVariant& value, int role) {
  if (role == Qt::CheckStateRole) {
    LCocoaOutlineViewRowModel* row = node->representedObject();
    if (!row) return false;
    // Only Qt::Checked counts as on; a partially checked value is stored as off. The state is
    // stored before the command is sent, so that the window reads the new one when it handles the
    // click.
    row->checkboxState = value.toInt() == Qt::Checked;
    model()->cellChanged(node, column);
    handleCheckboxClick();
    return true;
  }
  return LCocoaOutlineViewManager::setCellData(node, column, value, role);
}

Qt::ItemFlags LCocoaListViewManager::cellFlags(LTreeNode* node, int column) const {
  Qt::ItemFlags flags = LCocoaOutlineViewManager::cellFlags(node, column);
  if (column < 0 || u64(column) >= tableColumns.size()) return flags;
  const LOutlineTableColumn& tableColumn = tableColumns[u64(column)];
  if (tableColumn.identifier == QLatin1String(kLCheckboxColumnID)) {
    LCocoaOutlineViewRowModel* row = node->representedObject();
    // Qt lets the user toggle a box only with this flag, so a row whose box is hidden cannot be
    // switched.
    if (row && row->showCheckBox) flags |= Qt::ItemIsUserCheckable;
  }
  if (tableColumn.kind == 2 || tableColumn.kind == 3) flags |= Qt::ItemIsEditable;
  return flags;
}

// With a snapshot, the iterator's row is a position in the snapshot; without one, it is a row
// number of the list. The snapshot is not altered by the deletion, so its entry for the deleted
// row must not be used again.
void LCocoaListViewManager::deleteRowUsingIterator(const LVIterator* iterator, const std::vector<LTreeNode*>* rows) {
  if (!iterator || !iterator->list || iterator->GetRow() < 0) return;
  endRowEditing();
  const u64 position = u64(iterator->row);
  LTreeNode* node = nullptr;
  if (rows) {
    if (position >= rows->size()) return;
    node = (*rows)[position];
  } else {
    node = treeNodeOfRow(i32(position), nullptr);
  }
  if (!node) return;
  const bool bWasIgnoring = bIgnoreSelectionChangeNotification;
  if (rows) bIgnoreSelectionChangeNotification = true;
  // The row number is worked out afresh for each deletion. With rows 1, 3 and 4 in the snapshot
  // and row 1 already deleted, position 1 still names the node that was row 3, and indexOfNode now
  // gives 2.
  deleteRow(indexOfNode(node));
  // Puts back the earlier value instead of false, so that a caller that was already ignoring
  // notifications goes on doing so.
  bIgnoreSelectionChangeNotification = bWasIgnoring;
}
