/*
 * Runs the program's main window: OnCreate builds the menu, toolbar, explorer bar, item list and
 * folder watch, and later commands, keys, timers and folder changes are turned into dialogs and
 * refreshes. A command is offered first to the list's filters, then to the cases handled here,
 * then to OpenWindowForCommand, and last to the base class. Changed data is shown again through
 * BringUpToDate, whose bits pick the parts to refresh, or through BusinessChanged after a switch
 * of business. Everything works on the one profile_, so its data folder has to be settled before a
 * table is opened. Row commands read the selection through SelectedRow, and a window opened over
 * the list may refresh it, so several commands note the row beforehand and select it again.
 */
#include "windows/main/MainDialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LPopupMenu.h"
#include "integration/LServiceAgent.h"
#include "integration/LSurveys.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LDataUpgrade.h"
#include "inventory/LItemCommands.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LRefusal.h"
#include "inventory/LTableChanges.h"
#include "purchasing/LItemDelete.h"
#include "purchasing/LRecurringNotice.h"
#include "resources/LHelpStyleSheet.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/main/MainDialogTables.h"

namespace {

// Timer ids: OnTimer switches on them, so each must stay distinct within this window.
constexpr int kFirstRunTimer = 0;
constexpr int kWebStateTimer = 2;
constexpr int kEngineRestartTimer = 9;
// Key numbers in the form VirtualKey returns, without modifier bits.
constexpr u32 kVirtualReturn = 0x24;
constexpr u32 kVirtualForwardDelete = 0x75;

// Follows symbolic links, so a link to a folder counts as one; a missing or unreadable path gives
// false.
bool IsFolder(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Keeps the top 8 of 32 bits: 0x24000000 gives 0x24. The low 24 bits are dropped, so a caller that
// cares about modifiers has to test them on key.code itself.
u32 VirtualKey(LKey key) {
  return key.code >> 24;
}

// Only text is folded here; the needle must already be in lower case or its capitals never match.
// The u8 cast matters because std::tolower is undefined for negative char values. An empty needle
// would match every text, so FindItem deals with that case first.
bool ContainsIgnoringCase(const char* text, const std::string& lowerNeedle) {
  std::string lower(text);
  for (char& c : lower) c = char(std::tolower(u8(c)));
  return lower.find(lowerNeedle) != std::string::npos;
}

// The item commands of a later start; the main window comes to the front
// and takes the keyboard before an import, so that the import's messages and
// the items it adds are seen where the person looks.
class MainItemCommands : public LItemCommandHandler {
 public:
  MainItemCommands(const LProfile* pProfile, QWidget* windowView)
      : LItemCommandHandler(pProfile), pWindowView(windowView) {}

 protected:
  void OnImportStarting() override { LWindowGeometry::ActivateWindow(pWindowView); }

 private:
  // Not owned; the handler is a local of OnPipeMessage and is gone when that call returns.
  QWidget* pWindowView;
};

}  // namespace

// Does no set-up beyond the member initialisers; the controls, timers and watchers are made in
// OnCreate.
MainDialog::MainDialog() = default;

// Repeats part of OnDestroy's clean-up, so that timers, watchers and background work are stopped
// before the members they use are destroyed.
MainDialog::~MainDialog() {
  RemoveAll();
  watch_.Stop();
  StopBackgroundWork();
}

std::unique_ptr<LMainWindow> MakeMainDialog() {
  return std::make_unique<MainDialog>();
}

// The order matters: the data folder is chosen first, then its tables are upgraded, and only then
// are records read from them and the watchers started.
void MainDialog::OnCreate() {
  SetDocumentTitle("");
  // The business last worked in, while its folder is still there.
  char folder[kLTextSize];
  // The value is written by BusinessChanged whenever the data folder changes; a missing value
  // reads as empty and leaves the profile's own folder in use.
  LPreferencesStore::ReadUserString("MultipleBusiness", "WorkingFolder", "", folder);
  if (folder[0] && std::strcmp(folder, profile_.DataFolder()) != 0 && IsFolder(folder)) {
    profile_.SetDataFolder(folder);
  }
  // Has to follow SetDataFolder, or the upgrade would run on the wrong business, and to precede
  // the first OpenMiscRecord below.
  UpgradeDatabase(&profile_);
  CreateMainMenu(kMainMenuRows, kMainMenuRowCount, kMainShortcuts, kMainShortcutCount);
  // The split test changes the toolbar alone; both variants share one key table, so the shortcuts
  // stay the same.
  if (GetSplitTestVariant(kSplitTestWebAccessOff, kSplitTestWebAccessOn)) {
    CreateToolBar(MainToolbarWithoutWebAccess(), kMainToolbarWithoutWebAccessCount, kMainShortcuts, kMainShortcutCount);
  } else {
    CreateToolBar(kMainToolbar, kMainToolbarCount, kMainShortcuts, kMainShortcutCount);
  }
  // OnCommand answers these three numbers, 103, 3000 and 3011, by opening a menu at the mouse.
  SetDropDownCommand(103, 103);
  SetDropDownCommand(3000, 3000);
  SetRightClickCommand(3011);
  // While the window is hidden the background menu hangs on the tray icon.
  tray_ = std::make_unique<MainTrayIcon>(View()->window(), [this] { ShowBackgroundMenu(); });
  list_.CreateFilterBar();
  explorer_.Create(this, kLExplorerBarControlId, kExplorerTopics, kExplorerTasks);
  SetPartText("Kestrova Stock Manager v 8.04", 0);
  LInterWinMessageHandler::Register(this, this, i32(kWebSettingsChangedMessage));
  MigratePreferenceLists(&profile_);
  // The owner is set before the link is opened, so that it is in place when the first event of the
  // service arrives.
  link_.SetOwner(this);
  OpenServiceLink();
  // Puts ApplyWebState off by a tenth of a second, so it runs from a timer and not inside the
  // window's creation.
  SetTimer(kWebStateTimer, 100);
  char company[kLTextSize];
  LRecord record;
  OpenMiscRecord(&profile_, kMiscCompany, &record);
  LCompanyView(record).Name(company);
  // The "Todo" topic shows only while recurring orders are due, the first
  // run's window included (it is made shown); only a named business gets
  // the tip.
  UpdateRecurringNotice(/*bShowTip=*/company[0] != 0);
  // An empty company name marks a first run. The zero delay opens its window from the timer, after
  // OnCreate has finished the controls and the list.
  if (!company[0]) SetTimer(kFirstRunTimer, 0);
  UpdateExplorerTasks();
  list_.SetUpList();
  list_.RequestRefresh();
  LEnsureHelpStyleSheet();
  ShowCompanyName();
  // The second check is made only when the first finds no agent; a start is tried when both say
  // no.
  if (!LServiceAgent::IsAgentRunning() && !LServiceAgent::QueryRunning()) (void)StartAgentIfNeeded();
  // Starts after the upgrade and the migration of the preference lists, so their writes are done
  // before watching begins.
  watch_.Start(&profile_);
  SetPartIconAndCommand(1, 2006);
  SetFocus(kMainListId);
}

void MainDialog::Close() {
  RemoveAll();
  LMainWindow::Close();
}

void MainDialog::OnShutdown() {
  watch_.Stop();
  RemoveAll();
  explorer_.SaveState();
}

// The tray icon goes first because its callback holds this window. The filters are saved, and the
// watchers stopped, before the list is destroyed: a folder change would otherwise refresh a list
// that is gone.
void MainDialog::OnDestroy() {
  tray_.reset();
  list_.SaveFilters();
  watch_.Stop();
  RemoveAll();
  StopBackgroundWork();
  list_.DestroyList();
}

bool MainDialog::OnCancel() {
  if (!LServiceAgent::IsAgentRunning()) return true;
  LMessageBox box(View(), "Do you want Kestrova Stock Manager to continue working in the background?", "Confirm Exit");
  LStrCopyN(box.szFirstButton, "Continue in Background", kLTextSize);
  LStrCopyN(box.szSecondButton, "Cancel", kLTextSize);
  LStrCopyN(box.szThirdButton, "Close Program", kLTextSize);
  // The result is the button's number: 1 hides the window and 3 lets it close. Any other result,
  // Cancel included, leaves the window open as it was.
  switch (box.Run()) {
    case 1:
      HideToBackground();
      return false;
    case 3:
      return true;
    default:
      return false;
  }
}

void MainDialog::HideToBackground() {
  HideWindow();
  // There is no icon before OnCreate makes it or after OnDestroy drops it; the window is then just
  // hidden.
  if (tray_) tray_->WindowHidden();
}

void MainDialog::ShowPreferences() {
  (void)OpenWindowForCommand(this, 2001, {});
}

void MainDialog::OnPipeMessage(char** argv, i32 count) {
  // The first argument is not a command and is skipped below: with a count of 3, the handler gets
  // 2 arguments starting at argv[1]. A count of 1 carries nothing to do.
  if (count < 2) return;
  MainItemCommands handler(&profile_, View());
  char reply[kLCommandReplySize];
  // The reply has no way back to the later start that sent the commands.
  (void)handler.Handle(count - 1, argv + 1, reply);
  if (handler.bImportFailed) {
    LMessageBox box(View(), handler.importMessage.szText, handler.importMessage.szTitle);
    (void)box.Run();
  }
  // A failed import refreshes as well, since it may have stored some items before it stopped.
  if (handler.bStockChanged || handler.bImportFailed) BringUpToDate(kAfterChange);
}

// Also called by the tray icon's callback. Unlike ShowMenu it passes no key table, so the entries
// show no shortcuts.
void MainDialog::ShowBackgroundMenu() {
  LPopupMenu menu(this, "");
  menu.AddItem(3001, "&Open Kestrova Stock Manager");
  menu.CheckItem(3001, true);
  menu.AddSeparator();
  menu.AddItem(802, "Exit (Close to Tray)");
  menu.AddItem(801, "Exit (Turn Off)");
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

// The task and its topic are shown or hidden together. The tip comes last because it points at the
// task, which must be visible by then.
void MainDialog::UpdateRecurringNotice(bool bShowTip) {
  const bool bDue = AnyRecurringOrderDue(&profile_, i64(std::time(nullptr)));
  explorer_.ShowItem(5007, bDue);
  explorer_.ShowTopic(0, bDue);
  if (bDue && bShowTip) {
    explorer_.ShowBubbleTipAtControl(5007, "Recurring orders are due to be run. Click here to run recurring orders.");
  }
}

// Each count is asked for with the smallest number that settles its test: 1 for "is there any", 2
// for "is there more than one".
void MainDialog::UpdateExplorerTasks() {
  const bool bItems = CountRecords(profile_.TablePath(kTableItems), 1) > 0;
  for (const i32 task : {3025, 3026, 3010, 3037, 3038}) explorer_.ShowItem(task, bItems);
  // Needs items and at least two locations: with a single location the test is 1 > 1 and the task
  // is hidden.
  explorer_.ShowItem(3027, bItems && CountRecords(profile_.TablePath(kTableLocations), 2) > 1);
  // Drafts count too, so a business with nothing but draft orders still gets the task.
  explorer_.ShowItem(3032, CountRecords(profile_.TablePath(kTableOrders), 1) > 0 ||
                               CountRecords(profile_.TablePath(kTableOrdersDrafts), 1) > 0);
  explorer_.ShowItem(3036, CountRecords(profile_.TablePath(kTableOrdersRecurring), 1) > 0);
}

void MainDialog::OnTimer(int iId) {
  switch (iId) {
    case kFirstRunTimer:
      (void)OpenWindowForCommand(this, kCmdFirstRun, {});
      return;
    case kWebStateTimer:
      ApplyWebState();
      return;
    case kEngineRestartTimer:
      RestartWebServer();
      return;
    default:
      return;
  }
}

void MainDialog::OnInterWinMessage(u32 message, u64, u64) {
  if (message == kWebSettingsChangedMessage) SetTimer(kEngineRestartTimer, 500);
}

// Called by the folder watch. It asks for kAfterRecurring and not for the bit with the tip, so a
// write by another process does not pop up a bubble.
void MainDialog::OnFolderChange() {
  BringUpToDate(kAfterExplorer | kAfterRecurring | kAfterCategories | kAfterLocations | kAfterList);
}

// The parts run in a fixed order whatever the bits: the filters are filled before the list is
// asked to refresh, and the controls are updated even when no bit is set.
void MainDialog::BringUpToDate(u32 after) {
  if (after & kAfterExplorer) UpdateExplorerTasks();
  // Either bit refreshes the notice; only kAfterRecurringTip also allows the bubble.
  if (after & (kAfterRecurring | kAfterRecurringTip)) UpdateRecurringNotice((after & kAfterRecurringTip) != 0);
  if (after & kAfterCategories) list_.FillCategoryFilter();
  if (after & kAfterLocations) list_.FillLocationFilter();
  if (after & kAfterList) list_.RequestRefresh();
  UpdateControls();
  // Last, so that nothing above hides the task the tip points at.
  if (after & kAfterFirstItemTip) {
    explorer_.ShowItem(3022, true);
    explorer_.ShowBubbleTipAtControl(3022, "Click here to add your first item");
  }
}

void MainDialog::BusinessChanged(bool bFolderChanged, bool bSelected) {
  if (bFolderChanged) {
    (void)LPreferencesStore::WriteString(kLCurrentUser, "MultipleBusiness", "WorkingFolder", profile_.DataFolder());
  }
  UpdateRecurringNotice(/*bShowTip=*/true);
  ShowCompanyName();
  UpdateExplorerTasks();
  list_.FillCategoryFilter();
  list_.FillLocationFilter();
  // Comes after both filters are filled for the new business and before the list is told of the
  // change, so the list starts unfiltered.
  if (bSelected) list_.ClearFilters();
  list_.BusinessChanged();
  watch_.Start(&profile_);
}

void MainDialog::ShowCompanyName() {
  char company[kLTextSize];
  LRecord record;
  OpenMiscRecord(&profile_, kMiscCompany, &record);
  LCompanyView(record).Name(company);
  // Twice the text size leaves room for the 17 characters of the prefix in front of a name of full
  // length.
  char status[kLTextSize * 2];
  std::snprintf(status, sizeof status, "Company Profile: %s", company);
  SetPartText(status, 1);
  SetDocumentTitle(company);
}

void MainDialog::LayoutContent(i32 x, i32 y, i32 width, i32 height) {
  // The explorer bar down the left edge, 13 lines and a little wide.
  const i32 line = i32(std::lround(double(CharHeight()) * 1.23));
  // With a character height of 16, line is 20 and the bar wants 13 * 20 + 23 = 283. A window 1000
  // wide gives it that and leaves 717 to the list; one 400 wide caps it at half, 200.
  const i32 barWidth = std::min(width / 2, 13 * line + 23);
  explorer_.SetRect(x, y, barWidth, height);
  list_.Layout(x + barWidth, y, std::max(0, width - barWidth), height);
  // The first status part ends at 60 percent of the width, at 600 of 1000; the -1 gives the second
  // no fixed edge.
  const i32 edges[2] = {width * 60 / 100, -1};
  SetParts(2, edges);
}

// Callers must tell three results apart: no code (no selection, or a row without one), a code
// without an itemKey (the item could not be loaded), and a full preset. The const_cast is there
// because the list routines take a non-const window; they are used here just to read.
MainRowPreset MainDialog::SelectedRow() const {
  MainRowPreset preset;
  LWindow* self = const_cast<MainDialog*>(this);
  const i32 row = LWindowLists::GetListFirstSelectedRow(self, kMainListId);
  if (row < 0) return preset;
  LWindowLists::GetListItemText(self, kMainListId, row, kItemColumnCode, preset.code);
  if (!preset.code[0]) return preset;
  LWindowLists::GetListItemText(self, kMainListId, row, kItemColumnLocation, preset.location);
  LRecord item;
  if (LoadItemByCode(&profile_, &item, preset.code)) LStrCopyN(preset.itemKey, item.Key(), kLTextSize);
  return preset;
}

void MainDialog::OnCommand(u32 command, u32 extraDetail) {
  // Filter commands are taken out first, so the numbers below never see one that the list has
  // handled.
  if (list_.HandleFilterCommand(command)) return;
  switch (command) {
    case kCmdListSelectionChanged:
      UpdateControls();
      return;
    case kCmdListRightClick:
      ShowListMenu();
      return;
    case 103:
      ShowMenu(kReportsMenuRows, 7);
      return;
    case 3000:
      ShowMenu(kViewMenuRows, 5);
      return;
    case 3011:
      ShowMenu(kToolbarMenuRows, 1);
      return;
    case 2004:
      EditItem(/*bDuplicate=*/false);
      return;
    case 2003:
      EditItem(/*bDuplicate=*/true);
      return;
    case 3022:
      NewItem();
      return;
    case 3024:
      NewOrder();
      return;
    case 3023:
      FindItemCommand();
      return;
    case 3028:
      FindNextItemCommand();
      return;
    case 3029:
      OrderSelectedItem();
      return;
    case 4023:
      DeleteItems();
      return;
    case 5006:
      return;
    case kLCmdCloseWindow:
      // Hides at once, without the question that OnCancel asks.
      HideToBackground();
      return;
    case 3009:
      ToggleToolbar();
      CheckMenuItem(3009, !IsShown());
      return;
    case 3001:
      RestoreWindows();
      return;
    default:
      break;
  }
  if (command == 3125 || command == 3126) {
    // The row is noted by position before the window opens, because a refresh behind it can drop
    // the selection. After a refresh that reorders the list, the same position may hold another
    // item.
    const i32 row = LWindowLists::GetListFirstSelectedRow(this, kMainListId);
    (void)OpenWindowForCommand(this, command, SelectedRow());
    if (row >= 0) LWindowLists::SelectListRow(this, kMainListId, row);
    return;
  }
  if (OpenWindowForCommand(this, command, {})) return;
  LMainWindow::OnCommand(command, extraDetail);
}

// Acts on exactly one selected row. On a row without a code, editing starts a new item and
// duplicating does nothing; a row whose item can no longer be loaded is ignored.
void MainDialog::EditItem(bool bDuplicate) {
  if (LWindowLists::GetListSelectedCount(this, kMainListId) != 1) return;
  MainRowPreset preset = SelectedRow();
  if (!preset.code[0]) {
    if (!bDuplicate) NewItem();
    return;
  }
  if (!preset.itemKey[0]) return;
  preset.bDuplicate = bDuplicate;
  (void)OpenWindowForCommand(this, bDuplicate ? 2003 : 2004, preset);
}

void MainDialog::NewItem() {
  // Read before EnsureLocation, which may itself refresh the list after making a location.
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kMainListId);
  if (!EnsureLocation("You must create location before creating item.\n Do you want to proceed?")) return;
  (void)OpenWindowForCommand(this, 3022, {});
  if (row >= 0) LWindowLists::SelectListRow(this, kMainListId, row);
}

void MainDialog::NewOrder() {
  if (!EnsureLocation("You must create a location before creating a purchase order.\n Do you want to create one now?"))
    return;
  (void)OpenWindowForCommand(this, 3024, {});
}

// Returns true without asking when a location exists. Otherwise true needs all three: "Yes", a
// completed dialog and a name that is not empty.
bool MainDialog::EnsureLocation(const char* question) {
  if (CountRecords(profile_.TablePath(kTableLocations), 1) > 0) return true;
  LMessageBox ask(View(), question, "Empty Location");
  LStrCopyN(ask.szFirstButton, "Yes", kLTextSize);
  LStrCopyN(ask.szSecondButton, "No", kLTextSize);
  if (ask.Run() != 1) return false;
  char name[kLTextSize] = {};
  if (!RunLocationDialog(View(), &profile_, name) || !name[0]) return false;
  // The new location reaches the explorer bar and the location filter before the caller's own
  // window opens.
  BringUpToDate(kAfterExplorer | kAfterLocations);
  return true;
}

// Without a code on the selected row this becomes a plain new order, which checks for a location
// first.
void MainDialog::OrderSelectedItem() {
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kMainListId);
  const MainRowPreset preset = SelectedRow();
  if (preset.code[0]) {
    (void)OpenWindowForCommand(this, 3029, preset);
  } else {
    NewOrder();
  }
  if (row >= 0) LWindowLists::SelectListRow(this, kMainListId, row);
}

// Goes through the codes of all rows from start before looking at descriptions. With codes A1, B2
// and descriptions Blue, Red, searching "b" from 0 picks row 1 for B2, although row 0 has Blue. A
// hit leaves iFindNextRow_ one past the row, here 2; a miss or an empty text sets it to 0 and
// clears the selection.
bool MainDialog::FindItem(const char* text, i32 start) {
  const i32 count = LWindowLists::GetListRowCount(this, kMainListId);
  if (!text[0]) {
    iFindNextRow_ = 0;
    LWindowLists::SelectListRow(this, kMainListId, -1);
    return false;
  }
  std::string needle(text);
  for (char& c : needle) c = char(std::tolower(u8(c)));
  char cell[kLTextSize];
  // A code anywhere after start wins over a description before it.
  for (const i32 column : {kItemColumnCode, kItemColumnDescription}) {
    for (i32 row = std::max(0, start); row < count; row++) {
      LWindowLists::GetListItemText(this, kMainListId, row, column, cell);
      if (!ContainsIgnoringCase(cell, needle)) continue;
      iFindNextRow_ = row + 1;
      LWindowLists::SelectListRow(this, kMainListId, row);
      LWindowLists::EnsureListRowVisible(this, kMainListId, row);
      // The found row takes the keyboard, so Return opens it.
      SetFocus(kMainListId);
      return true;
    }
  }
  iFindNextRow_ = 0;
  LWindowLists::SelectListRow(this, kMainListId, -1);
  return false;
}

// The text stays in szFindText_ after the prompt: FindNextItemCommand searches for it again, and
// UpdateControls enables command 3028 while it is not empty.
void MainDialog::FindItemCommand() {
  if (LWindowLists::GetListRowCount(this, kMainListId) == 0) return;
  if (!LTextPromptDialog::Run(szFindText_, "Find Item", View(), "Enter item code or description:", "finditem",
                              nullptr)) {
    return;
  }
  LTrimSpaces(szFindText_);
  if (FindItem(szFindText_, 0)) return;
  char text[kLTextSize * 2];
  std::snprintf(text, sizeof text, "No item matching '%s' could be found.", szFindText_);
  LMessageBox box(View(), text, "No Item Found");
  (void)box.Run();
}

void MainDialog::FindNextItemCommand() {
  LTrimSpaces(szFindText_);
  if (!szFindText_[0]) return;
  // Goes on after the last hit: one on row 4 left 5, so row 5 is looked at first. When nothing
  // more is found the position returns to 0, and the next call begins at the top.
  if (FindItem(szFindText_, iFindNextRow_)) return;
  char text[kLTextSize * 2];
  std::snprintf(text, sizeof text, "No more items matching '%s' could be found.", szFindText_);
  LMessageBox box(View(), text, "Search Complete");
  (void)box.Run();
  iFindNextRow_ = 0;
}

// Deletes row by row and stops at the first failure; what was deleted before it stays deleted.
// With three rows and the second refused, the first is gone and the third is untouched.
void MainDialog::DeleteItems() {
  if (LWindowLists::GetListSelectedCount(this, kMainListId) == 0) return;
  LMessageBox ask(View(), "Are you sure you want to delete the selected item(s)?", "Delete Items");
  LStrCopyN(ask.szFirstButton, "Delete", kLTextSize);
  LStrCopyN(ask.szSecondButton, "Cancel", kLTextSize);
  if (ask.Run() != 1) return;
  // The rows are read first: the list may change under the messages below.
  struct Row {
    std::string code, location;
  };
  std::vector<Row> rows;
  char code[kLTextSize];
  char location[kLTextSize];
  for (LVSelectedIterator it(this, kMainListId); it.IsValid(); it.Next()) {
    LWindowLists::GetListItemText(this, kMainListId, it.GetRow(), kItemColumnCode, code);
    LWindowLists::GetListItemText(this, kMainListId, it.GetRow(), kItemColumnLocation, location);
    rows.push_back({code, location});
  }
  for (const Row& row : rows) {
    if (row.code.empty()) break;
    LRecord item;
    // An item that cannot be loaded, for instance because it is already gone, is passed over and
    // does not end the run.
    if (!LoadItemByCode(&profile_, &item, row.code.c_str())) continue;
    // The key is copied out before the record is released, so the deletion runs on the copy with
    // no record held here.
    const std::string key = item.Key();
    item.Release();
    LRefusal refusal;
    if (DeleteItemAtLocation(&profile_, key.c_str(), row.location.c_str(), &refusal, LItemDeleteRule::kNoStockLeft))
      continue;
    // A failure without a refusal ends the loop with no message.
    if (refusal.IsRefused()) {
      LMessageBox box(View(), refusal.szMessage, "Delete Items");
      (void)box.Run();
    }
    break;
  }
  // Reached after a stop as well, so the rows deleted before it disappear from the list.
  BringUpToDate(kAfterExplorer | kAfterList);
}

// count must not exceed the length of rows, as the table carries no end mark that is checked here.
void MainDialog::ShowMenu(const LMenuTableRow* rows, i32 count) {
  LPopupMenu menu(this, "", kMainShortcuts, kMainShortcutCount);
  menu.AddTable(rows, count);
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

void MainDialog::ShowListMenu() {
  LPopupMenu menu(this, "", kMainShortcuts, kMainShortcutCount);
  // The keys are picked by position in kMainShortcuts (0, 3, 4 and 7 in this menu), so reordering
  // that table would show wrong keys beside these entries.
  menu.AddItemWithShortcut(3022, "Add New Item", kMainShortcuts[0].key);
  const i32 selected = LWindowLists::GetListSelectedCount(this, kMainListId);
  if (selected > 0) {
    menu.AddItemWithShortcut(4023, "Delete Items", kMainShortcuts[7].key);
    menu.AddItemWithShortcut(2004, "Edit Item", kMainShortcuts[3].key);
    menu.AddItemWithShortcut(2003, "Duplicate Item", kMainShortcuts[4].key);
    menu.AddItem(3125, "Receive Stock");
    menu.AddItem(3126, "Sell Stock");
    menu.AddItem(3029, "Order Stock");
    // These five work on a single row; deleting stays enabled for several.
    for (const i32 command : {2004, 2003, 3125, 3126, 3029}) menu.EnableItem(command, selected == 1);
    if (selected == 1) {
      LRecord item;
      const MainRowPreset preset = SelectedRow();
      // Overrides the loop above, so it has to follow it: selling is off at a quantity of 0 or
      // below. If the item cannot be loaded, the entry stays enabled.
      if (LoadItemByCode(&profile_, &item, preset.code) && LItemView(item).Quantity() <= 0) {
        menu.EnableItem(3126, false);
      }
    }
  }
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

void MainDialog::UpdateControls() {
  // Refreshes can call this while there is no view, and the controls are then left alone.
  if (!View()) return;
  const bool bItems = CountRecords(profile_.TablePath(kTableItems), 1) > 0;
  for (const u32 command : {3023u, 3025u, 3026u, 3010u}) EnableMenuItem(command, bItems);
  EnableMenuItem(3028, szFindText_[0] != 0);
  EnableMenuItem(3027, bItems && CountRecords(profile_.TablePath(kTableLocations), 2) > 1);
  const i32 selected = LWindowLists::GetListSelectedCount(this, kMainListId);
  EnableMenuItem(2004, selected == 1);
  EnableMenuItem(2003, selected == 1);
  EnableMenuItem(4023, selected > 0);
  if (selected == 1) {
    LRecord item;
    const MainRowPreset preset = SelectedRow();
    // Has to come after the loop that sets 3026 from bItems. That loop turns the command on again
    // at the next update, once an item with stock is selected.
    if (LoadItemByCode(&profile_, &item, preset.code) && LItemView(item).Quantity() <= 0) EnableMenuItem(3026, false);
  }
  list_.UpdateFilterStates();
}

// Returns true when the key is used up here; any other key goes on to the rest of OnShortcutKey.
bool MainDialog::SearchBoxKey(LKey key) {
  const u32 virtualKey = VirtualKey(key);
  if (virtualKey == kVirtualReturn) {
    list_.RequestRefresh();
    return true;
  }
  if (virtualKey != kVirtualForwardDelete) return false;
  char text[kLTextSize];
  GetItemText(kSearchBoxId, text);
  i32 start = 0;
  i32 end = 0;
  GetEditSelection(kSearchBoxId, &start, &end);
  const i32 length = i32(std::strlen(text));
  // Clamped to the text first, since both positions are used as offsets into the buffer below.
  start = std::clamp(start, 0, length);
  // Nothing selected: the character after the insertion point goes.
  const i32 stop = std::clamp(end >= start ? end + 1 : start + 1, start, length);
  // Closes the gap in place; the + 1 moves the terminator along, and memmove is needed because the
  // ranges overlap. In "abcd", start 1 and end 2 give stop 3 and leave "ad"; start 1 and end 0
  // give stop 2 and leave "acd". At the end of the text stop equals start and nothing changes.
  std::memmove(text + start, text + stop, u64(length - stop + 1));
  SetItemText(kSearchBoxId, text);
  // Puts the insertion point back where the removed text began, after the whole text was set anew.
  SelectEditChar(kSearchBoxId, start);
  return true;
}

bool MainDialog::OnShortcutKey(LKey key) {
  // The search box comes first, so Return typed there refreshes the list and does not open the
  // selected item.
  if (IsEditing(kSearchBoxId) && SearchBoxKey(key)) return true;
  // Return opens the selected row, as a double click does.
  QWidget* list = LWindowLists::GetListView(this, kMainListId);
  // Return with a modifier, without focus in the list, or with several rows selected falls through
  // to the key table.
  if (VirtualKey(key) == kVirtualReturn && (key.code & kLKeyModifierMask) == 0 && list && list->hasFocus() &&
      LWindowLists::GetListSelectedCount(this, kMainListId) == 1) {
    EditItem(/*bDuplicate=*/false);
    return true;
  }
  return LWindow::DispatchShortcut(this, key, kMainShortcuts, kMainShortcutCount);
}
