/*
 * Shows the sales or receive history in a modal list filtered by dates, item, location and
 * customer or supplier, and opens, deletes, prints or sends what is listed. One window class
 * serves both histories; a constant record for each holds the texts, columns and command numbers
 * in which they differ. A changed filter only starts a short timer, and when it fires the search
 * runs in a task window, after which the rows found are listed, sorted by date and the commands
 * updated. Deleting and delivering work from the texts in the list, so the column positions are an
 * agreement between the column tables and the code that reads cells.
 */
#include "windows/stock/LHistoryWindow.h"

#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "documents/DocumentDelivery.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LMessageBox.h"
#include "gui/print/LPrintRun.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryRecordDelete.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LSupplierRecord.h"
#include "purchasing/POrderRecord.h"
#include "render/HistoryDocument.h"
#include "render/PageGeometry.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LWindowLists.h"
#include "windows/delivery/DocumentDeliveryWindows.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/stock/LPacedJobContext.h"
#include "windows/stock/LStockListSorter.h"
#include "windows/stock/StockWindowLists.h"
#include "windows/stock/StockWindowsEntry.h"

// What tells the sales and receive history windows apart.
struct LHistoryWindowKind {
  const char* placement;
  const char* buildTitle;
  const char* reportTitle;
  const char* pdfName;
  // Zero-based columns that the sorter compares as numbers. Sales has quantity 1, price 4 and
  // amount 8; in the receive window 8 is the order number and the amount moves to 9.
  std::vector<i32> amountColumns;
  // The label beside this pull-down takes the id one below it, so that id has to stay free.
  i32 partyId;
  const char* partyLabel;
  // openOrder is 0 in the sales window, which has no such command; code that uses it tests for 0
  // first.
  u32 openItem, openOrder, remove, preview, print;
  i32 noteColumn;
  // The base window is given the address of this layout, which holds because both kinds are
  // constants that live as long as the program.
  LListFrameLayout layout;
};

namespace {

// These four numbers are the same in both windows; the others are not. 1002 opens the item in the
// sales window but the order in the receive window, and 1003 is preview in one and delete in the
// other, so they have to be taken from the window's kind.
constexpr u32 kCmdSave = 1011;
constexpr u32 kCmdEmail = 1010;
constexpr u32 kCmdFax = 1012;
constexpr u32 kCmdContextMenu = 1007;
constexpr LKey kForwardDelete{0x75000000u};
constexpr LKey kReturn{0x24000000u};

// A history window's own toolbar items followed by the delivery items both
// windows end with (preview and print under the window's commands).
template <u64 N>
constexpr std::array<LListTool, N + 6> WithDeliveryTools(const LListTool (&own)[N], i32 preview, i32 print) {
  const LListTool delivery[] = {
      {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
      {{kLToolBarButton, preview, 358, "Preview", "Preview", "Print preview selected record(s)"}},
      {{kLToolBarButton, print, 357, "Print", "Print", "Print selected record(s)"}},
      {{kLToolBarButton, i32(kCmdSave), 359, "Save", "Save", "Save to PDF file"}},
      {{kLToolBarButton, i32(kCmdEmail), 356, "Email", "Email", "Send this report by email "}},
      {{kLToolBarButton, i32(kCmdFax), 360, "Fax", "Fax", "Send this report by fax"}},
  };
  // The joined array is filled by loops so that it can be built at compile time: two own items
  // give eight tools in the sales window, three give nine in the receive window.
  std::array<LListTool, N + 6> tools{};
  for (u64 i = 0; i < N; ++i) tools[i] = own[i];
  for (u64 i = 0; i < 6; ++i) tools[N + i] = delivery[i];
  return tools;
}

constexpr auto kSalesTools = WithDeliveryTools(
    {
        {{kLToolBarButton, 1002, 353, "Open Item", "Open Item", "Open selected item"}},
        {{kLToolBarButton, 1006, 343, "Delete", "Delete", "Delete selected record(s)"}},
    },
    1003, 1004);

constexpr auto kReceiveTools = WithDeliveryTools(
    {
        {{kLToolBarButton, 1001, 353, "Open Item", "Open Item", "Open selected item"}},
        {{kLToolBarButton, 1002, 352, "Open Order", "Open Order", "Open order"}},
        {{kLToolBarButton, 1003, 343, "Delete", "Delete", "Delete selected record(s)"}},
    },
    1004, 1005);

constexpr LKeyToCommandMap kSalesKeys[] = {{{kLKeyCommand | 'I'}, 1002},
                                           {kForwardDelete, 1006},
                                           {{kLKeyCommand | 'S'}, kCmdSave},
                                           {{kLKeyCommand | 'M'}, kCmdEmail},
                                           {{kLKeyCommand | 'F'}, kCmdFax},
                                           {{kLKeyCommand | 'P'}, 1004},
                                           {kReturn, 1002}};

constexpr LKeyToCommandMap kReceiveKeys[] = {{{kLKeyCommand | 'I'}, 1001},
                                             {{kLKeyCommand | 'O'}, 1002},
                                             {kForwardDelete, 1003},
                                             {{kLKeyCommand | 'S'}, kCmdSave},
                                             {{kLKeyCommand | 'M'}, kCmdEmail},
                                             {{kLKeyCommand | 'F'}, kCmdFax},
                                             {{kLKeyCommand | 'P'}, 1005},
                                             {kReturn, 1001}};

// Offered only with a selection; Open Item and Open Order as their toolbar items allow.
constexpr LListMenuEntry kSalesMenu[] = {
    {1002, "Open Item", {kLKeyCommand | 'I'}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
    {1006, "Delete", kForwardDelete, 1, -1, 1, -1},
};

constexpr LListMenuEntry kReceiveMenu[] = {
    {1001, "Open Item", {kLKeyCommand | 'I'}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
    {1002, "Open Order", {kLKeyCommand | 'O'}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
    {1003, "Delete", kForwardDelete, 1, -1, 1, -1},
};

// Column 0 has no title and is hidden once the list exists, so the positions used elsewhere start
// at 1 for Quantity. The entry with a null title ends the table.
const LVColDynamicGlobal kSalesColumns[] = {
    {"", 0, 0, false},        {"Quantity", 9, 1, false}, {"Item", 9, 0, false},      {"Description", 13, 0, false},
    {"Price", 8, 1, false},   {"Date", 10, 0, false},    {"Location", 15, 0, false}, {"Customer", 10, 0, false},
    {"Amount", 12, 1, false}, {"Note", 15, 0, true},     {nullptr, 0, 0, false}};

// Columns 1 to 7 hold the same kind of value as in the sales table. Order comes in at 8 and moves
// Amount to 9 and Note to 10, so code reading column 8 or beyond has to know which window it is
// in.
const LVColDynamicGlobal kReceiveColumns[] = {
    {"", 0, 0, false},      {"Quantity", 10, 1, false}, {"Item", 9, 0, false},      {"Description", 10, 0, false},
    {"Cost", 9, 1, false},  {"Date", 10, 0, false},     {"Location", 10, 0, false}, {"Supplier", 9, 0, false},
    {"Order", 7, 0, false}, {"Amount", 12, 1, false},   {"Note", 9, 0, true},       {nullptr, 0, 0, false}};

template <u64 T, u64 K, u64 M>
LListFrameLayout HistoryLayout(const char* title, const char* toolBarName, const char* helpTopic,
                               const std::array<LListTool, T>& tools, const LKeyToCommandMap (&keys)[K],
                               const LListMenuEntry (&menu)[M], const LVColDynamicGlobal* columns,
                               const char* columnSettings, u32 selection, u32 openItem) {
  LListCommands commands;
  // The number must not collide with a command of the same window: sales uses 1005 because 1006 is
  // its Delete, receive uses 1006 because 1005 is its Print.
  commands.selectionChanged = selection;
  commands.rightClick = kCmdContextMenu;
  commands.doubleClick = openItem;
  LListFrameLayout layout = MakeListFrameLayout(title, toolBarName, helpTopic, tools.data(), T, keys, keys, menu,
                                                LHistoryWindow::kListId, columns, commands);
  layout.columnSettings = columnSettings;
  layout.bKeysNeedRows = true;
  return layout;
}

// Dates compare as text (their ISO form sorts by date); the order number as a number.
const LHistoryWindowKind kSales = {"SellList",
                                   "Building Sales History",
                                   "Sales history report",
                                   "Sales History",
                                   {1, 4, 8},
                                   LHistoryWindow::kCustomerId,
                                   "Customer:",
                                   1002,
                                   0,
                                   1006,
                                   1003,
                                   1004,
                                   9,
                                   HistoryLayout("View Sales History", "SellList", "sellhistory", kSalesTools,
                                                 kSalesKeys, kSalesMenu, kSalesColumns, "ItemSellHisList", 1005, 1002)};
const LHistoryWindowKind kReceive = {
    "ReceiveList",
    "Building Receive History",
    "Receive history report",
    "Receive History",
    {1, 4, 8, 9},
    LHistoryWindow::kSupplierId,
    "Supplier:",
    1001,
    1002,
    1003,
    1004,
    1005,
    10,
    HistoryLayout("View Receive History", "ReceiveList", "receivehistory", kReceiveTools, kReceiveKeys, kReceiveMenu,
                  kReceiveColumns, "ItemReceiveHisList", 1006, 1001)};

// Puts the rows found into the list in one pass: rows added while the search
// runs would each make the list lay itself out again while the task window
// keeps the interface alive.
void AddRowsToList(LWindow* window, const LHistoryRowList& found) {
  LCocoaListViewManager* manager = LWindowLists::GetListManager(window, LHistoryWindow::kListId);
  if (!manager) return;
  for (u64 i = 0; i < found.rows.size; i++) {
    const LHistoryRowList::Row& row = *found.rows[i];
    // Eleven is the receive window's column count, the hidden one included; sales rows have ten.
    // The pointers lead into the found rows, which the caller keeps until all are added.
    const char* texts[11];
    for (int column = 0; column < row.count && column < 11; column++) texts[column] = row.columns[column].c_str();
    (void)manager->addRow(texts, row.count < 11 ? row.count : 11, -1, /*bWithData=*/false, 0);
  }
}

// Runs one history search inside the task window. It keeps references to the query and the sink,
// so both have to outlive Run; Rebuild holds them on its stack around the call.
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
  // Starts empty, and an empty text means there is nothing to tell; Rebuild reads it after the run
  // and shows any text as a tip.
  char message[kLTextSize] = {};

 private:
  const LProfile* pProfile_;
  const LHistorySearchQuery& query_;
  LHistoryRowSink* sink_;
};

// Shared by all history windows and null until an opener is set; without one, OpenItem finds the
// item but shows nothing.
LStockItemOpener gItemOpener = nullptr;

}  // namespace

void SetStockItemOpener(LStockItemOpener opener) {
  gItemOpener = opener;
}

bool IsStockItemOpenerSet() {
  return gItemOpener != nullptr;
}

// The base class is constructed before any member, so the kind is chosen again from bReceive for
// the layout instead of being read from kind_, which does not exist yet. A null item key counts as
// none. A window opened for one item cannot open items itself, and that flag is computed from
// itemKey_, which therefore has to be initialized before it.
LHistoryWindow::LHistoryWindow(LProfile* pProfile, bool bReceive, const char* itemKey)
    : LListFrameWindow(&(bReceive ? kReceive : kSales).layout, /*bChoose=*/false),
      kind_(bReceive ? kReceive : kSales),
      pProfile_(pProfile),
      sorter_(pProfile, (bReceive ? kReceive : kSales).amountColumns),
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

// The controls are created at 0, 0 and get their places from LayoutFilterBar, which names the same
// ids; a control added here needs a slot there too.
void LHistoryWindow::BuildFilterBar() {
  LStaticTextFormat label;
  LDateTimeFormat date;
  AddStaticText(104, "Start:", &label, 0, 0, 40, 20);
  AddDateTimePicker(kStartId, 0, 0, 120, &date);
  AddStaticText(106, "End:", &label, 0, 0, 36, 20);
  AddDateTimePicker(kEndId, 0, 0, 120, &date);
  for (const i32 id : {kStartId, kEndId}) {
    SetDatePickerDateOnly(id);
    // Both pickers start at today, so the first search covers this one day.
    InitDatePickerToday(id);
    SetDateChangedCommand(id, i32(kCmdFilterChanged));
  }
  AddStaticText(108, "Item ID:", &label, 0, 0, 60, 20);
  (void)AddPullDownList(kItemId, 0, 0, 160, 24);
  // The button's id doubles as the command it sends, which OnCommand compares with kChooseItemId.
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
  // Suppliers are listed by their name field, customers by the keys of their table.
  std::vector<std::string> parties =
      bReceive_ ? TableFieldValues(Profile(), kTableSuppliers, kSupplierName) : TableKeys(Profile(), kTableCustomers);
  SortIgnoringCase(&parties);
  for (const std::string& party : parties) (void)AddPullDownListItem(kind_.partyId, party.c_str());
  SetPullDownListSelection(kind_.partyId, 0);
  // The change commands are attached only after the lists are filled and their first entry is
  // chosen, so that filling them does not count as a change of filter.
  for (const i32 id : {kItemId, kLocationId, kind_.partyId}) SetPullDownListChangeCommand(id, i32(kCmdFilterChanged));
}

// Refills the item list without losing the user's choice, which is remembered as text because
// positions shift when items are added or removed. On the first call there is no selection to
// keep.
void LHistoryWindow::FillItemFilter() {
  char kept[kLTextSize] = {};
  GetPullDownListSelectedText(kItemId, kept);
  ClearPullDownList(kItemId);
  (void)AddPullDownListItem(kItemId, kHistoryFilterAll);
  // The choices about damaged goods exist for sales only.
  if (!bReceive_) {
    (void)AddPullDownListItem(kItemId, kHistoryFilterAllButDamaged);
    (void)AddPullDownListItem(kItemId, kHistoryFilterDamagedOnly);
  }
  for (const std::string& code : ItemCodesSorted(Profile())) (void)AddPullDownListItem(kItemId, code.c_str());
  // The entry for all items is chosen first; a remembered text then takes its place.
  SetPullDownListSelection(kItemId, 0);
  if (kept[0]) SelectPullDownListItemByText(kItemId, kept);
}

i32 LHistoryWindow::FilterBarHeight() {
  // The controls are 24 points high and start 4 below the top, which leaves 4 beneath them.
  return i32(32 * GetScale());
}

void LHistoryWindow::LayoutFilterBar(i32 left, i32 top, i32 width) {
  const double scale = GetScale();
  const auto px = [scale](double points) { return i32(points * scale); };
  QWidget* content = View();
  // Widths in pixels: a label as its text needs in its font, a pull-down as
  // its widest entry. When the bar is too narrow for all that, the
  // pull-downs give way in proportion to what they have beyond their least
  // (120 points; the item pull-down its fixed entries, since the codes can
  // be many and long); each control is as wide as it is placed, so none
  // lies over the next or past the window's edge.
  const auto natural = [&](i32 id) {
    QWidget* control = FindControlById(content, id);
    // A control that cannot be found is reckoned with 60 points so that the rest of the bar can
    // still be laid out.
    return control ? px(control->sizeHint().width()) : px(60);
  };
  i32 itemLeast = px(120);
  if (QWidget* items = FindControlById(content, kItemId)) {
    const QFontMetrics metrics(items->font());
    for (const char* fixed : {kHistoryFilterAll, kHistoryFilterAllButDamaged, kHistoryFilterDamagedOnly}) {
      itemLeast = std::max(itemLeast, px(metrics.horizontalAdvance(QString::fromUtf8(fixed)) + 40));
    }
  }
  struct Slot {
    i32 id;
    i32 want;
    i32 least;
    i32 gap;
    bool bPullDown;
  };
  // A fixed control wants exactly its least width and so adds nothing to the spare width shared
  // out below.
  const auto fixed = [&](i32 id, i32 w, double gap) { return Slot{id, w, w, px(gap), false}; };
  const auto pullDown = [&](i32 id, i32 least, double gap) {
    return Slot{id, std::max(least, natural(id)), least, px(gap), true};
  };
  // The slots stand in their order from left to right, each with the gap that follows it; the last
  // has none.
  Slot bar[] = {fixed(104, natural(104), 4),        fixed(kStartId, px(120), 10),
                fixed(106, natural(106), 4),        fixed(kEndId, px(120), 10),
                fixed(108, natural(108), 4),        pullDown(kItemId, itemLeast, 2),
                fixed(kChooseItemId, px(30), 10),   fixed(112, natural(112), 4),
                pullDown(kLocationId, px(120), 10), fixed(kind_.partyId - 1, natural(kind_.partyId - 1), 4),
                pullDown(kind_.partyId, px(120), 0)};
  i32 wanted = 0;
  i32 spare = 0;
  for (const Slot& slot : bar) {
    wanted += slot.want + slot.gap;
    spare += slot.want - slot.least;
  }
  // The 16 points are the margins of 8 at either end of the bar.
  const i32 excess = wanted - (width - px(16));
  if (excess > 0 && spare > 0) {
    // With 60 pixels too many and 240 to spare, keep is 0.75, and a pull-down that wants 200 but
    // needs at least 120 gets 120 + 80 * 0.75 = 180. Rounding down keeps the sum within the width.
    // If the excess is greater than the spare width, keep is 0 and each pull-down gets its least.
    const double keep = std::max(0.0, 1.0 - double(excess) / double(spare));
    for (Slot& slot : bar) slot.want = slot.least + i32(std::floor((slot.want - slot.least) * keep));
  }
  i32 x = left + px(8);
  const i32 y = top + px(4);
  for (const Slot& slot : bar) {
    // A pull-down would otherwise keep the width of its widest entry.
    if (slot.bPullDown) CapPullDownLeastWidth(slot.id, slot.want);
    SetItemRect(slot.id, x, y, std::max(1, slot.want), px(24));
    x += slot.want + slot.gap;
  }
}

// The filter bar is filled and the item chosen before the timer exists; until then ArmRebuild does
// nothing, so opening the window leads to the one search armed on the last line.
void LHistoryWindow::OnListCreated() {
  LWindowLists::ShowListColumn(this, kListId, 0, false);
  BuildFilterBar();
  // The window is opened with a record key but the filter lists item codes, so the record is read
  // for its code. If it cannot be opened, the filter stays on all items.
  if (!itemKey_.empty()) {
    LRecord item;
    if (item.Open(Profile()->TablePath(kTableItems), itemKey_.c_str())) {
      char code[kLTextSize];
      LItemView(item).Code(code);
      SelectPullDownListItemByText(kItemId, code);
    }
  }
  rebuild_ = std::make_unique<QTimer>();
  // Starting the timer again while it runs begins the 200 ms anew, so several quick changes of the
  // filter lead to one search after the last of them.
  rebuild_->setSingleShot(true);
  rebuild_->setInterval(200);
  QObject::connect(rebuild_.get(), &QTimer::timeout, [this] { Rebuild(); });
  ArmRebuild();
}

// The timer goes before the base class takes the window down, so a pending search cannot run on a
// window that is being destroyed. Later calls of ArmRebuild find no timer and do nothing.
void LHistoryWindow::OnDestroy() {
  rebuild_.reset();
  LListFrameWindow::OnDestroy();
}

void LHistoryWindow::ArmRebuild() {
  if (rebuild_) rebuild_->start();
}

// True from a change of filter until the timer fires; a single-shot timer is no longer active
// after that.
bool LHistoryWindow::IsRebuildArmed() const {
  return rebuild_ && rebuild_->isActive();
}

// The pull-downs are passed on as the text they show, fixed entries such as the one for all items
// included. Rebuild and Deliver both read the filter here, so a report names its limits in the
// words the search uses.
void LHistoryWindow::CurrentQuery(LHistorySearchQuery* query) {
  query->bReceive = bReceive_;
  PickerDate(this, kStartId, query->szStartDate);
  PickerDate(this, kEndId, query->szEndDate);
  GetPullDownListSelectedText(kItemId, query->szItem);
  GetPullDownListSelectedText(kLocationId, query->szLocation);
  GetPullDownListSelectedText(kind_.partyId, query->szParty);
}

// The old rows go first, so the list is empty while the search runs. The results are collected in
// a list of their own and shown only when the task has ended.
void LHistoryWindow::Rebuild() {
  LWindowLists::DeleteAllListRows(this, kListId);
  LHistorySearchQuery query;
  CurrentQuery(&query);
  LHistoryRowList found;
  BuildTask task(kind_.buildTitle, Profile(), query, &found);
  (void)task.Run(View());
  // The task's result is not looked at: whatever was found up to its end is listed, and its
  // message tells the rest.
  AddRowsToList(this, found);
  if (task.message[0]) ShowBubbleTipAtControl(kEndId, task.message);
  // Column 5 is the date in both windows. Each new search returns to this order, whatever column
  // the user had sorted by.
  sorter_.SortByColumnAscending(5, /*bAscending=*/true);
  // The declared widths leave locations and titles cut while the note column
  // takes the rest: the first rows found size the columns to show them.
  if (!bColumnsFitted_ && LWindowLists::GetListRowCount(this, kListId) > 0) {
    // Done once, at the first search that finds anything, so widths the user sets afterwards
    // survive later searches.
    LWindowLists::FitListColumns(this, kListId);
    bColumnsFitted_ = true;
  }
  UpdateControls();
}

// Reads the rows back from the list itself, so a report has them in the order on the screen,
// including a sort the user chose.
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
    // The pointers are collected only after all texts are in place, because assigning to a string
    // can move its characters and leave an earlier pointer stale.
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    out->AddRow(pointers.data(), columns);
  }
}

void LHistoryWindow::UpdateControls() {
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  const bool bRows = LWindowLists::GetListRowCount(this, kListId) > 0;
  // Opening needs exactly one selected row, deleting at least one.
  EnableCommand(kind_.openItem, bCanOpenItem_ && selected == 1);
  EnableCommand(kind_.remove, selected >= 1);
  // Only the receive window gets here; in the sales window column 8 is the amount, which would
  // pass for an order number. A receipt without an order leaves the cell empty and the command
  // off.
  if (kind_.openOrder) {
    bool bOrder = false;
    if (selected == 1) {
      char number[kLTextSize] = {};
      LWindowLists::GetListItemText(this, kListId, LWindowLists::GetListFirstSelectedRow(this, kListId), 8, number);
      bOrder = number[0] != 0;
    }
    EnableCommand(kind_.openOrder, bOrder);
  }
  // The delivery commands take all listed rows, so they need rows but no selection.
  for (const u32 command : {kind_.preview, kind_.print, kCmdSave, kCmdEmail, kCmdFax}) EnableCommand(command, bRows);
}

void LHistoryWindow::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdFilterChanged) {
    // No search is run here; the timer gathers changes that follow closely.
    ArmRebuild();
    return;
  }
  if (command == u32(kChooseItemId)) {
    ChooseItem();
  } else if (command == kind_.openItem || command == kind_.remove || (kind_.openOrder && command == kind_.openOrder) ||
             command == kind_.preview || command == kind_.print || command == kCmdSave || command == kCmdEmail ||
             command == kCmdFax) {
    // The commands are brought up to date before the test, so one sent by a key or a menu is
    // judged by the present selection and not by an earlier state.
    UpdateControls();
    if (!IsCommandEnabled(command)) return;
    if (command == kind_.openItem) {
      OpenItem();
    } else if (command == kind_.remove) {
      DeleteSelected();
    } else if (kind_.openOrder && command == kind_.openOrder) {
      OpenOrder();
    } else {
      Deliver(command);
    }
  } else {
    // Everything else is the base window's, including the number the layout sends when the
    // selection changes.
    LListFrameWindow::OnCommand(command, extraDetail);
    return;
  }
  UpdateControls();
}

void LHistoryWindow::OpenItem() {
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kListId);
  char code[kLTextSize] = {};
  LWindowLists::GetListItemText(this, kListId, row, 2, code);
  LRecord item;
  // The list shows item codes as they were recorded; a blank one, or one whose item can no longer
  // be loaded, opens nothing.
  if (!code[0] || !LoadItemByCode(Profile(), &item, code)) return;
  if (gItemOpener) gItemOpener(View(), Profile(), item.Key());
  // The item's code may have been changed in the dialog, so the filter's choices are read again.
  FillItemFilter();
}

void LHistoryWindow::OpenOrder() {
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kListId);
  char number[kLTextSize] = {};
  LWindowLists::GetListItemText(this, kListId, row, 8, number);
  if (!number[0]) return;
  LRecord order;
  if (!FindOrderRecord(Profile(), &order, number)) {
    Warn("Unable to find the selected order. It may have been deleted.", "Unable to find the selected order.");
    return;
  }
  char type[kLTextSize];
  // An order without a stored type counts as "2" and is not opened as a purchase order; only "1"
  // is.
  order.GetString(kOrderType, "2", type);
  // Released before the dialog opens the order by its number, so this record is not held while the
  // dialog runs.
  order.Release();
  (void)OpenOrderDialog(View(), Profile(), number, "", /*purchase=*/std::strcmp(type, "1") == 0, nullptr);
}

void LHistoryWindow::ChooseItem() {
  char code[kLTextSize] = {};
  // The leading colons are needed: inside the class the plain name finds this method, not the
  // function that shows the item list.
  if (::ChooseItem(View(), Profile(), code)) {
    LTrimSpaces(code);
    if (code[0]) SelectPullDownListItemByText(kItemId, code);
  }
  // The search is armed even when the choice was cancelled, which only lists the same filter
  // again.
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
  if (!Ask(text, count == 1 ? "Delete Record" : "Delete Records", "Delete", "Cancel")) return;
  // The rows stay in the list until the loop has ended, so deleting a record does not shift the
  // selection being walked through. The list is cleaned up and searched again afterwards.
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    // A history record is found by the texts of its row: item, location, customer or supplier,
    // date, quantity and note, and for receipts the cost and order number too. Changing how a
    // column is written can therefore keep a record from being matched.
    const auto cell = [&](i32 column) {
      char value[kLTextSize] = {};
      LWindowLists::GetListItemText(this, kListId, it.GetRow(), column, value);
      return std::string(value);
    };
    if (bReceive_) {
      (void)DeleteReceiveHistoryRecord(Profile(), cell(2).c_str(), cell(6).c_str(), cell(7).c_str(), cell(5).c_str(),
                                       cell(1).c_str(), cell(10).c_str(), cell(4).c_str(), cell(8).c_str());
    } else {
      (void)DeleteSalesHistoryRecord(Profile(), cell(2).c_str(), cell(6).c_str(), cell(7).c_str(), cell(5).c_str(),
                                     cell(1).c_str(), cell(9).c_str());
    }
  }
  LWindowLists::ReloadListAndDeselect(this, kListId);
  ArmRebuild();
}

// The job holds pointers to the rows and into the query, both on this stack, so they have to stay
// until the delivery call has returned.
void LHistoryWindow::Deliver(u32 command) {
  LHistoryRowList rows;
  ListedRows(&rows);
  LHistorySearchQuery query;
  CurrentQuery(&query);
  HistoryDocumentJob job;
  job.profile = Profile();
  job.bReceive = bReceive_;
  job.rows = &rows;
  job.startDate = query.szStartDate;
  job.endDate = query.szEndDate;
  job.item = query.szItem;
  job.location = query.szLocation;
  job.party = query.szParty;
  // The reports are wide, so the paper is taken in landscape.
  const u32 paper = PaperCodeFromOptions(Profile(), /*bLandscape=*/true);
  HistoryPrintDocument document(&job);
  if (command == kind_.preview) {
    (void)PreviewDocument(View(), &document, paper, /*noPrint=*/false);
  } else if (command == kind_.print) {
    (void)LPrintDocumentOriented(View(), &document, /*orientation=*/0);
  } else if (command == kCmdSave) {
    char name[kLTextSize];
    // The window's title for the report, such as "Sales History", is offered as the file name in a
    // buffer of its own.
    LStrCopyN(name, kind_.pdfName, sizeof name);
    (void)SaveDocumentPdf(View(), &HistoryDocumentKind::WritePdf, &job, paper, name);
  } else if (command == kCmdEmail) {
    char addresses[kLTextSize];
    // The addresses used last are offered again. They are stored only when the report was sent and
    // the dialog left remember set, so a cancelled mail keeps the old ones.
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
    // The fax number is kept under the same two conditions, but under a key of its own.
    if (FaxDocumentAsked(View(), &HistoryDocumentKind::WritePdf, &job, paper, number, &remember, nullptr) && remember) {
      (void)LSetPreferenceString("Settings", "ReportFax", number);
    }
  }
}
