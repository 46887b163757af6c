/*
 * Lists the stock transfers of a business and runs the commands on the selected ones. Fill reads
 * the transfer table into the list, and the commands read the transfer numbers back from column 0
 * and hand them to the transfer operations, which answer with a refusal when they can't proceed.
 * OnCommand is the common gate: it recomputes what the selection allows before a guarded command
 * runs, and refreshes the controls afterwards. Commands that change transfers end in a refill, so
 * the list shows the stored state.
 */
#include "windows/stock/LTransferListWindow.h"

#include <unistd.h>

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRefusal.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/print/LPrintRun.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/LTransferRecord.h"
#include "inventory/LTransfers.h"
#include "purchasing/LOrderDocuments.h"
#include "render/TransferDocument.h"
#include "views/dialogs/LFilePanels.h"
#include "views/lists/LWindowLists.h"
#include "windows/delivery/DocumentDeliveryWindows.h"
#include "windows/stock/LStockListSorter.h"
#include "windows/stock/LTransferPeopleDialogs.h"
#include "windows/stock/LTransferStockDialog.h"

namespace {

using W = LTransferListWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, i32(W::kCmdNew), 341, "New", "New", "Add a new transfer"}},
    {{kLToolBarButton, i32(W::kCmdView), 335, "View", "View", "View contents of selected transfer"}},
    {{kLToolBarButton, i32(W::kCmdNotes), 364, "Notes", "Notes", "Edit notes for selected transfer"}},
    {{kLToolBarButton, i32(W::kCmdCancel), 343, "Cancel", "Cancel", "Cancel the selected transfer"}},
    {{kLToolBarButton, i32(W::kCmdSend), 363, "Send", "Send", "Send stock from selected transfer"}},
    {{kLToolBarButton, i32(W::kCmdReceive), 362, "Receive", "Receive", "Receive stock from selected transfer"}},
    {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
    {{kLToolBarButton, i32(W::kCmdPreview), 358, "Preview", "Preview", "Print preview selected transfer"}},
    {{kLToolBarButton, i32(W::kCmdPrint), 357, "Print", "Print", "Print selected transfer"}},
    {{kLToolBarButton, i32(W::kCmdSave), 359, "Save", "Save", "Save transfer as a PDF file"}},
};

// The last entry opens the selected transfer with the Return key.
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdNew},
    {{kLKeyCommand | 'E'}, W::kCmdNotes},
    {{0x24000000u}, W::kCmdView},
};

// Cancel, Send and Receive are offered with a selection and enabled as the
// selected transfers' states allow.
constexpr LListMenuEntry kMenu[] = {
    {W::kCmdNew, "New Transfer", {kLKeyCommand | 'N'}},
    {W::kCmdView, "View", {}, 1, 1},
    {W::kCmdNotes, "Edit Notes", {kLKeyCommand | 'E'}, 1, 1},
    {W::kCmdCancel, "Cancel Transfer", {}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
    {W::kCmdSend, "Send Stock", {}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
    {W::kCmdReceive, "Receive Stock", {}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
    {0, nullptr, {}},
    {W::kCmdPreview, "Print Preview", {}, 1, 1},
    {W::kCmdPrint, "Print Transfer(s)", {}},
    {W::kCmdSave, "Save as PDF", {}},
};

// The order is relied on by number elsewhere: SelectedNumbers reads the transfer number from
// column 0, UpdateControls the status from column 1, and Fill writes the notes to column 10.
// Moving a column means changing those as well.
const LVColDynamicGlobal kColumns[] = {
    {"Transfer", 10, 0, false},    {"Status", 10, 0, false},       {"Origin", 15, 0, true},
    {"Destination", 15, 0, true},  {"Request Date", 12, 0, false}, {"Request By", 10, 0, false},
    {"Send Date", 13, 0, false},   {"Sent By", 10, 0, false},      {"Receipt Date", 12, 0, false},
    {"Received By", 10, 0, false}, {"Notes", 20, 0, true},         {nullptr, 0, 0, false}};

LListCommands TransferCommands() {
  LListCommands commands;
  commands.selectionChanged = W::kCmdSelection;
  commands.rightClick = W::kCmdContextMenu;
  // A double-click is an ordinary View command, so it passes the same check in OnCommand as the
  // button.
  commands.doubleClick = W::kCmdView;
  return commands;
}

const LListFrameLayout kLayout =
    MakeListFrameLayout("%s Transfer List", "TransferList", "translist", kTools, std::size(kTools), kKeys, kKeys, kMenu,
                        W::kListId, kColumns, TransferCommands());

// Reads through the long string type, so that notes aren't held to a fixed buffer; an absent field
// gives "".
std::string Field(const LRecord& record, const char* name) {
  LStringLong text;
  record.GetStringLong(name, "", &text);
  return text.c_str();
}

}  // namespace

// Column 0 is named as an amount column so that transfer numbers sort by value: as text, "10"
// would come before "9".
LTransferListWindow::LTransferListWindow(LProfile* pProfile)
    : LListFrameWindow(&kLayout, /*bChoose=*/false), pProfile_(pProfile), sorter_(pProfile, {0}) {}

void LTransferListWindow::Run(QWidget* parentView) {
  RunModal(parentView, "TransferList", 143, 27, 134, 24);
}

void LTransferListWindow::OnListCreated() {
  // Newest transfer first.
  sorter_.SortByColumnAscending(0, /*bAscending=*/false);
}

void LTransferListWindow::Fill() {
  // What is kept is a position, not a transfer: after the refill the same row number is selected,
  // even if another transfer now stands there. Of several selected rows only the first is kept.
  const i32 kept = LWindowLists::GetListFirstSelectedRow(this, kListId);
  LWindowLists::DeleteAllListRows(this, kListId);
  LRecord transfer;
  const auto walk = LRecordTable::Enumerate(Profile()->TablePath(kTableTransfers), &transfer);
  // The enumeration binds the record to the first transfer, Next moves it on, and an unbound
  // record ends the walk. An empty table therefore never enters the loop.
  while (transfer.IsBound()) {
    char origin[kLTextSize], destination[kLTextSize];
    GetTransferOriginName(&transfer, Profile(), origin);
    GetTransferDestinationName(&transfer, Profile(), destination);
    // The strings must live in a named array, because the row call below takes only pointers into
    // them.
    const std::string texts[] = {transfer.Key(),
                                 Field(transfer, kTransferStatus),
                                 origin,
                                 destination,
                                 Field(transfer, kTransferRequestDate),
                                 Field(transfer, kTransferRequestBy),
                                 Field(transfer, kTransferDepartureDate),
                                 Field(transfer, kTransferSentBy),
                                 Field(transfer, kTransferReceiveDate),
                                 Field(transfer, kTransferReceivedBy)};
    const i32 row = LWindowLists::AddListRowTexts(
        this, kListId,
        {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str(), texts[5].c_str(),
         texts[6].c_str(), texts[7].c_str(), texts[8].c_str(), texts[9].c_str()});
    LWindowLists::SetListItemText(this, kListId, row, 10, Field(transfer, kTransferNotes).c_str());
    walk->Next(&transfer);
  }
  // Rows arrive in table order, so the sort has to come before the kept position is selected
  // again.
  sorter_.Sort();
  // The list may have become shorter: with row 4 kept and four rows left, nothing is selected.
  if (kept >= 0 && kept < LWindowLists::GetListRowCount(this, kListId)) {
    LWindowLists::SelectListRow(this, kListId, kept);
    LWindowLists::EnsureListRowVisible(this, kListId, kept);
  }
  FitColumns();
}

void LTransferListWindow::OnResize(i32 width, i32 height) {
  LListFrameWindow::OnResize(width, height);
  // Until the first resize the list has no final width to share out, so FitColumns does nothing
  // before this is set; Fill may well run earlier.
  bListPlaced_ = true;
  FitColumns();
}

void LTransferListWindow::FitColumns() {
  if (bListPlaced_) LWindowLists::FitListColumns(this, kListId);
}

// Copies the numbers out of the list, so a command can go on working through them after its
// dialogs, and a refill that deletes the rows can't disturb them. Rows without a number are left
// out.
std::vector<std::string> LTransferListWindow::SelectedNumbers() {
  std::vector<std::string> numbers;
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    char number[kLTextSize] = {};
    LWindowLists::GetListItemText(this, kListId, it.GetRow(), 0, number);
    if (number[0]) numbers.emplace_back(number);
  }
  return numbers;
}

void LTransferListWindow::UpdateControls() {
  i32 selected = 0;
  bool bAllRequested = true, bAllInTransit = true;
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    char status[kLTextSize] = {};
    LWindowLists::GetListItemText(this, kListId, it.GetRow(), 1, status);
    selected++;
    // One transfer in another state is enough to clear the flag. With two requested and one in
    // transit selected, both flags end up false, and Cancel, Send and Receive are all disabled.
    bAllRequested = bAllRequested && std::strcmp(status, kTransferRequested) == 0;
    bAllInTransit = bAllInTransit && std::strcmp(status, kTransferInTransit) == 0;
  }
  // With nothing selected the loop leaves both flags true, so the count has to be checked as well.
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

void LTransferListWindow::OnCommand(u32 command, u32 extraDetail) {
  // Buttons of commands the selection does not allow do nothing.
  const bool bGuarded = command == kCmdView || command == kCmdNotes || command == kCmdCancel || command == kCmdSend ||
                        command == kCmdReceive || command == kCmdPreview || command == kCmdPrint || command == kCmdSave;
  if (bGuarded) {
    // Shortcuts and double-clicks can arrive whatever the buttons show, so the states are worked
    // out anew from the current selection before they are asked.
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
    default:
      LListFrameWindow::OnCommand(command, extraDetail);
      // Leaves without the refresh below, which belongs to this window's own commands.
      return;
  }
  UpdateControls();
}

void LTransferListWindow::NewTransfer() {
  LTransferStockDialog dialog(Profile());
  (void)dialog.Run(View());
  // The number of requests written decides, not how the dialog was closed; without a new request
  // the list is still right.
  if (dialog.RequestsWritten() > 0) Fill();
}

void LTransferListWindow::ViewTransfer() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.size() != 1) return;
  LRecord transfer;
  // If the transfer can't be loaded, the command ends without opening a window.
  if (!LoadTransfer(Profile(), &transfer, numbers[0].c_str())) return;
  // The dialog receives a pointer to the local record, which outlives it because it is declared
  // first.
  LTransferStockDialog dialog(Profile(), &transfer);
  (void)dialog.Run(View());
}

void LTransferListWindow::EditNotes() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.size() != 1) return;
  LRecord transfer;
  if (!LoadTransfer(Profile(), &transfer, numbers[0].c_str())) return;
  std::string notes = Field(transfer, kTransferNotes);
  // Released before the dialog opens, so the record isn't held while the user types.
  // AnnotateTransfer finds the transfer again by its number.
  transfer.Release();
  LTransferNotesDialog dialog(numbers[0].c_str());
  if (!dialog.Run(View(), &notes)) return;
  LRefusal refusal;
  if (!AnnotateTransfer(Profile(), numbers[0].c_str(), notes.c_str(), &refusal)) {
    MessageBox(refusal.szMessage, "Edit Transfer Notes");
  }
  // Runs after a refusal too, so the row shows what is really stored.
  Fill();
}

void LTransferListWindow::CancelTransfers() {
  // Each transfer is cancelled by itself, so a refusal for one does not keep the rest from being
  // tried.
  for (const std::string& number : SelectedNumbers()) {
    LRefusal refusal;
    (void)CancelTransfer(Profile(), number.c_str(), &refusal);
  }
  Fill();
}

void LTransferListWindow::SendTransfers() {
  char name[kLTextSize] = {};
  LTransferPersonDialog person(Profile(), /*bReceiving=*/false);
  // The name is asked once and used for the whole selection; closing the dialog without OK sends
  // nothing.
  if (!person.Run(View(), name)) return;
  for (const std::string& number : SelectedNumbers()) {
    LRefusal refusal;
    // A refused transfer is reported and the loop goes on, so the others can still be sent.
    if (SendTransfer(Profile(), number.c_str(), name, &refusal)) continue;
    // Only a line the stock does not cover is a matter of quantity; an item
    // in use or gone is told under the command's own name.
    const char* heading = refusal.IsField(kTransferFieldQuantity) ? "Insufficient Quantity" : "Send Stock";
    LMessageBox box(View(), refusal.szMessage, heading);
    (void)box.Run();
  }
  Fill();
}

void LTransferListWindow::ReceiveTransfers() {
  char name[kLTextSize] = {};
  LTransferPersonDialog person(Profile(), /*bReceiving=*/true);
  // As with sending, one name serves all the selected transfers, and backing out here receives
  // none.
  if (!person.Run(View(), name)) return;
  for (const std::string& number : SelectedNumbers()) {
    LRefusal refusal;
    if (!ReceiveTransfer(Profile(), number.c_str(), name, &refusal)) MessageBox(refusal.szMessage, "Receive Stock");
  }
  Fill();
}

void LTransferListWindow::Preview() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.empty()) return;
  // The job only borrows the number's text, so the vector must outlive the document built from it.
  const TransferDocumentJob job{Profile(), numbers[0].c_str()};
  TransferPrintDocument document(&job);
  (void)PreviewDocument(View(), &document, u32(GetDocumentPaperCode(Profile())), /*noPrint=*/false);
}

void LTransferListWindow::Print() {
  // Each transfer is a document and a print run of its own.
  for (const std::string& number : SelectedNumbers()) {
    const TransferDocumentJob job{Profile(), number.c_str()};
    TransferPrintDocument document(&job);
    (void)LPrintDocument(View(), &document);
  }
}

void LTransferListWindow::SavePdf() {
  const std::vector<std::string> numbers = SelectedNumbers();
  if (numbers.empty()) return;
  const u32 paper = u32(GetDocumentPaperCode(Profile()));
  // A single transfer gets a save panel with a suggested name: number 12 is offered as "Transfer #
  // 12". Several share one folder and get their names from their numbers.
  if (numbers.size() == 1) {
    const TransferDocumentJob job{Profile(), numbers[0].c_str()};
    char name[kLTextSize];
    snprintf(name, sizeof name, "Transfer # %s", numbers[0].c_str());
    (void)SaveDocumentPdf(View(), &TransferDocumentKind::WritePdf, &job, paper, name);
    return;
  }
  char folder[kLTextSize];
  // The folder chosen last time is offered first. It is stored again only after a choice, so
  // cancelling keeps the old one.
  LPreferencesStore::ReadUserString("Transfer", "SaveFolder", "", folder);
  if (!LChooseFolderCanCreate(View(), folder, "Locate Save Folder")) return;
  (void)LSetPreferenceString("Transfer", "SaveFolder", folder);
  bool bAnyExists = false;
  std::vector<std::string> paths;
  for (const std::string& number : numbers) {
    char path[kLTextSize];
    if (!MakeOrderPdfPath(folder, "Transfer #", number.c_str(), path)) continue;
    paths.emplace_back(path);
    // Once one existing file is found, the later ones are no longer looked up; one is enough to
    // raise the question.
    bAnyExists = bAnyExists || access(path, F_OK) == 0;
  }
  bool bOverwrite = false;
  if (bAnyExists) {
    // Asked once for the whole batch, before anything is written.
    bOverwrite =
        Ask("Existing transfers with same names will be overwritten.", "Are you sure?", "Overwrite", "Don't overwrite");
  }
  for (size_t i = 0; i < numbers.size() && i < paths.size(); i++) {
    // Declining to overwrite does not stop the batch: with three transfers and one file already
    // there, that file stays and the other two are written.
    if (!bOverwrite && access(paths[i].c_str(), F_OK) == 0) continue;
    const TransferDocumentJob job{Profile(), numbers[i].c_str()};
    (void)WriteTransferPdf(&job, paths[i].c_str(), paper);
  }
}
