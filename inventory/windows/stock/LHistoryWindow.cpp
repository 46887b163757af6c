/*
 * Shows the sales or receive history as a filtered list that can be deleted from, printed, saved,
 * emailed or faxed. One window class serves both histories, and an LHistoryWindowKind supplies the
 * texts, columns and command numbers that differ. A filter change only arms a short timer; when it
 * fires, Rebuild searches under a progress window, gathers the rows and then puts them into the
 * list. Commands pass through OnCommand, which refreshes the enabled states before acting.
 * Deleting and the reports work from the texts in the list, so the column positions must match the
 * tables here.
 */
#include "inventory/windows/stock/LHistoryWindow.h"
#include "inventory/windows/WindowControlHelpers.h"

#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

#include "documents/DocumentDelivery.h"
#include "documents/render/HistoryDocument.h"
#include "documents/render/PageGeometry.h"
#include "documents/render/windows/DocumentDeliveryWindows.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LMessageBox.h"
#include "gui/LPopupMenu.h"
#include "gui/print/LPrintRun.h"
#include "gui/views/dialogs/LTaskProgressWindow.h"
#include "gui/views/lists/LCocoaListViewManager.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryRecordDelete.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "inventory/windows/InventoryWindowsEntry.h"
#include "inventory/windows/stock/LPacedJobContext.h"
#include "inventory/windows/stock/LStockListSorter.h"
#include "inventory/windows/stock/StockWindowLists.h"
#include "inventory/windows/stock/StockWindowsEntry.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/windows/PurchasingWindowsEntry.h"

// What tells the sales and receive history windows apart.
struct LHistoryWindowKind {
  const char* title;
  const char* placement;
  const char* settingsName;
  const char* helpTopic;
  const char* buildTitle;
  const char* reportTitle;
  const char* pdfName;
  // Points at a static table, with its length in toolCount; the column table has no count and ends
  // with a null title instead.
  const LStockToolItem* tools;
  i32 toolCount;
  const LVColDynamicGlobal* columns;
  // Columns that sort by number, by index in the kind's column table.
  std::vector<i32> amountColumns;
  // Id of the customer or supplier pull-down; its label takes the id just below, partyId - 1.
  i32 partyId;
  const char* partyLabel;
  // The same number can mean different things in the two windows: 1003 is Preview for sales but
  // Delete for receiving. Compare a command with these fields, not with a literal. An openOrder of
  // 0 means the window has no such command.
  u32 openItem, openOrder, remove, preview, print, selection, contextMenu;
  i32 noteColumn;
};

namespace {

constexpr u32 kCmdSave = 1011;
constexpr u32 kCmdEmail = 1010;
constexpr u32 kCmdFax = 1012;

const LStockToolItem kSalesTools[] = {{1002, "Open Item", "Open selected item"},
                                      {1006, "Delete", "Delete selected record(s)"},
                                      {0, nullptr, nullptr},
                                      {1003, "Preview", "Print preview selected record(s)"},
                                      {1004, "Print", "Print selected record(s)"},
                                      {kCmdSave, "Save", "Save to PDF file"},
                                      {kCmdEmail, "Email", "Send this report by email "},
                                      {kCmdFax, "Fax", "Send this report by fax"}};

const LStockToolItem kReceiveTools[] = {{1001, "Open Item", "Open selected item"},
                                        {1002, "Open Order", "Open order"},
                                        {1003, "Delete", "Delete selected record(s)"},
                                        {0, nullptr, nullptr},
                                        {1004, "Preview", "Print preview selected record(s)"},
                                        {1005, "Print", "Print selected record(s)"},
                                        {kCmdSave, "Save", "Save to PDF file"},
                                        {kCmdEmail, "Email", "Send this report by email "},
                                        {kCmdFax, "Fax", "Send this report by fax"}};

// Column 0 has no title and is hidden in OnCreate, so the data starts at 1. Other methods read
// cells by fixed index: 1 quantity, 2 item, 5 date, 6 location, 7 customer, 9 note. Moving a
// column means changing those reads too.
const LVColDynamicGlobal kSalesColumns[] = {
    {"", 0, 0, false},        {"Quantity", 9, 1, false}, {"Item", 9, 0, false},      {"Description", 13, 0, false},
    {"Price", 8, 1, false},   {"Date", 10, 0, false},    {"Location", 15, 0, false}, {"Customer", 10, 0, false},
    {"Amount", 12, 1, false}, {"Note", 15, 0, true},     {nullptr, 0, 0, false}};

// Matches the sales columns up to index 7 in meaning, with the cost in place of the price and the
// supplier in place of the customer. The order number at 8 then pushes the amount to 9 and the
// note to 10.
const LVColDynamicGlobal kReceiveColumns[] = {
    {"", 0, 0, false},      {"Quantity", 10, 1, false}, {"Item", 9, 0, false},      {"Description", 10, 0, false},
    {"Cost", 9, 1, false},  {"Date", 7, 0, false},      {"Location", 10, 0, false}, {"Supplier", 9, 0, false},
    {"Order", 7, 0, false}, {"Amount", 12, 1, false},   {"Note", 9, 0, true},       {nullptr, 0, 0, false}};

// Dates compare as text (their ISO form sorts by date); the order number as a number.
const LHistoryWindowKind kSales = {"View Sales History",
                                   "SellList",
                                   "ItemSellHisList",
                                   "sellhistory",
                                   "Building Sales History",
                                   "Sales history report",
                                   "Sales History",
                                   kSalesTools,
                                   i32(sizeof kSalesTools / sizeof kSalesTools[0]),
                                   kSalesColumns,
                                   {1, 4, 8},
                                   LHistoryWindow::kCustomerId,
                                   "Customer:",
                                   1002,
                                   0,
                                   1006,
                                   1003,
                                   1004,
                                   1005,
                                   1007,
                                   9};
const LHistoryWindowKind kReceive = {"View Receive History",
                                     "ReceiveList",
                                     "ItemReceiveHisList",
                                     "receivehistory",
                                     "Building Receive History",
                                     "Receive history report",
                                     "Receive History",
                                     kReceiveTools,
                                     i32(sizeof kReceiveTools / sizeof kReceiveTools[0]),
                                     kReceiveColumns,
                                     {1, 4, 8, 9},
                                     LHistoryWindow::kSupplierId,
                                     "Supplier:",
                                     1001,
                                     1002,
                                     1003,
                                     1004,
                                     1005,
                                     1006,
                                     1007,
                                     10};

// Puts the rows found into the list in one pass: rows added while the search
// runs would each make the list lay itself out again while the task window
// keeps the interface alive.
void AddRowsToList(LWindow* window, const LHistoryRowList& found) {
  LCocoaListViewManager* manager = LWindowLists::GetListManager(window, LHistoryWindow::kListId);
  if (!manager) return;
  for (u64 i = 0; i < found.rows.size; i++) {
    const LHistoryRowList::Row& row = *found.rows[i];
    // Has room for the widest kind, the receive history with its 11 columns (0 to 10); both the
    // copy and the count passed on stop there.
    const char* texts[11];
    for (int column = 0; column < row.count && column < 11; column++) texts[column] = row.columns[column].c_str();
    (void)manager->addRow(texts, row.count < 11 ? row.count : 11, -1, /*bWithData=*/false, 0);
  }
}

// Runs the history search inside the progress window. Found rows go to the sink and a message for
// the user into the message field, which the caller reads after Run returns.
class BuildTask : public LTaskProgressWindow {
 public:
  BuildTask(const char* title, const LProfile* pProfile, const LHistorySearchQuery& query, LHistoryRowSink* sink)
      : LTaskProgressWindow(title), pProfile_(pProfile), query_(query), sink_(sink) {}
  i32 RunTask() override {
    LPacedJobContext paced(this);
    const i32 result = SearchHistory(&paced, pProfile_, query_, sink_, message);
    paced.Flush();
    return result;
  }
  char message[kLTextSize] = {};

 private:
  const LProfile* pProfile_;
  // Held by reference, so the query must outlive the task; Rebuild keeps both as locals, with the
  // query declared first.
  const LHistorySearchQuery& query_;
  LHistoryRowSink* sink_;
};

// Shared by all history windows. While it is null, Open Item opens nothing.
LStockItemOpener gItemOpener = nullptr;

}  // namespace

void SetStockItemOpener(LStockItemOpener opener) {
  gItemOpener = opener;
}

// The base class is constructed before kind_ exists, so its arguments have to pick the kind from
// bReceive again. A window opened for one item (itemKey given) keeps Open Item disabled.
LHistoryWindow::LHistoryWindow(LProfile* pProfile, bool bReceive, const char* itemKey)
    : LStockListWindow(pProfile, (bReceive ? kReceive : kSales).tools, (bReceive ? kReceive : kSales).toolCount),
      kind_(bReceive ? kReceive : kSales),
      bReceive_(bReceive),
      itemKey_(itemKey ? itemKey : ""),
      bCanOpenItem_(itemKey_.empty()) {}

LHistoryWindow::~LHistoryWindow() = default;

u32 LHistoryWindow::OpenItemCommand() const {
  return kind_.openItem;
}
u32 LHistoryWindow::OpenOrderCommand() const {
  return kind_.openOrder;
}
u32 LHistoryWindow::DeleteCommand() const {
  return kind_.remove;
}

void LHistoryWindow::Run(QWidget* parentView) {
  RunModal(parentView, kind_.placement, 148, 30, 148, 15);
}

void LHistoryWindow::OnHelp() {
  LOpenHelpTopic(View(), kind_.helpTopic);
}

void LHistoryWindow::BuildFilterBar() {
  LStaticTextFormat label;
  LDateTimeFormat date;
  AddStaticText(104, "Start:", &label, 0, 0, 40, 20);
  AddDateTimePicker(kStartId, 0, 0, 120, &date);
  AddStaticText(106, "End:", &label, 0, 0, 36, 20);
  AddDateTimePicker(kEndId, 0, 0, 120, &date);
  // Both dates start at today, so the first search covers a single day until the user widens it.
  for (const i32 id : {kStartId, kEndId}) {
    SetDatePickerDateOnly(id);
    InitDatePickerToday(id);
    SetDateChangedCommand(id, i32(kCmdFilterChanged));
  }
  AddStaticText(108, "Item ID:", &label, 0, 0, 60, 20);
  (void)AddPullDownList(kItemId, 0, 0, 160, 24);
  AddPushButton(kChooseItemId, "...", 0, 0, 30, 24);
  SetItemToolTip(kChooseItemId, "Open the item list window.");
  AddStaticText(112, "Location:", &label, 0, 0, 70, 20);
  (void)AddPullDownList(kLocationId, 0, 0, 150, 24);
  AddStaticText(kind_.partyId - 1, kind_.partyLabel, &label, 0, 0, 70, 20);
  (void)AddPullDownList(kind_.partyId, 0, 0, 150, 24);
  FillItemFilter();
  (void)AddPullDownListItem(kLocationId, kHistoryFilterAll);
  for (const std::string& name : LocationNamesSorted(Profile())) (void)AddPullDownListItem(kLocationId, name.c_str());
  SetPullDownListSelection(kLocationId, 0);
  (void)AddPullDownListItem(kind_.partyId, kHistoryFilterAll);
  std::vector<std::string> parties =
      bReceive_ ? TableFieldValues(Profile(), kTableSuppliers, "Name") : TableKeys(Profile(), kTableCustomers);
  SortIgnoringCase(&parties);
  for (const std::string& party : parties) (void)AddPullDownListItem(kind_.partyId, party.c_str());
  SetPullDownListSelection(kind_.partyId, 0);
  // Attached only after the lists are filled and their first entries selected, so the change
  // command is not yet set while that happens.
  for (const i32 id : {kItemId, kLocationId, kind_.partyId}) SetPullDownListChangeCommand(id, i32(kCmdFilterChanged));
}

// Called both while the bar is built and after an item was opened, when the codes may have
// changed. The current choice is remembered as text, because its index can shift when codes come
// or go.
void LHistoryWindow::FillItemFilter() {
  char kept[kLTextSize] = {};
  GetPullDownListSelectedText(kItemId, kept);
  ClearPullDownList(kItemId);
  (void)AddPullDownListItem(kItemId, kHistoryFilterAll);
  // The two choices about damaged items are offered for sales only.
  if (!bReceive_) {
    (void)AddPullDownListItem(kItemId, kHistoryFilterAllButDamaged);
    (void)AddPullDownListItem(kItemId, kHistoryFilterDamagedOnly);
  }
  for (const std::string& code : ItemCodesSorted(Profile())) (void)AddPullDownListItem(kItemId, code.c_str());
  // Selects the "all" entry first, which stands when nothing had been chosen before.
  SetPullDownListSelection(kItemId, 0);
  if (kept[0]) SelectPullDownListItemByText(kItemId, kept);
}

i32 LHistoryWindow::FilterBarHeight() const {
  // Two units more than the 24 of the controls: at scale 1.5 the bar is 39 high and a control 36.
  return i32(26 * GetScale());
}

void LHistoryWindow::LayoutFilterBar(i32 top, i32 width) {
  const double scale = GetScale();
  i32 x = i32(8 * scale);
  // Places one control and moves x past it plus a gap of 6 units. At scale 1 the first label
  // starts at 8 and is 40 wide, so the start date begins at 54 and the next label at 180. The
  // calls below therefore have to follow the order on screen.
  const auto place = [&](i32 id, i32 w) {
    const i32 h = i32(24 * scale);
    SetItemRect(id, x, top, i32(w * scale), h);
    x += i32((w + 6) * scale);
  };
  place(104, 40);
  place(kStartId, 120);
  place(106, 36);
  place(kEndId, 120);
  place(108, 60);
  place(kItemId, 160);
  place(kChooseItemId, 30);
  place(112, 70);
  place(kLocationId, 150);
  place(kind_.partyId - 1, 70);
  place(kind_.partyId, 150);
}

void LHistoryWindow::OnCreate() {
  SetTitle(kind_.title);
  CreateListWindow(kind_.columns, kind_.settingsName, kind_.amountColumns);
  LWindowLists::ShowListColumn(this, kListId, 0, false);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, i32(kind_.selection));
  LWindowLists::SetRightClickCommand(this, kListId, i32(kind_.contextMenu));
  LWindowLists::SetListDoubleClickCommand(this, kListId, i32(kind_.openItem));
  BuildFilterBar();
  // The window is given a record key but the filter lists item codes, so the code is read from the
  // record's Name field. If the record can't be opened, the filter stays on all items.
  if (!itemKey_.empty()) {
    LRecord item;
    if (item.Open(Profile()->TablePath(kTableItems), itemKey_.c_str())) {
      char code[kLTextSize];
      item.GetString("Name", "", code);
      SelectPullDownListItemByText(kItemId, code);
    }
  }
  // Made after the filters have their first values; ArmRebuild does nothing until the timer
  // exists.
  rebuild_ = std::make_unique<QTimer>();
  rebuild_->setSingleShot(true);
  rebuild_->setInterval(200);
  QObject::connect(rebuild_.get(), &QTimer::timeout, [this] { Rebuild(); });
  Attach(this);
  // The first search runs from the timer too, not within OnCreate.
  ArmRebuild();
  UpdateControls();
}

void LHistoryWindow::OnDestroy() {
  // The timer's callback uses this window, so it goes before the base class takes the window down.
  rebuild_.reset();
  LStockListWindow::OnDestroy();
}

// Starting a running QTimer restarts its 200 ms, so quick changes end in one search. Changes at 0,
// 100 and 250 ms give a single rebuild at about 450 ms.
void LHistoryWindow::ArmRebuild() {
  if (rebuild_) rebuild_->start();
}

// Reads the filters as they stand now, for both the search and the headings of a report. The
// pull-downs deliver their texts, so the "all" entries arrive as kHistoryFilterAll and not as an
// empty string.
void LHistoryWindow::CurrentQuery(LHistorySearchQuery* query) {
  query->bReceive = bReceive_;
  PickerDate(this, kStartId, query->szStartDate);
  PickerDate(this, kEndId, query->szEndDate);
  GetPullDownListSelectedText(kItemId, query->szItem);
  GetPullDownListSelectedText(kLocationId, query->szLocation);
  GetPullDownListSelectedText(kind_.partyId, query->szParty);
}

// Replaces the whole list with the result of a new search. The rows collect in found while the
// task runs and enter the list only afterwards; whatever was found is shown even when the task
// leaves a message.
void LHistoryWindow::Rebuild() {
  LWindowLists::DeleteAllListRows(this, kListId);
  LHistorySearchQuery query;
  CurrentQuery(&query);
  LHistoryRowList found;
  BuildTask task(kind_.buildTitle, Profile(), query, &found);
  (void)task.Run(View());
  AddRowsToList(this, found);
  if (task.message[0]) ShowBubbleTipAtControl(kEndId, task.message);
  // Column 5 is the date in both kinds, so each rebuild returns to oldest first, whatever column
  // was sorted by before.
  sorter->SortByColumnAscending(5, /*bAscending=*/true);
  // Clearing the list also dropped the selection, so the commands' states have to be worked out
  // again.
  UpdateControls();
}

// Copies the list as it stands, in its current sort order, so a report matches what the user sees
// and needs no second search.
void LHistoryWindow::ListedRows(LHistoryRowList* out) {
  const i32 rows = LWindowLists::GetListRowCount(this, kListId);
  const int columns = bReceive_ ? kReceiveRowColumns : kSalesRowColumns;
  for (i32 row = 0; row < rows; row++) {
    std::vector<std::string> texts(static_cast<size_t>(columns));
    std::vector<const char*> pointers;
    for (int column = 0; column < columns; column++) {
      char text[kLTextSize] = {};
      LWindowLists::GetListItemText(this, kListId, row, column, text);
      texts[size_t(column)] = text;
    }
    // Pointers are collected once all the texts are set, since assigning to a string can move its
    // buffer.
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    out->AddRow(pointers.data(), columns);
  }
}

// Open Item needs exactly one row and Delete at least one. The report commands work on the whole
// list, so they need rows but no selection.
void LHistoryWindow::UpdateControls() {
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  const bool bRows = LWindowLists::GetListRowCount(this, kListId) > 0;
  EnableCommand(kind_.openItem, bCanOpenItem_ && selected == 1);
  EnableCommand(kind_.remove, selected >= 1);
  if (kind_.openOrder) {
    bool bOrder = false;
    if (selected == 1) {
      char number[kLTextSize] = {};
      LWindowLists::GetListItemText(this, kListId, LWindowLists::GetListFirstSelectedRow(this, kListId), 8, number);
      // A receive row with no order number in column 8 has no order to open.
      bOrder = number[0] != 0;
    }
    EnableCommand(kind_.openOrder, bOrder);
  }
  for (const u32 command : {kind_.preview, kind_.print, kCmdSave, kCmdEmail, kCmdFax}) EnableCommand(command, bRows);
}

bool LHistoryWindow::OnListShortcut(LKey key) {
  // With an empty list no key is taken, as every command here needs rows.
  if (LWindowLists::GetListRowCount(this, kListId) <= 0) return false;
  const struct {
    u32 code;
    u32 command;
  } keys[] = {{kLKeyCommand | 'i', kind_.openItem}, {0x75000000u, kind_.remove},
              {kLKeyCommand | 's', kCmdSave},       {kLKeyCommand | 'm', kCmdEmail},
              {kLKeyCommand | 'f', kCmdFax},        {kLKeyCommand | 'p', kind_.print},
              {0x24000000u, kind_.openItem},        {kLKeyCommand | 'o', kind_.openOrder}};
  for (const auto& entry : keys) {
    // Skips commands the kind lacks: in the sales window openOrder is 0, so its key is reported as
    // not handled. The command is sent without looking at whether it is enabled; OnCommand checks
    // that.
    if (entry.command && entry.code == key.code) {
      SendCommand(entry.command);
      return true;
    }
  }
  return false;
}

void LHistoryWindow::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdFilterChanged) {
    // Returns without updating the commands, because Rebuild does so once the new rows are in.
    ArmRebuild();
    return;
  }
  if (command == u32(kChooseItemId)) {
    ChooseItem();
  } else if (command == kind_.selection) {
    // only the commands' states change
  } else if (command == kind_.contextMenu) {
    ShowContextMenu();
  } else if (command == kind_.openItem || command == kind_.remove || (kind_.openOrder && command == kind_.openOrder) ||
             command == kind_.preview || command == kind_.print || command == kCmdSave || command == kCmdEmail ||
             command == kCmdFax) {
    // A shortcut or menu can send a command whose button is disabled, so the states are brought up
    // to date with the selection and then checked.
    UpdateControls();
    if (!IsCommandEnabled(command)) return;
    if (command == kind_.openItem) {
      OpenItem();
    } else if (command == kind_.remove) {
      DeleteSelected();
    } else if (kind_.openOrder && command == kind_.openOrder) {
      OpenOrder();
    } else {
      // What remains at this point is preview, print, save, email or fax.
      Deliver(command);
    }
  } else {
    LStockListWindow::OnCommand(command, extraDetail);
    return;
  }
  UpdateControls();
}

void LHistoryWindow::OpenItem() {
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kListId);
  char code[kLTextSize] = {};
  LWindowLists::GetListItemText(this, kListId, row, 2, code);
  LRecord item;
  // The list holds the item code while the opener wants the record's key, so the item is looked up
  // first. An empty code or one that isn't found ends here quietly.
  if (!code[0] || !LoadItemByCode(Profile(), &item, code)) return;
  if (gItemOpener) gItemOpener(View(), Profile(), item.Key());
  FillItemFilter();
}

void LHistoryWindow::OpenOrder() {
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kListId);
  char number[kLTextSize] = {};
  LWindowLists::GetListItemText(this, kListId, row, 8, number);
  if (!number[0]) return;
  LRecord order;
  if (!FindOrderRecord(Profile(), &order, number)) {
    ShowWarning(this, "Unable to find the selected order. It may have been deleted.",
                "Unable to find the selected order.");
    return;
  }
  char type[kLTextSize];
  order.GetString("OrderType", "2", type);
  // The type is already copied out, so the record can be released before the dialog opens on the
  // same order.
  order.Release();
  (void)OpenOrderDialog(View(), Profile(), number, "", /*purchase=*/std::strcmp(type, "1") == 0, nullptr);
}

void LHistoryWindow::ChooseItem() {
  char code[kLTextSize] = {};
  // The leading :: calls the picker function declared in InventoryWindowsEntry.h; without it the
  // name would mean this method.
  if (::ChooseItem(View(), Profile(), code)) {
    LTrimSpaces(code);
    if (code[0]) SelectPullDownListItemByText(kItemId, code);
  }
  // Runs after a cancelled choice as well, which merely repeats the search.
  ArmRebuild();
}

void LHistoryWindow::DeleteSelected() {
  const i32 count = LWindowLists::GetListSelectedCount(this, kListId);
  if (count <= 0) return;
  char text[kLTextSize];
  if (count == 1) {
    LStrCopyN(text, "Are you sure you want to delete the selected records?", sizeof text);
  } else {
    snprintf(text, sizeof text, "Are you sure you want to delete the selected %d records?", count);
  }
  if (!AskTwoButtons(this, text, count == 1 ? "Delete Record" : "Delete Records", "Delete", "Cancel")) return;
  // The rows stay in the list while the loop runs, so the iterator's row numbers keep matching the
  // cells being read.
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    const auto cell = [&](i32 column) {
      char value[kLTextSize] = {};
      LWindowLists::GetListItemText(this, kListId, it.GetRow(), column, value);
      return std::string(value);
    };
    // A history record is identified by its texts in the list, so the column numbers must follow
    // each kind's table. The note is column 10 for receiving and 9 for sales, and receiving also
    // passes the cost (4) and the order number (8). The temporary strings live until the call
    // returns.
    if (bReceive_) {
      (void)DeleteReceiveHistoryRecord(Profile(), cell(2).c_str(), cell(6).c_str(), cell(7).c_str(), cell(5).c_str(),
                                       cell(1).c_str(), cell(10).c_str(), cell(4).c_str(), cell(8).c_str());
    } else {
      (void)DeleteSalesHistoryRecord(Profile(), cell(2).c_str(), cell(6).c_str(), cell(7).c_str(), cell(5).c_str(),
                                     cell(1).c_str(), cell(9).c_str());
    }
  }
  // The results of the deletions are not looked at; the rebuild that follows reads the remaining
  // records again.
  LWindowLists::ReloadListAndDeselect(this, kListId);
  ArmRebuild();
}

void LHistoryWindow::Deliver(u32 command) {
  LHistoryRowList rows;
  ListedRows(&rows);
  LHistorySearchQuery query;
  CurrentQuery(&query);
  // The job only points at rows and query, both locals here, so they must stay in place until the
  // delivery call has returned.
  HistoryDocumentJob job;
  job.profile = Profile();
  job.bReceive = bReceive_;
  job.rows = &rows;
  job.startDate = query.szStartDate;
  job.endDate = query.szEndDate;
  job.item = query.szItem;
  job.location = query.szLocation;
  job.party = query.szParty;
  const u32 paper = PaperCodeFromOptions(Profile(), /*bLandscape=*/true);
  HistoryPrintDocument document(&job);
  // The commands are compared in a chain because preview and print are fields of the kind, not
  // constants a switch could use.
  if (command == kind_.preview) {
    (void)PreviewDocument(View(), &document, paper, /*noPrint=*/false);
  } else if (command == kind_.print) {
    (void)LPrintDocumentOriented(View(), &document, /*orientation=*/0);
  } else if (command == kCmdSave) {
    char name[kLTextSize];
    LStrCopyN(name, kind_.pdfName, sizeof name);
    (void)SaveDocumentPdf(View(), &HistoryDocumentKind::WritePdf, &job, paper, name);
  } else if (command == kCmdEmail) {
    char addresses[kLTextSize];
    // Offers the address used last time; it is stored again only when the email call succeeds and
    // remember is still set. Fax handles its number the same way.
    LPreferencesStore::ReadUserString("Settings", "ReportEmail", "", addresses);
    bool remember = true;
    if (EmailDocumentAsked(View(), Profile(), kind_.reportTitle, "", &HistoryDocumentKind::WritePdf, &job, paper,
                           addresses, &remember, nullptr) &&
        remember) {
      (void)LSetPreferenceString("Settings", "ReportEmail", addresses);
    }
  } else if (command == kCmdFax) {
    char number[kLTextSize];
    LPreferencesStore::ReadUserString("Settings", "ReportFax", "", number);
    bool remember = true;
    if (FaxDocumentAsked(View(), &HistoryDocumentKind::WritePdf, &job, paper, number, &remember, nullptr) && remember) {
      (void)LSetPreferenceString("Settings", "ReportFax", number);
    }
  }
}

void LHistoryWindow::ShowContextMenu() {
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  // A right click with nothing selected shows no menu, so Delete below never needs disabling.
  if (selected <= 0) return;
  LPopupMenu menu(this, "");
  menu.AddItemWithShortcut(i32(kind_.openItem), "Open Item", LKey{kLKeyCommand | 'i', false});
  menu.EnableItem(i32(kind_.openItem), bCanOpenItem_ && selected == 1);
  if (kind_.openOrder) {
    menu.AddItemWithShortcut(i32(kind_.openOrder), "Open Order", LKey{kLKeyCommand | 'o', false});
    // Uses the state UpdateControls last set, which already took the row's order number into
    // account.
    menu.EnableItem(i32(kind_.openOrder), IsCommandEnabled(kind_.openOrder));
  }
  menu.AddItemWithShortcut(i32(kind_.remove), "Delete", LKey{0x75000000u, false});
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}
