// The receive and return dialogs driven by control id: receipts of specific
// items and against a recorded order, returns of specific items and against
// the order, each compared whole in the item file and the receive day file;
// the refusals (an order already received, more returned than in stock, an
// unknown code) show their message and change no file.
#include <fcntl.h>
#include <sys/file.h>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "purchasing/POrderRecord.h"
#include "testsupport/HeldFile.h"
#include "windows/purchasing/OrderListWindow.h"
#include "windows/stock/LReceiveStockDialog.h"
#include "windows/stock/LReturnStockDialog.h"
#include "windows/stock/LStockItemDialog.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

using R = LReceiveStockDialog;
using T = LReturnStockDialog;

// Each test hands WhenModal the steps to take in a dialog before it calls the function that opens
// that dialog, and compares what the steps collected once the call has returned. The expected
// figures rest on the base fixture's stock: 5 widgets (W1) at location 1, the Main Warehouse, and
// 20 bolts (B2), 12 of them there and 8 at location 2, the Store.
class ReceiveReturnDialogTest : public StockWindowFixture {
 protected:
  void SetUp() override {
    StockWindowFixture::SetUp();
    acme = AddSupplier("Acme");
  }

  // A recorded order 10003 from Acme into the warehouse: 6 bolts at $0.04.
  void PutBoltOrder() { PutOneLineOrder(profile.get(), "10003", acme.c_str(), bolt.c_str(), "6", nullptr, "4", "0"); }
  // Opens the order anew on each call, so a test sees what the dialog has stored. The two fallback
  // texts tell a record that cannot be opened from one that lacks the field, and neither can be
  // mistaken for a flag of 0 or 1.
  std::string OrderField(const char* name) {
    LRecord order;
    if (!order.Open(profile->pOrders->Path(), "10003")) return "<missing>";
    char text[kLTextSize];
    order.GetString(name, "<none>", text);
    return text;
  }

  // The supplier's record key, not its name: it forms the file name under Suppliers and is what an
  // order stores in its Supplier field.
  std::string acme;
};

// Two scans of W1 make one row of 2 at the item's Value of 100, shown as $1.00, so the total is
// $2.00 and the stock goes from 5 to 7. The supplier is typed with outer spaces and in lower case,
// and must still be matched to Acme.
TEST_F(ReceiveReturnDialogTest, ReceiptOfSpecificItemsRaisesStockAndWritesTheLine) {
  WhenModal([&] {
    R* d = ModalAs<R>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, R::kDateId, "2026-04-01");
    ScanCode(d, R::kListId, "W1");
    ScanCode(d, R::kListId, "W1");
    EXPECT_EQ(CellText(d, R::kListId, 0, 4), "2");
    EXPECT_EQ(CellText(d, R::kListId, 0, 5), "$1.00");
    EXPECT_EQ(CellText(d, R::kListId, 0, 9), "$2.00 ");
    d->SetComboBoxText(R::kSupplierId, " acme ");
    d->SetItemText(R::kNoteId, "pallet 4");
    SaveModal("receive-stock");
    EXPECT_THAT(KListTest::CutListTexts(d, R::kListId), ::testing::IsEmpty());
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
  // Item files hold their values percent-encoded. The last field decodes to "1/7.00/1.00/10.00",
  // so the receipt raises the quantity and leaves the two levels after it as they were.
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=7.000000&LocationsAndQuantities=%221%2F7.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-04-01"),
            "\"2\",\"" + widget + "\",\"$1.00\",\"Main Warehouse\",\"acme\",\"\",\"$2.00\",\"pallet 4\"\r\n");
  // The supplier's name takes the letter case typed; no second supplier.
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + acme + ".dat"), "Name=acme");
  EXPECT_EQ(KTest::ListFolder(folder + "/Suppliers").size(), 1u);
}

// One order goes through three dialogs, each starting from the files the one before left: it is
// received, refused a second time, then returned against. The stages cannot be reordered, since
// the refusal needs an order already marked received and the return expects the stock that the
// receipt raised.
TEST_F(ReceiveReturnDialogTest, ReceiptAgainstAnOrderBooksItAndTheOrderIsNotReceivedTwice) {
  PutBoltOrder();
  std::vector<std::string> row;
  WhenModal([&] {
    R* d = ModalAs<R>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, R::kDateId, "2026-04-02");
    ClickModal(R::kPurchaseOrderId);
    // The order is picked in the order list.
    WhenModal(
        [] {
          auto* list = ModalAs<OrderListWindow>();
          ASSERT_NE(list, nullptr);
          // The list may still be filling when it opens. Selecting row 0 before the order is there
          // would pick nothing, so the step waits for exactly one row.
          ASSERT_TRUE(KWindowTest::WaitFor(
              [list] { return LWindowLists::GetListRowCount(list, OrderListWindow::kListId) == 1; }));
          LWindowLists::SelectListRow(list, OrderListWindow::kListId, 0);
          SaveModal("receive-stock-order-pick");
          ASSERT_TRUE(KListFrameTest::ClickTool(list, OrderListWindow::kCmdSelect));
        },
        KDialogTest::ModalWindow());
    ClickModal(R::kChooseOrderId);
    for (i32 column = 0; column <= 9; column++) row.push_back(CellText(d, R::kListId, 0, column));
    SaveModal("receive-stock-order");
    // Everything of the order mode shows: the order's column and the check
    // box that marks the order received, clear of the note and the line.
    EXPECT_THAT(KWindowTest::OverlappingControls(KDialogTest::ModalContent()), ::testing::IsEmpty());
    EXPECT_THAT(KWindowTest::CutControlTexts(KDialogTest::ModalContent()), ::testing::IsEmpty());
    EXPECT_THAT(KListTest::CutListTexts(d, R::kListId), ::testing::IsEmpty());
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
  // The row takes its quantity and unit value from the order: 6 bolts at 4 cents come to $0.24.
  // Column 6 shows the 12 at the warehouse, not the 20 held in both places.
  EXPECT_EQ(row,
            (std::vector<std::string>{"B2", "Bolt", "Main Warehouse", "6", "6", "$0.04 ", "12", "0", "0", "$0.24 "}));
  // Only the order's location gains: 12 + 6 = 18 at location 1, while location 2 keeps its 8. The
  // item's Quantity is their sum, 26.
  EXPECT_EQ(ItemFile(bolt),
            "Name=B2&Description=Bolt&Price=10&Value=4&Quantity=26.000000&LocationsAndQuantities=%221%2F18.00%2F0.00%"
            "2F0.00%22%2C%222%2F8.00%2F0.00%2F0.00%22%2C");
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-04-02"),
            "\"6\",\"" + bolt + "\",\"$0.04\",\"Main Warehouse\",\"Acme\",\"10003\",\"$0.24\",\"\"\r\n");
  EXPECT_EQ(OrderField("StockReceived"), "1");

  // The order is no longer offered; typed in, it is refused and nothing changes.
  const std::string before = Snapshot();
  std::string shown;
  // Starts at -1 so that the expected 0 cannot come from steps that never ran.
  i32 offered = -1;
  WhenModal([&] {
    R* d = ModalAs<R>();
    ASSERT_NE(d, nullptr);
    offered = d->GetComboBoxItemCount(R::kOrderId);
    ClickModal(R::kPurchaseOrderId);
    d->SetComboBoxText(R::kOrderId, "10003");
    // The refusal leaves the dialog open with its message at a control, so the text is read before
    // Cancel closes the dialog and makes the call return false.
    ClickModal(i32(kLCmdOK));
    shown = TipText(d);
    EXPECT_EQ(TipControl(d), R::kOrderId);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(shown, "Stock for order 10003 has already been received.");
  EXPECT_EQ(Snapshot(), before);

  // Returning against the order takes the stock out again and lowers what it has received.
  WhenModal([&] {
    T* d = ModalAs<T>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, T::kDateId, "2026-04-03");
    d->SetComboBoxText(T::kOrderId, "10003");
    ClickModal(T::kPurchaseOrderId);
    EXPECT_EQ(CellText(d, T::kListId, 0, 3), "6");
    EXPECT_EQ(CellText(d, T::kListId, 0, 5), "18");
    SaveModal("return-stock-order");
    EXPECT_THAT(KListTest::CutListTexts(d, T::kListId), ::testing::IsEmpty());
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunReturnStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/12.00/0.00/0.00\",\"2/8.00/0.00/0.00\",");
  // A return is written as a receipt with quantity and total negated and the unit value left
  // positive. It still carries the order number and, with no note typed, the text "Return to
  // Supplier".
  EXPECT_EQ(
      DayFile("ReceiveHistory", "2026-04-03"),
      "\"-6\",\"" + bolt + "\",\"$0.04\",\"Main Warehouse\",\"Acme\",\"10003\",\"-$0.24\",\"Return to Supplier\"\r\n");
  EXPECT_EQ(OrderField("StockReceived"), "0");
}

// The mirror of the receipt of specific items: 5 - 2 = 3 widgets are left, and the line reads -2
// at $1.00, in total -$2.00. No order is involved, so the order field stays blank.
TEST_F(ReceiveReturnDialogTest, ReturnOfSpecificItemsTakesStockAndWritesANegativeReceipt) {
  WhenModal([&] {
    T* d = ModalAs<T>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, T::kDateId, "2026-04-04");
    ScanCode(d, T::kListId, "W1");
    ScanCode(d, T::kListId, "W1");
    // In the return dialog column 5 holds the stock, where the receive dialog has the unit value;
    // column numbers cannot be carried over from one list to the other.
    EXPECT_EQ(CellText(d, T::kListId, 0, 5), "5");
    d->SetComboBoxText(T::kSupplierId, "Acme");
    SaveModal("return-stock");
    EXPECT_THAT(KListTest::CutListTexts(d, T::kListId), ::testing::IsEmpty());
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunReturnStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=3.000000&LocationsAndQuantities=%221%2F3.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_EQ(
      DayFile("ReceiveHistory", "2026-04-04"),
      "\"-2\",\"" + widget + "\",\"$1.00\",\"Main Warehouse\",\"Acme\",\"\",\"-$2.00\",\"Return to Supplier\"\r\n");
}

// W9 has levels of its own, 2 and 12, and the other items have none, so a row showing another
// item's figures would be noticed. W1 has stock only at location 1, yet its row at the Store is
// expected to show 5.
TEST_F(ReceiveReturnDialogTest, EachReceivedRowShowsItsOwnItemsStockWarnAndIdealQuantities) {
  // Not the catalogue's first item (B2, 20 in stock, no levels).
  AddItem({{"Name", "W9"},
           {"Description", "Wing nut"},
           {"Value", "30"},
           {"Quantity", "7.000000"},
           {"WarnQuantity", "2.000000"},
           {"IdealQuantity", "12.000000"},
           {"LocationsAndQuantities", "\"2/7.00/2.00/12.00\","}});
  // Arms the steps for the row dialog; the caller then clicks Add or Edit to open it. The inner
  // lambda captures by value because it runs after this helper has returned, when references to
  // its parameters would be dead.
  const auto chooseInRowDialog = [](const char* code, const char* location, QWidget* over) {
    WhenModal(
        [=] {
          auto* row = ModalAs<LStockItemDialog>();
          ASSERT_NE(row, nullptr);
          // The item goes in before the location, with the change command sent between them, so
          // that the location is picked with the new item already in place.
          row->SelectPullDownListItemByText(LStockItemDialog::kItemId, code);
          row->SendCommand(233);  // the item pull-down's change
          row->SelectPullDownListItemByText(LStockItemDialog::kLocationId, location);
          ClickModal(i32(kLCmdOK));
        },
        over);
  };
  using Row = std::vector<std::string>;
  std::vector<Row> added, edited;
  WhenModal([&] {
    R* d = ModalAs<R>();
    ASSERT_NE(d, nullptr);
    QWidget* receiveWindow = KDialogTest::ModalWindow();
    chooseInRowDialog("W9", "Store", receiveWindow);
    ClickModal(R::kAddId);
    chooseInRowDialog("W1", "Main Warehouse", receiveWindow);
    ClickModal(R::kAddId);
    for (i32 row = 0; row < 2; row++) {
      added.push_back({CellText(d, R::kListId, row, 0), CellText(d, R::kListId, row, 2),
                       CellText(d, R::kListId, row, 6), CellText(d, R::kListId, row, 7),
                       CellText(d, R::kListId, row, 8)});
    }
    // The first row changed to the widget by its Edit button.
    LWindowLists::SelectListRow(d, R::kListId, 0);
    chooseInRowDialog("W1", "Store", receiveWindow);
    ClickModal(R::kEditId);
    edited.push_back({CellText(d, R::kListId, 0, 0), CellText(d, R::kListId, 0, 2), CellText(d, R::kListId, 0, 6),
                      CellText(d, R::kListId, 0, 7), CellText(d, R::kListId, 0, 8)});
    SaveModal("receive-stock-own-levels");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(added, (std::vector<Row>{{"W9", "Store", "7", "2", "12"}, {"W1", "Main Warehouse", "5", "0", "0"}}));
  EXPECT_EQ(edited, (std::vector<Row>{{"W1", "Store", "5", "0", "0"}}));
}

// The Value of 123456 stands for $1,234.56, and 1000 of them make $1,234,560.00, a total wide
// enough to compete with the description for room.
TEST_F(ReceiveReturnDialogTest, ALongDescriptionGivesWaySoTheLineTotalStaysInSight) {
  // A description wider than the whole list: it is the one text cut, and
  // every other column, the line total last, shows whole without a sideways
  // scroll bar, in both modes.
  AddItem({{"Name", "HX4"},
           {"Description", "Hexagon head bolt, hot-dip galvanised, grade 8.8, M12 by 160 mm, sold by the box of fifty"},
           {"Value", "123456"},
           {"Quantity", "1200.000000"},
           {"LocationsAndQuantities", "\"1/1200.00/0.00/0.00\","}});
  std::vector<std::string> specific, order;
  std::string total;
  bool bTotalInSight = false;
  WhenModal([&] {
    R* d = ModalAs<R>();
    ASSERT_NE(d, nullptr);
    ScanCode(d, R::kListId, "HX4");
    // The quantity as typed into its cell.
    ASSERT_TRUE(d->CommitCellValue(0, 4, "1000"));
    total = CellText(d, R::kListId, 0, 9);
    // The view is measured directly. Data column 9 is mapped to its table column, and that
    // column's left edge in the viewport plus its width must not pass the viewport's width;
    // columns too wide for the view would push the sum over it.
    LCocoaListViewImpl* view = LWindowLists::GetListView(d, R::kListId);
    const QHeaderView* header = view->horizontalHeader();
    const int lastColumn = LWindowLists::GetListManager(d, R::kListId)->tableColumnOfData(9);
    bTotalInSight =
        header->sectionViewportPosition(lastColumn) + header->sectionSize(lastColumn) <= view->viewport()->width();
    SaveModal("receive-stock-long-description");
    specific = KListTest::CutListTexts(d, R::kListId);
    ClickModal(R::kPurchaseOrderId);
    SaveModal("receive-stock-long-description-order");
    order = KListTest::CutListTexts(d, R::kListId);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunReceiveStockDialog(nullptr, profile.get(), "", ""));
  EXPECT_EQ(total, "$1,234,560.00 ");
  EXPECT_TRUE(bTotalInSight) << "the line total ends inside the rows' area";
  // ElementsAre with a single matcher asks for exactly one cut text, so a second cut column fails
  // as well. StartsWith leaves open what the entry says after the row number.
  const auto onlyTheDescription = ::testing::ElementsAre(::testing::StartsWith(
      "cell \"Hexagon head bolt, hot-dip galvanised, grade 8.8, M12 by 160 mm, sold by the box of fifty\" (row 0)"));
  EXPECT_THAT(specific, onlyTheDescription);
  EXPECT_THAT(order, onlyTheDescription);
}

TEST_F(ReceiveReturnDialogTest, RefusalsShowTheirMessageAndChangeNoFile) {
  struct Case {
    const char* what;
    bool bReturn;
    std::function<void(LStockMovementDialog*)> fill;
    const char* message;
  };
  // Six scans of W1 ask for 6 where 5 are in stock, one past the limit. The unknown code ZZ9 gives
  // a different message in each dialog: blank locations for a return, blank items for a receipt.
  const Case cases[] = {
      {"return of more than in stock", true,
       [](LStockMovementDialog* d) {
         for (int i = 0; i < 6; i++) ScanCode(d, T::kListId, "W1");
         d->SetComboBoxText(T::kSupplierId, "Acme");
       },
       "Return quantity should not exceed stock quantity"},
      {"return of an unknown code", true,
       [](LStockMovementDialog* d) {
         ScanCode(d, T::kListId, "ZZ9");
         d->SetComboBoxText(T::kSupplierId, "Acme");
       },
       "There are blank locations in your list."},
      {"receipt of an unknown code", false,
       [](LStockMovementDialog* d) {
         ScanCode(d, R::kListId, "ZZ9");
         d->SetComboBoxText(R::kSupplierId, "Acme");
       },
       "There are blank items in your list."},
      {"receipt without supplier", false, [](LStockMovementDialog* d) { ScanCode(d, R::kListId, "W1"); },
       "Please enter supplier name."},
      {"receipt against no order", false, [](LStockMovementDialog*) { ClickModal(R::kPurchaseOrderId); },
       "Select an order from the orders list."},
  };
  // One snapshot serves the whole table: since no case may change a file, a change left by an
  // earlier case also shows in the later ones.
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown;
    WhenModal([&] {
      auto* d = ModalAs<LStockMovementDialog>();
      ASSERT_NE(d, nullptr);
      c.fill(d);
      ClickModal(i32(kLCmdOK));
      shown = TipText(d);
      ClickModal(i32(kLCmdCancel));
    });
    const bool bDone = c.bReturn ? RunReturnStockDialog(nullptr, profile.get(), "", "")
                                 : RunReceiveStockDialog(nullptr, profile.get(), "", "");
    EXPECT_FALSE(bDone);
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(Snapshot(), before);
  }
}

// An item whose record another writer holds for longer than the lock wait
// cannot be received: the dialog names the item and says it is in use, and
// no file changes; once the record is free the same receipt goes through.
TEST_F(ReceiveReturnDialogTest, ReceiptOfAnItemHeldElsewhereNamesTheItemInUse) {
  // The lock wait is shared by the whole process, so it is saved here and put back after the
  // dialog has closed; later tests would otherwise run with 100 ms.
  const u32 savedWait = LRecordTable::LockWaitMs();
  LRecordTable::SetLockWaitMsForTesting(100);
  const std::string before = Snapshot();
  std::string shown;
  WhenModal([&] {
    R* d = ModalAs<R>();
    ASSERT_NE(d, nullptr);
    SetPickerDate(d, R::kDateId, "2026-04-01");
    ScanCode(d, R::kListId, "W1");
    d->SetComboBoxText(R::kSupplierId, "Acme");
    {
      // A flock belongs to the open file description, so this separate open of the item file can
      // block the dialog although both are in one process. The inner braces end the hold, which
      // frees the record for the second OK.
      const LUniqueFd holder(open((folder + "/Items/" + widget + ".dat").c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_TRUE(holder);
      ASSERT_EQ(flock(holder.Get(), LOCK_EX), 0);
      ClickModal(i32(kLCmdOK));
      shown = TipText(d);
      SaveModal("receive-stock-item-in-use");
    }
    EXPECT_EQ(Snapshot(), before);
    ClickModal(i32(kLCmdOK));
  });
  const bool bDone = RunReceiveStockDialog(nullptr, profile.get(), "", "");
  LRecordTable::SetLockWaitMsForTesting(savedWait);
  EXPECT_EQ(shown, "The item W1 is in use elsewhere and could not be changed. Nothing was saved; please try again.");
  EXPECT_TRUE(bDone);
  EXPECT_EQ(Field(widget, "Quantity"), "6.000000");
}

// Receive Stock in its Purchase Order mode, the order of two lines (W1 and
// B2), while one line's item record is held by another program past the
// lock wait: a reader (the rows check, the write cannot be made) or a writer
// (nothing reads it). OK is refused naming that item as in use; no item,
// history line or order changes. Once the record is free the same OK
// receives both lines, once.
TEST_F(ReceiveReturnDialogTest, AnOrderLineWhoseItemIsHeldRefusesTheWholeReceipt) {
  // Four passes: either line's item is held, by a reader or by a writer. With B2 held the first
  // line, W1, is free, which shows that nothing is booked for it before the refusal.
  for (const bool bLast : {false, true}) {
    for (const bool bWriter : {false, true}) {
      SCOPED_TRACE(std::string(bLast ? "B2" : "W1") + " held by a " + (bWriter ? "writer" : "reader"));
      // Each pass ends with the order received and the stock raised, so the fixture is rebuilt for
      // the next. The calls stay paired: the first TearDown undoes the framework's SetUp, and the
      // framework's TearDown undoes the last SetUp here.
      TearDown();
      SetUp();
      LRecord order;
      // Written field by field because the order needs two lines. A unit value is read together
      // with its digits: 100 with 2 digits is $1.00, and 4 with 2 digits is $0.04.
      order.BindKey(profile->pOrders->Path(), "10004");
      for (const auto& [name, value] :
           std::initializer_list<std::pair<const char*, const char*>>{{"Location", "1"},
                                                                      {"Supplier", acme.c_str()},
                                                                      {"ItemCount", "2"},
                                                                      {"Item1ID", widget.c_str()},
                                                                      {"Item1Qty", "2.000000"},
                                                                      {"Item1UnitValue", "100"},
                                                                      {"Item1UnitValueDigits", "2"},
                                                                      {"Item2ID", bolt.c_str()},
                                                                      {"Item2Qty", "3.000000"},
                                                                      {"Item2UnitValue", "4"},
                                                                      {"Item2UnitValueDigits", "2"},
                                                                      {"StockReceived", "0"}}) {
        order.SetString(name, value);
      }
      ASSERT_TRUE(order.Save());
      const u32 savedWait = LRecordTable::LockWaitMs();
      LRecordTable::SetLockWaitMsForTesting(200);
      const std::string before = Snapshot();
      std::string shown, afterRefusal;
      WhenModal([&] {
        R* d = ModalAs<R>();
        ASSERT_NE(d, nullptr);
        SetPickerDate(d, R::kDateId, "2026-04-03");
        ClickModal(R::kPurchaseOrderId);
        d->SetComboBoxText(R::kOrderId, "10004");
        // The order number is set after the mode switch here, so the lines are loaded by an
        // explicit call.
        d->LoadOrderLines();
        {
          const KTest::HeldFile held(folder + "/Items/" + (bLast ? bolt : widget) + ".dat", bWriter);
          ASSERT_TRUE(held.IsHeld());
          ClickModal(i32(kLCmdOK));
          shown = TipText(d);
          SaveModal("receive-stock-order-item-in-use");
        }
        afterRefusal = Snapshot();
        ClickModal(i32(kLCmdOK));
      });
      const bool bDone = RunReceiveStockDialog(nullptr, profile.get(), "", "");
      LRecordTable::SetLockWaitMsForTesting(savedWait);
      EXPECT_EQ(shown, std::string("The item ") + (bLast ? "B2" : "W1") +
                           " is in use elsewhere and could not be changed. Nothing was saved; please try again.");
      EXPECT_EQ(afterRefusal, before);
      EXPECT_TRUE(bDone);
      // The figures for one receipt of each line: widgets 5 + 2 = 7, bolts 12 + 3 = 15 at the
      // warehouse and 20 + 3 = 23 in all. A line booked in the refused attempt as well would give
      // 9 widgets or 18 bolts at the warehouse.
      EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/7.00/1.00/10.00\",");
      EXPECT_EQ(Field(widget, "Quantity"), "7.000000");
      EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/15.00/0.00/0.00\",\"2/8.00/0.00/0.00\",");
      EXPECT_EQ(Field(bolt, "Quantity"), "23.000000");
      EXPECT_EQ(DayFile("ReceiveHistory", "2026-04-03"),
                "\"2\",\"" + widget + "\",\"$1.00\",\"Main Warehouse\",\"Acme\",\"10004\",\"$2.00\",\"\"\r\n\"3\",\"" +
                    bolt + "\",\"$0.04\",\"Main Warehouse\",\"Acme\",\"10004\",\"$0.12\",\"\"\r\n");
      LRecord stored;
      ASSERT_TRUE(stored.Open(profile->pOrders->Path(), "10004"));
      char received[kLTextSize];
      stored.GetString("StockReceived", "", received);
      EXPECT_STREQ(received, "1");
    }
  }
}

}  // namespace
