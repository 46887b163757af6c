/*
 * Lists purchase orders in a modal window and passes the commands on the selected rows to the
 * purchasing operations and delivery actions. Callers set the mode flags before Run, because
 * OnCreate uses them to decide which buttons and display choices exist. Timer 1 starts the first
 * fill, and a change of the display choice sets it again. Fill reads the rows, their count and
 * their total, sorts, restores the selected position and ends with UpdateControls. The command
 * states come from the stored record of the first selected order, not from the status text in its
 * row.
 */
#include "purchasing/windows/OrderListWindow.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/views/dialogs/LShowMessage.h"
#include "gui/views/lists/LListViewTypes.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderList.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/windows/OrderDeliveryActions.h"
#include "purchasing/windows/PurchasingQuestions.h"
#include "purchasing/windows/PurchasingWindowText.h"
#include "purchasing/windows/PurchasingWindowsEntry.h"

namespace {

constexpr char kPlacement[] = "OrderList";

// The order must match the Column enum, by which keys, amounts and status cells are addressed, and
// the texts that Fill adds. The null title ends the table.
constexpr LVColDynamicGlobal kColumns[] = {
    {"Issue Date", 15, 0, false}, {"Receipt Date", 15, 0, false}, {"Order", 10, 0, false}, {"Supplier", 10, 0, true},
    {"Amount ", 10, 1, false},    {"Status ", 10, 1, false},      {nullptr, 0, 0, false}};

// The entry with command 0 and no texts belongs to no command; it parts the commands on the order
// from those that output it, and it counts in the size given to BuildFrame.
constexpr LToolStripButton kStrip[] = {
    {OrderListWindow::kCmdSelect, "Select", "Select this order"},
    {OrderListWindow::kCmdNew, "New", "Add a new order"},
    {OrderListWindow::kCmdDelete, "Delete", "Delete selected order(s)"},
    {OrderListWindow::kCmdEdit, "Edit", "Edit selected order"},
    {OrderListWindow::kCmdReceive, "Receive", "Receive Stock for the order"},
    {0, nullptr, nullptr},
    {OrderListWindow::kCmdPreview, "Preview", "Print preview selected order"},
    {OrderListWindow::kCmdPrint, "Print", "Print selected order"},
    {OrderListWindow::kCmdSave, "Save", "Save order as a PDF file"},
    {OrderListWindow::kCmdEmail, "Email", "Email selected order"},
    {OrderListWindow::kCmdFax, "Fax", "Fax selected order"},
};

constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'E'}, OrderListWindow::kCmdEdit}, {{kLKeyCommand | 'M'}, OrderListWindow::kCmdEmail},
    {{kLKeyCommand | 'F'}, OrderListWindow::kCmdFax},  {{kLKeyCommand | 'N'}, OrderListWindow::kCmdNew},
    {{0x24000000u}, OrderListWindow::kCmdSelect},      {{kLKeyCommand | 'P'}, OrderListWindow::kCmdPrint},
    {{0x75000000u}, OrderListWindow::kCmdDelete},
};

}  // namespace

OrderListWindow::OrderListWindow(LProfile* profile)
    : LPurchasingListFrame(profile), sorter_(profile, {kColIssueDate, kColReceiptDate, kColOrder, kColAmount}) {}

OrderListWindow::~OrderListWindow() {
  RemoveAll();
}

void OrderListWindow::Run(QWidget* parentView) {
  // An empty key after the run tells the caller that no order was chosen.
  selectedKey[0] = 0;
  RunModal(parentView, kPlacement, 136, 27, 134, 12);
}

void OrderListWindow::OnCreate() {
  BuildFrame("%s Order List", kStrip, static_cast<i32>(std::size(kStrip)), kColumns, kPlacement, kCmdDoubleClick,
             &sorter_);
  const LStaticTextFormat label;
  // The label and the pull-down list start at a top of -300, out of sight, until LayoutStripExtra
  // gives them their real places.
  AddStaticText(kDisplayLabelId, "Display Orders:", &label, 0, -300, 110, 21);
  AddPullDownList(kDisplayChoiceId, 0, -300, 120, 24);
  AddPullDownListItem(kDisplayChoiceId, kOrderListChoiceNames[0]);
  // Fill casts the selected position to LOrderListChoice, so the entries must be added in the
  // order of that enum and without gaps. Leaving out the last two keeps position 0 valid.
  if (!recordedOnly && !onlyReceiving) {
    AddPullDownListItem(kDisplayChoiceId, kOrderListChoiceNames[1]);
    AddPullDownListItem(kDisplayChoiceId, kOrderListChoiceNames[2]);
  }
  SetPullDownListSelection(kDisplayChoiceId, 0);
  SetPullDownListChangeCommand(kDisplayChoiceId, kCmdDisplayChanged);
  ShowCommand(kCmdSelect, selectMode);
  ShowCommand(kCmdNew, !noNewOrder);
  SetTimer(1, 0);
}

void OrderListWindow::OnDestroy() {
  RemoveAll();
  SaveColumns(kPlacement);
}

void OrderListWindow::LayoutStripExtra(i32 stripRight, i32 top, i32 height, i32 width) {
  const i32 choiceWidth = std::max(120, MeasureItemTextWidth(kDisplayChoiceId) + 40);
  const i32 labelWidth = MeasureTextWidth(kDisplayLabelId, "Display Orders:") + 8;
  // Places the pair at the right edge, but never over the buttons. With width 1000, stripRight
  // 700, choiceWidth 140 and labelWidth 98, x is max(700, 754) = 754 and the list ends at 992, 8
  // short of the edge. With stripRight 800, x is 800 and the list runs past the edge instead.
  i32 x = std::max(stripRight, width - choiceWidth - labelWidth - 8);
  SetItemRect(kDisplayLabelId, x, top + 8, labelWidth, 20);
  SetItemRect(kDisplayChoiceId, x + labelWidth, top + 4, choiceWidth, height - 8);
}

const LKeyToCommandMap* OrderListWindow::KeyMap(u64* count) const {
  *count = std::size(kKeys);
  return kKeys;
}

void OrderListWindow::OnTimer(int id) {
  if (id == 1) Fill();
}

void OrderListWindow::Fill() {
  const i32 remembered = FirstSelectedRow();
  LWindowLists::DeleteAllListRows(this, kListId);
  // A negative position, meaning that nothing is selected, counts as the first choice.
  const i32 choice = std::max(GetPullDownListSelection(kDisplayChoiceId), 0);
  LOrderListFilter filter;
  filter.bHideReceived = hideReceived;
  filter.bOnlyReceiving = onlyReceiving;
  std::vector<LOrderListRow> rows;
  totalAt5_ = 0;
  FillOrderList(profile_, static_cast<LOrderListChoice>(choice), filter, &rows, &totalAt5_);
  for (const LOrderListRow& row : rows) {
    LWindowLists::AddListRowTexts(
        this, kListId, {row.szIssueDate, row.szReceiptDate, row.szKey, row.szSupplier, row.szAmount, row.szStatus});
  }
  // Kept together with the total for the status line, which UpdateControls can then write again
  // without reading the orders.
  orderCount_ = static_cast<i32>(rows.size());
  // Sorting comes before the selection is restored, because the remembered number is a position in
  // the list as shown; selecting first would mark a row that the sort then moves.
  sorter_.Sort();
  // It is the position that is restored, not the order: if row 4 of 5 was the last one and is now
  // gone, 4 < 4 fails and nothing is selected.
  if (remembered >= 0 && remembered < orderCount_) {
    LWindowLists::SelectListRow(this, kListId, remembered);
    LWindowLists::EnsureListRowVisible(this, kListId, remembered);
  }
  UpdateControls();
}

// Gives an empty string when no row is selected, which the callers test before they use the key.
void OrderListWindow::SelectedKey(char out[kLTextSize]) {
  out[0] = 0;
  const i32 row = FirstSelectedRow();
  if (row >= 0) RowText(row, kColOrder, out);
}

// Looks at the first selected row alone, however many are selected. All three flags stay false for
// an empty selection, and also for a recorded order whose status is neither open nor partial.
void OrderListWindow::FirstSelectedState(bool* pbDraft, bool* pbOpen, bool* pbPartial) {
  *pbDraft = *pbOpen = *pbPartial = false;
  char key[kLTextSize];
  SelectedKey(key);
  if (!key[0]) return;
  char choice[kLTextSize];
  GetPullDownListSelectedText(kDisplayChoiceId, choice);
  LRecord order;
  // Under the second display choice every row counts as a draft. Under the others, a key that
  // cannot be opened among the recorded orders is what marks one.
  if (std::string(choice) == kOrderListChoiceNames[1] || !order.Open(profile_->pOrders->Path(), key)) {
    *pbDraft = true;
    return;
  }
  const i32 status = GetOrderStatus(order);
  *pbOpen = status == kOrderOpen;
  *pbPartial = status == kOrderPartial;
}

void OrderListWindow::UpdateControls() {
  const i32 selected = SelectedCount();
  bool bDraft = false;
  bool bOpen = false;
  bool bPartial = false;
  FirstSelectedState(&bDraft, &bOpen, &bPartial);
  for (i32 command : {kCmdDelete, kCmdPrint, kCmdSave}) EnableCommand(command, selected > 0);
  for (i32 command : {kCmdSelect, kCmdPreview, kCmdEmail, kCmdFax}) EnableCommand(command, selected == 1);
  // Receiving needs a single recorded order that still has something to come, so a draft or a
  // fully received order leaves the command disabled.
  EnableCommand(kCmdReceive, selected == 1 && !bDraft && (bOpen || bPartial));
  EnableCommand(kCmdEdit, (selected == 1 && bOpen) || (selected > 0 && bDraft));
  char status[kLTextSize];
  // With several rows selected, the status line is made from the amount texts of those rows; with
  // one or none, it covers the whole list.
  if (selected > 1) {
    std::vector<std::string> amounts = SelectedTexts(kColAmount);
    std::vector<const char*> texts;
    // The pointers refer to the strings in amounts, which must not change before the status text
    // is formatted.
    for (const std::string& amount : amounts) texts.push_back(amount.c_str());
    FormatSelectedOrdersStatus(profile_, texts.data(), static_cast<i32>(texts.size()), status);
  } else {
    FormatOrderListStatus(profile_, orderCount_, totalAt5_, status);
  }
  SetStatus(status);
}

void OrderListWindow::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kCmdNew:
      // The key map still holds the shortcut for New when the button is hidden, so the flag has to
      // be tested here as well.
      if (!noNewOrder) {
        (void)OpenOrderDialog(View(), profile_, "", "", /*purchase=*/true, nullptr);
        Fill();
      }
      break;
    case kCmdDelete:
      DeleteSelected();
      break;
    case kCmdEdit:
      EditSelected();
      break;
    case kCmdDoubleClick:
      // A double click chooses the order in chooser mode and edits it otherwise.
      if (selectMode) {
        ChooseSelected();
      } else {
        EditSelected();
      }
      break;
    case kCmdSelect:
      if (selectMode) ChooseSelected();
      break;
    case kCmdReceive:
      ReceiveSelected();
      break;
    case kCmdEmail:
    case kCmdFax:
    case kCmdPreview: {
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
    case kCmdContextMenu:
      ShowContextMenu();
      break;
    case kCmdSelectionChanged:
      UpdateControls();
      break;
    case kCmdDisplayChanged:
      // The refill is left to OnTimer, so this handler does not rebuild the list itself.
      SetTimer(1, 0);
      break;
    default:
      break;
  }
  LFrameWindow::OnCommand(command, extraDetail);
}

void OrderListWindow::OnHelp() {
  LOpenHelpTopic(View(), "orderslist");
}

void OrderListWindow::ShowContextMenu() {
  const i32 selected = SelectedCount();
  bool bDraft = false;
  bool bOpen = false;
  bool bPartial = false;
  FirstSelectedState(&bDraft, &bOpen, &bPartial);
  LPopupMenu menu(this, "", kKeys, std::size(kKeys));
  if (selectMode && selected == 1) {
    menu.AddItem(kCmdSelect, "Select Order");
    menu.AddSeparator();
  }
  if (!noNewOrder) menu.AddItem(kCmdNew, "New Order");
  if (selected == 1) {
    menu.AddItem(kCmdEdit, "Edit Order");
    menu.EnableItem(kCmdEdit, bOpen || bDraft);
  }
  if (selected > 0) {
    menu.AddItem(kCmdDelete, "Delete Order(s)");
    // The flags describe the first selected row, so with several rows selected the entry may
    // appear, but it is then disabled.
    if (bOpen || bPartial) {
      menu.AddItem(kCmdReceive, "Receive Stock");
      menu.EnableItem(kCmdReceive, selected == 1);
    }
    menu.AddSeparator();
    menu.AddItem(kCmdPrint, "Print Order");
    menu.AddItem(kCmdPreview, "Print Preview");
    menu.AddItem(kCmdEmail, "Email Order");
    menu.AddItem(kCmdFax, "Fax Order");
    menu.AddItem(kCmdSave, "Save as PDF");
    for (i32 command : {kCmdPreview, kCmdEmail, kCmdFax}) menu.EnableItem(command, selected == 1);
  }
  PopupMenuAtMouse(&menu, false);
}

void OrderListWindow::ChooseSelected() {
  if (SelectedCount() != 1) return;
  SelectedKey(selectedKey);
  // A row without a key does not end the dialog.
  if (selectedKey[0]) EndDialog(kLCmdOK);
}

void OrderListWindow::DeleteSelected() {
  const std::vector<std::string> keys = SelectedTexts(kColOrder);
  if (keys.empty()) return;
  char heading[kLTextSize];
  char text[kLTextSize];
  FormatDeleteOrdersQuestion(static_cast<i32>(keys.size()), heading, text);
  if (AskQuestion(View(), text, heading, "Delete", "Cancel") != 1) return;
  // The keys were copied out of the list beforehand. One failed deletion does not stop the rest,
  // and the refill shows which orders remain.
  for (const std::string& key : keys) (void)DeleteOrder(profile_, key.c_str());
  Fill();
}

void OrderListWindow::EditSelected() {
  if (SelectedCount() != 1) return;
  char key[kLTextSize];
  SelectedKey(key);
  LRecord order;
  // The command can arrive by double click for an order in any state, so the stored status is
  // tested here; an order that is not open, or cannot be found, is left alone.
  if (!FindOrderRecord(profile_, &order, key) || GetOrderStatus(order) != kOrderOpen) return;
  // Type 1 means a purchase; a record without a type reads as 2 and opens as a different kind.
  const bool bPurchase = order.GetInt(kOrderType, 2) == 1;
  // Released before the dialog starts, so this window does not hold the record while the dialog
  // works on the same order.
  order.Release();
  const i32 row = FirstSelectedRow();
  (void)OpenOrderDialog(View(), profile_, key, "", bPurchase, nullptr);
  Fill();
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
    // A refusal without a text ends quietly; either way the row stays as it was.
    if (refusal.szMessage[0]) LShowMessage(View(), refusal.szMessage, kReceiveOrderHeading);
    return;
  }
  const i32 row = FirstSelectedRow();
  // Changes the one cell without a refill, so the row stays in view even with hideReceived or
  // onlyReceiving set, until the next Fill. UpdateControls then reads the stored status again.
  LWindowLists::SetListItemText(this, kListId, row, kColStatus, kOrderStatusNames[kOrderReceived]);
  UpdateControls();
}

void OrderListWindow::PrintSelected() {
  for (const std::string& key : SelectedTexts(kColOrder)) {
    // An empty key ends the whole run, so rows after it are not printed.
    if (key.empty()) break;
    (void)PrintStoredOrder(View(), profile_, key.c_str());
  }
}

void OrderListWindow::SaveSelected() {
  const std::vector<std::string> keys = SelectedTexts(kColOrder);
  // One order takes the single-file path; any other count, zero included, goes to the folder
  // version with its number of keys.
  if (keys.size() == 1) {
    (void)SaveStoredOrderPdf(View(), profile_, keys[0].c_str());
    return;
  }
  std::vector<const char*> texts;
  for (const std::string& key : keys) texts.push_back(key.c_str());
  (void)SaveStoredOrdersPdfToFolder(View(), profile_, texts.data(), static_cast<i32>(texts.size()));
}
