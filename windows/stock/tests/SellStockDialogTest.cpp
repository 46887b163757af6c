// The sell dialog driven the way a person uses it: codes scanned into the row
// list, rows added through the row dialog, a customer typed, then "Sell";
// the item files and the day file are compared whole afterwards. Every
// refusal shows its message where it belongs and changes no file, and a sale
// from the dialog and sales from another process at the same moment all count.
#include <sys/wait.h>
#include <unistd.h>

#include "inventory/LSellStock.h"
#include "windows/stock/LSellStockDialog.h"
#include "windows/stock/LSellStockItemDialog.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

using D = LSellStockDialog;

// Adds nothing to the base fixture. The tests start from 5 widgets at the Main Warehouse, 12 bolts
// there and 8 at the Store, and no customers. The run call returns true after an accepted sale and
// false after Cancel.
class SellStockDialogTest : public StockWindowFixture {};

// Three rows over two items: 1 widget, 2 bolts from the warehouse and 3 from the Store. Each row
// has to take from its own location, so the bolts end at 12 - 2 = 10 and 8 - 3 = 5, with 15 as the
// item's Quantity.
TEST_F(SellStockDialogTest, SaleOfSeveralRowsAtTwoLocationsChangesEachItemAndWritesOneLinePerRow) {
  std::string rowDialogTitle;
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, D::kDateId, "2026-03-04");
    ScanCode(d, D::kListId, "W1");
    ScanCode(d, D::kListId, "B2");
    ScanCode(d, D::kListId, "B2");  // the same code again adds one to its row
    ASSERT_EQ(LWindowLists::GetListRowCount(d, D::kListId), 2);
    EXPECT_EQ(CellText(d, D::kListId, 1, 3), "2");
    EXPECT_EQ(CellText(d, D::kListId, 1, 8), "$0.20 ");
    QWidget* sellWindow = KDialogTest::ModalWindow();
    // The bolts' row is moved to the warehouse through the row dialog.
    LWindowLists::SelectListRow(d, D::kListId, 1);
    WhenModal(
        [&] {
          auto* row = ModalAs<LSellStockItemDialog>();
          ASSERT_NE(row, nullptr);
          row->SelectPullDownListItemByText(LSellStockItemDialog::kLocationId, "Main Warehouse");
          ClickModal(i32(kLCmdOK));
        },
        sellWindow);
    ClickModal(D::kEditId);
    EXPECT_EQ(CellText(d, D::kListId, 1, 2), "Main Warehouse");
    // Column 5 follows the row's location: 12 is the stock at the warehouse.
    EXPECT_EQ(CellText(d, D::kListId, 1, 5), "12");
    // A third row, of the bolts at the other location, added through the row dialog.
    WhenModal(
        [&] {
          auto* row = ModalAs<LSellStockItemDialog>();
          ASSERT_NE(row, nullptr);
          rowDialogTitle = KDialogTest::ModalWindow()->windowTitle().toStdString();
          // No item is chosen here, only a location and a quantity. The expected day line names
          // the bolts, so the test relies on them being the item the row dialog opens with.
          row->SelectPullDownListItemByText(LSellStockItemDialog::kLocationId, "Store");
          TypeModal(LSellStockItemDialog::kQuantityId, "3");
          SaveModal("sell-stock-row");
          ClickModal(i32(kLCmdOK));
        },
        sellWindow);
    ClickModal(D::kAddId);
    d->SetComboBoxText(D::kCustomerId, "Acme");
    SaveModal("sell-stock");
    EXPECT_THAT(KListTest::CutListTexts(d, D::kListId), ::testing::IsEmpty());
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunSellStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(rowDialogTitle, "Add New Sell Stock Item");
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=4.000000&LocationsAndQuantities=%221%2F4.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_EQ(ItemFile(bolt),
            "Name=B2&Description=Bolt&Price=10&Value=4&Quantity=15.000000&LocationsAndQuantities=%221%2F10.00%2F0.00%"
            "2F0.00%22%2C%222%2F5.00%2F0.00%2F0.00%22%2C");
  // Sales are booked at the item's Price, not its Value: 2 bolts at 10 cents give $0.20 and 3 give
  // $0.30. The lines keep the order of the rows.
  EXPECT_EQ(DayFile("Sellhistory", "2026-03-04"),
            "\"1\",\"" + widget + "\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"$2.50\",\"\"\r\n" + "\"2\",\"" + bolt +
                "\",\"$0.10\",\"Main Warehouse\",\"Acme\",\"$0.20\",\"\"\r\n" + "\"3\",\"" + bolt +
                "\",\"$0.10\",\"Store\",\"Acme\",\"$0.30\",\"\"\r\n");
  EXPECT_EQ(KTest::ReadFile(folder + "/Customers/Acme.dat"), "Contact=");
}

// A write-off still takes its unit from stock, 5 to 4, but "Damaged/lost" stands in the customer's
// field of the day file and no customer record is made. The price reads $0.00 in the list and is
// stored as $0.
TEST_F(SellStockDialogTest, WriteOffNeedsNoCustomerAndRecordsNoPrice) {
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, D::kDateId, "2026-03-05");
    ScanCode(d, D::kListId, "W1");
    ClickModal(D::kDamagedId);
    EXPECT_EQ(CellText(d, D::kListId, 0, 4), "$0.00");
    d->SetItemText(D::kNoteId, "dropped");
    SaveModal("sell-stock-write-off");
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunSellStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(DayFile("Sellhistory", "2026-03-05"),
            "\"1\",\"" + widget + "\",\"$0\",\"Main Warehouse\",\"Damaged/lost\",\"$0\",\"dropped\"\r\n");
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=4.000000&LocationsAndQuantities=%221%2F4.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_TRUE(KTest::ListFolder(folder + "/Customers").empty());
}

TEST_F(SellStockDialogTest, RefusalsShowTheirMessageAndChangeNoFile) {
  struct Case {
    const char* what;
    std::function<void(D*)> fill;
    const char* message;
    // Where the message must appear: the row list, or the customer field when that is what was
    // left blank.
    i32 control;
  };
  // Each case has a single fault, so its message cannot come from another: the case without rows
  // has a customer, and the case without a customer has a row. The quantities go one past the
  // limit, 6 widgets of 5 and 5 kits of 4.
  const Case cases[] = {
      {"more than in stock",
       [](D* d) {
         for (int i = 0; i < 6; i++) ScanCode(d, D::kListId, "W1");
         d->SetComboBoxText(D::kCustomerId, "Acme");
       },
       "Not enough items in stock.", D::kListId},
      {"two rows of one item that together exceed the stock",
       [](D* d) {
         ScanCode(d, D::kListId, "K3");  // 12 bolts at the warehouse make 4 kits
         for (int i = 0; i < 4; i++) ScanCode(d, D::kListId, "K3");
         d->SetComboBoxText(D::kCustomerId, "Acme");
       },
       "Not enough items in stock.", D::kListId},
      {"unknown code",
       [](D* d) {
         ScanCode(d, D::kListId, "ZZ9");
         d->SetComboBoxText(D::kCustomerId, "Acme");
       },
       "There are blank locations in your list.", D::kListId},
      {"no rows", [](D* d) { d->SetComboBoxText(D::kCustomerId, "Acme"); }, "There are no items in your list.",
       D::kListId},
      {"no customer", [](D* d) { ScanCode(d, D::kListId, "W1"); }, "The customer field was left blank.",
       D::kCustomerId},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown;
    i32 control = 0;
    WhenModal([&] {
      D* d = ModalAs<D>();
      ASSERT_NE(d, nullptr);
      c.fill(d);
      ClickModal(i32(kLCmdOK));
      shown = TipText(d);
      control = TipControl(d);
      SaveModal("sell-stock-refused");
      ClickModal(i32(kLCmdCancel));
    });
    EXPECT_FALSE(RunSellStockDialog(nullptr, profile.get(), "", ""));
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(control, c.control);
    EXPECT_EQ(Snapshot(), before);
  }
}

// Both refusals keep the row dialog open, so the second quantity is typed into the same one: 12x
// fails as a number, 99 is a number but exceeds the stock. After Cancel the sell list must have 0
// rows; rowsAfter starts at -1 so that the 0 has to be read from the list.
TEST_F(SellStockDialogTest, RowDialogRefusesABadQuantityAndCancelLeavesTheList) {
  std::string shown;
  i32 rowsAfter = -1;
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    QWidget* sellWindow = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          auto* row = ModalAs<LSellStockItemDialog>();
          ASSERT_NE(row, nullptr);
          TypeModal(LSellStockItemDialog::kQuantityId, "12x");
          ClickModal(i32(kLCmdOK));
          shown = TipText(row);
          TypeModal(LSellStockItemDialog::kQuantityId, "99");
          ClickModal(i32(kLCmdOK));
          shown += "|" + TipText(row);
          ClickModal(i32(kLCmdCancel));
        },
        sellWindow);
    ClickModal(D::kAddId);
    rowsAfter = LWindowLists::GetListRowCount(d, D::kListId);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunSellStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(shown, "Wrong number format!|Not enough items in stock.");
  EXPECT_EQ(rowsAfter, 0);
}

// The steps only read: the row must be there when the dialog opens, made from the item and
// location given to the run call, with a quantity of 1 and the Store's own stock of 8.
TEST_F(SellStockDialogTest, PresetItemAndLocationFillTheFirstRow) {
  std::vector<std::string> cells;
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    for (i32 column = 0; column <= 8; column++) cells.push_back(CellText(d, D::kListId, 0, column));
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunSellStockDialog(nullptr, profile.get(), "B2", "Store"));
  EXPECT_EQ(cells, (std::vector<std::string>{"B2", "Bolt", "Store", "1", "$0.10", "8", "0", "0", "$0.10 "}));
}

// The dialog's sale and a run of sales of the same item from another process
// (as the browser's page makes them) at the same moment: every unit counts.
TEST_F(SellStockDialogTest, DialogSaleAndAnotherProcessSellingTheSameItemLoseNeither) {
  // Forked before the dialog opens, so that the two sets of sales can overlap. The child opens a
  // profile of its own on the same folder and does not use the parent's.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LProfile other(folder.c_str());
    int failures = 0;
    for (int i = 0; i < 10; i++) {
      if (!SellOne(&other, "B2", "Main Warehouse", "1", "Web", "2026-03-07")) failures++;
    }
    // _exit ends the child without running the test framework's or the fixture's cleanup, which
    // could disturb the folder the parent is still using. The count of failures, 10 at most, fits
    // in the exit status.
    _exit(failures);
  }
  WhenModal([&] {
    D* d = ModalAs<D>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, D::kDateId, "2026-03-07");
    ScanCode(d, D::kListId, "B2");
    ScanCode(d, D::kListId, "B2");
    d->SetComboBoxText(D::kCustomerId, "Desk");
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunSellStockDialog(nullptr, profile.get(), "", ""));
  int status = 0;
  // The child has to be finished before the files are read; until then its sales may still be
  // going on.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // 10 units sold by the other process and 2 by the dialog, wherever the dialog took them.
  EXPECT_EQ(Field(bolt, "Quantity"), "8.000000");
  const std::string rows = Field(bolt, "LocationsAndQuantities");
  // The child takes 10 of the 12 at the warehouse. The dialog's 2 come either from the Store,
  // leaving 2 and 6, or from the warehouse, leaving 0 and 8; both add up to the 8 above.
  EXPECT_TRUE(rows == "\"1/2.00/0.00/0.00\",\"2/6.00/0.00/0.00\"," ||
              rows == "\"1/0.00/0.00/0.00\",\"2/8.00/0.00/0.00\",")
      << rows;
  const std::string day = DayFile("Sellhistory", "2026-03-07");
  size_t lines = 0;
  // Counts line ends, stepping past each pair: 10 lines from the child and 1 from the dialog,
  // whose two scans share a row.
  for (size_t at = day.find("\r\n"); at != std::string::npos; at = day.find("\r\n", at + 2)) lines++;
  EXPECT_EQ(lines, 11u);
}

}  // namespace
