// The order list driven the way a person uses it: rows and totals as the
// business formats them, receiving an order's open rest, the display
// choices, deleting, and the chooser the stock dialogs open.
#include "windows/purchasing/OrderListWindow.h"

#include <QApplication>

#include "purchasing/LOrderReceipts.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;

namespace {

// Each test arms a callback with WhenModal and then calls RunOrderListWindow or a chooser, which
// returns only once the callback has closed the window. Steps on the window therefore sit in the
// callback, and what they see is copied into locals to be checked afterwards, when List() has no
// window left to find. SetUp leaves three orders: 10 hammers with 4 of them taken in, 5 nails
// untouched, and a draft. The row counts in the tests rest on these: 2 by default, 3 once the
// draft is shown.
class OrderListWindowTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    hammerOrder = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "10", "12.50"}});
    nailsOrder = RecordOrder("Acme Tools", "Shop Floor", {{"NAIL-50", "5", "3.00"}});
    LRefusal refusal;
    // Takes in 4 of the 10 hammers, so the order starts out partly received with an open rest of
    // 6.
    ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), hammerOrder.c_str(), "HAM-1", 4, &refusal));
    draftKey = SaveDraft("Acme Tools");
  }
  static OrderListWindow* List() { return Modal<OrderListWindow>(); }
  // Polls until the list holds that many rows. List() is tested first because it is null until the
  // order list is the modal window.
  static bool Filled(i32 rows) {
    return KWindowTest::WaitFor(
        [rows] { return List() && LWindowLists::GetListRowCount(List(), OrderListWindow::kListId) == rows; });
  }
  // Looks the order up by its key at each use, since a row number found before a receipt or a
  // deletion may no longer fit. Negative when the order is not listed.
  static i32 RowOf(const std::string& key) {
    return LWindowLists::FindListRow(List(), OrderListWindow::kListId, OrderListWindow::kColOrder, key.c_str(), -1);
  }
  static bool Enabled(i32 command) { return KPurchasingWindowTest::ToolEnabled(command); }
  static std::string Status() { return List()->StatusBar().Part(LListFrameWindow::kProductPart).text; }

  std::string hammerOrder, nailsOrder, draftKey;
};

TEST_F(OrderListWindowTest, ReceiveTakesInTheOpenRestOfAPartlyReceivedOrder) {
  const auto before = Snapshot();
  std::vector<std::vector<std::string>> rows;
  std::string statusLine, afterReceipt;
  bool bReceiveOffered = false;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    rows = Rows(List(), OrderListWindow::kListId, 6);
    statusLine = Status();
    LWindowLists::SelectListRow(List(), OrderListWindow::kListId, RowOf(hammerOrder));
    // Sent by hand so the window has handled the new selection before the state of Receive is
    // read.
    List()->SendCommand(OrderListWindow::kCmdSelectionChanged);
    bReceiveOffered = Enabled(OrderListWindow::kCmdReceive);
    KDialogTest::SaveModal("order-list");
    // The answer is armed before the click, because the click does not return until the question
    // it raises is closed.
    AnswerBox(KDialogTest::ModalWindow(), 1);
    KPurchasingWindowTest::ClickTool(OrderListWindow::kCmdReceive);
    char text[kLTextSize] = {};
    LWindowLists::GetListItemText(List(), OrderListWindow::kListId, RowOf(hammerOrder), OrderListWindow::kColStatus,
                                  text);
    afterReceipt = text;
    List()->SendCommand(kLCmdCancel);
  });
  RunOrderListWindow(nullptr, profile.get());

  // Sorted by the order key in column 2, so the check does not depend on the list's own order; the
  // expected rows count on the hammer order's key sorting before the nails order's.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
  // Totals include the 10% sales tax: 10 x 12.50 = 125.00 gives 137.50, and 5 x 3.00 = 15.00 gives
  // 16.50, together the 154.00 of the status line.
  const std::vector<std::vector<std::string>> expected = {
      {"2026-12-01", "2026-12-08", hammerOrder, "Acme Tools", "$137.50 ", "Partial"},
      {"2026-12-01", "2026-12-08", nailsOrder, "Acme Tools", "$16.50 ", "Open"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(statusLine, "2 Orders. Total $154.00 ");
  EXPECT_TRUE(bReceiveOffered);
  EXPECT_EQ(afterReceipt, "Received");

  // Only the order and its item changed: 6 more hammers at the warehouse.
  const auto after = Snapshot();
  std::vector<std::string> changed = ChangedRecords(before, after);
  std::sort(changed.begin(), changed.end());
  std::vector<std::string> expectedChanges = {"Items/" + hammerKey + ".dat", "Orders/" + hammerOrder + ".dat"};
  std::sort(expectedChanges.begin(), expectedChanges.end());
  EXPECT_EQ(changed, expectedChanges);
  // The quantity is the 2 the item was created with plus the 6 received here; the 4 that SetUp
  // applied to the order are not in it. Reorder level 5 and ideal quantity 20 keep their values.
  EXPECT_EQ(Field(hammerKey, "LocationsAndQuantities"), "\"" + mainKey + "/8.00/5.00/20.00\",");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), hammerOrder, "StockReceived"), "1");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), hammerOrder, "StockPartial"), "<absent>");
}

TEST_F(OrderListWindowTest, AllShowsDraftsWithoutStatusAndOffersEditButNotReceive) {
  // Each local starts at the opposite of what is expected, so the checks fail if the callback
  // never runs or leaves early at an ASSERT.
  bool bEdit = false, bReceive = true;
  std::string draftStatus = "?";
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    // Setting the pull-down and sending the command are two steps; the third row, the draft, is
    // awaited before it is looked up.
    List()->SetPullDownListSelection(OrderListWindow::kDisplayChoiceId, 2);
    List()->SendCommand(OrderListWindow::kCmdDisplayChanged);
    ASSERT_TRUE(Filled(3));
    const i32 row = RowOf(draftKey);
    char text[kLTextSize] = {};
    LWindowLists::GetListItemText(List(), OrderListWindow::kListId, row, OrderListWindow::kColStatus, text);
    draftStatus = text;
    LWindowLists::SelectListRow(List(), OrderListWindow::kListId, row);
    List()->SendCommand(OrderListWindow::kCmdSelectionChanged);
    bEdit = Enabled(OrderListWindow::kCmdEdit);
    bReceive = Enabled(OrderListWindow::kCmdReceive);
    KDialogTest::SaveModal("order-list-all");
    List()->SendCommand(kLCmdCancel);
  });
  RunOrderListWindow(nullptr, profile.get());
  EXPECT_EQ(draftStatus, "");
  EXPECT_TRUE(bEdit);
  EXPECT_FALSE(bReceive);
}

TEST_F(OrderListWindowTest, DeleteAsksFirstAndCancelChangesNoFile) {
  const auto before = Snapshot();
  std::string question;
  bool bGoneAfterCancel = true;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    LWindowLists::SelectListRow(List(), OrderListWindow::kListId, RowOf(nailsOrder));
    // Button 2 cancels and button 1 confirms. The second click on Delete works on the row still
    // selected after the cancelled question.
    AnswerBox(KDialogTest::ModalWindow(), 2, &question);
    KPurchasingWindowTest::ClickTool(OrderListWindow::kCmdDelete);
    bGoneAfterCancel = RowOf(nailsOrder) < 0;
    AnswerBox(KDialogTest::ModalWindow(), 1);
    KPurchasingWindowTest::ClickTool(OrderListWindow::kCmdDelete);
    ASSERT_TRUE(Filled(1));
    List()->SendCommand(kLCmdCancel);
  });
  // The cancelled question is checked on the files right after it.
  RunOrderListWindow(nullptr, profile.get());
  EXPECT_EQ(question, "Are you sure you want to delete the selected order?");
  EXPECT_FALSE(bGoneAfterCancel);
  // ChangedRecords also reports files missing from the later snapshot, which is how the deleted
  // order shows up. No item record may differ, so deleting leaves the stock figures alone.
  EXPECT_EQ(ChangedRecords(before, Snapshot()), std::vector<std::string>{"Orders/" + nailsOrder + ".dat"});
}

TEST_F(OrderListWindowTest, ChoosersListOnlyTheOrdersTheStockDialogCanUse) {
  LRefusal refusal;
  // Now one order stands in each state: hammers partly received, nails fully received, and the new
  // one below with nothing received.
  ASSERT_TRUE(ReceiveOrder(profile.get(), nailsOrder.c_str(), "2026-12-10", "", &refusal));
  const std::string openOrder = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "1", "12.50"}});
  struct Case {
    bool bReturn;
    std::vector<std::string> listed;  // sorted
    i32 choices;
    bool bNewShown;
  };
  // The partly received hammer order fits both choosers, so both cases can pick it. The draft fits
  // neither.
  const Case cases[] = {
      {false, {hammerOrder, openOrder}, 1, true},
      {true, {hammerOrder, nailsOrder}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bReturn ? "return" : "receive");
    std::vector<std::string> listed;
    i32 choices = 0;
    bool bNewShown = !c.bNewShown;
    WhenModal([&] {
      ASSERT_TRUE(Filled(2));
      for (const auto& row : Rows(List(), OrderListWindow::kListId, 3)) listed.push_back(row[2]);
      std::sort(listed.begin(), listed.end());
      choices = List()->GetPullDownListCount(OrderListWindow::kDisplayChoiceId);
      bNewShown = KListFrameTest::ToolShown(List(), OrderListWindow::kCmdNew);
      KDialogTest::SaveModal(c.bReturn ? "order-pick-return" : "order-pick-receive");
      LWindowLists::SelectListRow(List(), OrderListWindow::kListId, RowOf(hammerOrder));
      // Select closes the chooser itself, so no Cancel follows.
      KPurchasingWindowTest::ClickTool(OrderListWindow::kCmdSelect);
    });
    char chosen[kLTextSize] = "x";
    const bool bChosen = c.bReturn ? ChooseOrderToReturn(nullptr, profile.get(), chosen)
                                   : ChooseOrderToReceive(nullptr, profile.get(), chosen);
    EXPECT_TRUE(bChosen);
    EXPECT_EQ(std::string(chosen), hammerOrder);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(choices, c.choices);
    EXPECT_EQ(bNewShown, c.bNewShown);
  }
  // Closed without a choice: nothing chosen.
  WhenModal([] {
    ASSERT_TRUE(Filled(2));
    List()->SendCommand(kLCmdCancel);
  });
  // The buffer starts as "x" to show that the chooser empties it when nothing is chosen.
  char chosen[kLTextSize] = "x";
  EXPECT_FALSE(ChooseOrderToReceive(nullptr, profile.get(), chosen));
  EXPECT_STREQ(chosen, "");
}

}  // namespace
