// Orders leaving the desktop from the order windows: recorded and e-mailed
// to the supplier through a real SMTP server on loopback with the order's
// PDF attached, and saved as PDF files from the order list, read back with
// pdftotext.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>

#include "foundation/LEmailMessage.h"
#include "foundation/LPreferencesStore.h"
#include "net/LEmailSending.h"
#include "net/tests/MailTestSupport.h"
#include "purchasing/LRecurringSchedule.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/tests/GuiTestSupport.h"
#include "windows/purchasing/OrderDialog.h"
#include "windows/purchasing/OrderListWindow.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/RecurringScheduleDialog.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;

namespace {

// The "-" sends the text to standard output and error messages are dropped, so a missing or
// unreadable PDF shows up as text lacking the expected words. Names such as "Order# 10000.pdf"
// contain a space, hence the quoting.
std::string PdfText(const std::string& path) {
  return KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(path) + " - 2>/dev/null");
}

// Each test gets its own server and a sender installed afresh, so the message counts start at
// zero.
class OrderDeliveryTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  // Stored preferences are cleared before the mail settings are made, so a save folder set by one
  // test does not carry over into the next. The server has to be running before its host text is
  // passed on.
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Order");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Settings");
    // Clears the current sender and keeps it for TearDown, then the real sending is installed in
    // its place.
    previousSender = LSetEmailSender(nullptr);
    LInstallEmailSending();
    ASSERT_TRUE(server.Start(/*bTls=*/false));
    SendMailThrough(server.HostText());
    // Gives the supplier the address that the tests expect to see proposed or used directly.
    PutRecord(profile->TablePath("Suppliers"), acmeKey.c_str(),
              {{"Name", "Acme Tools"}, {"Email", "orders@acme.test"}});
  }
  // The process-wide mail hooks are put back before the base fixture takes down its own part.
  void TearDown() override {
    (void)LSetEmailSender(previousSender);
    (void)LSetEnsureEmailDefaults(nullptr);
    PurchasingWindowTest::TearDown();
  }

  LSendEmailFunction previousSender = nullptr;
  MailTest::SmtpServer server;
};

// The callbacks are nested as the windows are: item editor, then address prompt, then sending
// window. Each is registered before the click or command that opens its window, because that call
// does not return until the window is done.
TEST_F(OrderDeliveryTest, RecordAndEmailSendsTheOrderPdfToTheSupplier) {
  std::string proposed;
  bool bSending = false;
  WhenModal([&] {
    auto* dialog = Modal<OrderDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->SetComboBoxText(OrderDialog::kSupplierId, "Acme Tools");
    QWidget* window = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          auto* editor = Modal<LDialog>();
          ASSERT_NE(editor, nullptr);
          // Six hammers at 12.50 are 75.00, and a tenth of tax makes 82.50, stored as 8250 in the
          // Total checked at the end.
          TypeModal(101, "6");
          editor->SetComboBoxText(103, "HAM-1");
          editor->SendCommand(244);
          ClickModal(i32(kLCmdOK));
        },
        window);
    ClickModal(OrderDialog::kAddId);
    // Recording asks for the address, proposing the supplier's.
    WhenModal(
        [&] {
          char text[kLTextSize] = {};
          Modal<LDialog>()->GetItemText(LEmailAddressDialog::kAddressId, text);
          // Read before OK is pressed, so it holds what the prompt proposed and not something
          // typed.
          proposed = text;
          KDialogTest::SaveModal("order-email-address");
          QWidget* prompt = KDialogTest::ModalWindow();
          // Waits for a window over the prompt itself, not over the order, and notes whether it is
          // the sending one.
          WhenModal([&] { bSending = KDialogTest::ModalWindow()->windowTitle() == QLatin1String("Sending"); }, prompt);
          ClickModal(i32(kLCmdOK));
        },
        window);
    dialog->SendCommand(OrderDialog::kCmdFirstAction + 1);  // "Record and Email"
  });
  EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
  EXPECT_EQ(proposed, "orders@acme.test");
  EXPECT_TRUE(bSending);
  const auto messages = server.WaitForMessages(1);
  // Fatal on a wrong count, since the lines below index the first message. A message is a folder
  // with its recipients, subject, body and attachments as files.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "orders@acme.test");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/subject"), "Purchase Order 10000 Kestrel Hardware");
  const std::string body = KTest::ReadFile(messages[0] + "/body");
  // Position 0 means that the body begins with this sentence.
  EXPECT_EQ(body.find("Kestrel Hardware Purchase Order 10000 is attached to this email."), 0u) << body;
  const std::string pdf = PdfText(messages[0] + "/att-0");
  EXPECT_NE(pdf.find("Claw hammer"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("10000"), std::string::npos);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Total"), "8250");
  EXPECT_EQ(OrderField(profile->TablePath("Suppliers"), acmeKey, "LastMethod"), "1");
}

// Saving the template also runs it, so order 10000 must exist and be mailed without any address
// prompt.
TEST_F(OrderDeliveryTest, ARecurringTemplateDueAtOnceEmailsItsFirstOrderToTheSuppliersStoredAddress) {
  std::vector<std::string> windowsOverTheOrder;
  WhenModal([&] {
    auto* dialog = Modal<OrderDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->SetComboBoxText(OrderDialog::kSupplierId, "Acme Tools");
    QWidget* window = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          TypeModal(101, "3");
          Modal<LDialog>()->SetComboBoxText(103, "HAM-1");
          Modal<LDialog>()->SendCommand(244);
          ClickModal(i32(kLCmdOK));
        },
        window);
    ClickModal(OrderDialog::kAddId);
    WhenModal(
        [&] {
          ASSERT_NE(Modal<RecurringScheduleDialog>(), nullptr);
          Modal<LDialog>()->SetPullDownListSelection(RecurringScheduleDialog::kIntervalId, 0);
          Modal<LDialog>()->SetPullDownListSelection(RecurringScheduleDialog::kActionId, kRecurActionEmail);
          // What comes up next over the order: the task window that sends,
          // not a question for an address the supplier's record holds.
          WhenModal(
              [&] {
                // The title is noted before anything is answered. If an address prompt did appear,
                // it would be accepted so the run can finish, and the title comparison would then
                // fail.
                windowsOverTheOrder.push_back(KDialogTest::ModalWindow()->windowTitle().toStdString());
                // An address question is answered with what it proposes.
                if (Modal<LEmailAddressDialog>()) ClickModal(i32(kLCmdOK));
              },
              window);
          ClickModal(i32(kLCmdOK));
        },
        window);
    ClickModal(i32(kLCmdOK));  // "Save as Recurring"
  });
  EXPECT_TRUE(OpenNewRecurringOrderDialog(nullptr, profile.get(), true));
  EXPECT_EQ(windowsOverTheOrder, std::vector<std::string>{"Running Recurring Order"});
  const auto messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "orders@acme.test");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/subject"), "Purchase Order 10000 Kestrel Hardware");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item1Qty"), "3.000000");
}

// Two orders are saved while a file already exists for the first, so declining to overwrite must
// spare that file and still write the second.
TEST_F(OrderDeliveryTest, OrderListSavesSelectedOrdersAsPdfFilesAskingBeforeOverwriting) {
  const std::string first = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "3", "12.50"}});
  const std::string second = RecordOrder("Acme Tools", "Shop Floor", {{"NAIL-50", "7", "3.00"}});
  const std::string pdfFolder = KTest::MakeTempDir("pdfs");
  // The folder panel starts in this folder, so accepting it unchanged is enough.
  ASSERT_TRUE(LSetPreferenceString("Order", "SaveFolder", pdfFolder.c_str()));
  const std::string kept = pdfFolder + "/Order# " + first + ".pdf";
  // Recognisable content that is no PDF, so an overwrite would show in the comparison.
  ASSERT_TRUE(KTest::WriteFile(kept, "not an order"));
  std::vector<std::string> questions;
  WhenModal([&] {
    auto* list = Modal<OrderListWindow>();
    ASSERT_TRUE(
        KWindowTest::WaitFor([list] { return LWindowLists::GetListRowCount(list, OrderListWindow::kListId) == 2; }));
    LWindowLists::GetListView(list, OrderListWindow::kListId)->selectAll();
    ASSERT_EQ(LWindowLists::GetListSelectedCount(list, OrderListWindow::kListId), 2);
    QWidget* window = KDialogTest::ModalWindow();
    WhenModal(
        [&, window] {
          // The folder panel: take the folder it starts in.
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          // The answer is prepared before the panel is accepted, because the overwrite question
          // follows from that. Answer 2 is the one that keeps the file.
          AnswerBoxes(window, {2}, &questions);
          // QFileDialog makes accept() protected, so it is called through QDialog, where it is
          // public; being virtual, the panel's own version still runs.
          static_cast<QDialog*>(panel)->accept();
        },
        window);
    KPurchasingWindowTest::ClickTool(OrderListWindow::kCmdSave);
    list->SendCommand(kLCmdCancel);
  });
  RunOrderListWindow(nullptr, profile.get());
  // One question for two orders, as just one name clashes.
  EXPECT_EQ(questions, std::vector<std::string>{"Existing orders with same names will be overwritten."});
  EXPECT_EQ(KTest::ReadFile(kept), "not an order") << "Don't overwrite keeps the file";
  const std::string written = PdfText(pdfFolder + "/Order# " + second + ".pdf");
  EXPECT_NE(written.find("NAIL-50"), std::string::npos) << written;
  EXPECT_NE(written.find(second), std::string::npos);
}

}  // namespace
