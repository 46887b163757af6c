// The transfer list window and the request dialog driven by control id: a
// request written from the dialog, sent and received from the list (the item
// files and the transfer record compared whole after each step), a request
// cancelled, a send refused for lack of stock or for an item held elsewhere, notes, and the transfers
// saved as PDF files read back.
#include <QApplication>
#include <QFileDialog>

#include <ctime>

#include "foundation/LDateTime.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecordTable.h"
#include "gui/LMessageBox.h"
#include "gui/frame/LPrintPreviewWindow.h"
#include "inventory/LSellStock.h"
#include "inventory/LSimpleLists.h"
#include "inventory/LTransferRequest.h"
#include "testsupport/HeldFile.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/text/LWindowTextViews.h"
#include "windows/stock/LTransferListWindow.h"
#include "windows/stock/LTransferPeopleDialogs.h"
#include "windows/stock/LTransferStockDialog.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

using L = LTransferListWindow;
using S = LTransferStockDialog;

// Adds to the fixture business the steps these tests repeat: fill in the request dialog, run the
// transfer list, and answer the person dialog and the refusal that may follow it. The tests then
// compare item and transfer records as stored text.
class TransferWindowsTest : public StockWindowFixture {
 protected:
  // The whole record as stored, with its values percent-encoded. The tests take an empty text to
  // mean that there is no such transfer.
  std::string TransferFile(const char* number) { return KTest::ReadFile(folder + "/Transfers/" + number + ".dat"); }
  static std::string Today() {
    char today[kLTextSize];
    LFormatDateIso(i64(time(nullptr)), today);
    return today;
  }

  // In the request dialog: origin, items, quantity and requester, then
  // "Transfer"; answers the confirmation (unticking its box when asked) and
  // what the dialog's tip said.
  static std::string Request(S* d, const char* origin, std::initializer_list<const char*> codes, const char* quantity,
                             const char* by, std::string* confirmation, bool bUntick = false) {
    d->SelectPullDownListItemByText(S::kOriginId, origin);
    // Has to come before the rows are selected, because the items list shows the stock held at the
    // origin.
    d->SendCommand(1002);  // the origin's change command
    SelectRowsByText(d, S::kItemsId, codes);
    TypeModal(S::kQuantityId, quantity);
    d->SetComboBoxText(S::kRequestedById, by);
    QWidget* dialogWindow = KDialogTest::ModalWindow();
    // A null pointer means that no confirmation is expected, and no handler is armed for one. The
    // caller then has to know that the request is refused or that the confirmation is switched
    // off.
    if (confirmation) {
      WhenModal(
          [=] {
            *confirmation = ModalMessageText();
            SaveModal("transfer-confirmation");
            // The box has to be unticked before button 1 closes the message; later requests then
            // go through without it.
            if (bUntick) ClickModal(LMessageBox::kSuppressionCheckBoxId);
            ClickModal(1);
          },
          dialogWindow);
    }
    ClickModal(i32(kLCmdOK));
    // Waits until the message box has gone and the dialog is the modal window again, so that the
    // next step of the caller acts on the dialog.
    if (confirmation) KWindowTest::WaitFor([&] { return KDialogTest::ModalWindow() == dialogWindow; });
    // Empty when the request was accepted; a refusal is told in the tip.
    return TipText(d);
  }

  // Runs fn in the list window that is up, then closes it.
  void InList(const std::function<void(L*)>& fn) {
    // Armed before the list is run, since RunTransferListWindow returns when the list closes.
    // Before closing, it also checks that no text in the list is cut off, so every test using it
    // covers the column widths for its own rows.
    WhenModal([&] {
      L* list = ModalAs<L>();
      ASSERT_NE(list, nullptr);
      fn(list);
      SaveModal("transfer-list");
      EXPECT_THAT(KListTest::CutListTexts(list, L::kListId), ::testing::IsEmpty());
      list->EndDialog(kLCmdCancel);
    });
    RunTransferListWindow(nullptr, profile.get());
  }
  // Send in the list window that is up, by the person named: the message box
  // of a refusal is pictured, read (its text and heading) and answered.
  static void SendAnsweringTheRefusal(const char* name, const char* picture, std::string* message,
                                      std::string* heading) {
    // Three windows stack up: the list, the person dialog over it and the refusal over that. Each
    // handler names the window below the one it waits for, so it does not take the window already
    // up for the new one.
    QWidget* listWindow = KDialogTest::ModalWindow();
    WhenModal(
        [=] {
          auto* person = ModalAs<LTransferPersonDialog>();
          ASSERT_NE(person, nullptr);
          person->SetComboBoxText(LTransferPersonDialog::kNameId, name);
          QWidget* personWindow = KDialogTest::ModalWindow();
          // Armed before OK is clicked, because that click starts the send and brings up the
          // refusal.
          WhenModal(
              [=] {
                *message = ModalMessageText();
                *heading = KDialogTest::ModalWindow()->windowTitle().toStdString();
                SaveModal(picture);
                ClickModal(1);
              },
              personWindow);
          ClickModal(i32(kLCmdOK));
        },
        listWindow);
    // Returns when the whole chain has closed, so the caller can read the message and heading
    // right after the call.
    ClickTool(L::kCmdSend);
  }
  // The person dialog that the next command of the list opens: name typed, OK.
  static void AnswerPerson(QWidget* over, const char* name) {
    // Only arms the handler; the caller then clicks the command that opens the dialog.
    WhenModal(
        [=] {
          auto* person = ModalAs<LTransferPersonDialog>();
          ASSERT_NE(person, nullptr);
          person->SetComboBoxText(LTransferPersonDialog::kNameId, name);
          SaveModal("transfer-person");
          ClickModal(i32(kLCmdOK));
        },
        over);
  }
};

// Follows 2 widgets and 2 bolts from the warehouse to the store. The items' totals drop when the
// stock is sent and are restored when it is received; between the two, the goods are counted in no
// location.
TEST_F(TransferWindowsTest, ARequestGoesThroughItsStatesAndMovesStockOnlyWhenSentAndReceived) {
  std::string confirmation, tip;
  WhenModal([&] {
    S* d = ModalAs<S>();
    ASSERT_NE(d, nullptr);
    // The blanks around the 2 must not matter: the record below holds 2.000000 for both lines.
    tip = Request(d, "Main Warehouse", {"W1", "B2"}, " 2 ", "Ann", &confirmation);
    SaveModal("transfer-stock");
    EXPECT_THAT(KListTest::CutListTexts(d, S::kItemsId), ::testing::IsEmpty());
    ClickModal(i32(kLCmdCancel));  // "Close"
  });
  // True because a request was made, even though the dialog was closed with Cancel. The tests
  // without an accepted request expect false.
  EXPECT_TRUE(RunTransferStockDialog(nullptr, profile.get()));
  EXPECT_EQ(tip, "");
  EXPECT_EQ(confirmation.find("A request to transfer 2 of each of the following items from Main Warehouse to Store "
                              "has been submitted: \n\n"),
            0u)
      << confirmation;
  // Lines in the list's order (codes ascending).
  const std::string requested =
      "ReceiveDate=&Item1Qty=2.000000&Item1ID=B2&Item2Qty=2.000000&Item2ID=W1&ItemCount=2&"
      "RequestDate=" +
      Today() + "&RequestBy=Ann&Status=Requested&Origin=1&Destination=2";
  EXPECT_EQ(TransferFile("10000"), requested);
  EXPECT_EQ(KTest::ReadFile(folder + "/SalesPerson/Ann.dat"), "");
  const std::string widgetBefore = ItemFile(widget), boltBefore = ItemFile(bolt);

  // Sent from the list: the stock leaves the warehouse.
  std::vector<bool> enabled;
  InList([&](L* list) {
    ASSERT_EQ(LWindowLists::GetListRowCount(list, L::kListId), 1);
    EXPECT_EQ(CellText(list, L::kListId, 0, 1), "Requested");
    EXPECT_EQ(CellText(list, L::kListId, 0, 2), "Main Warehouse");
    EXPECT_EQ(CellText(list, L::kListId, 0, 3), "Store");
    SelectRowsByText(list, L::kListId, {"10000"});
    // Brings the command states up to date with the new selection before they are read.
    list->UpdateControls();
    // Read in the order cancel, send, receive; a requested transfer allows the first two, hence
    // true, true, false.
    for (const u32 command : {L::kCmdCancel, L::kCmdSend, L::kCmdReceive}) {
      enabled.push_back(list->IsCommandEnabled(command));
    }
    AnswerPerson(KDialogTest::ModalWindow(), "Bob");
    ClickTool(L::kCmdSend);
    EXPECT_EQ(CellText(list, L::kListId, 0, 1), "In Transit");
  });
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(widgetBefore,
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=5.000000&LocationsAndQuantities=%221%2F5.00%2F1."
            "00%2F10.00%22%2C");
  // 5 - 2 = 3 both in the total and in the warehouse row. The other two figures of the row stay as
  // they were, and the store has no row yet.
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=3.000000&LocationsAndQuantities=%221%2F3.00%2F1."
            "00%2F10.00%22%2C");
  // 20 - 2 = 18 in the total and 12 - 2 = 10 in the warehouse; the store keeps its 8.
  EXPECT_EQ(ItemFile(bolt),
            "Name=B2&Description=Bolt&Price=10&Value=4&Quantity=18.000000&LocationsAndQuantities=%221%2F10.00%2F0.00%"
            "2F0.00%22%2C%222%2F8.00%2F0.00%2F0.00%22%2C");
  // What stood before the status is kept as it was, the status changes in its place, and the
  // sender and departure date are added at the end.
  EXPECT_EQ(TransferFile("10000"), requested.substr(0, requested.find("Status=")) +
                                       "Status=In%20Transit&Origin=1&"
                                       "Destination=2&SentBy=Bob&"
                                       "DepartureDate=" +
                                       Today());
  EXPECT_EQ(KTest::ReadFile(folder + "/SalesPerson/Bob.dat"), "");

  // Received: the stock arrives at the store (a new row for the widget).
  InList([&](L* list) {
    SelectRowsByText(list, L::kListId, {"10000"});
    AnswerPerson(KDialogTest::ModalWindow(), "Cara");
    ClickTool(L::kCmdReceive);
    EXPECT_EQ(CellText(list, L::kListId, 0, 1), "Received");
  });
  // The total is back to 3 + 2 = 5, and the store gets a new row holding the 2 widgets.
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=5.000000&LocationsAndQuantities=%221%2F3.00%2F1."
            "00%2F10.00%22%2C%222%2F2.00%2F0.00%2F0.00%22%2C");
  // The store had a bolt row already, so it grows from 8 to 10 and no row is added; the total
  // returns to 20.
  EXPECT_EQ(ItemFile(bolt),
            "Name=B2&Description=Bolt&Price=10&Value=4&Quantity=20.000000&LocationsAndQuantities=%221%2F10.00%2F0.00%"
            "2F0.00%22%2C%222%2F10.00%2F0.00%2F0.00%22%2C");
  const std::string received = TransferFile("10000");
  EXPECT_NE(received.find("&Status=Received&"), std::string::npos) << received;
  // The field was in the record from the request on, but empty.
  EXPECT_NE(received.find("ReceiveDate=" + Today() + "&"), std::string::npos) << received;
  EXPECT_NE(received.find("&ReceivedBy=Cara"), std::string::npos) << received;
  // No history lines: transfers are no sales or receipts.
  EXPECT_TRUE(KTest::ListFolder(folder + "/Sellhistory").empty());
  EXPECT_TRUE(KTest::ListFolder(folder + "/ReceiveHistory").empty());
}

// Each case runs the dialog anew, expects the tip to point at the control at fault, and compares
// the business files with those before the first case, so a refusal that writes anything fails its
// own case.
TEST_F(TransferWindowsTest, RequestRefusalsShowTheirMessageAndWriteNoTransfer) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> codes;
    const char* quantity;
    const char* by;
    const char* message;
    i32 control;
  };
  // The quantity of 6 in the last case is one more than the 5 widgets the warehouse holds.
  const Case cases[] = {
      {"no item", {}, "1", "Ann", "Please select one or more items to transfer.", S::kItemsId},
      {"letters", {"W1"}, "2x", "Ann", "The input value is not valid.", S::kQuantityId},
      {"empty quantity", {"W1"}, "", "Ann", "Please enter a quantity to transfer.", S::kQuantityId},
      {"zero", {"W1"}, "0", "Ann", "Must be a positive number.", S::kQuantityId},
      {"no requester", {"W1"}, "1", " ", "Please enter your name in the Requested By field.", S::kRequestedById},
      {"more than in stock", {"W1"}, "6", "Ann", "Not enough items.", S::kQuantityId},
  };
  // The requester is known already: a refused request adds no one.
  char heading[kLTextSize], text[kLTextSize];
  ASSERT_EQ(AddSimpleListEntry(profile.get(), kSalesPersonList, "Ann", heading, text), LSimpleListChange::kChanged);
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tip;
    i32 control = 0;
    WhenModal([&] {
      S* d = ModalAs<S>();
      ASSERT_NE(d, nullptr);
      tip = Request(d, "Main Warehouse", c.codes, c.quantity, c.by, nullptr);
      control = TipControl(d);
      ClickModal(i32(kLCmdCancel));
    });
    EXPECT_FALSE(RunTransferStockDialog(nullptr, profile.get()));
    EXPECT_EQ(tip, c.message);
    EXPECT_EQ(control, c.control);
    EXPECT_EQ(Snapshot(), before);
  }
}

// The warehouse holds 5 widgets. Requests for 3 and 2 take up all of them while nothing has left
// yet, so a third request for 1 is refused because of the pending ones.
TEST_F(TransferWindowsTest, PendingRequestsReserveStockAndASendWithoutStockIsRefused) {
  std::string tip;
  WhenModal([&] {
    S* d = ModalAs<S>();
    ASSERT_NE(d, nullptr);
    std::string shown;
    EXPECT_EQ(Request(d, "Main Warehouse", {"W1"}, "3", "Ann", &shown, /*bUntick=*/true), "");
    // Later requests write their record without a message.
    EXPECT_EQ(Request(d, "Main Warehouse", {"W1"}, "2", "Ann", nullptr), "");
    tip = Request(d, "Main Warehouse", {"W1"}, "1", "Ann", nullptr);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_TRUE(RunTransferStockDialog(nullptr, profile.get()));
  EXPECT_EQ(tip, "Pending transfers prevent the transfer of W1.");
  // Unticking the box in the first confirmation was stored for the business, not just for the open
  // dialog.
  EXPECT_FALSE(ShowsTransferConfirmation(profile.get()));
  // The first two requests exist as 10000 and 10001; the refused third one left no record.
  ASSERT_FALSE(TransferFile("10001").empty());
  EXPECT_TRUE(TransferFile("10002").empty());

  // A sale meanwhile leaves 4: of the two requests (3 and 2), sent newest first, only the
  // newer one can still be sent.
  ASSERT_TRUE(SellOne(profile.get(), "W1", "Main Warehouse", "1", "Walk-in", "2026-05-01"));

  std::string message, heading;
  std::vector<std::string> states;
  InList([&](L* list) {
    // With 4 widgets left, 10001 is sent first and takes 2. The remaining 2 do not cover the 3 of
    // 10000, so that one is refused and stays requested while the other remains sent.
    SelectRowsByText(list, L::kListId, {"10000", "10001"});
    SendAnsweringTheRefusal("Bob", "transfer-insufficient", &message, &heading);
    for (i32 r = 0; r < LWindowLists::GetListRowCount(list, L::kListId); r++) {
      states.push_back(CellText(list, L::kListId, r, 0) + " " + CellText(list, L::kListId, r, 1));
    }
    // A requested and an in-transit transfer together allow neither cancel, send nor receive.
    SelectRowsByText(list, L::kListId, {"10000", "10001"});
    list->UpdateControls();
    EXPECT_FALSE(list->IsCommandEnabled(L::kCmdCancel));
    EXPECT_FALSE(list->IsCommandEnabled(L::kCmdSend));
    EXPECT_FALSE(list->IsCommandEnabled(L::kCmdReceive));
  });
  EXPECT_EQ(message, "There is not sufficient stock of W1 to send transfer 10000.");
  EXPECT_EQ(heading, "Insufficient Quantity");
  // Newest first.
  EXPECT_EQ(states, (std::vector<std::string>{"10001 In Transit", "10000 Requested"}));
  // 5 - 1 sold - 2 sent = 2; the refused transfer took nothing.
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/2.00/1.00/10.00\",");

  // Cancelling the other changes its status only.
  const std::string widgetFile = ItemFile(widget);
  // Cancelling opens no dialog here, so no handler is armed. The stock of a requested transfer has
  // not left the warehouse, so the item file must stay the same.
  InList([&](L* list) {
    SelectRowsByText(list, L::kListId, {"10000"});
    ClickTool(L::kCmdCancel);
  });
  EXPECT_NE(TransferFile("10000").find("&Status=Cancelled&"), std::string::npos);
  EXPECT_EQ(ItemFile(widget), widgetFile);
}

// A send refused because another program holds a line's item is told under
// the command's name, not as a lack of stock, and moves nothing; once the
// item is free the same send goes through.
TEST_F(TransferWindowsTest, ASendWhoseItemIsHeldElsewhereIsToldSoAndMovesNothing) {
  WhenModal([&] {
    S* d = ModalAs<S>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Request(d, "Main Warehouse", {"W1", "B2"}, "1", "Ann", nullptr), "");
    ClickModal(i32(kLCmdCancel));
  });
  // Comes after the steps in the text but before them in time: they run inside the call on the
  // next line. Their request passes no confirmation text, so the message has to be switched off by
  // then.
  ASSERT_TRUE(SetTransferConfirmationShown(profile.get(), false));
  EXPECT_TRUE(RunTransferStockDialog(nullptr, profile.get()));
  const std::string requested = TransferFile("10000");
  const std::string widgetBefore = ItemFile(widget), boltBefore = ItemFile(bolt);

  std::string message, heading, state;
  {
    const u32 savedWait = LRecordTable::LockWaitMs();
    // A short wait for the lock makes the refusal come quickly; the old value is put back at the
    // end of the block.
    LRecordTable::SetLockWaitMsForTesting(200);
    // Holds the widget's file until the end of this block, which is what lets the second send go
    // through.
    const KTest::HeldFile held(folder + "/Items/" + widget + ".dat", /*bWriter=*/true);
    ASSERT_TRUE(held.IsHeld());
    InList([&](L* list) {
      SelectRowsByText(list, L::kListId, {"10000"});
      SendAnsweringTheRefusal("Bob", "transfer-send-item-in-use", &message, &heading);
      state = CellText(list, L::kListId, 0, 1);
    });
    LRecordTable::SetLockWaitMsForTesting(savedWait);
  }
  EXPECT_EQ(message, "The item W1 is in use elsewhere and could not be changed. Nothing was saved; please try again.");
  EXPECT_EQ(heading, "Send Stock");
  EXPECT_EQ(state, "Requested");
  EXPECT_EQ(TransferFile("10000"), requested);
  EXPECT_EQ(ItemFile(widget), widgetBefore);
  // The bolt is the first line of the record and the widget the second, so an unchanged bolt file
  // shows that the free item was not moved on its own.
  EXPECT_EQ(ItemFile(bolt), boltBefore);

  // The same transfer again, now with both files free: widgets go from 5 to 4, bolts from 20 to 19
  // in total and from 12 to 11 in the warehouse.
  InList([&](L* list) {
    SelectRowsByText(list, L::kListId, {"10000"});
    AnswerPerson(KDialogTest::ModalWindow(), "Bob");
    ClickTool(L::kCmdSend);
    EXPECT_EQ(CellText(list, L::kListId, 0, 1), "In Transit");
  });
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=4.000000&LocationsAndQuantities=%221%2F4.00%2F1."
            "00%2F10.00%22%2C");
  EXPECT_EQ(ItemFile(bolt),
            "Name=B2&Description=Bolt&Price=10&Value=4&Quantity=19.000000&LocationsAndQuantities=%221%2F11.00%2F0.00%"
            "2F0.00%22%2C%222%2F8.00%2F0.00%2F0.00%22%2C");
}

TEST_F(TransferWindowsTest, NotesAreEditedAndTransfersSavedAsPdfFiles) {
  WhenModal([&] {
    S* d = ModalAs<S>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Request(d, "Main Warehouse", {"W1"}, "1", "Ann", nullptr), "");
    EXPECT_EQ(Request(d, "Main Warehouse", {"B2"}, "4", "Ann", nullptr), "");
    ClickModal(i32(kLCmdCancel));
  });
  ASSERT_TRUE(SetTransferConfirmationShown(profile.get(), false));
  EXPECT_TRUE(RunTransferStockDialog(nullptr, profile.get()));

  const std::string pdfFolder = KTest::MakeTempDir("pdf");
  // The folder dialog is accepted unchanged below, so the files land in the folder set here.
  ASSERT_TRUE(LSetPreferenceString("Transfer", "SaveFolder", pdfFolder.c_str()));
  std::string title;
  InList([&](L* list) {
    SelectRowsByText(list, L::kListId, {"10000"});
    QWidget* listWindow = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          auto* notes = ModalAs<LTransferNotesDialog>();
          ASSERT_NE(notes, nullptr);
          title = KDialogTest::ModalWindow()->windowTitle().toStdString();
          // The blanks at both ends must be gone in the list, in the record and in the PDF.
          LWindowTextViews::SetItemText(notes, LTransferNotesDialog::kNotesId, "  Fragile: by hand  ");
          SaveModal("transfer-notes");
          ClickModal(i32(kLCmdOK));
        },
        listWindow);
    ClickTool(L::kCmdNotes);
    // The row is looked up by number, because the list shows the newest first and 10000 is not at
    // the top. Column 10 shows the notes.
    EXPECT_EQ(CellText(list, L::kListId, LWindowLists::FindListRow(list, L::kListId, 0, "10000", 0), 10),
              "Fragile: by hand");
    // Both as PDF files into the folder chosen.
    SelectRowsByText(list, L::kListId, {"10000", "10001"});
    WhenModal(
        [&] {
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          static_cast<QDialog*>(panel)->accept();
        },
        listWindow);
    ClickTool(L::kCmdSave);
  });
  EXPECT_EQ(title, "Edit Notes for Transfer 10000");
  // Stored percent-encoded: the colon as %3A and a blank as %20.
  EXPECT_NE(TransferFile("10000").find("&Notes=Fragile%3A%20by%20hand"), std::string::npos) << TransferFile("10000");
  // One file per selected transfer, named after its number.
  EXPECT_EQ(KTest::ListFolder(pdfFolder), (std::vector<std::string>{"Transfer # 10000.pdf", "Transfer # 10001.pdf"}));
  const std::string first = PdfText(pdfFolder + "/Transfer # 10000.pdf");
  EXPECT_NE(first.find("Stock Transfer"), std::string::npos) << first;
  EXPECT_NE(first.find("W1"), std::string::npos) << first;
  EXPECT_NE(first.find("Fragile: by hand"), std::string::npos) << first;
  EXPECT_NE(PdfText(pdfFolder + "/Transfer # 10001.pdf").find("B2"), std::string::npos);
}

TEST_F(TransferWindowsTest, ViewShowsTheRequestReadOnlyAndPreviewShowsItsDocument) {
  WhenModal([&] {
    S* d = ModalAs<S>();
    ASSERT_NE(d, nullptr);
    // "1,5" is no quantity of a business with a decimal point: refused, not
    // read as 15.
    EXPECT_EQ(Request(d, "Main Warehouse", {"B2"}, "1,5", "Ann", nullptr), "The input value is not valid.");
    // 15 is less than the 20 bolts of the business but more than the 12 in the warehouse: what
    // counts is the stock at the origin.
    EXPECT_EQ(Request(d, "Main Warehouse", {"B2"}, "15", "Ann", nullptr), "Not enough items.");
    EXPECT_EQ(Request(d, "Main Warehouse", {"B2"}, "4", "Ann", nullptr), "");
    ClickModal(i32(kLCmdCancel));
  });
  ASSERT_TRUE(SetTransferConfirmationShown(profile.get(), false));
  ASSERT_TRUE(RunTransferStockDialog(nullptr, profile.get()));

  std::vector<std::string> viewed;
  std::vector<bool> enabled;
  std::string status;
  InList([&](L* list) {
    SelectRowsByText(list, L::kListId, {"10000"});
    QWidget* listWindow = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          S* view = ModalAs<S>();
          ASSERT_NE(view, nullptr);
          char text[kLTextSize];
          view->GetItemText(S::kQuantityId, text);
          viewed.push_back(text);
          view->GetPullDownListSelectedText(S::kOriginId, text);
          viewed.push_back(text);
          view->GetPullDownListSelectedText(S::kDestinationId, text);
          viewed.push_back(text);
          for (i32 r = 0; r < LWindowLists::GetListRowCount(view, S::kItemsId); r++) {
            // Column 3 shows the stock at the origin and not the quantity asked for, hence "B2 12"
            // for a request of 4.
            viewed.push_back(CellText(view, S::kItemsId, r, 0) + " " + CellText(view, S::kItemsId, r, 3));
          }
          // The view uses the same dialog class as a new request, so the fields and the OK button
          // have to be disabled to make it read-only.
          for (const i32 id : {S::kOriginId, S::kDestinationId, S::kQuantityId, S::kRequestedById, i32(kLCmdOK)}) {
            enabled.push_back(KDialogTest::ModalControl(id)->isEnabled());
          }
          SaveModal("transfer-view");
          ClickModal(i32(kLCmdCancel));
        },
        listWindow);
    ClickTool(L::kCmdView);
    // The view has closed by the time its click returns, so the list is the window on top again
    // and can serve as the one below the preview.
    WhenModal(
        [&] {
          auto* preview = dynamic_cast<LPrintPreviewWindow*>(LWindowFromView(KDialogTest::ModalContent()));
          ASSERT_NE(preview, nullptr);
          status = preview->StatusBar().Part(LPrintPreviewWindow::kPagePart).text;
          SaveModal("transfer-preview");
          preview->SendCommand(LPrintPreviewWindow::kCmdClose);
        },
        listWindow);
    ClickTool(L::kCmdPreview);
  });
  EXPECT_EQ(viewed, (std::vector<std::string>{"4", "Main Warehouse", "Store", "B2 12"}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, false}));
  EXPECT_EQ(status, "Page 1 of 1");
}

// Find looks in the codes first, then the descriptions, and a sub-category
// found earlier in the list wins; Find Next goes on from the row found.
TEST_F(TransferWindowsTest, FindSelectsByCodeDescriptionOrSubCategory) {
  // Both new items have stock in the warehouse, the origin searched. ZA holds "bolt" in its
  // description, BOLTCASE in its code, and the fixture's B2, which comes before both, in its
  // description.
  AddItem({{"Name", "ZA"},
           {"Description", "Drill bolt adapter"},
           {"SubCategory", "Tools"},
           {"LocationsAndQuantities", "\"1/2.00/0.00/0.00\","}});
  AddItem({{"Name", "BOLTCASE"}, {"Description", "Case"}, {"LocationsAndQuantities", "\"1/1.00/0.00/0.00\","}});
  std::vector<std::string> found;
  std::string notFound;
  WhenModal([&] {
    S* d = ModalAs<S>();
    ASSERT_NE(d, nullptr);
    QWidget* dialogWindow = KDialogTest::ModalWindow();
    const auto find = [&](u32 command, const char* text) {
      // Find Next is called with null: it repeats the last search without a prompt, and an armed
      // handler would be left waiting.
      if (text) {
        WhenModal(
            [text] {
              TypeModal(LTextPromptDialog::kTextId, text);
              ClickModal(i32(kLCmdOK));
            },
            dialogWindow);
      }
      d->SendCommand(command);
      const i32 row = LWindowLists::GetListFirstSelectedRow(d, S::kItemsId);
      // A search without a selected row is noted as "-", so the list of results keeps one entry
      // per search.
      found.push_back(row < 0 ? "-" : CellText(d, S::kItemsId, row, 0));
    };
    find(S::kFindId, "bolt");       // codes first: BOLTCASE
    find(S::kFindNextId, nullptr);  // then no other code holds it: the first description after it
    find(S::kFindId, "tools");      // only a sub-category
    // The prompt first; the message box once the prompt has gone.
    std::function<void()> answer = [&] {
      // Once the prompt has closed, the request dialog itself is the modal window for a moment,
      // and it is not the prompt the handler was told to pass over. It arms itself again over the
      // dialog and so waits for the message box.
      if (KDialogTest::ModalWindow() == dialogWindow) {
        WhenModal(answer, dialogWindow);
        return;
      }
      notFound = ModalMessageText();
      ClickModal(1);
    };
    WhenModal(
        [&] {
          QWidget* prompt = KDialogTest::ModalWindow();
          TypeModal(LTextPromptDialog::kTextId, "nothing like it");
          WhenModal(answer, prompt);
          ClickModal(i32(kLCmdOK));
        },
        dialogWindow);
    d->SendCommand(S::kFindId);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunTransferStockDialog(nullptr, profile.get()));
  // "bolt" passes over B2, whose description matches, for the code BOLTCASE; Find Next goes on
  // from there to the description of ZA; "tools" matches just the sub-category of ZA.
  EXPECT_EQ(found, (std::vector<std::string>{"BOLTCASE", "ZA", "ZA"}));
  EXPECT_EQ(notFound, "No item matching 'nothing like it' could be found.");
}

}  // namespace
