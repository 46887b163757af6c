/*
 * Shows the recurring order templates in a list and runs them in a progress window. The constant
 * tables describe the toolbar, keys, rules and menu to the base frame, and OnCommand turns their
 * commands into dialogs, deletions and runs. Every action takes the Ref column's text as the
 * template's key, and those that may change templates refill the list afterwards. RecurringRunTask
 * holds the run's inputs and gathers its messages, which the caller shows once the task has ended.
 */
#include "windows/purchasing/RecurringOrderWindows.h"

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LShortcuts.h"
#include "gui/print/LPrintRun.h"
#include "inventory/LProfile.h"
#include "purchasing/LRecurringOrderList.h"
#include "purchasing/LRecurringOrders.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"
#include "render/OrderDelivery.h"
#include "views/dialogs/LShowMessage.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/OrderDeliveryActions.h"
#include "windows/purchasing/PurchasingWindowText.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/RecurringScheduleDialog.h"

namespace {

// The order must match enum Column, because FillList adds the texts by position and the commands
// read them by column number. The entry with a null title ends the table; no count is passed along
// with it.
constexpr LVColDynamicGlobal kColumns[] = {
    {"Ref", 10, 0, false},   {"Supplier", 20, 0, true},       {"Amount ", 12, 1, false}, {"Interval", 11, 2, false},
    {"First", 12, 0, false}, {"Last Recorded", 12, 0, false}, {nullptr, 0, 0, false}};

using W = RecurringOrderListWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, W::kCmdNew, 341, "New", "New", "Add a new order"}},
    {{kLToolBarButton, W::kCmdDelete, 343, "Delete", "Delete", "Delete recurring order(s)"}},
    {{kLToolBarButton, W::kCmdEdit, 352, "Edit", "Edit", "Edit order detail"}},
    {{kLToolBarButton, W::kCmdSchedule, 354, "Schedule", "Schedule", "Edit recurring order schedule"}},
    {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
    {{kLToolBarButton, W::kCmdPreview, 358, "Preview", "Preview", "Print preview selected order"}},
    {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
    {{kLToolBarButton, W::kCmdRun, 355, "Run", "Run", "Run the selected recurring order transaction now"}},
};

// The base frame hands this same map to the context menu as well as to the window.
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdNew},
    {{kLKeyCommand | 'R'}, W::kCmdRun},
    {{0x75000000u}, W::kCmdDelete},
    {{0x24000000u}, W::kCmdSchedule},
};

// kCmdNew has no entry, so UpdateControls leaves its button alone and it does not depend on the
// selection.
constexpr LListCommandRule kRules[] = {
    {W::kCmdDelete, kListRuleSelection}, {W::kCmdRun, kListRuleSelection},  {W::kCmdSchedule, kListRuleOneRow},
    {W::kCmdEdit, kListRuleOneRow},      {W::kCmdPreview, kListRuleOneRow},
};

constexpr LListMenuRow kMenu[] = {
    {W::kCmdNew, "New Order"},
    {W::kCmdDelete, "Delete Recurring Order(s)", kListRuleAlways, kListRuleSelection},
    {W::kCmdSchedule, "Edit Recurring Order Schedule", kListRuleAlways, kListRuleOneRow},
    {W::kCmdEdit, "Edit Recurring Order", kListRuleAlways, kListRuleOneRow},
    {},
    {W::kCmdRun, "Run Order Now", kListRuleAlways, kListRuleSelection},
};

// Needs static lifetime: the base frame keeps a reference to it, and the layout holds bare
// pointers into the arrays above. The last argument of the layout makes a double click open the
// schedule, and the final false lets the first fill run without waiting for the timer.
constexpr LPurchasingListTables kTables{{"RecurringOrderList", 99, 23, 97, 12},
                                        PurchasingListLayout("RecurringOrderList", "%s Recurring Orders",
                                                             "recorderslist", kTools, kKeys, kColumns, W::kCmdSchedule),
                                        kRules,
                                        kMenu,
                                        false};

}  // namespace

// Whether keys is null decides both the title and the kind of run. The array is borrowed, so it
// and its strings must live until the task has finished.
RecurringRunTask::RecurringRunTask(const LProfile* profile, const char* const* keys, i32 count)
    : LTaskProgressWindow(keys ? kRecurringRunOneTitle : kRecurringRunAllTitle),
      profile_(profile),
      keys_(keys),
      count_(count) {}

i32 RecurringRunTask::RunTask() {
  DocumentOrderSender sender(LPrintDocumentNoOwner);
  // Read once, so that all templates of one run are judged against the same moment.
  const i64 now = static_cast<i64>(time(nullptr));
  if (!keys_) return RunDueRecurringOrders(this, profile_, now, &sender, &messages);
  const i32 result = RunSelectedRecurringOrders(this, profile_, keys_, count_, now, &sender, &messages);
  // Folds the outcome into 1 for cancelled and 0 for anything else; the value 2 for nothing due
  // can come only from the run over all due templates.
  return result == kRecurringCancelled ? 1 : 0;
}

RecurringOrderListWindow::RecurringOrderListWindow(LProfile* profile)
    : LPurchasingListFrame(profile, kTables, {kColRef, kColAmount, kColFirst, kColLast}) {}

void RecurringOrderListWindow::FillList() {
  LWindowLists::DeleteAllListRows(this, kListId);
  std::vector<LRecurringListRow> rows;
  ListRecurringTemplates(profile_, &rows);
  for (const LRecurringListRow& row : rows) {
    const auto& c = row.columns;
    LWindowLists::AddListRowTexts(this, kListId, {c[0], c[1], c[2], c[3], c[4], c[5]});
  }
  // With -1 no row is selected again, so a caller that wants a selection after the refill must
  // make it itself, as EditSchedule does.
  EndFill(-1);
}

void RecurringOrderListWindow::OnCommand(u32 command, u32 extraDetail) {
  char key[kLTextSize];
  switch (command) {
    case kCmdNew:
      (void)OpenNewRecurringOrderDialog(View(), profile_, /*purchase=*/true);
      FillList();
      break;
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdSchedule:
      EditSchedule();
      break;
    case kCmdEdit:
      if (!OneSelectedText(kColRef, key)) break;
      (void)OpenRecurringOrderDialog(View(), profile_, key, /*purchase=*/true);
      FillList();
      break;
    case kCmdPreview:
      if (!OneSelectedText(kColRef, key)) break;
      (void)PreviewStoredOrder(View(), profile_, key);
      break;
    case kCmdRun:
      RunSelectedNow();
      break;
    default:
      break;
  }
  // Reached by every command, including those handled above, because the base class opens the
  // context menu and passes the command on to the frame.
  LPurchasingListFrame::OnCommand(command, extraDetail);
}

void RecurringOrderListWindow::DeleteSelected() {
  const std::vector<std::string> keys = ConfirmDeleteSelected(kColRef, kRecurringDeleteQuestion, kRecurringDeleteTitle);
  if (keys.empty()) return;
  // These pointers lead into keys, which therefore has to remain in scope until the deletion
  // returns.
  const std::vector<const char*> texts = TextPointers(keys);
  (void)DeleteRecurringTemplates(profile_, texts.data(), static_cast<i32>(texts.size()));
  FillList();
}

void RecurringOrderListWindow::EditSchedule() {
  char key[kLTextSize];
  if (!OneSelectedText(kColRef, key)) return;
  LRecurringSchedule schedule;
  {
    // The inner scope drops the record before the modal dialog opens; only the schedule read from
    // it is carried on. If the template can no longer be found, the command ends without a
    // message.
    LRecord stored;
    if (!FindOrderRecord(profile_, &stored, key)) return;
    ReadRecurringSchedule(stored, &schedule);
  }
  RecurringScheduleDialog dialog(&schedule);
  // The dialog writes into the local schedule, so leaving it without OK stores nothing.
  if (!dialog.Run(View())) return;
  (void)SaveRecurringSchedule(profile_, key, schedule);
  FillList();
  // Searches by key rather than by index, since the refill sorts the list and the template's row
  // may have moved.
  LWindowLists::SelectListRowByText(this, kListId, key);
}

void RecurringOrderListWindow::RunSelectedNow() {
  const std::vector<std::string> keys = SelectedTexts(kColRef);
  if (keys.empty()) return;
  const std::vector<const char*> texts = TextPointers(keys);
  RecurringRunTask task(profile_, texts.data(), static_cast<i32>(texts.size()));
  (void)task.Run(View());
  FillList();
  LShowMessage(View(), task.messages.c_str(), "Results");
}
