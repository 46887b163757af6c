/*
 * Lets the user pick items held at one location and request their move to another, or shows an
 * existing transfer with its fields disabled. The selected origin drives the rest: FillItems lists
 * the stock held there and FillDestinations offers the other locations, so both run again when it
 * changes. OnOK gathers the fields and selected rows into one request, shows the engine's answer
 * and leaves the dialog open. Whether pViewed_ is set decides the mode throughout. The search text
 * and next start row are kept between calls so that a search can be continued.
 */
#include "windows/stock/LTransferStockDialog.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LTransferRecord.h"
#include "inventory/LTransferRequest.h"
#include "inventory/LTransfers.h"
#include "views/LGuiColor.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/WindowControlHelpers.h"
#include "windows/stock/LStockListSorter.h"
#include "windows/stock/StockWindowLists.h"

namespace {

constexpr u32 kCmdItemsSelection = 1001;
constexpr u32 kCmdOriginChanged = 1002;

// The row with a null title ends the table. Column positions count from 0 and are used as plain
// numbers elsewhere: the sorter's list, the search and OnOK all rely on this order, with the item
// code in column 0.
const LVColDynamicGlobal kColumns[] = {
    {"Item", 15, 0, true},      {"Description", 25, 0, true}, {"Location", 10, 0, true}, {"Quantity", 10, 1, false},
    {"Warn Qty", 10, 1, false}, {"Ideal Qty", 8, 1, false},   {nullptr, 0, 0, false}};

// The second argument must already be in lower case, since only the first is folded here. The cast
// to unsigned char is needed because tolower is undefined for negative values other than EOF.
bool ContainsIgnoringCase(const std::string& text, const char* lowered) {
  std::string lower = text;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(lowered) != std::string::npos;
}

}  // namespace

LTransferStockDialog::LTransferStockDialog(LProfile* pProfile) : pProfile_(pProfile) {
  // Columns 3, 4 and 5 are Quantity, Warn Qty and Ideal Qty in kColumns; reordering that table
  // means changing these numbers too.
  sorter_ = std::make_unique<LStockListSorter>(pProfile, std::vector<i32>{3, 4, 5});
}

// The record is borrowed, not copied, so it must outlive the dialog. Delegating to the other
// constructor gives both modes the same sorter.
LTransferStockDialog::LTransferStockDialog(LProfile* pProfile, const LRecord* viewed) : LTransferStockDialog(pProfile) {
  pViewed_ = viewed;
}

// Defined here because the header only forward declares LStockListSorter, and unique_ptr needs the
// complete type to delete it.
LTransferStockDialog::~LTransferStockDialog() = default;

bool LTransferStockDialog::Run(QWidget* parentView) {
  return RunStockDialog(this, parentView, 800, 423, "Transfer Stock", &Build);
}

void LTransferStockDialog::Build(LWindow* window, i32 x, i32 y, i32 flags) {
  LStaticTextFormat label;
  window->AddStaticText(kIntroId, "Select the stock you wish to transfer.", &label, 20, 14, 500, 20);
  window->AddStaticText(104, "Transfer From Location:", &label, 20, 44, 170, 20);
  (void)window->AddPullDownList(kOriginId, 195, 42, 260, 24);
  LListFlags flags2;
  LWindowLists::AddListView(window, kItemsId, &flags2, 20, 76, 650, 220);
  window->AddPushButton(kFindId, "Find", 680, 76, 100, 24);
  window->AddPushButton(kFindNextId, "Find Next", 680, 106, 100, 24);
  window->AddStaticText(113, "Transfer to Location:", &label, 20, 308, 170, 20);
  (void)window->AddPullDownList(kDestinationId, 195, 306, 260, 24);
  window->AddStaticText(117, "Quantity:", &label, 480, 308, 80, 20);
  LTextInputFormat input;
  window->AddTextInput(kQuantityId, &input, 565, 306, 100);
  window->AddStaticText(121, "Requested By:", &label, 20, 340, 170, 20);
  window->AddComboBox(kRequestedById, 195, 338, 260);
  window->AddSeparator(9501, 20, 372, 760);
  window->CreateOKCancelHelpButtons();
}

// The order matters: an origin has to be selected before the items and destinations are filled,
// because both fills read it back from the pull-down. A viewed transfer replaces the default first
// location and the quantity of 1 before those fills run.
void LTransferStockDialog::OnCreate() {
  SetTitle("Transfer Stock");
  SetButtonText(i32(kLCmdOK), "Transfer");
  SetButtonText(i32(kLCmdCancel), "Close");
  LWindowLists::InitListView(this, kItemsId, kColumns);
  LWindowLists::SetListSelectionChangeCommand(this, kItemsId, i32(kCmdItemsSelection));
  sorter_->Attach(this, kItemsId);
  SetPullDownListChangeCommand(kOriginId, i32(kCmdOriginChanged));
  SetItemText(kQuantityId, "1");
  for (const std::string& name : LocationNamesSorted(pProfile_)) (void)AddPullDownListItem(kOriginId, name.c_str());
  if (GetPullDownListCount(kOriginId) > 0) SetPullDownListSelection(kOriginId, 0);
  if (pViewed_) {
    char name[kLTextSize];
    GetTransferOriginName(pViewed_, pProfile_, name);
    SelectPullDownListItemByText(kOriginId, name);
    // The destination list is still empty at this point, so it is filled for the viewed origin
    // before its entry can be selected. The second fill further down keeps that selection.
    FillDestinations();
    GetTransferDestinationName(pViewed_, pProfile_, name);
    SelectPullDownListItemByText(kDestinationId, name);
    char quantity[kLTextSize];
    // The dialog has a single quantity field, so the first line's quantity stands for the whole
    // transfer; lines count from 1.
    FormatQuantity(pProfile_, quantity, LTransferView(*pViewed_).LineQuantity(1));
    SetItemText(kQuantityId, quantity);
    LTransferView(*pViewed_).RequestBy(name);
    SetComboBoxText(kRequestedById, name);
    ShowItem(kIntroId, false);
  }
  FillItems();
  FillDestinations();
  FillRequesters();
  Attach(this);
  UpdateControls();
}

void LTransferStockDialog::OnDestroy() {
  Detach();
  LWindowLists::DetachListView(this, kItemsId);
}

void LTransferStockDialog::OnHelp() {
  LOpenHelpTopic(View(), "transferstock");
}

// Rebuilds the list without the origin, so a transfer cannot be given the same place at both ends.
// With locations A, B and C and origin A, the list holds B and C; if C was selected before, it is
// selected again, otherwise B is the default.
void LTransferStockDialog::FillDestinations() {
  char origin[kLTextSize], kept[kLTextSize];
  GetPullDownListSelectedText(kOriginId, origin);
  GetPullDownListSelectedText(kDestinationId, kept);
  ClearPullDownList(kDestinationId);
  for (const std::string& name : LocationNamesSorted(pProfile_)) {
    if (name != origin) (void)AddPullDownListItem(kDestinationId, name.c_str());
  }
  if (GetPullDownListCount(kDestinationId) > 0) SetPullDownListSelection(kDestinationId, 0);
  // Tried after the default, so an earlier choice takes precedence over the first entry.
  if (kept[0]) SelectPullDownListItemByText(kDestinationId, kept);
}

// Reloads the salespeople without losing what is in the field: the text is read before the list is
// cleared and put back afterwards. OnOK calls this after each request, so names added to the table
// meanwhile are offered.
void LTransferStockDialog::FillRequesters() {
  char typed[kLTextSize];
  GetComboBoxText(kRequestedById, typed);
  ClearComboBox(kRequestedById);
  for (const std::string& name : TableKeys(pProfile_, kTableSalesPerson)) {
    (void)AddComboBoxItem(kRequestedById, name.c_str());
  }
  SetComboBoxText(kRequestedById, typed);
}

// Rebuilds the rows for the selected origin. A request lists the whole item table and then sorts
// it; a viewed transfer lists only its own items, in the order of its lines, and is not sorted.
void LTransferStockDialog::FillItems() {
  LWindowLists::DeleteAllListRows(this, kItemsId);
  char origin[kLTextSize];
  GetPullDownListSelectedText(kOriginId, origin);
  std::vector<std::string> codes;
  if (pViewed_) {
    const LTransferView viewed(*pViewed_);
    const i32 count = viewed.LineCount();
    for (i32 line = 1; line <= count; line++) {
      char code[kLTextSize];
      viewed.LineCode(line, code);
      codes.emplace_back(code);
    }
  }
  const auto addRows = [&](const LRecord& item) {
    // Items with a bill of materials get no row, and neither do items without a stock entry at the
    // origin. An entry with a quantity of zero still gets one.
    if (RecordHasBillOfMaterials(&item)) return;
    LStockAtLocation stock;
    if (!FindStockAtLocation(pProfile_, item, origin, &stock)) return;
    char code[kLTextSize], quantity[kLTextSize], warning[kLTextSize], ideal[kLTextSize];
    item.GetString(kItemName, "", code);
    LStringLong description;
    item.GetStringLong(kItemDescription, "", &description);
    // Each line break of the description becomes one blank.
    std::string oneLine;
    for (const char* c = description.c_str(); *c; c++) {
      if (c[0] == '\r' && c[1] == '\n') {
        oneLine += ' ';
        // Steps over the second character of the pair, so "Red\r\nlarge" becomes "Red large" with
        // one blank.
        c++;
      } else {
        oneLine += *c;
      }
    }
    FormatQuantity(pProfile_, quantity, stock.quantity);
    FormatQuantity(pProfile_, warning, stock.warning);
    FormatQuantity(pProfile_, ideal, stock.ideal);
    const i32 row =
        LWindowLists::AddListRowTexts(this, kItemsId, {code, oneLine.c_str(), origin, quantity, warning, ideal});
    LWindowLists::SetListRowData(this, kItemsId, row, u64(row));
    // Marks stock at or below its warning level, but only where an ideal quantity is set. A
    // quantity of 5 with warning 5 and ideal 10 turns red; the same row with ideal 0 does not.
    if (stock.ideal > 0 && stock.warning >= stock.quantity) {
      const LRGBColor darkRed{0xBE00, 0, 0};
      LWindowLists::SetListRowTextColor(this, kItemsId, row, &darkRed);
    }
  };
  if (pViewed_) {
    for (const std::string& code : codes) {
      LRecord item;
      // An item that can no longer be loaded by its code is skipped, so the list can be shorter
      // than the transfer.
      if (LoadItemByCode(pProfile_, &item, code.c_str())) addRows(item);
    }
  } else {
    LRecord item;
    // The enumerator binds the record to each item in turn, and an unbound record marks the end;
    // an empty table therefore adds no rows.
    const auto walk = LRecordTable::Enumerate(pProfile_->TablePath(kTableItems), &item);
    while (item.IsBound()) {
      addRows(item);
      walk->Next(&item);
    }
    sorter_->Sort();
  }
  // The declared widths run past the list; the columns share its width, each
  // wide enough for its title and the texts it holds where there is room.
  LWindowLists::FitListColumns(this, kItemsId);
}

void LTransferStockDialog::UpdateControls() {
  if (pViewed_) {
    for (const i32 id : {kOriginId, kDestinationId, kQuantityId, kRequestedById, i32(kLCmdOK)}) {
      EnableControl(id, false);
    }
    // Leaves the find buttons out of the read-only rule, as searching changes nothing in the
    // transfer.
    return;
  }
  EnableControl(kFindId, LWindowLists::GetListRowCount(this, kItemsId) > 0);
  EnableControl(kFindNextId, searchText[0] != 0);
}

// The find buttons arrive here under their control ids. Handled commands fall through to
// UpdateControls, which is all a selection change needs; others go to the base class and return at
// once.
void LTransferStockDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kFindId:
      Find();
      break;
    case kFindNextId:
      FindNext();
      break;
    case kCmdItemsSelection:
      break;
    case kCmdOriginChanged:
      FillItems();
      FillDestinations();
      break;
    default:
      LKeyDialog::OnCommand(command, extraDetail);
      return;
  }
  UpdateControls();
}

bool LTransferStockDialog::OnShortcutKey(LKey key) {
  // Ctrl+F finds, F3 finds the next.
  if (key.code == (kLKeyCommand | 'f')) {
    Find();
    return true;
  }
  if (key.code == 0x63000000u) {
    FindNext();
    return true;
  }
  return LKeyDialog::OnShortcutKey(key);
}

// Searches the code column from startRow to the end before trying any description, then looks
// separately for the first sub-category match. Each outcome also sets nextSearchRow, which
// FindNext passes back in.
bool LTransferStockDialog::SearchFrom(i32 startRow) {
  if (!searchText[0]) {
    nextSearchRow = 0;
    LWindowLists::SelectListRow(this, kItemsId, -1);
    return false;
  }
  std::string lowered = searchText;
  for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
  const i32 count = LWindowLists::GetListRowCount(this, kItemsId);
  const auto cell = [&](i32 row, i32 column) {
    char text[kLTextSize] = {};
    LWindowLists::GetListItemText(this, kItemsId, row, column, text);
    return std::string(text);
  };
  i32 byText = -1;
  // The second column is tried only if no code matched, so a code match in row 7 is preferred to a
  // description match in row 3.
  for (i32 column = 0; column <= 1 && byText < 0; column++) {
    for (i32 row = std::max(startRow, 0); row < count; row++) {
      if (ContainsIgnoringCase(cell(row, column), lowered.c_str())) {
        byText = row;
        break;
      }
    }
  }
  i32 bySubCategory = -1;
  for (i32 row = std::max(startRow, 0); row < count; row++) {
    LRecord item;
    // Sub-categories are not shown in the list, so each row's item is loaded by its code; rows
    // whose item cannot be loaded are passed over.
    if (!LoadItemByCode(pProfile_, &item, cell(row, 0).c_str())) continue;
    char sub[kLTextSize];
    item.GetString(kItemSubCategory, "", sub);
    if (ContainsIgnoringCase(sub, lowered.c_str())) {
      bySubCategory = row;
      break;
    }
  }
  i32 found = byText;
  // The earlier row wins between the two results: with a text match in row 7 and a sub-category
  // match in row 5, row 5 is selected and the next search starts at row 6.
  if (bySubCategory >= 0 && (found < 0 || bySubCategory < found)) found = bySubCategory;
  if (found < 0) {
    nextSearchRow = 0;
    LWindowLists::SelectListRow(this, kItemsId, -1);
    return false;
  }
  nextSearchRow = found + 1;
  LWindowLists::EnsureListRowVisible(this, kItemsId, found);
  LWindowLists::SelectListRow(this, kItemsId, found);
  return true;
}

// The prompt edits searchText itself, so the text stays available to Find Next and is offered
// again the next time.
void LTransferStockDialog::Find() {
  if (!LTextPromptDialog::Run(searchText, "Find Item", View(),
                              "Enter item code, description or sub-category:", "finditem", nullptr)) {
    return;
  }
  if (SearchFrom(0)) return;
  char message[2 * kLTextSize];
  snprintf(message, sizeof message, "No item matching '%s' could be found.", searchText);
  LMessageBox box(View(), message, "No Item Found");
  (void)box.Run();
}

void LTransferStockDialog::FindNext() {
  // With no text there is nothing to continue, so the call ends without a message. After a miss
  // the start row is 0, and the following call begins again at the top.
  if (!searchText[0] || SearchFrom(nextSearchRow)) return;
  char message[2 * kLTextSize];
  snprintf(message, sizeof message, "No more items matching '%s' could be found.", searchText);
  LMessageBox box(View(), message, "Search Complete");
  (void)box.Run();
  nextSearchRow = 0;
}

// Returns false on every path, so a written request does not close the dialog; RequestsWritten
// tells the caller what happened.
bool LTransferStockDialog::OnOK() {
  if (pViewed_) return false;
  char origin[kLTextSize], destination[kLTextSize], quantity[kLTextSize], requester[kLTextSize];
  GetPullDownListSelectedText(kOriginId, origin);
  GetPullDownListSelectedText(kDestinationId, destination);
  GetItemText(kQuantityId, quantity);
  GetComboBoxText(kRequestedById, requester);
  std::vector<std::string> codes;
  for (LVSelectedIterator it(this, kItemsId); it.IsValid(); it.Next()) {
    char code[kLTextSize] = {};
    LWindowLists::GetListItemText(this, kItemsId, it.GetRow(), 0, code);
    codes.emplace_back(code);
  }
  // Pointers are collected in a second pass because growing codes can move its strings. The
  // request only points at these buffers, so they must stay unchanged until RequestTransfer
  // returns.
  std::vector<const char*> codeTexts;
  for (const std::string& code : codes) codeTexts.push_back(code.c_str());
  LTransferRequest request;
  request.pszOrigin = origin;
  request.pszDestination = destination;
  request.ppszItemCodes = codeTexts.data();
  request.iItemCount = i32(codeTexts.size());
  request.pszQuantity = quantity;
  request.pszRequestedBy = requester;
  LTransferRequestResult result;
  const bool bWritten = RequestTransfer(pProfile_, request, &result);
  static constexpr struct {
    LTransferRequestPlace place;
    i32 control;
  } kPlaces[] = {{LTransferRequestPlace::kOrigin, kOriginId},
                 {LTransferRequestPlace::kItems, kItemsId},
                 {LTransferRequestPlace::kDestination, kDestinationId},
                 {LTransferRequestPlace::kQuantity, kQuantityId},
                 {LTransferRequestPlace::kRequestedBy, kRequestedById}};
  // A message is shown whether or not the request was written, at the control that belongs to the
  // place the engine names.
  if (result.szMessage[0]) {
    for (const auto& place : kPlaces) {
      if (place.place == result.place) ShowBubbleTipAtControl(place.control, result.szMessage);
    }
  }
  if (bWritten && result.iAccepted > 0) {
    iWritten_++;
    // Reads the quantities again after the request. This discards the selected rows, so the
    // confirmation uses the result's accepted codes and the texts copied earlier.
    FillItems();
    if (ShowsTransferConfirmation(pProfile_)) {
      LStringLong text;
      FormatTransferConfirmation(quantity, origin, destination, result.acceptedCodes.c_str(), &text);
      LMessageBox box(View(), text.c_str(), "Transfer Complete");
      box.bShowSuppression = true;
      LStrCopyN(box.szSuppressionLabel, "Display this message for future transfers", sizeof box.szSuppressionLabel);
      // The box starts ticked, meaning the message keeps appearing; clearing it stores the choice
      // for later transfers.
      box.bSuppressionState = true;
      (void)box.Run();
      if (!box.bSuppressionState) (void)SetTransferConfirmationShown(pProfile_, false);
    }
  }
  FillRequesters();
  return false;
}
