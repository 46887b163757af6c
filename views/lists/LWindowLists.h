#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LListViewTypes.h"

class LCocoaListViewImpl;
class LCocoaListViewManager;
class LListViewDropDownHandler;
class LListViewExtColumnHandler;
class LTreeNode;
class LWindow;
template <class C>
class LStringLongTemplate;

// The list views of a window, addressed by control id: the operations every
// list window calls. A list is made (CreateListView or AddListView), placed,
// initialised once with its columns (InitListViewWithSettings, naming the
// settings group that keeps its column widths), optionally given check
// boxes, a sorter, cell controls, a text for when it is empty and commands,
// then filled; DestroyListView with the same name saves the widths the user
// left. Adding rows never redraws at once: one reload per pass of the main
// loop shows them, keeping the selection. The operations that select or
// check rows first bring the table up to date, so row numbers refer to the
// rows as stored. A missing list (or one not initialised yet) makes an
// operation do nothing and answer -1, 0, false or "". Rows and columns count
// from 0; a column is its position in the column array. Text buffers hold
// 260 bytes. Main thread only.
namespace LWindowLists {

// --- The control ---
LCocoaListViewImpl* GetListView(LWindow* window, i32 id);
LCocoaListViewManager* GetListManager(LWindow* window, i32 id);
void CreateListView(LWindow* window, i32 id, const LListFlags* flags);
// Flags with only byte 1 set.
void CreateListViewDefault(LWindow* window, i32 id);
// (x, y, w, h) in points of the window's view.
void AddListView(LWindow* window, i32 id, const LListFlags* flags, i32 x, i32 y, i32 w, i32 h);
void InitListViewWithSettings(LWindow* window, i32 id, const LVColDynamicGlobal* columns, const char* settingsName);
void InitListView(LWindow* window, i32 id, const LVColDynamicGlobal* columns);
void InitListViewExtWithSettings(LWindow* window, i32 id, const LVColDynamicGlobal* columns, const char* settingsName,
                                 LListViewExtColumnHandler* handler, const LVExtCol* ext);
void InitListViewExt(LWindow* window, i32 id, const LVColDynamicGlobal* columns, LListViewExtColumnHandler* handler,
                     const LVExtCol* ext);
void SetExtColumnsHandler(LWindow* window, LListViewExtColumnHandler* handler, i32 id, const LVExtCol* ext);
void SetDropDownColumnsHandler(LWindow* window, LListViewDropDownHandler* handler, i32 id,
                               const LVDropDownCol* columns);
void SetDropDownColumnsFromExtColumns(LWindow* window, LListViewExtColumnHandler* handler, i32 id, const LVExtCol* ext);
// Drops the manager without saving the widths.
void DetachListView(LWindow* window, i32 id);
// Saves the widths under settingsName, then drops the manager.
void DestroyListView(LWindow* window, i32 id, const char* settingsName);
// Device pixels.
void SetListViewRect(LWindow* window, i32 id, i32 ignored, i32 x, i32 y, i32 w, i32 h);
void EnableListCheckBoxes(LWindow* window, i32 id);
void SetListDefaultText(LWindow* window, i32 id, const char* text);
void SetListBackgroundImage(LWindow* window, i32 id, i32 imageId);
void SetListAlternatingRows(LWindow* window, i32 id);
void SetListBackgroundColor(i32 ignored, LWindow* window, i32 id, const LRGBColor* colour);

// --- Rows and cells ---
void DeleteAllListRows(LWindow* window, i32 id);
// Column 0 gets the text, the data word and image imageIndex of the list's
// images (none when negative). The new row's index.
i32 AddListRow(LWindow* window, i32 id, const char* text, i32 imageIndex, u64 data);
// Up to ten column texts, taken until the first null; -1 for none.
i32 AddListRowTexts(LWindow* window, i32 id, std::initializer_list<const char*> texts);
i32 GetListRowCount(LWindow* window, i32 id);
char* GetListRowText(LWindow* window, i32 id, i32 row, char* buf);
void SetListRowText(LWindow* window, i32 id, i32 row, const char* text);
// While the cell is being edited: what its editor holds now.
char* GetListItemText(LWindow* window, i32 id, i32 row, i32 column, char* buf);
void GetListItemTextLong(LWindow* window, i32 id, i32 row, i32 column, LStringLongTemplate<char>* out);
void SetListItemText(LWindow* window, i32 id, i32 row, i32 column, const char* text);
void SetListRowData(LWindow* window, i32 id, i32 row, u64 data);
void DeleteListRow(LWindow* window, i32 id, i32 row);
void SetListRowBackgroundColor(LWindow* window, i32 id, i32 row, const LRGBColor* colour);
void SetListRowTextColor(LWindow* window, i32 id, i32 row, const LRGBColor* colour);
void SetListRowChecked(LWindow* window, i32 id, i32 row, bool bOn);
bool IsListRowChecked(LWindow* window, i32 id, i32 row);
void EnsureListRowVisible(LWindow* window, i32 id, i32 row);

// --- Selection and search ---
void ReloadListAndDeselect(LWindow* window, i32 id);
// -1 clears the selection.
void SelectListRow(LWindow* window, i32 id, i32 row);
void SelectListRowByText(LWindow* window, i32 id, const char* text);
i32 GetListSelectedRow(LWindow* window, i32 id);
i32 GetListFirstSelectedRow(LWindow* window, i32 id);
void GetListSelectedText(LWindow* window, i32 id, char* buf);
bool IsListRowSelected(LWindow* window, i32 id, i32 row);
i32 GetListSelectedCount(LWindow* window, i32 id);
i32 FindListRowAfter(LWindow* window, i32 id, const char* text, i32 afterRow);
// Exact, case counts; startRow -1 searches from 0, below -1 finds nothing.
i32 FindListRow(LWindow* window, i32 id, i32 column, const char* text, i32 startRow);
// The cell begins with the text, case ignored; a negative startRow finds
// nothing.
i32 FindListRowPartial(LWindow* window, i32 id, i32 column, const char* text, i32 startRow);

// --- Columns ---
i32 GetListColumnWidth(LWindow* window, i32 id, i32 column);
void SetListColumnWidth(LWindow* window, i32 id, i32 column, i32 width);
// Columns wider than the list shrink to show within it (none below its
// title; LCocoaListViewManager::fitColumnsToWidth).
void FitListColumns(LWindow* window, i32 id);
// How much wider (device pixels) the list would have to be for every
// column's title and texts to show whole; 0 when it is wide enough.
i32 GetListWidthWanted(LWindow* window, i32 id);
void ShowListColumn(LWindow* window, i32 id, i32 column, bool bShow);
// Where the column shows in the window, in device pixels as GetItemRect:
// its header's left edge and width, from the header's top to the bottom of
// the rows' area (a column scrolled aside lies outside the list). False for
// a hidden column or none.
bool GetListColumnRect(LWindow* window, i32 id, i32 column, i32* x, i32* y, i32* w, i32* h);
// column: its position as shown.
void SetListColumnEditable(LWindow* window, i32 id, i32 column, bool bEditable);

// --- Commands ---
void SetListSelectionChangeCommand(LWindow* window, i32 id, i32 command);
void SetListDoubleClickCommand(LWindow* window, i32 id, i32 command);
void SetRightClickCommand(LWindow* window, i32 id, i32 command);
// Sent whenever a column's width or its place in the window changes (a fit,
// the stretch columns following a resize, the user's drag, a sideways
// scroll): for controls kept in line with the columns.
void SetListColumnsChangeCommand(LWindow* window, i32 id, i32 command);

}  // namespace LWindowLists

// Walks all rows of a list from row 0: while IsValid, GetRow, then Next.
struct LVIterator {
  LVIterator(LWindow* window, i32 id);
  bool IsValid() const;
  void Next();
  i32 GetRow() const;

  LCocoaListViewImpl* list = nullptr;
  i32 row = 0;
};

// Walks the rows selected when it was made, in row order. GetRow answers
// where that row is now (-1 once it is gone), so deleting rows inside the
// loop is safe.
struct LVSelectedIterator {
  LVSelectedIterator(LWindow* window, i32 id);
  ~LVSelectedIterator();
  LVSelectedIterator(const LVSelectedIterator&) = delete;
  LVSelectedIterator& operator=(const LVSelectedIterator&) = delete;
  bool IsValid() const;
  void Next();
  i32 GetRow() const;

  LCocoaListViewImpl* list = nullptr;
  i32 index = 0;
  // The selected rows: stored rows by node, a caller's rows by slot.
  std::vector<LTreeNode*> rows;
  std::vector<u32> slotNumbers;

 private:
  u64 Count() const;
};
