// The rows every movement dialog shares: the quick code entry tells codes
// apart by letter case, amount columns sort by value, removing rows asks
// first and a cancelled row dialog leaves no row; the receive dialog's
// "Mark order as fully received" after a receipt that left the order open;
// and a row edited for its quantity keeping its own cost.
#include <QHeaderView>
#include <QTest>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "windows/stock/LReceiveStockDialog.h"
#include "windows/stock/LSellStockDialog.h"
#include "windows/stock/LStockItemDialog.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

using D = LSellStockDialog;
using R = LReceiveStockDialog;

// Adds a column reader to the stock window fixture. The tests arm their steps with WhenModal
// before they call the entry function, because that call returns only after the dialog has closed.
// A step that opens a second dialog arms its answer the same way before the click, passing the
// window already up. Texts to be checked after closing are copied into locals outside the
// callback.
class MovementRowsTest : public StockWindowFixture {
 protected:
  // Reads the cells through the view's own model, so the texts come in the order the rows stand
  // now, also after a sort. Pending events are processed first, so that queued work from a scan or
  // click is done before the rows are read.
  std::vector<std::string> Column(LWindow* d, i32 listId, i32 column) {
    QCoreApplication::processEvents();
    LCocoaListViewImpl* view = LWindowLists::GetListView(d, listId);
    std::vector<std::string> texts;
    for (int row = 0; row < view->model()->rowCount(); row++) {
      texts.push_back(view->model()->index(row, column).data().toString().toStdString());
    }
    return texts;
  }
};

TEST_F(MovementRowsTest, CodesDifferingInCaseMakeTwoRowsAndAmountsSortByValue) {
  // Prices are stored in cents, so 900 shows as $9.00 and the crate's 1000 as $10.00, beside $2.50
  // for the fixture's W1.
  AddItem({{"Name", "w1"},
           {"Description", "Small widget"},
           {"Price", "900"},
           {"LocationsAndQuantities", "\"1/4.00/0.00/0.00\","}});
  AddItem({{"Name", "X9"},
           {"Description", "Crate"},
           {"Price", "1000"},
           {"LocationsAndQuantities", "\"1/4.00/0.00/0.00\","}});
  std::vector<std::string> codes, byPrice, byPriceDown;
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    // Four scans make three rows: the second W1 raises the first row to 2, while w1 keeps its own
    // row at 1. Matching without regard to case would put 3 in one row.
    for (const char* code : {"W1", "w1", "W1", "X9"}) ScanCode(d, D::kListId, code);
    codes = Column(d, D::kListId, 0);
    EXPECT_EQ(CellText(d, D::kListId, 0, 3), "2");
    EXPECT_EQ(CellText(d, D::kListId, 1, 3), "1");
    // A click on the price header sorts by value: $9.00, $10.00, then $2.50 last when descending.
    LCocoaListViewImpl* view = LWindowLists::GetListView(d, D::kListId);
    QHeaderView* header = view->horizontalHeader();
    // The middle of column 4's header, in viewport coordinates because the click is sent to the
    // header's viewport.
    const QPoint price(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, price);
    byPrice = Column(d, D::kListId, 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, price);
    byPriceDown = Column(d, D::kListId, 0);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunSellStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(codes, (std::vector<std::string>{"W1", "w1", "X9"}));
  // By value the order is $2.50, $9.00, $10.00. Sorted as text it would be X9, W1, w1, because
  // $10.00 comes before $2.50.
  EXPECT_EQ(byPrice, (std::vector<std::string>{"W1", "w1", "X9"}));
  // The ascending order equals the scan order, so this reversed one also shows that the clicks
  // really sorted the rows.
  EXPECT_EQ(byPriceDown, (std::vector<std::string>{"X9", "w1", "W1"}));
}

TEST_F(MovementRowsTest, RemovingAsksFirstAndNothingSelectedAsksNothing) {
  std::vector<i32> counts;
  std::string question;
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    ScanCode(d, D::kListId, "W1");
    ScanCode(d, D::kListId, "B2");
    // Row -1 clears the selection. No answer is armed for the call that follows, so a question
    // there would find nobody to close it.
    LWindowLists::SelectListRow(d, D::kListId, -1);
    d->RemoveSelectedRows();  // asks nothing, removes nothing
    counts.push_back(LWindowLists::GetListRowCount(d, D::kListId));
    LWindowLists::SelectListRow(d, D::kListId, 0);
    QWidget* sellWindow = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          question = ModalMessageText();
          ClickModal(2);  // "Cancel"
        },
        sellWindow);
    ClickModal(D::kRemoveId);
    counts.push_back(LWindowLists::GetListRowCount(d, D::kListId));
    WhenModal([] { ClickModal(1); }, sellWindow);  // "Delete"
    // The cancelled question left row 0 selected, so this click asks about the same row without a
    // new selection.
    ClickModal(D::kRemoveId);
    counts.push_back(LWindowLists::GetListRowCount(d, D::kListId));
    EXPECT_EQ(CellText(d, D::kListId, 0, 0), "B2");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunSellStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(question, "Are you sure you want to remove the selected item(s)?");
  // The counts after removing with nothing selected, after Cancel and after Delete.
  EXPECT_EQ(counts, (std::vector<i32>{2, 2, 1}));
}

TEST_F(MovementRowsTest, AnOrderLeftOpenIsMarkedReceivedOnlyWhenTheUserConfirms) {
  const std::string acme = AddSupplier("Acme");
  for (const bool bConfirm : {false, true}) {
    SCOPED_TRACE(bConfirm ? "Mark as Received" : "Not Now");
    // Each pass has its own order, so the second also starts with nothing received.
    const char* number = bConfirm ? "10021" : "10020";
    // Six bolts ordered at 4 cents each, none received yet and the order not marked as received.
    PutOneLineOrder(profile.get(), number, acme.c_str(), bolt.c_str(), "6", nullptr, "4", "0");
    std::string question, rowTip;
    WhenModal([&] {
      R* d = ModalAs<R>();
      ASSERT_NE(d, nullptr);
      SetPickerDate(d, R::kDateId, "2026-06-01");
      ClickModal(R::kPurchaseOrderId);
      d->SetComboBoxText(R::kOrderId, number);
      d->LoadOrderLines();
      // The row dialog holds the row to what the order still expects.
      LWindowLists::SelectListRow(d, R::kListId, 0);
      QWidget* receiveWindow = KDialogTest::ModalWindow();
      WhenModal(
          [&] {
            auto* row = ModalAs<LStockItemDialog>();
            ASSERT_NE(row, nullptr);
            // 7 is more than the 6 still expected, so OK leaves the row dialog open with a tip.
            // The 2 is then typed into the same dialog and accepted.
            TypeModal(LStockItemDialog::kQuantityId, "7");
            ClickModal(i32(kLCmdOK));
            rowTip = TipText(row);
            TypeModal(LStockItemDialog::kQuantityId, "2");
            SaveModal("receive-stock-row");
            ClickModal(i32(kLCmdOK));
          },
          receiveWindow);
      ClickModal(R::kEditId);
      ClickModal(R::kMarkReceivedId);
      // Receiving 2 of 6 leaves 4 open, so OK with the mark ticked brings up a question. Its
      // answer has to be armed before that click.
      WhenModal(
          [&] {
            question = ModalMessageText();
            ClickModal(bConfirm ? 1 : 2);
          },
          receiveWindow);
      ClickModal(i32(kLCmdOK));
    });
    ASSERT_TRUE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
    EXPECT_EQ(rowTip, "Receive quantity must be less than order quantity");
    // Position 0 means the message starts with this sentence; more text may follow it.
    EXPECT_EQ(question.find("Are you sure you want to mark the order as received?"), 0u);
    LRecord order;
    ASSERT_TRUE(order.Open(profile->pOrders->Path(), number));
    char received[kLTextSize];
    order.GetString("StockReceived", "", received);
    EXPECT_STREQ(received, bConfirm ? "1" : "0");
    // The 2 bolts are booked whichever button was pressed; the answer decides only the
    // StockReceived mark.
    EXPECT_EQ(order.GetDoubleOr("Item1QtyRecd", -1), 2);
  }
  // Both passes add 2 bolts to location 1, taking it from 12 to 16, and location 2 is untouched.
  EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/16.00/0.00/0.00\",\"2/8.00/0.00/0.00\",");
}

// A row edited in the row dialog for its quantity only keeps its own cost:
// the order's unit value ($1,049.50 against the bolt's catalogue $0.04), or a
// cost typed in an earlier edit ($3.00 against the widget's $1.00). The
// dialog shows it, the row keeps it and the receipt's history line is at it.
TEST_F(MovementRowsTest, ARowEditedForItsQuantityKeepsItsOwnCost) {
  const std::string acme = AddSupplier("Acme");
  PutOneLineOrder(profile.get(), "10000", acme.c_str(), bolt.c_str(), "4", nullptr, "104950", "0");
  // Each case has a date of its own, so its day file holds just its one line. The line totals are
  // 2 x $1,049.50 = $2,099.00 and 2 x $3.00 = $6.00.
  const struct {
    const char* name;
    bool bOrder;
    const char* date;
    const char* shownCost;
    std::string historyLine;
  } cases[] = {
      {"an order's row", true, "2026-06-02", "$1,049.50",
       "\"2\",\"" + bolt + "\",\"$1,049.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"$2,099.00\",\"\"\r\n"},
      {"a row whose cost was typed", false, "2026-06-03", "$3.00",
       "\"2\",\"" + widget + "\",\"$3.00\",\"Main Warehouse\",\"Acme\",\"\",\"$6.00\",\"\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shownCost, rowCost;
    WhenModal([&] {
      R* d = ModalAs<R>();
      ASSERT_NE(d, nullptr);
      SetPickerDate(d, R::kDateId, c.date);
      QWidget* receiveWindow = KDialogTest::ModalWindow();
      if (c.bOrder) {
        ClickModal(R::kPurchaseOrderId);
        d->SetComboBoxText(R::kOrderId, "10000");
        d->LoadOrderLines();
      } else {
        // Without an order the supplier is set by hand, and the history line's order number stays
        // empty.
        d->SetComboBoxText(R::kSupplierId, "Acme");
        ScanCode(d, R::kListId, "W1");
        LWindowLists::SelectListRow(d, R::kListId, 0);
        // The first edit changes only the cost. The edit further down must then open with $3.00,
        // not the catalogue's $1.00.
        WhenModal(
            [] {
              TypeModal(LStockItemDialog::kCostId, "3.00");
              ClickModal(i32(kLCmdOK));
            },
            receiveWindow);
        ClickModal(R::kEditId);
      }
      LWindowLists::SelectListRow(d, R::kListId, 0);
      WhenModal(
          [&] {
            auto* row = ModalAs<LStockItemDialog>();
            ASSERT_NE(row, nullptr);
            char text[kLTextSize];
            // Read before the quantity is typed, so this is the cost the dialog opened with.
            row->GetItemText(LStockItemDialog::kCostId, text);
            shownCost = text;
            TypeModal(LStockItemDialog::kQuantityId, "2");
            SaveModal(c.bOrder ? "receive-stock-order-row-edited" : "receive-stock-typed-cost-row-edited");
            ClickModal(i32(kLCmdOK));
          },
          receiveWindow);
      ClickModal(R::kEditId);
      // Taken from the list after the row dialog has closed and before OK ends the receive dialog,
      // whose list cannot be read afterwards.
      rowCost = CellText(d, R::kListId, 0, 5);
      ClickModal(i32(kLCmdOK));
    });
    ASSERT_TRUE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
    EXPECT_EQ(shownCost, c.shownCost);
    EXPECT_EQ(rowCost, c.shownCost);
    // Compares the whole day file, so an extra line would fail as well as a wrong cost.
    EXPECT_EQ(DayFile("ReceiveHistory", c.date), c.historyLine);
  }
}

}  // namespace
