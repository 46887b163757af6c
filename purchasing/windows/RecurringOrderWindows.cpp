/*
 * Shows the stored recurring orders and carries out commands on them: add, edit, reschedule,
 * preview, delete and run now. The text in column kColRef is the key by which the selected rows
 * are handed to the record functions. Commands that may change records end in Fill, which rebuilds
 * the whole list from the records, so no row data is kept between commands. RecurringRunTask does
 * the running behind a progress window and collects its report in messages, which RunSelectedNow
 * shows once the list is fresh.
 */
#include "purchasing/windows/RecurringOrderWindows.h"

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "documents/render/OrderDelivery.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/print/LPrintRun.h"
#include "gui/views/dialogs/LShowMessage.h"
#include "gui/views/lists/LListViewTypes.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LProfile.h"
#include "purchasing/LRecurringOrderList.h"
#include "purchasing/LRecurringOrders.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/windows/OrderDeliveryActions.h"
#include "purchasing/windows/PurchasingQuestions.h"
#include "purchasing/windows/PurchasingWindowText.h"
#include "purchasing/windows/PurchasingWindowsEntry.h"
#include "purchasing/windows/RecurringScheduleDialog.h"

namespace {

constexpr char kPlacement[] = "RecurringOrderList";

// The order must match the six texts Fill adds to each row and the kCol indexes used to read them
// back. The row with a null title ends the table.
constexpr LVColDynamicGlobal kColumns[] = {
    {"Ref", 10, 0, false},   {"Supplier", 20, 0, true},       {"Amount ", 12, 1, false}, {"Interval", 11, 2, false},
    {"First", 12, 0, false}, {"Last Recorded", 12, 0, false}, {nullptr, 0, 0, false}};

constexpr LToolStripButton kStrip[] = {
    {RecurringOrderListWindow::kCmdNew, "New", "Add a new order"},
    {RecurringOrderListWindow::kCmdDelete, "Delete", "Delete recurring order(s)"},
    {RecurringOrderListWindow::kCmdEdit, "Edit", "Edit order detail"},
    {RecurringOrderListWindow::kCmdSchedule, "Schedule", "Edit recurring order schedule"},
    {0, nullptr, nullptr},
    {RecurringOrderListWindow::kCmdPreview, "Preview", "Print preview selected order"},
    {0, nullptr, nullptr},
    {RecurringOrderListWindow::kCmdRun, "Run", "Run the selected recurring order transaction now"},
};

constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, RecurringOrderListWindow::kCmdNew},
    {{kLKeyCommand | 'R'}, RecurringOrderListWindow::kCmdRun},
    {{0x75000000u}, RecurringOrderListWindow::kCmdDelete},
    {{0x24000000u}, RecurringOrderListWindow::kCmdSchedule},
};

}  // namespace

// Null keys select the run over all due orders, otherwise just the listed ones run. The array is
// kept by pointer, not copied, so it and its strings must live until the task has run.
RecurringRunTask::RecurringRunTask(const LProfile* profile, const char* const* keys, i32 count)
    : LTaskProgressWindow(keys ? kRecurringRunOneTitle : kRecurringRunAllTitle),
      profile_(profile),
      keys_(keys),
      count_(count) {}

i32 RecurringRunTask::RunTask() {
  DocumentOrderSender sender(LPrintDocumentNoOwner);
  // Read once, so every order of the run is handled against the same moment.
  const i64 now = static_cast<i64>(time(nullptr));
  if (!keys_) return RunDueRecurringOrders(this, profile_, now, &sender, &messages);
  const i32 result = RunSelectedRecurringOrders(this, profile_, keys_, count_, now, &sender, &messages);
  // A selected run is reduced to 1 for cancelled and 0 for any other result, while the result of a
  // due run is returned unchanged.
  return result == kRecurringCancelled ? 1 : 0;
}

// Ref is among the columns compared by value, so "9" comes before "10", where text order would put
// "10" first.
RecurringOrderListWindow::RecurringOrderListWindow(LProfile* profile)
    : LPurchasingListFrame(profile), sorter_(profile, {kColRef, kColAmount, kColFirst, kColLast}) {}

void RecurringOrderListWindow::Run(QWidget* parentView) {
  RunModal(parentView, kPlacement, 99, 23, 97, 12);
}

void RecurringOrderListWindow::OnCreate() {
  // Must come before Fill, which needs the list to exist and sorter_ to be connected to it.
  BuildFrame("%s Recurring Orders", kStrip, static_cast<i32>(std::size(kStrip)), kColumns, kPlacement, kCmdSchedule,
             &sorter_);
  Fill();
}

void RecurringOrderListWindow::OnDestroy() {
  SaveColumns(kPlacement);
}

const LKeyToCommandMap* RecurringOrderListWindow::KeyMap(u64* count) const {
  *count = std::size(kKeys);
  return kKeys;
}

// Sorts once, after the last row is added. The old selection is not restored here; a caller that
// wants it selects the row again afterwards, as EditSchedule does.
void RecurringOrderListWindow::Fill() {
  LWindowLists::DeleteAllListRows(this, kListId);
  std::vector<LRecurringListRow> rows;
  ListRecurringTemplates(profile_, &rows);
  for (const LRecurringListRow& row : rows) {
    const auto& c = row.columns;
    LWindowLists::AddListRowTexts(this, kListId, {c[0], c[1], c[2], c[3], c[4], c[5]});
  }
  sorter_.Sort();
}

// Takes the first of several selected rows and gives an empty text for none, so callers check for
// exactly one row before trusting the key.
void RecurringOrderListWindow::SelectedKey(char out[kLTextSize]) {
  out[0] = 0;
  const i32 row = FirstSelectedRow();
  if (row >= 0) RowText(row, kColRef, out);
}

void RecurringOrderListWindow::UpdateControls() {
  const i32 selected = SelectedCount();
  // Deleting and running accept a list of keys, whereas the commands below work on a single order.
  for (i32 command : {kCmdDelete, kCmdRun}) EnableCommand(command, selected > 0);
  for (i32 command : {kCmdSchedule, kCmdEdit, kCmdPreview}) EnableCommand(command, selected == 1);
}

void RecurringOrderListWindow::OnCommand(u32 command, u32 extraDetail) {
  char key[kLTextSize];
  switch (command) {
    case kCmdNew:
      (void)OpenNewRecurringOrderDialog(View(), profile_, /*purchase=*/true);
      Fill();
      break;
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdSchedule:
      EditSchedule();
      break;
    case kCmdEdit:
      // Checked here as well as in UpdateControls, so that the command does nothing without
      // exactly one row, whichever way it was sent.
      if (SelectedCount() != 1) break;
      SelectedKey(key);
      (void)OpenRecurringOrderDialog(View(), profile_, key, /*purchase=*/true);
      // The dialog's result is ignored and the list reread in either case.
      Fill();
      break;
    case kCmdPreview:
      if (SelectedCount() != 1) break;
      SelectedKey(key);
      (void)PreviewStoredOrder(View(), profile_, key);
      break;
    case kCmdRun:
      RunSelectedNow();
      break;
    case kCmdContextMenu:
      ShowContextMenu();
      break;
    default:
      break;
  }
  // Commands handled above are passed on to the base as well, after their work is done.
  LFrameWindow::OnCommand(command, extraDetail);
}

void RecurringOrderListWindow::OnHelp() {
  LOpenHelpTopic(View(), "recorderslist");
}

void RecurringOrderListWindow::ShowContextMenu() {
  const i32 selected = SelectedCount();
  LPopupMenu menu(this, "", kKeys, std::size(kKeys));
  menu.AddItem(kCmdNew, "New Order");
  menu.AddItem(kCmdDelete, "Delete Recurring Order(s)");
  menu.AddItem(kCmdSchedule, "Edit Recurring Order Schedule");
  menu.AddItem(kCmdEdit, "Edit Recurring Order");
  menu.AddSeparator();
  menu.AddItem(kCmdRun, "Run Order Now");
  for (i32 command : {kCmdDelete, kCmdRun}) menu.EnableItem(command, selected > 0);
  for (i32 command : {kCmdSchedule, kCmdEdit}) menu.EnableItem(command, selected == 1);
  PopupMenuAtMouse(&menu, false);
}

void RecurringOrderListWindow::DeleteSelected() {
  const std::vector<std::string> keys = SelectedTexts(kColRef);
  if (keys.empty()) return;
  if (AskQuestion(View(), kRecurringDeleteQuestion, kRecurringDeleteTitle, "Delete", "Cancel") != 1) return;
  // These pointers refer into keys, which must stay untouched until the delete call returns.
  std::vector<const char*> texts;
  for (const std::string& key : keys) texts.push_back(key.c_str());
  (void)DeleteRecurringTemplates(profile_, texts.data(), static_cast<i32>(texts.size()));
  Fill();
}

void RecurringOrderListWindow::EditSchedule() {
  if (SelectedCount() != 1) return;
  char key[kLTextSize];
  SelectedKey(key);
  LRecurringSchedule schedule;
  {
    // The inner scope ends the record object before the dialog opens, so it is not held while the
    // user edits or while the schedule is saved.
    LRecord stored;
    // An order that is no longer found ends the command without a message.
    if (!FindOrderRecord(profile_, &stored, key)) return;
    ReadRecurringSchedule(stored, &schedule);
  }
  RecurringScheduleDialog dialog(&schedule);
  // Leaving the dialog with false discards the local schedule; the stored order has not been
  // touched.
  if (!dialog.Run(View())) return;
  (void)SaveRecurringSchedule(profile_, key, schedule);
  Fill();
  // Fill has emptied the list and sorted it anew, so the order is found again by its key, not by
  // its former row.
  LWindowLists::SelectListRowByText(this, kListId, key);
}

void RecurringOrderListWindow::RunSelectedNow() {
  const std::vector<std::string> keys = SelectedTexts(kColRef);
  if (keys.empty()) return;
  std::vector<const char*> texts;
  for (const std::string& key : keys) texts.push_back(key.c_str());
  // The task holds pointers into texts and keys, so both stay in scope until Run has returned.
  RecurringRunTask task(profile_, texts.data(), static_cast<i32>(texts.size()));
  (void)task.Run(View());
  // Done whatever Run returned, since orders handled before a cancellation may already have
  // changed what the list shows.
  Fill();
  LShowMessage(View(), task.messages.c_str(), "Results");
}
