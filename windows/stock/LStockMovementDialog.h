#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/LKeyDialog.h"
#include "inventory/LStockMovements.h"
#include "views/lists/LListViewTypes.h"

class LProfile;
class LRecord;
class LStockListSorter;
class QObject;
struct LRefusal;

// What tells the three movement dialogs (sell, receive, return) apart in
// their shared row list.
struct LMovementLayout {
  const char* title;
  const char* okCaption;  // null keeps "OK"
  const char* helpTopic;
  i32 listId;
  i32 quantityColumn;
  i32 amountColumn;
  i32 totalColumn;
  i32 stockColumn;  // stock, then warning and ideal levels
  i32 addId, removeId, editId;
  i32 codeFieldId;
  const LVColDynamicGlobal* columns;
  const char* emptyText;
  const char* listTip;
};

// A row as the row dialog edits it.
struct LMovementRowEdit {
  bool bIsNew = false;
  i32 iRow = -1;
  char szItemCode[kLTextSize] = {};
  char szLocation[kLTextSize] = {};
  char szQuantity[kLTextSize] = {};
  std::string description;
  i64 iAmount = 0;  // minor units at the currency digits
};

// The sell, receive and return dialogs: a few header fields, the list of
// item rows (display texts, read back with the business's formats), buttons
// to add, remove and edit rows through a row dialog, line totals, and the
// quick entry of typed or scanned item codes. The rows are only a form: OK
// hands them to the engine's operation, which checks them all before it
// writes anything, and a refusal is shown as a bubble tip.
class LStockMovementDialog : public LKeyDialog {
 public:
  LStockMovementDialog(LProfile* pProfile, const LMovementLayout& layout, const char* presetItem,
                       const char* presetLocation);
  ~LStockMovementDialog() override;

  // Runs the dialog from its template over parentView; true when it ended by OK.
  bool Run(QWidget* parentView);

  i32 AddNewRow();
  void EditRow(bool bIsNew);
  void RemoveSelectedRows();
  void RecalcLineTotals();
  // The row filler: column 0 an item code, 1 a description, 2 a location.
  virtual void OnCellChanged(i32 row, i32 column, const char* text) = 0;
  // Checks and normalises a quantity or amount text and stores it.
  bool CommitCellValue(i32 row, i32 column, const char* text);
  // The quick code entry: the code (trimmed) adds one to its row, or a new row.
  void EnterCode(const char* code);

  bool OnShortcutKey(LKey key) override;
  bool OnChar(char c) override;
  // A letter or digit typed while the row list has the keyboard: it goes to
  // the code entry (true), anything else is left to the list.
  bool TypeCodeChar(char c);

  void OnCreate() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnDestroy() override;

  // Cell access by row and column.
  std::string Cell(i32 row, i32 column);
  void SetCell(i32 row, i32 column, const char* text);
  i32 RowCount();
  // Every row as the engine reads movement rows.
  std::vector<LStockMovementRow> CollectRows();

  const LMovementLayout& Layout() const { return layout_; }
  LProfile* Profile() const { return pProfile_; }

 protected:
  // Places the row list, its buttons, the note and the code field between top
  // and the button row (points), and the OK, Cancel and help buttons.
  void BuildRowArea(i32 top, i32 width, i32 height, i32 noteId, i32 noteLabelId, bool bWithHelp);
  // The dialog's own cell check (its message shown at the list).
  virtual bool CheckCell(i32 row, i32 column, const char* text) = 0;
  // Runs the row dialog for the row; true when accepted.
  virtual bool RunRowDialog(LMovementRowEdit* edit) = 0;
  // Sales written off as damaged or lost take a price of 0.
  virtual bool IsWrittenOff() const { return false; }
  // The new-row defaults after the item is filled in.
  virtual void OnNewRowFilled(i32 row) {}
  // After an accepted row edit (before the totals).
  virtual bool AcceptRowEdit(i32 row, const LMovementRowEdit& edit) { return true; }
  // After an accepted row edit took the dialog's item, description and
  // location into the row (before its quantity and amount): the cells that
  // follow the item and not the location are filled again here.
  virtual void OnRowItemTaken(i32 row) {}
  virtual i32 TemplateHeight() const = 0;
  virtual void BuildControls(i32 width, i32 height) = 0;
  // Bounds of a cell's quantity read back.
  double CellQuantity(i32 row, i32 column);

  // Cells 0 to 2 from the item: its code, description and the first
  // location holding its stock ("" when none), which is answered.
  std::string FillItemCells(i32 row, const LRecord& item);
  // The stock, warning and ideal cells from a stock row.
  void SetStockCells(i32 row, const struct LStockAtLocation& stock);
  void ShowListTip(const char* message);
  void ShowRefusal(const LRefusal& refusal, i32 partnerId, i32 orderId);

  char szPresetItem[kLTextSize] = {};
  char szPresetLocation[kLTextSize] = {};

 private:
  static void BuildTemplate(LWindow* window, i32 x, i32 y, i32 flags);
  void SetupList();
  void InstallListKeyFilter();

  LProfile* pProfile_;
  LMovementLayout layout_;
  std::unique_ptr<LStockListSorter> sorter_;
  std::unique_ptr<QObject> listKeys_;
};
