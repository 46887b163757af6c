/*
 * Lists the stock transfers of the profile and runs the user's actions on the selected rows. The
 * list itself is the working state: Fill writes the table's records into it, UpdateControls reads
 * the status column back to decide which buttons are enabled, and SelectedNumbers reads the
 * transfer numbers that the actions hand to the engine. Buttons, shortcuts and menu items meet in
 * OnCommand, which checks the button's state before acting and refreshes the buttons afterwards.
 * Actions that change transfers end with a Fill, so the rows show what was really stored.
 */
#include "inventory/windows/stock/LTransferListWindow.h"
#include "inventory/windows/WindowControlHelpers.h"

#include <unistd.h>

#include <cstring>

#include "documents/render/TransferDocument.h"
#include "documents/render/windows/DocumentDeliveryWindows.h"
#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRefusal.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LPopupMenu.h"
#include "gui/print/LPrintRun.h"
#include "gui/views/dialogs/LFilePanels.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/LTransfers.h"
#include "inventory/windows/stock/LStockListSorter.h"
#include "inventory/windows/stock/LTransferPeopleDialogs.h"
#include "inventory/windows/stock/LTransferStockDialog.h"
#include "purchasing/LOrderDocuments.h"

namespace {

// The order here is the order of the buttons from left to right. The base window keeps a pointer
// to this table, which is why it has static storage.
const LStockToolItem kTools[] = {
    {LTransferListWindow::kCmdNew, "New", "Add a new transfer"},
    {LTransferListWindow::kCmdView, "View", "View contents of selected transfer"},
    {LTransferListWindow::kCmdNotes, "Notes", "Edit notes for selected transfer"},
    {LTransferListWindow::kCmdCancel, "Cancel", "Cancel the selected transfer"},
    {LTransferListWindow::kCmdSend, "Send", "Send stock from selected transfer"},
    {LTransferListWindow::kCmdReceive, "Receive", "Receive stock from selected transfer"},
    {0, nullptr, nullptr},
    {LTransferListWindow::kCmdPreview, "Preview", "Print preview selected transfer"},
    {LTransferListWindow::kCmdPrint, "Print", "Print selected transfer"},
    {LTransferListWindow::kCmdSave, "Save", "Save transfer as a PDF file"},
};

// Column positions are used by number elsewhere: 0 is the transfer number that SelectedNumbers
// reads, 1 the status that UpdateControls compares, 10 the notes. Moving a column means changing
// those places and the order of the texts in Fill. The entry with the null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"Transfer", 10, 0, false},    {"Status", 10, 0, false},       {"Origin", 15, 0, true},
    {"Destination", 15, 0, true},  {"Request Date", 12, 0, false}, {"Request By", 10, 0, false},
    {"Send Date", 13, 0, false},   {"Sent By", 10, 0, false},      {"Receipt Date", 12, 0, false},
    {"Received By", 10, 0, false}, {"Notes", 20, 0, true},         {nullptr, 0, 0, false}};

// Returns a copy, since the LStringLong buffer ends with this call; "" is the default given for
// the field.
std::string Field(const LRecord& record, const char* name) {
  LStringLong text;
  record.GetStringLong(name, "", &text);
  return text.c_str();
}

}  // namespace

LTransferListWindow::LTransferListWindow(LProfile* pProfile)
    : LStockListWindow(pProfile, kTools, i32(sizeof kTools / sizeof kTools[0])) {}

void LTransferListWindow::Run(QWidget* parentView) {
  RunModal(parentView, "TransferList", 143, 27, 134, 24);
}

// The list must exist before its commands are attached and before Fill adds rows. The null
// settings name makes OnDestroy detach the list without a name to store settings under, and column
// 0 goes to the sorter as an amount column.
void LTransferListWindow::OnCreate() {
  SetTitle("Kestrova Stock Manager Transfer List");
  CreateListWindow(kColumns, nullptr, {0});
  LWindowLists::SetRightClickCommand(this, kListId, i32(kCmdContextMenu));
  LWindowLists::SetListSelectionChangeCommand(this, kListId, i32(kCmdSelection));
  LWindowLists::SetListDoubleClickCommand(this, kListId, i32(kCmdView));
  Attach(this);
  Fill();
  // Chooses the starting order, highest transfer first; later refills call Sort without naming a
  // column.
  sorter->SortByColumnAscending(0, /*bAscending=*/false);
  UpdateControls();
}

void LTransferListWindow::OnHelp() {
  LOpenHelpTopic(View(), "translist");
}

// Rebuilds all rows from the transfer table. It does not refresh the buttons itself; OnCreate and
// OnCommand call UpdateControls after it.
void LTransferListWindow::Fill() {
  // This is a row position, not a transfer, and only the first of several selected rows is kept.
  // With row 3 selected and five rows after the refill, row 3 is selected again, whichever
  // transfer is there now; with three rows left, nothing is.
  const i32 kept = LWindowLists::GetListFirstSelectedRow(this, kListId);
  LWindowLists::DeleteAllListRows(this, kListId);
  LRecord transfer;
  const auto walk = LRecordTable::Enumerate(Profile()->TablePath(kTableTransfers), &transfer);
  // The record is unbound once the walk has passed the last transfer, and at once for an empty
  // table, which leaves the list empty.
  while (transfer.IsBound()) {
    char origin[kLTextSize], destination[kLTextSize];
    GetTransferOriginName(&transfer, Profile(), origin);
    GetTransferDestinationName(&transfer, Profile(), destination);
    // The strings are held in an array so that the c_str pointers below stay valid through the
    // call that adds the row.
    const std::string texts[] = {transfer.Key(),
                                 Field(transfer, "Status"),
                                 origin,
                                 destination,
                                 Field(transfer, "RequestDate"),
                                 Field(transfer, "RequestBy"),
                                 Field(transfer, "DepartureDate"),
                                 Field(transfer, "SentBy"),
                                 Field(transfer, "ReceiveDate"),
                                 Field(transfer, "ReceivedBy")};
    const i32 row = LWindowLists::AddListRowTexts(
        this, kListId,
        {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str(), texts[5].c_str(),
         texts[6].c_str(), texts[7].c_str(), texts[8].c_str(), texts[9].c_str()});
    // The row call above takes the first ten columns; the notes are put in the eleventh
    // separately.
    LWindowLists::SetListItemText(this, kListId, row, 10, Field(transfer, "Notes").c_str());
    walk->Next(&transfer);
  }
  // Sorting comes before the selection, because the kept position refers to the order the user
  // sees.
  sorter->Sort();
  if (kept >= 0 && kept < LWindowLists::GetListRowCount(this, kListId)) {
    LWindowLists::SelectListRow(this, kListId, kept);
    LWindowLists::EnsureListRowVisible(this, kListId, kept);
  }
}

// Returns copies in list order, so callers can go on working through the numbers while dialogs run
// and the list is refilled. Rows with an empty number are left out.
std::vector<std::string> LTransferListWindow::SelectedNumbers() {
  std::vector<std::string> numbers;
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    char number[kLTextSize] = {};
    LWindowLists::GetListItemText(this, kListId, it.GetRow(), 0, number);
    if (number[0]) numbers.emplace_back(number);
  }
  return numbers;
}

// Cancel and Send need every selected row to be requested, Receive needs every one in transit.
// With one requested and one in transit, both flags become false and those three buttons go off,
// while Print and Save stay on because they accept any status.
void LTransferListWindow::UpdateControls() {
  i32 selected = 0;
  bool bAllRequested = true, bAllInTransit = true;
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    char status[kLTextSize] = {};
    LWindowLists::GetListItemText(this, kListId, it.GetRow(), 1, status);
    selected++;
    bAllRequested = bAllRequested && std::strcmp(status, kTransferRequested) == 0;
    bAllInTransit = bAllInTransit && std::strcmp(status, kTransferInTransit) == 0;
  }
  // Both flags start as true and stay so when no row is selected; the count turns them off for an
  // empty selection.
  bAllRequested = bAllRequested && selected > 0;
  bAllInTransit = bAllInTransit && selected > 0;
  EnableCommand(kCmdView, selected == 1);
  EnableCommand(kCmdNotes, selected == 1);
  EnableCommand(kCmdPreview, selected == 1);
  EnableCommand(kCmdCancel, bAllRequested);
  EnableCommand(kCmdSend, bAllRequested);
  EnableCommand(kCmdReceive, bAllInTransit);
  EnableCommand(kCmdPrint, selected >= 1);
  EnableCommand(kCmdSave, selected >= 1);
}

bool LTransferListWindow::OnListShortcut(LKey key) {
  static const LKeyToCommandMap kKeys[] = {{LKey{kLKeyCommand | 'n', false}, kCmdNew},
                                           {LKey{kLKeyCommand | 'e', false}, kCmdNotes},
                                           {LKey{0x24000000u, false}, kCmdView}};
  for (const LKeyToCommandMap& entry : kKeys) {
    // The whole code is compared, modifiers included, so a listed key with Shift added does not
    // match. Keys not found here go on to the base window's Escape and Ctrl+W.
    if (entry.key.code == key.code) {
      SendCommand(entry.command);
      return true;
    }
  }
  return false;
}

void LTransferListWindow::OnCommand(u32 command, u32 extraDetail) {
  // Buttons of commands the selection does not allow do nothing.
  const bool bGuarded = command == kCmdView || command == kCmdNotes || command == kCmdCancel || command == kCmdSend ||
                        command == kCmdReceive || command == kCmdPreview || command == kCmdPrint || command == kCmdSave;
  if (bGuarded) {
    // IsCommandEnabled reads the button, so its state is first brought up to date with the present
    // selection. This also covers shortcuts and menu items, which can send a command while its
    // button is disabled.
    UpdateControls();
    if (!IsCommandEnabled(command)) return;
  }
  switch (command) {
    case kCmdNew:
      NewTransfer();
      break;
    case kCmdView:
      ViewTransfer();
      break;
    case kCmdNotes:
      EditNotes();
      break;
    case kCmdCancel:
      CancelTransfers();
      break;
    case kCmdSend:
      SendTransfers();
      break;
    case kCmdReceive:
      ReceiveTransfers();
      break;
    case kCmdPreview:
      Preview();
      break;
    case kCmdPrint:
      Print();
      break;
    case kCmdSave:
      SavePdf();
      break;
    // Needs no work of its own: leaving the switch reaches the UpdateControls call below, which is
    // what a changed selection requires.
    case kCmdSelection:
      break;
    case kCmdContextMenu:
      ShowContextMenu();
      break;
    default:
      // Returns directly, without the refresh below, as the base window's commands do not act on
      // the selected transfers.
      LStockListWindow::OnCommand(command, extraDetail);
      return;
  }
  UpdateControls();
}

void LTransferListWindow::NewTransfer() {
  LTransferStockDialog dialog(Profile());
  (void)dialog.Run(View());
  // A dialog closed without writing a request leaves the list as it is, along with its selection
  // and scroll position.
  if (dialog.RequestsWritten() > 0) Fill();
}

void LTransferListWindow::ViewTransfer() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.size() != 1) return;
  // Declared before the dialog, which gets a pointer to it, so the record is still there when the
  // dialog is destroyed.
  LRecord transfer;
  if (!LoadTransfer(Profile(), &transfer, numbers[0].c_str())) return;
  LTransferStockDialog dialog(Profile(), &transfer);
  (void)dialog.Run(View());
}

void LTransferListWindow::EditNotes() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.size() != 1) return;
  LRecord transfer;
  if (!LoadTransfer(Profile(), &transfer, numbers[0].c_str())) return;
  std::string notes = Field(transfer, "Notes");
  // The record is let go before the dialog opens, so it is not held while the user types. The new
  // text is then written by transfer number, not through this record.
  transfer.Release();
  LTransferNotesDialog dialog(numbers[0].c_str());
  if (!dialog.Run(View(), &notes)) return;
  LRefusal refusal;
  if (!AnnotateTransfer(Profile(), numbers[0].c_str(), notes.c_str(), &refusal)) {
    MessageBox(refusal.szMessage, "Edit Transfer Notes");
  }
  // Runs after a refusal too, so the row shows the stored notes and not the text that was turned
  // down.
  Fill();
}

// Each transfer is cancelled on its own: a refusal shows no message and does not stop the rest,
// and the refill shows the status each one ended with.
void LTransferListWindow::CancelTransfers() {
  for (const std::string& number : SelectedNumbers()) {
    LRefusal refusal;
    (void)CancelTransfer(Profile(), number.c_str(), &refusal);
  }
  Fill();
}

// The sender is asked for once and used for the whole selection; leaving the dialog sends nothing.
// A refused transfer shows its message and the loop goes on, so with three selected and the second
// refused, the first and third are still sent.
void LTransferListWindow::SendTransfers() {
  char name[kLTextSize] = {};
  LTransferPersonDialog person(Profile(), /*bReceiving=*/false);
  if (!person.Run(View(), name)) return;
  for (const std::string& number : SelectedNumbers()) {
    LRefusal refusal;
    if (SendTransfer(Profile(), number.c_str(), name, &refusal)) continue;
    LMessageBox box(View(), refusal.szMessage, "Insufficient Quantity");
    (void)box.Run();
  }
  Fill();
}

// Works like SendTransfers, with the person dialog in its receiving form. Transfers received
// before a refusal stay received.
void LTransferListWindow::ReceiveTransfers() {
  char name[kLTextSize] = {};
  LTransferPersonDialog person(Profile(), /*bReceiving=*/true);
  if (!person.Run(View(), name)) return;
  for (const std::string& number : SelectedNumbers()) {
    LRefusal refusal;
    if (!ReceiveTransfer(Profile(), number.c_str(), name, &refusal)) MessageBox(refusal.szMessage, "Receive Stock");
  }
  Fill();
}

void LTransferListWindow::Preview() {
  // Must outlive the job and the document, which are built from the text of its first entry.
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.empty()) return;
  const TransferDocumentJob job{Profile(), numbers[0].c_str()};
  TransferPrintDocument document(&job);
  (void)PreviewDocument(View(), &document, u32(GetDocumentPaperCode(Profile())), /*noPrint=*/false);
}

// Every transfer is a print document of its own, and the result of one does not affect the next.
void LTransferListWindow::Print() {
  for (const std::string& number : SelectedNumbers()) {
    const TransferDocumentJob job{Profile(), number.c_str()};
    TransferPrintDocument document(&job);
    (void)LPrintDocument(View(), &document);
  }
}

// One transfer is saved through a file dialog under a proposed name such as "Transfer # 1042";
// several go into a chosen folder, each under a name made from its number.
void LTransferListWindow::SavePdf() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.empty()) return;
  const u32 paper = u32(GetDocumentPaperCode(Profile()));
  if (numbers.size() == 1) {
    const TransferDocumentJob job{Profile(), numbers[0].c_str()};
    char name[kLTextSize];
    snprintf(name, sizeof name, "Transfer # %s", numbers[0].c_str());
    (void)SaveDocumentPdf(View(), &TransferDocumentKind::WritePdf, &job, paper, name);
    return;
  }
  char folder[kLTextSize];
  // The folder used last time is where the choice starts. The new one is stored only after the
  // user confirms, so cancelling keeps the old preference.
  LPreferencesStore::ReadUserString("Transfer", "SaveFolder", "", folder);
  if (!LChooseFolderCanCreate(View(), folder, "Locate Save Folder")) return;
  (void)LSetPreferenceString("Transfer", "SaveFolder", folder);
  // All target paths are checked before anything is written, so the user answers one question for
  // the whole batch.
  bool bAnyExists = false;
  std::vector<std::string> paths;
  for (const std::string& number : numbers) {
    char path[kLTextSize];
    if (!MakeOrderPdfPath(folder, "Transfer #", number.c_str(), path)) continue;
    paths.emplace_back(path);
    bAnyExists = bAnyExists || access(path, F_OK) == 0;
  }
  bool bOverwrite = false;
  if (bAnyExists) {
    bOverwrite = AskTwoButtons(this, "Existing transfers with same names will be overwritten.", "Are you sure?",
                               "Overwrite", "Don't overwrite");
  }
  for (size_t i = 0; i < numbers.size() && i < paths.size(); i++) {
    // Without overwriting, only files that already exist are passed over: with three transfers and
    // one existing file, the other two are still written. The file is looked up again here because
    // the question may have stood open for a while.
    if (!bOverwrite && access(paths[i].c_str(), F_OK) == 0) continue;
    const TransferDocumentJob job{Profile(), numbers[i].c_str()};
    (void)WriteTransferPdf(&job, paths[i].c_str(), paper);
  }
}

void LTransferListWindow::ShowContextMenu() {
  const std::vector<std::string> numbers = SelectedNumbers();
  const size_t n = numbers.size();
  LPopupMenu menu(this, "");
  menu.AddItemWithShortcut(i32(kCmdNew), "New Transfer", LKey{kLKeyCommand | 'n', false});
  if (n == 1) {
    menu.AddItem(i32(kCmdView), "View");
    menu.AddItemWithShortcut(i32(kCmdNotes), "Edit Notes", LKey{kLKeyCommand | 'e', false});
  }
  if (n >= 1) {
    menu.AddItem(i32(kCmdCancel), "Cancel Transfer");
    menu.AddItem(i32(kCmdSend), "Send Stock");
    menu.AddItem(i32(kCmdReceive), "Receive Stock");
    // The items copy the state of the buttons, so menu and button row follow the one rule in
    // UpdateControls.
    menu.EnableItem(i32(kCmdCancel), IsCommandEnabled(kCmdCancel));
    menu.EnableItem(i32(kCmdSend), IsCommandEnabled(kCmdSend));
    menu.EnableItem(i32(kCmdReceive), IsCommandEnabled(kCmdReceive));
  }
  menu.AddSeparator();
  if (n == 1) menu.AddItem(i32(kCmdPreview), "Print Preview");
  // Offered even with nothing selected; OnCommand then drops the command, because its button is
  // disabled.
  menu.AddItem(i32(kCmdPrint), "Print Transfer(s)");
  menu.AddItem(i32(kCmdSave), "Save as PDF");
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}
