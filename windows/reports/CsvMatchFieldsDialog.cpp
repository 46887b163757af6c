/*
 * Lets the user pair the columns of a CSV file with the fields of one kind of import. Run reads
 * the column names, opens the dialog over them and hands the pairing back once it closes with OK.
 * Inside, the pairing object is the truth and the two lists mirror it: a choice in the drop-down
 * passes through Chosen to ChooseColumn, which changes the pairing, the cell text and the row
 * colours together. List rows serve directly as field and column indexes, so both lists must keep
 * the order in which OnCreate fills them. A busy flag keeps the selections of the two lists from
 * answering each other.
 */
#include "windows/reports/CsvMatchFieldsDialog.h"

#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <utility>

#include "documents/CsvImportReader.h"
#include "documents/ItemsCsvImport.h"
#include "documents/SuppliersCsvImport.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "views/LGuiColor.h"
#include "views/dialogs/LShowMessage.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LWindowLists.h"

const CsvMatchKind kItemsCsvMatch = {kItemsCsvFieldNames, kItemsCsvFieldCount, "Kestrova Items Fields",
                                     kItemsCsvSettingsName};
const CsvMatchKind kSuppliersCsvMatch = {kSuppliersCsvFieldNames, kSuppliersCsvFieldCount, "Kestrova Fields",
                                         kSuppliersCsvSettingsName};

namespace {

constexpr i32 kSeparatorId = 9501;
// These command numbers reach the same switch in OnCommand as the control ids, so they must differ
// from every id of the template.
constexpr u32 kStartRowChanged = 1001;
constexpr u32 kColumnsSelected = 1002;
constexpr u32 kFieldsSelected = 1003;
constexpr u32 kColumnReadWaitMs = 5000;

// Colour channels are 16 bits wide: 0xBE00 is 48640 of 65535, a green of about three quarters
// strength.
constexpr LRGBColor kMatchedColour = {0, 0xBE00, 0};
constexpr LRGBColor kDefaultColour = {0, 0, 0};

// The tables are passed without a length; the entry with -1 closes each of them.
const LVColDynamicGlobal kColumnsColumns[] = {{"Import Fields", 20, 0, true}, {nullptr, -1, 4, false}};
const LVDropDownCol kChoiceColumn[] = {{1, true}, {-1, false}};

void Build(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat number{/*password=*/false, /*numberOnly=*/true, /*readOnly=*/false, /*alignment=*/0};
  w->AddStaticText(104, "Start from row:", &label, x0 + 18, y0 + 16, 232, 21);
  w->AddTextInput(CsvMatchFieldsDialog::kStartRowId, &number, x0 + 258, y0 + 14, 80);
  w->AddPushButton(CsvMatchFieldsDialog::kResetId, "Reset", x0 + 344, y0 + 14, 128, 21);
  LListFlags single;
  single.bytes[4] = 1;
  LWindowLists::AddListView(w, CsvMatchFieldsDialog::kColumnsId, &single, x0 + 18, y0 + 46, 320, 272);
  LListFlags editable;
  editable.bytes[3] = 1;
  editable.bytes[4] = 1;
  LWindowLists::AddListView(w, CsvMatchFieldsDialog::kFieldsId, &editable, x0 + 344, y0 + 46, 600, 272);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 328, 924);
  // Bit 0 of flags decides whether the template supplies the Help, Cancel and OK buttons; without
  // it the content ends at the separator.
  if (!(flags & 1)) return;
  w->AddHelpButton(x0 + 18, y0 + 338);
  w->AddCancelButton(x0 + 728, y0 + 338, 100);
  w->AddOKButton(x0 + 842, y0 + 338, 100);
}

const LDialogTemplate kTemplate{960, 375, "Match CSV Fields", false, Build};

}  // namespace

// The kind is held by reference and must outlive the dialog, as the two constants above do. The
// column names are moved in and belong to the dialog.
CsvMatchFieldsDialog::CsvMatchFieldsDialog(const CsvMatchKind& kind, std::vector<std::string> columns)
    : kind_(kind), columns_(std::move(columns)) {}

bool CsvMatchFieldsDialog::Run(QWidget* owner, const CsvMatchKind& kind, const char* path, CsvFieldPairing* pairs,
                               i32* startRow, bool* matched) {
  std::vector<std::string> columns;
  ReadCsvColumnNames(path, kColumnReadWaitMs, &columns);
  // Only the first column's text tells whether the file could be read.
  if (columns.empty() || columns[0].empty()) {
    LShowMessage(owner, kCsvUnreadableText, kCsvUnreadableTitle);
    return false;
  }
  CsvMatchFieldsDialog dialog(kind, std::move(columns));
  // Must be set before the dialog runs, because OnCreate writes it into the number box. The
  // caller's value is thus the row first offered.
  dialog.startRow = *startRow;
  // On a cancel the three outputs are left as the caller had them.
  if (!dialog.RunModalFromTemplate(owner, &kTemplate)) return false;
  *pairs = dialog.pairs;
  *startRow = dialog.startRow;
  *matched = dialog.bMatched;
  return true;
}

void CsvMatchFieldsDialog::OnCreate() {
  // Keeps FollowSelection quiet while the lists are being filled and the pairing is incomplete.
  bBusy_ = true;
  LWindowLists::InitListView(this, kColumnsId, kColumnsColumns);
  // Built here and not as a constant because the first title depends on the kind of import.
  const LVColDynamicGlobal fieldsColumns[] = {
      {kind_.fieldsTitle, 25, 0, false}, {"Matching Import Fields", 20, 0, true}, {nullptr, -1, 4, false}};
  LWindowLists::InitListView(this, kFieldsId, fieldsColumns);
  LWindowLists::SetDropDownColumnsHandler(this, this, kFieldsId, kChoiceColumn);
  // Both lists lie on the window's own background, not on white, which
  // the green of the matched names barely stands out from.
  const QColor window = View()->palette().color(QPalette::Window);
  // Widens 8 bits to 16: 255 * 257 = 65535, so full intensity stays full and 0 stays 0.
  const LRGBColor background = {u16(window.red() * 257), u16(window.green() * 257), u16(window.blue() * 257)};
  for (const i32 list : {kColumnsId, kFieldsId}) LWindowLists::SetListBackgroundColor(0, this, list, &background);
  LWindowLists::SetListSelectionChangeCommand(this, kColumnsId, kColumnsSelected);
  LWindowLists::SetListSelectionChangeCommand(this, kFieldsId, kFieldsSelected);
  SetItemInt(kStartRowId, startRow);
  SetTextChangeCommand(kStartRowId, kStartRowChanged);
  for (i32 field = 0; field < kind_.fieldCount; ++field) {
    LWindowLists::AddListRowTexts(this, kFieldsId, {kind_.fieldNames[field], ""});
  }
  for (const std::string& column : columns_) LWindowLists::AddListRow(this, kColumnsId, column.c_str(), -1, 0);

  CsvFieldPairing remembered;
  remembered.Load(kind_.settingsName, kind_.fieldCount);
  // The saved pairs are taken over one by one, so that list colours and cell texts are set along
  // with the pairing.
  for (const auto& [field, column] : remembered.ByField()) {
    pairs.Pair(field, column);
    MarkPair(field, column, true);
    // Saved pairs hold column numbers, not names, and this file may have fewer columns. With 5
    // columns, a saved column 7 stays in the pairing and its field row turns green, but its cell
    // is left empty since there is no name to show.
    const bool bKnown = column < static_cast<i32>(columns_.size());
    LWindowLists::SetListItemText(this, kFieldsId, field, 1, bKnown ? columns_[column].c_str() : "");
  }
  bBusy_ = false;
}

void CsvMatchFieldsDialog::MarkPair(i32 field, i32 column, bool bPaired) {
  const LRGBColor* colour = bPaired ? &kMatchedColour : &kDefaultColour;
  LWindowLists::SetListRowTextColor(this, kFieldsId, field, colour);
  // A saved column may lie beyond this file's columns; then only the field's row is coloured.
  if (column >= 0 && column < static_cast<i32>(columns_.size())) {
    LWindowLists::SetListRowTextColor(this, kColumnsId, column, colour);
  }
}

void CsvMatchFieldsDialog::Fill(i32 listId, i32 column, i32 row) {
  if (!manager || !manager->openedPDL()) return;
  // The empty entry comes first. Choosing it gives ChooseColumn an empty text, which unpairs the
  // field.
  manager->openedPDL()->addItem(QString());
  for (const std::string& name : columns_) AddItem(name.c_str());
}

void CsvMatchFieldsDialog::Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) {
  if (listId == kFieldsId && column == 1) ChooseColumn(row, title);
}

// Applies a choice to the pairing first and then to both lists. An empty text removes the field's
// pair; a text that is unknown or whose column is taken changes nothing but the cell, which goes
// back to the previous column.
void CsvMatchFieldsDialog::ChooseColumn(i32 fieldRow, const char* text) {
  if (fieldRow < 0 || fieldRow >= kind_.fieldCount) return;
  const i32 previous = pairs.ColumnOf(fieldRow);
  if (text[0]) {
    // The row found is used as the column's index, which holds because OnCreate adds the columns
    // in the order of columns_.
    const i32 column = LWindowLists::FindListRow(this, kColumnsId, 0, text, -1);
    // If field 0 has column 2 and the user picks column 3, already held by field 1, FieldOf(3) is
    // 1 and the cell shows column 2's name again. Picking the field's own column again also ends
    // here, with the same text put back.
    if (column < 0 || pairs.FieldOf(column) >= 0) {
      const bool bShown = previous >= 0 && previous < static_cast<i32>(columns_.size());
      LWindowLists::SetListItemText(this, kFieldsId, fieldRow, 1, bShown ? columns_[previous].c_str() : "");
      return;
    }
    // The old column's row has to lose its green before the new one is marked, or it would go on
    // looking paired. The field's row is reset too, and turns green again below.
    if (previous >= 0) MarkPair(fieldRow, previous, false);
    pairs.Pair(fieldRow, column);
    LWindowLists::SetListItemText(this, kFieldsId, fieldRow, 1, text);
    MarkPair(fieldRow, column, true);
    return;
  }
  if (previous >= 0) MarkPair(fieldRow, previous, false);
  pairs.UnpairField(fieldRow);
  LWindowLists::SetListItemText(this, kFieldsId, fieldRow, 1, "");
}

// Clears the pairing and its display but leaves the start row alone. The saved pairing is not
// touched until OK stores the current one.
void CsvMatchFieldsDialog::Reset() {
  pairs.Clear();
  for (i32 field = 0; field < kind_.fieldCount; ++field) {
    LWindowLists::SetListRowTextColor(this, kFieldsId, field, &kDefaultColour);
    LWindowLists::SetListItemText(this, kFieldsId, field, 1, "");
  }
  for (i32 column = 0; column < static_cast<i32>(columns_.size()); ++column) {
    LWindowLists::SetListRowTextColor(this, kColumnsId, column, &kDefaultColour);
  }
}

// Selects the partner of the row just selected in the other list, or clears the selection there
// when the row has none.
void CsvMatchFieldsDialog::FollowSelection(i32 fromList, i32 toList, bool bFromColumns) {
  if (bBusy_) return;
  const i32 row = LWindowLists::GetListSelectedRow(this, fromList);
  if (row < 0) return;
  const i32 partner = bFromColumns ? pairs.FieldOf(row) : pairs.ColumnOf(row);
  // A partner can lie past the end of the other list when a saved column is missing from this
  // file; it is treated as no partner.
  const bool bShown = partner >= 0 && partner < LWindowLists::GetListRowCount(this, toList);
  if (bShown && LWindowLists::GetListSelectedRow(this, toList) == partner) return;
  // Selecting a row here can raise the other list's selection command, which would lead straight
  // back into this method.
  bBusy_ = true;
  LWindowLists::SelectListRow(this, toList, bShown ? partner : -1);
  bBusy_ = false;
}

void CsvMatchFieldsDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kResetId:
      Reset();
      return;
    case kStartRowChanged:
      startRow = GetItemInt(kStartRowId);
      return;
    case kColumnsSelected:
      FollowSelection(kColumnsId, kFieldsId, /*bFromColumns=*/true);
      return;
    case kFieldsSelected:
      FollowSelection(kFieldsId, kColumnsId, /*bFromColumns=*/false);
      return;
    default:
      LDialog::OnCommand(command, extraDetail);
  }
}

bool CsvMatchFieldsDialog::OnOK() {
  (void)pairs.Store(kind_.settingsName, kind_.fieldCount);
  // The pairing was stored just before this, so an empty one replaces the remembered one too,
  // whichever answer follows.
  bMatched = pairs.Any();
  startRow = GetItemInt(kStartRowId);
  if (bMatched) return true;
  LMessageBox box(View(), kCsvNoMatchText, kCsvNoMatchTitle);
  LStrCopyN(box.szFirstButton, "Continue", sizeof box.szFirstButton);
  LStrCopyN(box.szSecondButton, "Cancel", sizeof box.szSecondButton);
  // "Continue" is button 1 and gives false, which keeps the dialog open for more pairing. "Cancel"
  // gives true: the dialog closes as with OK but with bMatched false, and the import commands then
  // stop.
  return box.Run() != 1;
}

void CsvMatchFieldsDialog::OnHelp() {
  LOpenHelpTopic(View(), "csvmatchfields");
}

void CsvMatchFieldsDialog::OnDestroy() {
  LWindowLists::DetachListView(this, kColumnsId);
  LWindowLists::DetachListView(this, kFieldsId);
  manager = nullptr;  // the list's manager is gone with it
}
