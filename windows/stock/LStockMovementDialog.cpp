/*
 * Drives the shared row list of the stock movement dialogs, where the list's display texts are the
 * only store of the rows. Add, Edit and the code entry write cells, OnCellChanged of the derived
 * dialog fills the cells that depend on them, and RecalcLineTotals then rewrites the totals. Keys
 * typed over the list pass through an event filter into a hidden text field, which Return empties
 * into EnterCode. The filter, the sorter and the list are tied together in SetupList and taken
 * apart in OnDestroy.
 */
#include "windows/stock/LStockMovementDialog.h"
#include "windows/inventory/WindowControlHelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <cctype>
#include <cmath>
#include <cstring>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRefusal.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "windows/stock/LStockListSorter.h"
#include "windows/stock/StockWindowLists.h"

namespace {

constexpr u32 kCmdListSelection = 1001;
constexpr i32 kRowButtonWidth = 90;

// Letters and digits typed into the row list go to the code entry, and
// Return ends it; the list itself would take them for its own search.
class ListKeyFilter : public QObject {
 public:
  explicit ListKeyFilter(LStockMovementDialog* dialog) : dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad are let through because capitals and number-pad digits belong to codes.
    // With another modifier the key goes on to the list.
    if ((key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return false;
    // The key code is the one OnShortcutKey tests for. With a code waiting, the answer is true and
    // the list never sees the Return.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      return dialog_->OnShortcutKey(LKey{0x24000000u, false});
    }
    const QString text = key->text();
    // Keys without text and characters beyond ASCII stay with the list. The bound also keeps the
    // cast to char free of loss.
    if (text.size() != 1 || text.at(0).unicode() >= 0x80) return false;
    return dialog_->TypeCodeChar(char(text.at(0).unicode()));
  }

 private:
  LStockMovementDialog* dialog_;
};

void TrimInPlace(char* text) {
  char* start = text;
  while (*start == ' ' || *start == '\t') start++;
  // The two ranges can overlap, hence memmove; the extra byte carries the terminator along.
  std::memmove(text, start, std::strlen(start) + 1);
  size_t length = std::strlen(text);
  while (length && (text[length - 1] == ' ' || text[length - 1] == '\t')) text[--length] = 0;
}

}  // namespace

LStockMovementDialog::LStockMovementDialog(LProfile* pProfile, const LMovementLayout& layout, const char* presetItem,
                                           const char* presetLocation)
    : pProfile_(pProfile), layout_(layout) {
  // A null preset becomes "", which OnCreate reads as no preset.
  LStrCopyN(szPresetItem, presetItem ? presetItem : "", sizeof szPresetItem);
  LStrCopyN(szPresetLocation, presetLocation ? presetLocation : "", sizeof szPresetLocation);
  // From the quantity to the line total every column sorts by value.
  std::vector<i32> amountColumns;
  // Both ends are included, so a quantity column of 3 and a total column of 5 give 3, 4 and 5. The
  // layout must keep the value columns next to each other for this to hold.
  for (i32 column = layout.quantityColumn; column <= layout.totalColumn; column++) amountColumns.push_back(column);
  sorter_ = std::make_unique<LStockListSorter>(pProfile, std::move(amountColumns));
}

// Defined here because destroying the sorter needs its complete type, which the header only
// declares.
LStockMovementDialog::~LStockMovementDialog() = default;

bool LStockMovementDialog::Run(QWidget* parentView) {
  return RunStockDialog(this, parentView, 960, TemplateHeight(), layout_.title, &BuildTemplate);
}

// A static function, as the template builder is a plain function pointer; the window handed in is
// the dialog that Run passed. The width must stay equal to the one in Run, or the controls won't
// match the window.
void LStockMovementDialog::BuildTemplate(LWindow* window, i32 x, i32 y, i32 flags) {
  auto* dialog = static_cast<LStockMovementDialog*>(window);
  dialog->BuildControls(960, dialog->TemplateHeight());
}

void LStockMovementDialog::BuildRowArea(i32 top, i32 width, i32 height, i32 noteId, i32 noteLabelId, bool bWithHelp) {
  // The 150 points below the list hold the note, the separator and the button row. With a height
  // of 600 and a top of 120 the list is 330 high and ends at 450, the note sits at 460 and the
  // separator at 540.
  const i32 listHeight = height - top - 150;
  LListFlags flags;
  flags.bytes[0] = 1;  // the headers sort
  // At a width of 960 the list is 820 wide and ends at 840; the buttons start 10 points further
  // on, at 850, and leave a margin of 20.
  LWindowLists::AddListView(this, layout_.listId, &flags, 20, top, width - 40 - kRowButtonWidth - 10, listHeight);
  const i32 buttonsX = width - 20 - kRowButtonWidth;
  AddPushButton(layout_.addId, "Add", buttonsX, top, kRowButtonWidth, 24);
  AddPushButton(layout_.removeId, "Remove", buttonsX, top + 30, kRowButtonWidth, 24);
  AddPushButton(layout_.editId, "Edit", buttonsX, top + 60, kRowButtonWidth, 24);
  LStaticTextFormat label;
  AddStaticText(noteLabelId, "Note:", &label, 20, top + listHeight + 12, 60, 20);
  LTextInputFormat input;
  AddTextInput(noteId, &input, 90, top + listHeight + 10, width - 110);
  AddTextInput(layout_.codeFieldId, &input, 20, height - 40, 10);
  // Hidden but in use: it is the buffer in which TypeCodeChar gathers a code until Return.
  ShowItem(layout_.codeFieldId, false);
  AddSeparator(9501, 20, height - 60, width - 40);
  CreateOKCancelHelpButtons();
  if (!bWithHelp) ShowItem(i32(kLCmdHelp), false);
}

void LStockMovementDialog::SetupList() {
  LWindowLists::InitListView(this, layout_.listId, layout_.columns);
  // The declared widths add up to more than the list's width: the columns
  // share it, each at least as wide as its title.
  LWindowLists::FitListColumns(this, layout_.listId);
  LWindowLists::SetListAlternatingRows(this, layout_.listId);
  LWindowLists::SetListDefaultText(this, layout_.listId, layout_.emptyText);
  LWindowLists::SetListSelectionChangeCommand(this, layout_.listId, i32(kCmdListSelection));
  LWindowLists::SetListDoubleClickCommand(this, layout_.listId, layout_.editId);
  // The column table ends at the entry with a null title. Cells can't be edited in place, so
  // changes come through the row dialog or the code entry.
  for (i32 column = 0; layout_.columns[column].title; column++) {
    LWindowLists::SetListColumnEditable(this, layout_.listId, column, false);
  }
  sorter_->Attach(this, layout_.listId);
  InstallListKeyFilter();
}

void LStockMovementDialog::InstallListKeyFilter() {
  QWidget* list = LWindowLists::GetListView(this, layout_.listId);
  if (!list) return;
  listKeys_ = std::make_unique<ListKeyFilter>(this);
  list->installEventFilter(listKeys_.get());
}

void LStockMovementDialog::OnCreate() {
  SetTitle(layout_.title);
  if (layout_.okCaption) SetButtonText(i32(kLCmdOK), layout_.okCaption);
  SetupList();
  SetItemToolTip(layout_.listId, layout_.listTip);
  SetItemToolTip(layout_.addId, "Click this button to add a new item.");
  SetItemToolTip(layout_.removeId, "Click this button to remove the selected item.");
  SetItemToolTip(layout_.editId, "Click this button to edit the selected item.");
  Attach(this);
  // A preset location counts only together with a preset item. It is set after the item because
  // filling an item through FillItemCells writes a location of its own into column 2.
  if (szPresetItem[0]) {
    const i32 row = LWindowLists::AddListRowTexts(this, layout_.listId, {szPresetItem});
    OnCellChanged(row, 0, szPresetItem);
    if (szPresetLocation[0]) {
      SetCell(row, 2, szPresetLocation);
      OnCellChanged(row, 2, szPresetLocation);
    }
  }
}

void LStockMovementDialog::OnDestroy() {
  if (QWidget* list = LWindowLists::GetListView(this, layout_.listId)) {
    // The filter keeps a plain pointer to this dialog, so it is taken off the list and destroyed
    // before the list is detached.
    if (listKeys_) list->removeEventFilter(listKeys_.get());
  }
  listKeys_.reset();
  Detach();
  LWindowLists::DetachListView(this, layout_.listId);
}

void LStockMovementDialog::OnHelp() {
  LOpenHelpTopic(View(), layout_.helpTopic);
}

void LStockMovementDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == u32(layout_.addId)) {
    EditRow(/*bIsNew=*/true);
  } else if (command == u32(layout_.removeId)) {
    RemoveSelectedRows();
  } else if (command == u32(layout_.editId)) {
    // A double-click in the list sends this same command, so the selection is checked here as
    // well.
    if (LWindowLists::GetListSelectedCount(this, layout_.listId) > 0) EditRow(/*bIsNew=*/false);
  } else if (command == kCmdListSelection) {
    // only the controls' states change
  } else {
    LKeyDialog::OnCommand(command, extraDetail);
    // Commands of the base class leave before the refresh below, which is meant for the row
    // commands.
    return;
  }
  UpdateControls();
}

std::string LStockMovementDialog::Cell(i32 row, i32 column) {
  // Starts out empty, so a cell that yields no text reads as "".
  char text[kLTextSize] = {};
  LWindowLists::GetListItemText(this, layout_.listId, row, column, text);
  return text;
}

void LStockMovementDialog::SetCell(i32 row, i32 column, const char* text) {
  LWindowLists::SetListItemText(this, layout_.listId, row, column, text);
}

i32 LStockMovementDialog::RowCount() {
  return LWindowLists::GetListRowCount(this, layout_.listId);
}

double LStockMovementDialog::CellQuantity(i32 row, i32 column) {
  return ParseQuantity(pProfile_, Cell(row, column).c_str());
}

std::vector<LStockMovementRow> LStockMovementDialog::CollectRows() {
  // A negative row count is raised to 0 before the cast, since -1 as a size would ask for an
  // enormous vector.
  std::vector<LStockMovementRow> rows(size_t(std::max(RowCount(), 0)));
  for (i32 row = 0; row < i32(rows.size()); row++) {
    LStockMovementRow& out = rows[size_t(row)];
    LStrCopyN(out.szItemCode, Cell(row, 0).c_str(), sizeof out.szItemCode);
    LStrCopyN(out.szLocation, Cell(row, 2).c_str(), sizeof out.szLocation);
    LStrCopyN(out.szQuantity, Cell(row, layout_.quantityColumn).c_str(), sizeof out.szQuantity);
    LStrCopyN(out.szAmount, Cell(row, layout_.amountColumn).c_str(), sizeof out.szAmount);
  }
  return rows;
}

i32 LStockMovementDialog::AddNewRow() {
  const i32 row = LWindowLists::AddListRowTexts(this, layout_.listId, {""});
  LWindowLists::SelectListRow(this, layout_.listId, row);
  LWindowLists::EnsureListRowVisible(this, layout_.listId, row);
  const std::vector<std::string> codes = ItemCodesSorted(pProfile_);
  // The first code in sorted order is the default item. Without items the row stays blank apart
  // from its quantity.
  if (!codes.empty()) OnCellChanged(row, 0, codes.front().c_str());
  // Set after the item is filled in, so that the filler can't replace it; the derived dialog's own
  // defaults follow and may still change it.
  SetCell(row, layout_.quantityColumn, "1");
  OnNewRowFilled(row);
  RecalcLineTotals();
  return row;
}

void LStockMovementDialog::EditRow(bool bIsNew) {
  // A new row stands in the list before its dialog opens, already holding the defaults the dialog
  // shows. That is why cancelling has to delete it again.
  const i32 row = bIsNew ? AddNewRow() : LWindowLists::GetListFirstSelectedRow(this, layout_.listId);
  if (row < 0) return;
  LMovementRowEdit edit;
  edit.bIsNew = bIsNew;
  edit.iRow = row;
  LStrCopyN(edit.szItemCode, Cell(row, 0).c_str(), sizeof edit.szItemCode);
  edit.description = Cell(row, 1);
  LStrCopyN(edit.szLocation, Cell(row, 2).c_str(), sizeof edit.szLocation);
  LStrCopyN(edit.szQuantity, Cell(row, layout_.quantityColumn).c_str(), sizeof edit.szQuantity);
  edit.iAmount = LLocaleFormatTextToCurrency(pProfile_, Cell(row, layout_.amountColumn).c_str());
  if (!RunRowDialog(&edit)) {
    if (bIsNew) LWindowLists::DeleteListRow(this, layout_.listId, row);
    return;
  }
  if (!AcceptRowEdit(row, edit)) return;
  // The order matters: the item and location go in first and the fillers run on them, then the
  // quantity and amount are written. The other way round, a filler could overwrite what the user
  // entered.
  SetCell(row, 0, edit.szItemCode);
  SetCell(row, 1, edit.description.c_str());
  SetCell(row, 2, edit.szLocation);
  OnCellChanged(row, 2, edit.szLocation);
  OnRowItemTaken(row);
  SetCell(row, layout_.quantityColumn, edit.szQuantity);
  // The amount travels as minor units and is turned back into text here, so that CommitCellValue
  // can check it like a typed one. If it is refused, the cell keeps the text it had.
  char amount[kLTextSize];
  LLocaleFormatCurrencyToText(pProfile_, edit.iAmount, amount, "", /*bParentheses=*/false);
  (void)CommitCellValue(row, layout_.amountColumn, amount);
  // CommitCellValue recalculates only when it accepts the amount, but the quantity has been
  // written in either case.
  RecalcLineTotals();
}

void LStockMovementDialog::RemoveSelectedRows() {
  if (LWindowLists::GetListSelectedCount(this, layout_.listId) <= 0) return;
  if (!AskTwoButtons(this, "Are you sure you want to remove the selected item(s)?", "Confirm Delete", "Delete",
                     "Cancel"))
    return;
  for (LVSelectedIterator it(this, layout_.listId); it.IsValid(); it.Next()) {
    LWindowLists::DeleteListRow(this, layout_.listId, it.GetRow());
  }
  RecalcLineTotals();
}

void LStockMovementDialog::RecalcLineTotals() {
  const i32 count = RowCount();
  for (i32 row = 0; row < count; row++) {
    const double quantity = CellQuantity(row, layout_.quantityColumn);
    u64 digits = 0;
    const i64 unit = ParseMoney(pProfile_, Cell(row, layout_.amountColumn).c_str(), &digits);
    // Rounds to the nearest minor unit, halves upward: 2.5 pieces at 199 give 497.5, and the floor
    // of 498.0 is 498. The total is shown with as many fraction digits as the unit amount was read
    // with.
    const double total = std::floor(quantity * double(unit) + 0.5);
    char text[kLTextSize];
    FormatAmount(pProfile_, i64(total), i32(digits), text, " ", /*bParenthesesForNegative=*/false,
                 /*bWithSymbol=*/true);
    SetCell(row, layout_.totalColumn, text);
  }
  // Every change of the rows ends here: the columns make room for the texts
  // the rows hold now.
  LWindowLists::FitListColumns(this, layout_.listId);
}

bool LStockMovementDialog::CommitCellValue(i32 row, i32 column, const char* text) {
  const bool bQuantity = column == layout_.quantityColumn;
  if (!bQuantity && column != layout_.amountColumn) return false;
  char value[kLTextSize];
  // The check works on a copy because it may rewrite the text in its normal form. That form is
  // what CheckCell sees and what the cell receives; a refusal at either step leaves the cell as it
  // was.
  LStrCopyN(value, text, sizeof value);
  char message[kLTextSize] = {};
  if (!CommitMovementCell(pProfile_, bQuantity ? LMovementCell::kQuantity : LMovementCell::kAmount, IsWrittenOff(),
                          value, message)) {
    // Only this first check reports here; CheckCell shows its own message.
    ShowListTip(message);
    return false;
  }
  if (!CheckCell(row, column, value)) return false;
  SetCell(row, column, value);
  RecalcLineTotals();
  return true;
}

void LStockMovementDialog::EnterCode(const char* typed) {
  char code[kLTextSize];
  LStrCopyN(code, typed, sizeof code);
  TrimInPlace(code);
  // The field is emptied even when the code turns out blank, so the next code starts afresh. The
  // text was copied above, before this happens.
  SetItemText(layout_.codeFieldId, "");
  if (!code[0]) return;
  const i32 found = LWindowLists::FindListRow(this, layout_.listId, 0, code, 0);
  if (found >= 0) {
    char quantity[kLTextSize];
    // A code already in the list counts one piece more: a quantity of 3 becomes 4, and no second
    // row appears.
    FormatQuantity(pProfile_, quantity, CellQuantity(found, layout_.quantityColumn) + 1);
    SetCell(found, layout_.quantityColumn, quantity);
    LWindowLists::SelectListRow(this, layout_.listId, found);
  } else {
    const i32 row = LWindowLists::AddListRowTexts(this, layout_.listId, {code});
    // The new row has only its code so far; the derived dialog's filler supplies the rest.
    OnCellChanged(row, 0, code);
  }
  RecalcLineTotals();
}

bool LStockMovementDialog::OnChar(char c) {
  QWidget* list = LWindowLists::GetListView(this, layout_.listId);
  // Without this test, letters typed into the note or a header field would be taken for an item
  // code.
  if (!list || !list->hasFocus()) return false;
  return TypeCodeChar(c);
}

bool LStockMovementDialog::TypeCodeChar(char c) {
  // The cast is needed because isalnum is undefined for negative char values.
  if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  // The typed code collects in the hidden code field until Return.
  char code[kLTextSize];
  GetItemText(layout_.codeFieldId, code);
  const size_t length = std::strlen(code);
  // Room is needed for the character and the terminator. Once the buffer is full a further
  // character is dropped, yet still reported as taken so that the list doesn't start a search with
  // it.
  if (length + 1 < sizeof code) {
    code[length] = c;
    code[length + 1] = 0;
  }
  SetItemText(layout_.codeFieldId, code);
  return true;
}

bool LStockMovementDialog::OnShortcutKey(LKey key) {
  if (key.code == 0x24000000u) {
    char code[kLTextSize];
    GetItemText(layout_.codeFieldId, code);
    // With no code waiting, Return keeps its ordinary meaning and goes to the base class.
    if (code[0]) {
      EnterCode(code);
      return true;
    }
  }
  return LKeyDialog::OnShortcutKey(key);
}

std::string LStockMovementDialog::FillItemCells(i32 row, const LRecord& item) {
  char code[kLTextSize];
  // The cell takes the code as the item record spells it, whatever was typed.
  item.GetString(kItemName, "", code);
  SetCell(row, 0, code);
  LStringLong description;
  item.GetStringLong(kItemDescription, "", &description);
  SetCell(row, 1, description.c_str());
  char location[kLTextSize] = {};
  FindFirstLocationWithStock(pProfile_, code, location);
  SetCell(row, 2, location);
  return location;
}

void LStockMovementDialog::SetStockCells(i32 row, const LStockAtLocation& stock) {
  char value[kLTextSize];
  FormatQuantity(pProfile_, value, stock.quantity);
  // The three levels stand in neighbouring columns: with a stock column of 6, the warning level
  // goes to 7 and the ideal level to 8.
  SetCell(row, layout_.stockColumn, value);
  FormatQuantity(pProfile_, value, stock.warning);
  SetCell(row, layout_.stockColumn + 1, value);
  FormatQuantity(pProfile_, value, stock.ideal);
  SetCell(row, layout_.stockColumn + 2, value);
}

void LStockMovementDialog::ShowListTip(const char* message) {
  if (message && message[0]) ShowBubbleTipAtControl(layout_.listId, message);
}

void LStockMovementDialog::ShowRefusal(const LRefusal& refusal, i32 partnerId, i32 orderId) {
  // Ties the refusal's field names to this dialog's controls; the null entry ends the table.
  const LRefusalPlace places[] = {{kMovementFieldPartner, partnerId}, {kMovementFieldOrder, orderId}, {nullptr, 0}};
  ShowRefusalTip(this, refusal, places, layout_.listId);
}
