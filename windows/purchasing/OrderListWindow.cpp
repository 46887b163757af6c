/*
 * Shows the orders in a list and runs the commands on the selected ones. FillList rebuilds the
 * rows from the pull-down's choice and the flags fixed at construction, and keeps the count and
 * total that UpdateControls writes to the status line. The order column doubles as the key: the
 * commands read it back from the selected rows and pass it to the order functions. PrepareRules
 * caches the state of the first selected order in three flags, and OwnRuleHolds answers from those
 * flags, so it must run first.
 */
#include "windows/purchasing/OrderListWindow.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LShortcuts.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderList.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"
#include "views/dialogs/LShowMessage.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/OrderDeliveryActions.h"
#include "windows/purchasing/PurchasingQuestions.h"
#include "windows/purchasing/PurchasingWindowText.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"

namespace {

constexpr LVColDynamicGlobal kColumns[] = {
    {"Issue Date", 15, 0, false}, {"Receipt Date", 15, 0, false}, {"Order", 10, 0, false}, {"Supplier", 10, 0, true},
    {"Amount ", 10, 1, false},    {"Status ", 10, 1, false},      {nullptr, 0, 0, false}};

using W = OrderListWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, W::kCmdSelect, 344, "Select", "Select", "Select this order"}, kLListChoosingOnly},
    {{kLToolBarButton, W::kCmdNew, 341, "New", "New", "Add a new order"}},
    {{kLToolBarButton, W::kCmdDelete, 343, "Delete", "Delete", "Delete selected order(s)"}},
    {{kLToolBarButton, W::kCmdEdit, 364, "Edit", "Edit", "Edit selected order"}},
    {{kLToolBarButton, W::kCmdReceive, 362, "Receive", "Receive", "Receive Stock for the order"}},
    {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
    {{kLToolBarButton, W::kCmdPreview, 358, "Preview", "Preview", "Print preview selected order"}},
    {{kLToolBarButton, W::kCmdPrint, 357, "Print", "Print", "Print selected order"}},
    {{kLToolBarButton, W::kCmdSave, 359, "Save", "Save", "Save order as a PDF file"}},
    {{kLToolBarButton, W::kCmdEmail, 356, "Email", "Email", "Email selected order"}},
    {{kLToolBarButton, W::kCmdFax, 360, "Fax", "Fax", "Fax selected order"}},
};

constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'E'}, W::kCmdEdit}, {{kLKeyCommand | 'M'}, W::kCmdEmail}, {{kLKeyCommand | 'F'}, W::kCmdFax},
    {{kLKeyCommand | 'N'}, W::kCmdNew},  {{0x24000000u}, W::kCmdSelect},       {{kLKeyCommand | 'P'}, W::kCmdPrint},
    {{0x75000000u}, W::kCmdDelete},
};

constexpr LListCommandRule kRules[] = {
    {W::kCmdDelete, kListRuleSelection}, {W::kCmdPrint, kListRuleSelection},   {W::kCmdSave, kListRuleSelection},
    {W::kCmdSelect, kListRuleOneRow},    {W::kCmdPreview, kListRuleOneRow},    {W::kCmdEmail, kListRuleOneRow},
    {W::kCmdFax, kListRuleOneRow},       {W::kCmdReceive, W::kRuleReceivable}, {W::kCmdEdit, W::kRuleEditable},
};

constexpr LListMenuRow kMenu[] = {
    {W::kCmdSelect, "Select Order", kListRuleChooserOneRow, kListRuleOneRow},
    {0, nullptr, kListRuleChooserOneRow},
    {W::kCmdNew, "New Order", W::kRuleNewAllowed},
    {W::kCmdEdit, "Edit Order", kListRuleOneRow, W::kRuleEditable},
    {W::kCmdDelete, "Delete Order(s)", kListRuleSelection, kListRuleSelection},
    {W::kCmdReceive, "Receive Stock", W::kRuleSelectedReceivable, kListRuleOneRow},
    {0, nullptr, kListRuleSelection},
    {W::kCmdPrint, "Print Order", kListRuleSelection, kListRuleSelection},
    {W::kCmdPreview, "Print Preview", kListRuleSelection, kListRuleOneRow},
    {W::kCmdEmail, "Email Order", kListRuleSelection, kListRuleOneRow},
    {W::kCmdFax, "Fax Order", kListRuleSelection, kListRuleOneRow},
    {W::kCmdSave, "Save as PDF", kListRuleSelection, kListRuleSelection},
};

// Chooser mode's "Select"; the first fill on the first turn of the main loop.
constexpr LListPlacement kPlace{"OrderList", 136, 27, 134, 12};
constexpr LPurchasingListTables kTables{
    kPlace,
    PurchasingListLayout("OrderList", "%s Order List", "orderslist", kTools, kKeys, kColumns, W::kCmdDoubleClick),
    kRules, kMenu, true};

// The chooser of the return stock dialog offers no "New".
constexpr auto kReturnTools = [] {
  // The array has one slot less than kTools, which fits because exactly one entry there carries
  // kCmdNew: 11 tools become 10. A second such entry would leave an empty tool at the end, and
  // none at all would write past the array and stop the compilation.
  std::array<LListTool, std::size(kTools) - 1> tools{};
  size_t count = 0;
  for (const LListTool& tool : kTools) {
    if (tool.item.command != W::kCmdNew) tools[count++] = tool;
  }
  return tools;
}();
constexpr LPurchasingListTables kReturnTables{kPlace,
                                              PurchasingListLayout("OrderListReturn", "%s Order List", "orderslist",
                                                                   kReturnTools, kKeys, kColumns, W::kCmdDoubleClick),
                                              kRules, kMenu, true};

}  // namespace

// The base class is built before the flags, so its arguments are worked out from use and not from
// the members. Choosing to receive sets hideReceived and recordedOnly; choosing to return sets
// onlyReceiving and noNewOrder and takes the tables without "New"; managing sets none of the four.
OrderListWindow::OrderListWindow(LProfile* profile, Use use)
    : LPurchasingListFrame(profile, use == Use::kChooseToReturn ? kReturnTables : kTables,
                           {kColIssueDate, kColReceiptDate, kColOrder, kColAmount}, use != Use::kManage),
      hideReceived(use == Use::kChooseToReceive),
      onlyReceiving(use == Use::kChooseToReturn),
      recordedOnly(use == Use::kChooseToReceive),
      noNewOrder(use == Use::kChooseToReturn) {}

void OrderListWindow::OnCreated() {
  const LStaticTextFormat label;
  // Both controls are created out of view at y = -300; LayoutFilterBar gives them their real
  // rectangles.
  AddStaticText(kDisplayLabelId, "Display Orders:", &label, 0, -300, 110, 21);
  AddPullDownList(kDisplayChoiceId, 0, -300, 120, 24);
  // FillList casts the selected index straight to LOrderListChoice, so the items must be added in
  // the order of that enum. The two chooser uses get only the first choice, which keeps index 0
  // valid for them.
  AddPullDownListItem(kDisplayChoiceId, kOrderListChoiceNames[0]);
  if (!recordedOnly && !onlyReceiving) {
    AddPullDownListItem(kDisplayChoiceId, kOrderListChoiceNames[1]);
    AddPullDownListItem(kDisplayChoiceId, kOrderListChoiceNames[2]);
  }
  SetPullDownListSelection(kDisplayChoiceId, 0);
  SetPullDownListChangeCommand(kDisplayChoiceId, kCmdDisplayChanged);
}

i32 OrderListWindow::FilterBarHeight() {
  return kFilterBarHeight;
}

void OrderListWindow::LayoutFilterBar(i32 left, i32 top, i32 width) {
  const i32 labelWidth = MeasureTextWidth(kDisplayLabelId, "Display Orders:") + 8;
  // The pull-down takes its text width plus 40, at least 120, but yields to a narrow window down
  // to 60. With a label width of 90 and a window width of 150, 150 - 90 - 16 leaves 44, so the box
  // is 60 wide; at a width of 300 it gets its full 120.
  const i32 choiceWidth = std::max(120, MeasureItemTextWidth(kDisplayChoiceId) + 40);
  SetItemRect(kDisplayLabelId, left + 8, top + 8, labelWidth, 20);
  SetItemRect(kDisplayChoiceId, left + 8 + labelWidth, top + 4,
              std::min(choiceWidth, std::max(width - labelWidth - 16, 60)), kFilterBarHeight - 8);
}

void OrderListWindow::FillList() {
  // EndFill needs the value BeginFill returns, so no early return may come between the two.
  const i32 remembered = BeginFill();
  // A negative index, meaning no selection, counts as the first choice.
  const i32 choice = std::max(GetPullDownListSelection(kDisplayChoiceId), 0);
  LOrderListFilter filter;
  filter.bHideReceived = hideReceived;
  filter.bOnlyReceiving = onlyReceiving;
  std::vector<LOrderListRow> rows;
  totalAt5_ = 0;
  FillOrderList(profile_, static_cast<LOrderListChoice>(choice), filter, &rows, &totalAt5_);
  // The texts must follow the Column enum, because RowText and SelectedTexts read cells by those
  // numbers. The third one, szKey, is what later identifies the order.
  for (const LOrderListRow& row : rows) {
    LWindowLists::AddListRowTexts(
        this, kListId, {row.szIssueDate, row.szReceiptDate, row.szKey, row.szSupplier, row.szAmount, row.szStatus});
  }
  orderCount_ = static_cast<i32>(rows.size());
  EndFill(remembered);
}

// Gives an empty string when no row is selected, so callers test key[0] before they use it.
void OrderListWindow::SelectedKey(char out[kLTextSize]) {
  out[0] = 0;
  const i32 row = FirstSelectedRow();
  if (row >= 0) RowText(row, kColOrder, out);
}

void OrderListWindow::PrepareRules() {
  // Cleared first, so that with nothing selected none of the flags survives from an earlier
  // selection.
  firstDraft_ = firstOpen_ = firstPartial_ = false;
  char key[kLTextSize];
  SelectedKey(key);
  if (!key[0]) return;
  char choice[kLTextSize];
  GetPullDownListSelectedText(kDisplayChoiceId, choice);
  LRecord order;
  // Two things make the first row a draft: the list is showing the second choice, or the key
  // doesn't open in the table of recorded orders. The second test is what tells drafts apart when
  // the list mixes both kinds.
  if (std::string(choice) == kOrderListChoiceNames[1] || !order.Open(profile_->pOrders->Path(), key)) {
    firstDraft_ = true;
    return;
  }
  const i32 status = GetOrderStatus(order);
  // A status other than open or partial, such as received, leaves all three flags false, so
  // neither the edit rule nor the receive rules hold.
  firstOpen_ = status == kOrderOpen;
  firstPartial_ = status == kOrderPartial;
}

bool OrderListWindow::OwnRuleHolds(u8 rule) {
  const i32 selected = SelectedCount();
  switch (rule) {
    case kRuleNewAllowed:
      return !noNewOrder;
    case kRuleEditable:
      return (selected == 1 && firstOpen_) || (selected > 0 && firstDraft_);
    case kRuleReceivable:
      return selected == 1 && !firstDraft_ && (firstOpen_ || firstPartial_);
    case kRuleSelectedReceivable:
      // Looks only at the first selected order and accepts several rows: with three rows selected
      // and an open order first, this holds while kRuleReceivable does not.
      return selected > 0 && (firstOpen_ || firstPartial_);
    default:
      return false;
  }
}

void OrderListWindow::UpdateControls() {
  LPurchasingListFrame::UpdateControls();
  const i32 selected = SelectedCount();
  char status[kLTextSize];
  // A single selected row still shows the count and total of the whole list; the selection's own
  // figures need at least two rows.
  if (selected > 1) {
    const std::vector<std::string> amounts = SelectedTexts(kColAmount);
    // These pointers lead into the strings of amounts, which must stay alive and unchanged until
    // the status is formatted.
    const std::vector<const char*> texts = TextPointers(amounts);
    FormatSelectedOrdersStatus(profile_, texts.data(), static_cast<i32>(texts.size()), status);
  } else {
    FormatOrderListStatus(profile_, orderCount_, totalAt5_, status);
  }
  SetStatus(status);
}

void OrderListWindow::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kCmdNew:
      if (!noNewOrder) {
        (void)OpenOrderDialog(View(), profile_, "", "", /*purchase=*/true, nullptr);
        // The dialog's answer is ignored and the list is refilled either way.
        FillList();
      }
      break;
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdEdit:
      EditSelected();
      break;
    case kCmdDoubleClick:
      if (IsChoosing()) {
        ChooseSelected();
      } else {
        EditSelected();
      }
      break;
    case kCmdSelect:
      if (IsChoosing()) ChooseSelected();
      break;
    case kCmdReceive:
      ReceiveSelected();
      break;
    case kCmdEmail:
    case kCmdFax:
    case kCmdPreview: {
      // The one-row condition is tested here as well as in kRules, so the command does nothing on
      // any other selection, whatever route it came by.
      if (SelectedCount() != 1) break;
      char key[kLTextSize];
      SelectedKey(key);
      if (!key[0]) break;
      if (command == kCmdEmail) {
        (void)EmailStoredOrder(View(), profile_, key);
      } else if (command == kCmdFax) {
        (void)FaxStoredOrder(View(), profile_, key);
      } else {
        (void)PreviewStoredOrder(View(), profile_, key);
      }
      break;
    }
    case kCmdPrint:
      PrintSelected();
      break;
    case kCmdSave:
      SaveSelected();
      break;
    case kCmdDisplayChanged:
      // Only starts timer 1 with no delay. FillList isn't called here, so the rows, count and
      // total still belong to the previous choice at this point.
      LTimerOwner::SetTimer(1, 0);
      break;
    default:
      break;
  }
  // Commands handled above go on to the base class too, even after EndDialog or a refill.
  LPurchasingListFrame::OnCommand(command, extraDetail);
}

void OrderListWindow::ChooseSelected() {
  if (SelectedCount() != 1) return;
  // The key is stored in the public member before the dialog ends, so whoever opened the chooser
  // can read it there. An empty key keeps the dialog open.
  SelectedKey(selectedKey);
  if (selectedKey[0]) EndDialog(kLCmdOK);
}

void OrderListWindow::DeleteSelected() {
  // The keys are copied out of the list before the question is asked, so the deletions don't
  // depend on the rows any more.
  const std::vector<std::string> keys = SelectedTexts(kColOrder);
  if (keys.empty()) return;
  char heading[kLTextSize];
  char text[kLTextSize];
  FormatDeleteOrdersQuestion(static_cast<i32>(keys.size()), heading, text);
  // Only the answer 1, the "Delete" button, goes on.
  if (AskQuestion(View(), text, heading, "Delete", "Cancel") != 1) return;
  for (const std::string& key : keys) (void)DeleteOrder(profile_, key.c_str());
  FillList();
}

void OrderListWindow::EditSelected() {
  if (SelectedCount() != 1) return;
  char key[kLTextSize];
  SelectedKey(key);
  LRecord order;
  // A double-click has no entry in kRules, so this test is what keeps an order that is no longer
  // open out of the edit dialog.
  if (!FindOrderRecord(profile_, &order, key) || GetOrderStatus(order) != kOrderOpen) return;
  // Only a stored type of 1 counts as a purchase; a missing type reads as 2 and opens the dialog
  // the other way.
  const bool bPurchase = order.GetInt(kOrderType, 2) == 1;
  // The record is let go before the dialog opens, so it isn't held for as long as the dialog is
  // shown.
  order.Release();
  // The row number is taken before the refill, which rebuilds the list, and the selection is then
  // restored by position and not by key.
  const i32 row = FirstSelectedRow();
  (void)OpenOrderDialog(View(), profile_, key, "", bPurchase, nullptr);
  FillList();
  LWindowLists::SelectListRow(this, kListId, row);
}

void OrderListWindow::ReceiveSelected() {
  if (SelectedCount() != 1) return;
  char key[kLTextSize];
  SelectedKey(key);
  if (!key[0]) return;
  if (AskQuestion(View(), kReceiveOrderQuestion, kReceiveOrderHeading, "Receive Stock", "Cancel") != 1) return;
  char today[kLTextSize];
  FormatTodayIso(today);
  LRefusal refusal;
  if (!ReceiveOrder(profile_, key, today, "", &refusal)) {
    // A refusal without a text ends the command silently, and the list stays as it was.
    if (refusal.szMessage[0]) LShowMessage(View(), refusal.szMessage, kReceiveOrderHeading);
    return;
  }
  const i32 row = FirstSelectedRow();
  // Only the status cell is rewritten, without a refill. UpdateControls follows because the
  // order's state has changed under an unchanged selection.
  LWindowLists::SetListItemText(this, kListId, row, kColStatus, kOrderStatusNames[kOrderReceived]);
  UpdateControls();
}

void OrderListWindow::PrintSelected() {
  for (const std::string& key : SelectedTexts(kColOrder)) {
    // An empty key ends the whole run, so the rows after it aren't printed.
    if (key.empty()) break;
    (void)PrintStoredOrder(View(), profile_, key.c_str());
  }
}

void OrderListWindow::SaveSelected() {
  const std::vector<std::string> keys = SelectedTexts(kColOrder);
  // A single order has its own save function; several go together to the one that writes into a
  // folder.
  if (keys.size() == 1) {
    (void)SaveStoredOrderPdf(View(), profile_, keys[0].c_str());
    return;
  }
  const std::vector<const char*> texts = TextPointers(keys);
  (void)SaveStoredOrdersPdfToFolder(View(), profile_, texts.data(), static_cast<i32>(texts.size()));
}
