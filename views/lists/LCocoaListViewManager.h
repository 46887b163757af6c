#pragma once

#include <QComboBox>
#include <QPointer>

#include <memory>

#include <string>
#include <vector>

#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LListViewTypes.h"

class LCocoaListViewImpl;
class LCocoaListViewRowModel;
class LListViewDragHandler;
class LListViewDropDownHandler;
class LListViewExtColumnHandler;
class LListViewLabelEditHandler;
class LListRowSource;
class LListSourceModel;
class LListViewSorter;
template <class C>
class LStringLongTemplate;
class QHeaderView;
struct LVIterator;

inline constexpr char kLCheckboxColumnID[] = "LV_CHECKBOX_COLUMN";

// The data source of one list view: its columns (declared in character
// widths, shown in points, with the widths the user leaves kept in the
// settings), the rows as the first level of the outline row store, cells by
// data column (the position in the column array, whatever the order the
// table shows), searching, the check-box column, row colours, the selection
// snapshot the selected-rows iterator walks, sorting with an attached
// sorter, and the cell controls and drags of the list's handlers. Rows added
// are shown by one queued reload per pass of the main loop. Out-of-range rows
// and columns are ignored (getters answer "", 0, -1 or false).
//
// A list too long for the row store shows its caller's rows instead
// (setRowSource, LListRowSource): the manager then keeps only the order of
// the caller's slots. Reading, finding, selecting, iterating and sorting
// work on such rows as on stored ones; the operations that change a stored
// row (adding, texts, colours, check boxes, data words, deleting one row)
// do nothing, since the caller changes its rows itself and says so through
// the source operations below. Cell controls, editing and row drags are for
// stored rows only.
class LCocoaListViewManager : public LCocoaOutlineViewManager {
 public:
  LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns, const char* settingsName,
                        LWindow* window);
  ~LCocoaListViewManager() override;

  LCocoaListViewImpl* listView = nullptr;

  // --- Columns and widths ---
  void adjustColumns(const LVColDynamicGlobal* columns);
  void saveColumnWidths(const char* settingsName);
  void loadColumnWidths(const char* settingsName);
  void resizeColumns(i32 count, i32 columnToStretch, i32 minWidth);
  // When the columns are wider than the rows' area less a vertical scroll
  // bar: the columns that do not stretch shrink in proportion, none below
  // the width its title needs, and the stretch columns keep at least theirs;
  // where the texts need more than the width, they give up the same share of
  // what their texts need beyond their titles (texts show shortened, no
  // sideways scroll bar). The widths reached become the columns' minimum
  // widths. Nothing when they fit, or once the user has sized a column
  // himself. A list fitted once is fitted again after every later fill (its
  // texts may be longer then).
  void fitColumnsToWidth();
  // How much wider (points) the list would have to be for every column to
  // show its title and texts whole; 0 when it is wide enough.
  int widthWanted();
  // The list is fitted again when its width changes and its columns run
  // past its edge, or when they were shortened for want of room.
  void widthChanged(bool bNarrowed);
  // A column's width was set by the user dragging its edge: the widths stay
  // his from then on (kept with the widths in the settings).
  bool columnsSizedByUser() const { return bColumnsSizedByUser; }
  void rowsReloaded() override;
  // What a column needs: `whole` to show its title and its cells whole,
  // `words` to show its title and its texts of one word whole (codes,
  // amounts, dates, one-word names such as "Default"; a blank at an end is
  // no word break). A shortened text of words (a description, a name, an
  // address) still reads; a shortened word does not, so the fitting takes
  // the room beyond `words` first and what lies below it last.
  struct ColumnNeed {
    int whole = 0;
    int words = 0;
  };
  ColumnNeed columnNeed(int tableColumn);
  // The width (points) the rows have to show in.
  int rowsWidth() const;
  // The width the column's title alone needs.
  int titleNeed(int tableColumn) const;
  // The least width the program gives the column: its declared minimum and,
  // unless the user has sized the columns himself, the width its title
  // needs in the header's font (with the margins and the sort indicator).
  int leastWidth(int tableColumn) const;
  void rearrangeColumns(i32 count, const i32* order);
  i32 getColumnWidth(i32 column) const;
  void setColumnWidth(i32 width, i32 column);
  void showHideColumn(i32 column, bool bHide);
  bool isColumnHidden(i32 column) const;
  void setColumnHeaderTitle(const char* title, i32 column);
  void showHeader(bool bShow);
  i32 columnCount() const { return i32(arrColumnIDs.size()); }
  // Table column of a data column, -1 when none.
  int tableColumnOfData(i32 column) const;
  // Data column of a table column, -1 for the check-box column or none.
  i32 dataColumnOfTable(int tableColumn) const;
  // A column's width changed: it is kept at its least width.
  void columnResized(int tableColumn, int newWidth);
  // Sent (synchronously) when a column's width or place changes; -1 none.
  void setColumnsChangeCommand(i32 command) { iColumnsChangeCommand = command; }
  void columnsChanged();

  // --- Rows and cells ---
  LCocoaListViewRowModel* rowAtIndex(i32 row) const;
  // texts: count texts (null entries leave the cell without text); the
  // data word goes to every cell given a text when bWithData; the column-0
  // cell gets image imageIndex when it lies in the image list.
  i32 addRow(const char* const* texts, i32 count, i32 imageIndex, bool bWithData, u64 data);
  i32 insertRow(const char* text, i32 index, i32 imageIndex, u64 data);
  void setImageForRow(LCocoaListViewRowModel* row, const QString& identifier, i32 imageIndex);
  void setItemText(const char* text, i32 row, i32 column);
  // buf: 260 bytes.
  char* getItemText(char* buf, i32 row, i32 column) const;
  void getItemLongText(LStringLongTemplate<char>* out, i32 row, i32 column) const;
  void setItemImage(i32 imageIndex, i32 row, i32 column);
  i32 getItemImage(i32 row, i32 column) const;
  void setItemData(u64 data, i32 row, i32 column);
  u64 getItemData(i32 row, i32 column) const;
  void deleteRowWithText(const char* text);
  i32 findRowWithText(const char* text, i32 column, i32 startRow) const;
  i32 findRowWithTextPartialMatch(const char* text, i32 column, i32 startRow, bool bIgnoreCase) const;
  i32 findRowWithTextInColumns(const char* text, const i32* columns, i32 startRow, bool bPartial,
                               bool bIgnoreCase) const;
  i32 findRowWithData(u64 data, i32 column, i32 startRow) const;

  // --- Rows from the caller ---
  // The list shows the caller's rows from now on, none at first (null: its
  // own row store again).
  void setRowSource(LListRowSource* source);
  LListRowSource* rowSource() const;
  // The rows shown become the slots given, in that order; none selected.
  void showSourceRows(std::vector<u32> slotNumbers);
  // Slots shown after the last row, as they come (a fill).
  void appendSourceRows(const std::vector<u32>& slotNumbers);
  // Room for that many rows in all, for a fill that foresees its size (the
  // order grown as rows come would take up to twice the room).
  void reserveSourceRows(u64 rows);
  // A slot shown where the order now in force puts it (after the rows that
  // sort equal); its row.
  i32 insertSourceRowSorted(u32 slot);
  // The slot's row leaves the list (nothing when it is not shown).
  void removeSourceRow(u32 slot);
  // The slot's cells changed.
  void sourceRowChanged(u32 slot);
  // The row showing the slot, -1 when none.
  i32 rowOfSourceSlot(u32 slot) const;
  // The slots of the selected rows in row order.
  std::vector<u32> selectedSourceSlots() const;

  // --- Rows of either kind ---
  i32 rowCount() const override;
  std::vector<i32> selectedRows() const override;
  void deleteAllRows() override;
  QAbstractItemModel* viewModel() const override;
  // The index Qt shows for the row's cell (invalid when none).
  QModelIndex shownIndexOfRow(i32 row, int tableColumn = 0) const;
  // Selects only that row; -1 clears the selection.
  void selectRow(i32 row);
  bool isRowSelected(i32 row) const;

  // --- Check boxes and colours ---
  void setHasCheckboxColumn(bool b);
  bool hasCheckboxColumn() const { return bHasCheckboxColumn; }
  void changeCheckState(i32 row, bool bCheck);
  bool isRowChecked(i32 row) const;
  void showCheck(i32 row, bool bShow);
  void setBackgroundColor(i32 row, const LRGBColor* colour);
  void resetBackgroundColor(i32 row);
  bool isBackgroundColorSet(i32 row) const;
  void setTextColor(i32 row, const LRGBColor* colour);
  void resetTextColor(i32 row);
  bool isTextColorSet(i32 row) const;
  void handleCheckboxClick();

  // --- Selection snapshot ---
  std::vector<LTreeNode*> createSelectedRowsArray() const { return selectedNodes(); }
  void endSelectedRowsIteration(const std::vector<LTreeNode*>& rows);
  void deleteRowUsingIterator(const LVIterator* iterator, const std::vector<LTreeNode*>* rows);

  // --- Sorting ---
  void setLvSorter(LListViewSorter* sorter);
  LListViewSorter* lvSorter() const { return pSorter; }
  LSortDescriptor sortDescriptorForColumn(const QString& identifier, bool bAscending);
  void sortRowsUsingColumn(i32 column);
  void sortRowsUsingColumn(i32 column, bool bAscending);
  i32 getSortColumn() const;
  bool isSortAscending() const;

  // --- Handlers and cell controls ---
  void setEditHandler(LListViewLabelEditHandler* handler) { pEditHandler = handler; }
  LListViewLabelEditHandler* editHandler() const { return pEditHandler; }
  void setLvDragHandler(LListViewDragHandler* handler);
  LListViewDragHandler* lvDragHandler() const { return pDragHandler; }
  void setDropDownColumnsHandler(LListViewDropDownHandler* handler) { pDropDownHandler = handler; }
  LListViewDropDownHandler* dropDownColumnsHandler() const { return pDropDownHandler; }
  void setExtendedColumnsHandler(LListViewExtColumnHandler* handler) { pExtColumnsHandler = handler; }
  LListViewExtColumnHandler* extendedColumnsHandler() const { return pExtColumnsHandler; }
  // A handler going away.
  void forgetHandler(const LListViewDropDownHandler* handler);
  void setExtColumns(const LVExtCol* columns);
  void setDropDownColumns(const LVDropDownCol* columns);
  QComboBox* openedPDL() const { return pOpenedPDL; }
  QComboBox* openedComboBox() const { return pOpenedComboBox; }
  void handleCellClick(i32 row, int tableColumn);
  void showExtControlForRow(i32 row, i32 column, bool bClick);
  // The editing cell's text, when the cell at row and data column is being
  // edited.
  bool editedText(i32 row, i32 column, std::string* text) const;

  // --- What the outline base asks ---
  QVariant cellData(LTreeNode* node, int column, int role) override;
  bool setCellData(LTreeNode* node, int column, const QVariant& value, int role) override;
  Qt::ItemFlags cellFlags(LTreeNode* node, int column) const override;
  void outlineViewSelectionDidChange() override;
  void handleBeginEditing(LTreeNode* node, int column, const std::string& text) override;
  void handleEditChanging(LTreeNode* node, int column, const std::string& text) override;
  void handleEndEditing(LTreeNode* node, int column, const std::string& text) override;
  void textFieldReceivedFocus(LTreeNode* node, int column, const std::string& text) override;
  QWidget* createCellEditor(QWidget* parent, LTreeNode* node, int column) override;
  bool canDragRows() const override { return pDragHandler != nullptr || LCocoaOutlineViewManager::canDragRows(); }
  bool draggingSessionWillBegin(const std::vector<LTreeNode*>& nodes) override;
  void draggingSessionMoved(i32 x, i32 y) override;
  void draggingSessionEnded(i32 x, i32 y) override;

  // The pull-down of a cell opens: refilled by the handler, its title kept.
  void menuWillOpen(QComboBox* pullDown, LTreeNode* node, int tableColumn);
  void menuDidClose(QComboBox* pullDown);
  void handlePDLItemSelection(QComboBox* pullDown, LTreeNode* node, int tableColumn);

 protected:
  void sortRowsBy(const LSortDescriptor& descriptor) override;

 private:
  // The sorter's (or the natural) order of two cells' texts, ascending.
  int CompareTexts(const char* textA, const char* textB, u64 dataA, u64 dataB);
  // The first caller's row at or after fromRow for which the predicate
  // holds; -1 when none.
  i32 SearchSourceRows(i32 fromRow, const std::function<bool(i32)>& predicate) const;
  void AddColumn(const LVColDynamicGlobal& column, i32 index, const char* settingsName);
  QHeaderView* Header() const;
  i32 ListId() const;
  int Compare(const LCocoaOutlineViewItemModel* a, const LCocoaOutlineViewItemModel* b);
  // Row and data column of a node and table column; -1 when not found.
  void CellPosition(LTreeNode* node, int tableColumn, i32* row, i32* column) const;
  void RedrawTopLevel();
  void SetRowColour(i32 row, std::optional<QColor> LCocoaOutlineViewRowModel::*which, std::optional<QColor> colour);
  bool IsRowColourSet(i32 row, std::optional<QColor> LCocoaOutlineViewRowModel::*which) const;

  LListViewLabelEditHandler* pEditHandler = nullptr;
  LListViewSorter* pSorter = nullptr;
  LListViewDragHandler* pDragHandler = nullptr;
  LListViewDropDownHandler* pDropDownHandler = nullptr;
  LListViewExtColumnHandler* pExtColumnsHandler = nullptr;
  bool bHasCheckboxColumn = false;
  // Every list fits its columns to its texts when its rows are filled (the
  // declared widths cut long names beside empty, wide columns).
  bool bFitOnFill = true;
  bool bColumnsSizedByUser = false;
  bool bFitting = false;
  i32 iColumnsChangeCommand = -1;
  // The last fit shortened texts: a wider list gives them their room again.
  bool bTextsShortened = false;
  QPointer<QComboBox> pOpenedPDL;
  QPointer<QComboBox> pOpenedComboBox;
  // Widths to give the columns once Qt shows them (table order).
  std::vector<double> arrInitialWidths;
  // Where the widths are kept (empty: nowhere).
  std::string sSettingsName;
  // The caller's rows, when the list shows them.
  std::unique_ptr<LListSourceModel> pSourceModel;
};
