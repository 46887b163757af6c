/*
 * Lets a window work its lists by control id. Typically a call looks up the view in the window,
 * takes the manager from it and hands the work on; without a manager it does nothing or answers a
 * neutral value. A list is therefore created first, then initialised, which gives it its manager,
 * and only then filled, searched or selected in. Detaching or destroying takes the manager away
 * again. The two iterators at the end walk all rows or the selected ones through the same manager.
 */
#include "views/lists/LWindowLists.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/LStringLongTemplate.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiColor.h"
#include "views/LGuiImage.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaListViewRowModel.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LTreeNode.h"

namespace LWindowLists {

namespace {

// Answers null without a window or while the window has no view. Null flags leave the settings as
// the constructor made them.
LCocoaListViewImpl* MakeListView(LWindow* window, i32 id, const LListFlags* flags, const QRect& frame) {
  if (!window || !window->View()) return nullptr;
  auto* view = new LCocoaListViewImpl(window->View(), frame, window);
  view->setID(id);
  if (flags) view->setDefaultSettingsAndFlags(*flags);
  LShowAddedControl(view);
  return view;
}

// Runs fn with the list brought up to date at once (a queued reload is
// done now), even while its redraw is suspended.
template <class Fn>
void WithRowsNow(LCocoaListViewManager* manager, Fn fn) {
  // The reload comes before fn because rows added since the last one are still unknown to Qt, so
  // fn could not select them. The manager must not be null.
  manager->outlineView->runBlockEvenIfSuspended([&] {
    manager->ReloadAndRestoreSelectionsNow();
    fn();
  });
}

}  // namespace

LCocoaListViewImpl* GetListView(LWindow* window, i32 id) {
  return LFindControl<LCocoaListViewImpl>(window, id);
}

// Null stands for two cases: no list with this id, and a list that has no manager because it was
// not initialised or was detached. Callers need only this one test.
LCocoaListViewManager* GetListManager(LWindow* window, i32 id) {
  LCocoaListViewImpl* view = GetListView(window, id);
  return view ? view->manager() : nullptr;
}

void CreateListView(LWindow* window, i32 id, const LListFlags* flags) {
  (void)MakeListView(window, id, flags, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
}

void CreateListViewDefault(LWindow* window, i32 id) {
  LListFlags flags;
  flags.bytes[1] = 1;
  CreateListView(window, id, &flags);
}

// Places the list at once, where CreateListView gives it an unplaced frame of default size.
void AddListView(LWindow* window, i32 id, const LListFlags* flags, i32 x, i32 y, i32 w, i32 h) {
  (void)MakeListView(window, id, flags, LControlFrame(window, x, y, w, h));
}

// Handlers, commands and rows can be set only after this, since their setters reach the manager
// through the view and do nothing without one. The view takes ownership of the manager, so it is
// reached through the view from here on.
void InitListViewWithSettings(LWindow* window, i32 id, const LVColDynamicGlobal* columns, const char* settingsName) {
  LCocoaListViewImpl* view = GetListView(window, id);
  if (!view) return;
  view->setManager(std::make_unique<LCocoaListViewManager>(view, columns, settingsName, window));
  view->manager()->adjustColumns(columns);
}

void InitListView(LWindow* window, i32 id, const LVColDynamicGlobal* columns) {
  InitListViewWithSettings(window, id, columns, nullptr);
}

void InitListViewExtWithSettings(LWindow* window, i32 id, const LVColDynamicGlobal* columns, const char* settingsName,
                                 LListViewExtColumnHandler* handler, const LVExtCol* ext) {
  // Has to come first: the two calls after it look the manager up. Both read the same ext array,
  // the first for all control cells, the second for those that open a pull-down.
  InitListViewWithSettings(window, id, columns, settingsName);
  SetExtColumnsHandler(window, handler, id, ext);
  SetDropDownColumnsFromExtColumns(window, handler, id, ext);
}

void InitListViewExt(LWindow* window, i32 id, const LVColDynamicGlobal* columns, LListViewExtColumnHandler* handler,
                     const LVExtCol* ext) {
  InitListViewExtWithSettings(window, id, columns, nullptr, handler, ext);
}

void SetExtColumnsHandler(LWindow* window, LListViewExtColumnHandler* handler, i32 id, const LVExtCol* ext) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  manager->setExtendedColumnsHandler(handler);
  // The link goes both ways: the manager calls the handler, and the handler reaches the list
  // through its manager field. A null handler is still passed to the manager but has no field to
  // set.
  if (handler) handler->manager = manager;
  manager->setExtColumns(ext);
}

void SetDropDownColumnsHandler(LWindow* window, LListViewDropDownHandler* handler, i32 id,
                               const LVDropDownCol* columns) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  if (handler) handler->manager = manager;
  manager->setDropDownColumnsHandler(handler);
  manager->setDropDownColumns(columns);
}

// Copies the entries of kind 2 and 3 and closes the copy with column -1, as such arrays end. For
// instance the entries (1, kind 1), (2, kind 3), (4, kind 2), (-1) give the columns 2, 4, -1. With
// a null ext, or no entry of these kinds, the drop-down handler and columns set earlier stay.
void SetDropDownColumnsFromExtColumns(LWindow* window, LListViewExtColumnHandler* handler, i32 id,
                                      const LVExtCol* ext) {
  if (!ext) return;
  std::vector<LVDropDownCol> columns;
  for (const LVExtCol* entry = ext; entry->column >= 0; entry++) {
    if (entry->kind == 2 || entry->kind == 3) columns.push_back({entry->column, false});
  }
  if (columns.empty()) return;
  columns.push_back({-1, false});
  SetDropDownColumnsHandler(window, handler, id, columns.data());
}

// Leaves the list without a manager, so the other calls find none until it is initialised again.
// Column widths are not saved here; DestroyListView does that.
void DetachListView(LWindow* window, i32 id) {
  LCocoaListViewImpl* view = GetListView(window, id);
  if (!view || !view->manager()) return;
  view->manager()->destroyClickHandler();
  (void)view->takeManager();
}

void DestroyListView(LWindow* window, i32 id, const char* settingsName) {
  LCocoaListViewImpl* view = GetListView(window, id);
  LCocoaListViewManager* manager = view ? view->manager() : nullptr;
  if (!manager) return;
  manager->destroyClickHandler();
  // The widths come from the manager, so they are saved before it is taken from the view.
  manager->saveColumnWidths(settingsName);
  // The drag handler can outlive the manager, so the links are cut on both sides and its fields
  // return to the values of an unattached handler, -1 and null.
  if (LListViewDragHandler* drag = manager->lvDragHandler()) {
    drag->listId = -1;
    manager->setLvDragHandler(nullptr);
    drag->manager = nullptr;
  }
  (void)view->takeManager();
}

// The unnamed parameter is ignored. A list without a manager still gets its new frame; only the
// reload is left out.
void SetListViewRect(LWindow* window, i32 id, i32, i32 x, i32 y, i32 w, i32 h) {
  LCocoaListViewImpl* view = GetListView(window, id);
  if (!view) return;
  window->SetViewFrame(view, x, y, w, h);
  if (view->manager()) view->manager()->reloadAndRestoreSelections();
}

void EnableListCheckBoxes(LWindow* window, i32 id) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setHasCheckboxColumn(true);
}

void SetListDefaultText(LWindow* window, i32 id, const char* text) {
  if (LCocoaListViewImpl* view = GetListView(window, id)) view->setDefaultText(QString::fromUtf8(text ? text : ""));
}

void SetListBackgroundImage(LWindow* window, i32 id, i32 imageId) {
  LCocoaListViewImpl* view = GetListView(window, id);
  if (!view) return;
  // Ids below 1 remove the image, while an image that fails to load leaves the present one in
  // place.
  if (imageId < 1) {
    view->setBackgroundImage(nullptr);
    return;
  }
  // The resource is named by the id in decimal, so 128 loads "128". An i32 needs at most 11
  // characters and the terminator, which fits.
  char name[32];
  snprintf(name, sizeof(name), "%d", imageId);
  LGuiCocoaImage image;
  if (image.LoadResource(name)) view->setBackgroundImage(image.GetNSImage());
}

void SetListAlternatingRows(LWindow* window, i32 id) {
  if (LCocoaListViewImpl* view = GetListView(window, id)) view->setAlternatingRowColors(true);
}

void SetListBackgroundColor(i32, LWindow* window, i32 id, const LRGBColor* colour) {
  LCocoaListViewImpl* view = GetListView(window, id);
  if (!view || !colour) return;
  // Works on a copy of the palette and sets it back, so the other colour roles stay as they were.
  // The shift keeps the high byte of a channel: 0x8000 becomes 128.
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, QColor(colour->r >> 8, colour->g >> 8, colour->b >> 8));
  view->setPalette(palette);
}

// --- Rows and cells ---

void DeleteAllListRows(LWindow* window, i32 id) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->deleteAllRows();
}

// The row gets one text, passed as an array of length 1 through the address of the parameter.
// Answers -1 without a manager.
i32 AddListRow(LWindow* window, i32 id, const char* text, i32 imageIndex, u64 data) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager ? manager->addRow(&text, 1, imageIndex, /*bWithData=*/true, data) : -1;
}

i32 AddListRowTexts(LWindow* window, i32 id, std::initializer_list<const char*> texts) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return -1;
  std::vector<const char*> given;
  // The first null ends the texts, even when more follow: "a", null, "b" makes a row with "a"
  // alone. If nothing is left, no row is added and the answer is -1.
  for (const char* text : texts) {
    if (!text) break;
    given.push_back(text);
  }
  if (given.empty()) return -1;
  // The row is made with its first ten texts; the rest go in one by one.
  constexpr i32 kRowTexts = 10;
  const i32 count = i32(given.size());
  const i32 row = manager->addRow(given.data(), std::min(count, kRowTexts), -1, /*bWithData=*/false, 0);
  if (row < 0) return row;
  // With 12 texts addRow takes columns 0 to 9 and this loop sets 10 and 11; with ten or fewer it
  // does not run. It needs the row number from addRow, so a failed add returns before it.
  for (i32 column = kRowTexts; column < count; column++) {
    manager->setItemText(given[size_t(column)], row, column);
  }
  return row;
}

i32 GetListRowCount(LWindow* window, i32 id) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager ? manager->rowCount() : 0;
}

char* GetListRowText(LWindow* window, i32 id, i32 row, char* buf) {
  return GetListItemText(window, id, row, 0, buf);
}

void SetListRowText(LWindow* window, i32 id, i32 row, const char* text) {
  SetListItemText(window, id, row, 0, text);
}

// buf must not be null. It is emptied before the lookup, so a caller that ignores a null answer
// still reads an empty text.
char* GetListItemText(LWindow* window, i32 id, i32 row, i32 column, char* buf) {
  buf[0] = 0;
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager ? manager->getItemText(buf, row, column) : nullptr;
}

void GetListItemTextLong(LWindow* window, i32 id, i32 row, i32 column, LStringLongTemplate<char>* out) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) {
    // Cleared so that the caller does not take text left from an earlier call for this cell's.
    out->Clear();
    return;
  }
  manager->getItemLongText(out, row, column);
}

void SetListItemText(LWindow* window, i32 id, i32 row, i32 column, const char* text) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setItemText(text, row, column);
}

void SetListRowData(LWindow* window, i32 id, i32 row, u64 data) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setItemData(data, row, 0);
}

void DeleteListRow(LWindow* window, i32 id, i32 row) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->deleteRow(row);
}

void SetListRowBackgroundColor(LWindow* window, i32 id, i32 row, const LRGBColor* colour) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setBackgroundColor(row, colour);
}

void SetListRowTextColor(LWindow* window, i32 id, i32 row, const LRGBColor* colour) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setTextColor(row, colour);
}

void SetListRowChecked(LWindow* window, i32 id, i32 row, bool bOn) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  // A row added since the last reload is not yet known to the view, so the list is brought up to
  // date before the check state changes.
  manager->ReloadAndRestoreSelectionsNow();
  manager->changeCheckState(row, bOn);
}

bool IsListRowChecked(LWindow* window, i32 id, i32 row) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager && manager->rowCount() > 0 && manager->isRowChecked(row);
}

void EnsureListRowVisible(LWindow* window, i32 id, i32 row) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  // Scrolling needs the row in Qt's model, so a waiting reload is done now; with none waiting the
  // list is not rebuilt. A row that is not shown gives an invalid index and nothing scrolls.
  manager->ReloadAndRestoreSelectionsNow(/*bOnlyIfQueued=*/true);
  const QModelIndex index = manager->shownIndexOfRow(row);
  if (index.isValid()) manager->outlineView->itemView()->scrollTo(index);
}

// --- Selection and search ---

void ReloadListAndDeselect(LWindow* window, i32 id) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  // The reload restores the selection, so deselecting has to follow it; the other way round the
  // rows would be selected again.
  WithRowsNow(manager, [manager] { manager->deselectAll(); });
}

void SelectListRow(LWindow* window, i32 id, i32 row) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  WithRowsNow(manager, [manager, row] { manager->selectRow(row); });
}

void SelectListRowByText(LWindow* window, i32 id, const char* text) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  // Searches column 0 from the first row. Without a match the present selection stays.
  const i32 row = manager->findRowWithText(text, 0, 0);
  if (row < 0) return;
  SelectListRow(window, id, row);
}

// With several rows selected, answers the first that selectedRows lists; -1 means no selection or
// no manager.
i32 GetListSelectedRow(LWindow* window, i32 id) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return -1;
  const std::vector<i32> rows = manager->selectedRows();
  return rows.empty() ? -1 : rows.front();
}

i32 GetListFirstSelectedRow(LWindow* window, i32 id) {
  return GetListSelectedRow(window, id);
}

void GetListSelectedText(LWindow* window, i32 id, char* buf) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  if (!manager) return;
  // Emptied before the selection is looked up, so a list with nothing selected gives an empty
  // text. Without a manager buf is not touched.
  buf[0] = 0;
  const i32 row = GetListSelectedRow(window, id);
  if (row >= 0) (void)manager->getItemText(buf, row, 0);
}

bool IsListRowSelected(LWindow* window, i32 id, i32 row) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager && manager->isRowSelected(row);
}

i32 GetListSelectedCount(LWindow* window, i32 id) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  // Qt has no selection model until the view has an item model; that counts as nothing selected.
  if (!manager || !manager->outlineView->itemView()->selectionModel()) return 0;
  return i32(manager->outlineView->itemView()->selectionModel()->selectedRows().size());
}

i32 FindListRowAfter(LWindow* window, i32 id, const char* text, i32 afterRow) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  // The search starts one row further on: afterRow 4 begins at row 5, and -1 begins at the top.
  // Passing each answer back in steps through the matches in column 0.
  return manager ? manager->findRowWithText(text, 0, afterRow + 1) : -1;
}

i32 FindListRow(LWindow* window, i32 id, i32 column, const char* text, i32 startRow) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager ? manager->findRowWithText(text, column, startRow) : -1;
}

i32 FindListRowPartial(LWindow* window, i32 id, i32 column, const char* text, i32 startRow) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager ? manager->findRowWithTextPartialMatch(text, column, startRow, /*bIgnoreCase=*/true) : -1;
}

// --- Columns ---

i32 GetListColumnWidth(LWindow* window, i32 id, i32 column) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  return manager ? manager->getColumnWidth(column) : 0;
}

void SetListColumnWidth(LWindow* window, i32 id, i32 column, i32 width) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setColumnWidth(width, column);
}

void FitListColumns(LWindow* window, i32 id) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->fitColumnsToWidth();
}

i32 GetListWidthWanted(LWindow* window, i32 id) {
  LCocoaListViewManager* manager = GetListManager(window, id);
  // The wanted width is scaled to the window's pixels and rounded up so that the columns are not
  // cut short: 101 at scale 1.25 is 126.25 and gives 127.
  return manager ? i32(std::ceil(manager->widthWanted() * window->GetScale())) : 0;
}

void ShowListColumn(LWindow* window, i32 id, i32 column, bool bShow) {
  // The manager's flag means hide, hence the negation.
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->showHideColumn(column, !bShow);
}

// Gives the column's rectangle from the top of the header to the bottom of the rows, in the
// coordinates GetItemRect uses. The outputs are zeroed first and filled only at the end, so an
// answer of false leaves zeros.
bool GetListColumnRect(LWindow* window, i32 id, i32 column, i32* x, i32* y, i32* w, i32* h) {
  *x = *y = *w = *h = 0;
  LCocoaListViewImpl* view = GetListView(window, id);
  LCocoaListViewManager* manager = view ? view->manager() : nullptr;
  if (!manager) return false;
  // column counts the data columns; the table's own number can differ, and a negative one means
  // the table does not show it.
  const int tableColumn = manager->tableColumnOfData(column);
  if (tableColumn < 0 || view->isColumnHidden(tableColumn)) return false;
  i32 listX = 0, listY = 0, listW = 0, listH = 0;
  if (!window->GetItemRect(id, &listX, &listY, &listW, &listH)) return false;
  QHeaderView* header = view->horizontalHeader();
  QWidget* rows = view->viewport();
  // sectionViewportPosition already takes horizontal scrolling into account, so left can be
  // negative for a column scrolled out on the left.
  const int left = header->viewport()->mapTo(view, QPoint(header->sectionViewportPosition(tableColumn), 0)).x();
  // A hidden header takes no room, so the rectangle then starts at the rows.
  const int top = header->isHidden() ? rows->mapTo(view, QPoint(0, 0)).y() : header->mapTo(view, QPoint(0, 0)).y();
  const int bottom = rows->mapTo(view, QPoint(0, rows->height())).y();
  // Qt's positions are converted before they are added, because the list's position from
  // GetItemRect needs no conversion.
  const double scale = window->GetScale();
  *x = listX + LPointsToPixels(left, scale);
  *y = listY + LPointsToPixels(top, scale);
  *w = LPointsToPixels(header->sectionSize(tableColumn), scale);
  *h = LPointsToPixels(bottom - top, scale);
  return true;
}

void SetListColumnEditable(LWindow* window, i32 id, i32 column, bool bEditable) {
  LCocoaListViewImpl* view = GetListView(window, id);
  if (!view || !view->manager()) return;
  // column is the position as shown, and logicalIndex turns it into Qt's logical number, which
  // stays with a column when the headers are reordered. A position out of range gives -1.
  view->setColumnEditable(view->horizontalHeader()->logicalIndex(column), bEditable);
}

// --- Commands ---

void SetListSelectionChangeCommand(LWindow* window, i32 id, i32 command) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setSelectionChangeCommand(command);
}

void SetListDoubleClickCommand(LWindow* window, i32 id, i32 command) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setDoubleClickCommand(command);
}

void SetRightClickCommand(LWindow* window, i32 id, i32 command) {
  // The command is kept on the window's command target for this id, not in the manager, so it can
  // be set before the list is initialised.
  if (QWidget* target = window ? window->GetCommandTarget(id) : nullptr)
    LWindowSpecific::SetCommandId(target, LEventKind::kRightClick, command);
}

void SetListColumnsChangeCommand(LWindow* window, i32 id, i32 command) {
  if (LCocoaListViewManager* manager = GetListManager(window, id)) manager->setColumnsChangeCommand(command);
}

}  // namespace LWindowLists

// --- Iterators ---

LVIterator::LVIterator(LWindow* window, i32 id) : list(LWindowLists::GetListView(window, id)) {}

bool LVIterator::IsValid() const {
  return list && list->manager() && list->manager()->rowCount() > 0 && row >= 0;
}

// With three rows the numbers run 0, 1, 2, then -1. A loop must stop once IsValid is false,
// because another Next from -1 goes to row 0 again.
void LVIterator::Next() {
  if (list && list->manager() && row + 1 < list->manager()->rowCount()) {
    row++;
  } else {
    row = -1;
  }
}

i32 LVIterator::GetRow() const {
  return list ? row : -1;
}

// The selection is captured here, so later selection changes do not alter the walk. A list with a
// row source is remembered by slot numbers, any other by its nodes, so at most one of the two
// vectors is filled.
LVSelectedIterator::LVSelectedIterator(LWindow* window, i32 id) : list(LWindowLists::GetListView(window, id)) {
  LCocoaListViewManager* manager = list ? list->manager() : nullptr;
  if (!manager) return;
  if (manager->rowSource()) {
    slotNumbers = manager->selectedSourceSlots();
  } else {
    rows = manager->createSelectedRowsArray();
  }
}

u64 LVSelectedIterator::Count() const {
  return rows.empty() ? slotNumbers.size() : rows.size();
}

LVSelectedIterator::~LVSelectedIterator() {
  // Closes what createSelectedRowsArray began. The manager is fetched again because the list may
  // have been detached since; with a row source, rows is empty here.
  if (list && list->manager()) list->manager()->endSelectedRowsIteration(rows);
}

bool LVSelectedIterator::IsValid() const {
  return list && list->manager() && list->manager()->rowCount() > 0 && index >= 0 && u64(index) < Count();
}

// Three selected rows give the indexes 0, 1, 2, then -1, and unlike LVIterator it stays at -1 on
// further calls.
void LVSelectedIterator::Next() {
  if (index >= 0 && u64(index) + 1 < Count()) {
    index++;
  } else {
    index = -1;
  }
}

// The row number is worked out at each call from the remembered slot or node, so it follows rows
// that moved during the walk. Answers -1 past the end or once the manager is gone.
i32 LVSelectedIterator::GetRow() const {
  if (!list || !list->manager() || index < 0 || u64(index) >= Count()) return -1;
  if (!slotNumbers.empty()) return list->manager()->rowOfSourceSlot(slotNumbers[u64(index)]);
  return list->manager()->indexOfNode(rows[u64(index)]);
}
