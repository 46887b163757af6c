// Mail to suppliers and customers from their windows. The sheets' "Send"
// and the lists' "Email" hand a new message to the user's mail program
// (xdg-email); here a stand-in mail program sends what it is handed at once
// to a real SMTP server on loopback, so what arrives there is what the user
// would have sent. The suppliers report leaves through the e-mail settings
// (SMTP on loopback) with its PDF attached, read back with pdftotext.
#include <unistd.h>

#include <QApplication>

#include "foundation/LPreferencesStore.h"
#include "net/LEmailAddress.h"
#include "net/LEmailSending.h"
#include "net/tests/MailTestSupport.h"
#include "purchasing/LPartnerCommon.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/tests/GuiTestSupport.h"
#include "windows/purchasing/CustomerDialog.h"
#include "windows/purchasing/CustomerListWindow.h"
#include "windows/purchasing/PartnerListCommands.h"
#include "windows/purchasing/PurchasingWindowText.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/SupplierDialog.h"
#include "windows/purchasing/SupplierListWindow.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;
using KPurchasingWindowTest::SheetPage;
using KPurchasingWindowTest::ShownBox;

namespace {

// Text and title of the box expected when the mail program exits with an error.
constexpr char kNoMailProgram[] = "Maybe the default mail client is not properly installed.";
constexpr char kNoMailProgramTitle[] = "Could not perform this operation.";

// The fixture puts a folder holding an xdg-email link first on the PATH and tells the linked
// program the port of a local SMTP server, so a message sent from a window ends up as files the
// tests can read. Of the two suppliers and two customers it leaves, one of each has an address and
// the other has none. The environment variables and the address check outlive a single test, so
// TearDown must undo them.
class PartnerMailTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    SetPartnerEmailCheck(LValidateEmailList);
    ASSERT_TRUE(server.Start(/*bTls=*/false));
    tools = KTest::MakeTempDir("tools");
    const char* source = getenv("KESTROVA_SOURCE_DIR");
    const std::string program = std::string(source ? source : ".") + "/windows/purchasing/tests/mail_program_smtp.py";
    ASSERT_EQ(symlink(program.c_str(), (tools + "/xdg-email").c_str()), 0);
    path = std::make_unique<MailTest::PathPrepend>(tools);
    setenv("FAKE_MAIL_SMTP_PORT", std::to_string(server.Port()).c_str(), 1);
    // A failure exit set by an earlier test must not carry over into this one.
    unsetenv("FAKE_XDG_EMAIL_EXIT");
    PutRecord(profile->TablePath("Suppliers"), acmeKey.c_str(),
              {{"Name", "Acme Tools"}, {"Email", "orders@acme.test"}});
    boltKey = AddSupplier("Bolt & Co");
    // These records carry no Name field; the key given here is the text the list test later looks
    // for in the name column.
    PutRecord(profile->TablePath("Customers"), "Harbour Cafe", {{"Email", "ann@harbour.test"}});
    PutRecord(profile->TablePath("Customers"), "Quay Bakery", {{"Contact", "Bo Chen"}});
  }
  void TearDown() override {
    unsetenv("FAKE_XDG_EMAIL_EXIT");
    unsetenv("FAKE_MAIL_SMTP_PORT");
    path.reset();
    SetPartnerEmailCheck(nullptr);
    PurchasingWindowTest::TearDown();
  }

  // The messages the server holds now (the stand-in has delivered before
  // the window's command returns).
  std::vector<std::string> Arrived() { return server.WaitForMessages(0); }

  MailTest::SmtpServer server;
  std::string tools, boltKey;
  std::unique_ptr<MailTest::PathPrepend> path;
};

// What a case expects: the message that arrives (recipients, one a line),
// or the bubble at the e-mail input, or the message box.
struct SendCase {
  const char* name;
  bool bCustomer;
  // Put into the e-mail input as it stands, surrounding spaces included.
  const char* typed;
  bool bMailProgramFails;
  const char* recipients;  // null: nothing arrives
  // Empty when no bubble may show.
  const char* bubble;
  // Empty when no box is expected; then none is waited for either.
  const char* boxText;
};

// Covers what Send does with the input: spaces around an address are dropped, a comma separated
// list becomes one recipient each, and text that is no address is refused with a bubble before
// anything is sent. The last refused case begins like a command line option, which must not reach
// the mail program as one.
TEST_F(PartnerMailTest, SheetSendHandsTheTypedAddressToTheMailProgram) {
  const SendCase cases[] = {
      {"supplier, one address", false, "  sales@bolt.test ", false, "sales@bolt.test", "", ""},
      {"customer, two addresses", true, "ann@harbour.test, till@harbour.test", false,
       "ann@harbour.test\ntill@harbour.test", "", ""},
      {"supplier, not an address", false, "sales at bolt", false, nullptr, "The email address is not valid.", ""},
      {"customer, empty", true, "", false, nullptr, "The email address is not valid.", ""},
      {"supplier, option-like address", false, "--attach=/etc/passwd", false, nullptr,
       "The email address is not valid.", ""},
      {"customer, no mail program", true, "ann@harbour.test", true, nullptr, "", kNoMailProgram},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bMailProgramFails) setenv("FAKE_XDG_EMAIL_EXIT", "1", 1);
    // The server keeps the messages of earlier cases, so each case compares against the count at
    // its start.
    const size_t before = Arrived().size();
    const auto files = Snapshot();
    std::pair<std::string, i64> bubble;
    ShownBox box;
    WhenModal([&] {
      // The two pages are unrelated types to the conditional operator, so both are cast to
      // LWindow, which is all the steps below need.
      LWindow* page = c.bCustomer ? static_cast<LWindow*>(SheetPage<CustomerGeneralPage>())
                                  : static_cast<LWindow*>(SheetPage<SupplierDialog>());
      ASSERT_NE(page, nullptr);
      const i32 emailId = c.bCustomer ? CustomerGeneralPage::kEmailId : SupplierDialog::kEmailId;
      page->SetItemText(emailId, c.typed);
      // Armed before Send is clicked, since the box holds up the click until it is answered.
      if (c.boxText[0]) KPurchasingWindowTest::TakeBox(KDialogTest::ModalWindow(), &box);
      ClickModal(c.bCustomer ? CustomerGeneralPage::kSendId : SupplierDialog::kSendId);
      bubble = KPurchasingWindowTest::ShownBubble(page);
      // The e-mail input has its own id in each window. Reduced to 1 for that input and 0 for
      // another control, the result compares the same way for both; -1 still means no bubble.
      if (bubble.second >= 0) bubble.second = bubble.second == emailId ? 1 : 0;
      ClickModal(i32(kLCmdCancel));
    });
    char key[kLTextSize] = {};
    // Both calls report false because the callback leaves through Cancel, even after a message was
    // sent.
    if (c.bCustomer) {
      EXPECT_FALSE(RunCustomerDialog(nullptr, profile.get(), key));
    } else {
      EXPECT_FALSE(AddNewSupplier(nullptr, profile.get()));
    }
    // Cleared within the loop so that a case after the failing one finds a working mail program.
    unsetenv("FAKE_XDG_EMAIL_EXIT");
    const std::vector<std::string> arrived = Arrived();
    if (c.recipients) {
      // An ASSERT, because the lines below read the last message and need it to exist.
      ASSERT_EQ(arrived.size(), before + 1);
      EXPECT_EQ(KTest::ReadFile(arrived.back() + "/rcpts"), c.recipients);
      EXPECT_EQ(KTest::ReadFile(arrived.back() + "/subject"), "<title>");
      // Line ends at the close of the body are dropped, so only the text itself is compared.
      std::string body = KTest::ReadFile(arrived.back() + "/body");
      while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
      EXPECT_EQ(body, "<message>");
    } else {
      EXPECT_EQ(arrived.size(), before) << "nothing is sent";
    }
    if (c.bubble[0]) {
      EXPECT_EQ(bubble, (std::pair<std::string, i64>{c.bubble, 1})) << "the bubble points at the e-mail input";
    } else {
      EXPECT_EQ(bubble.second, -1) << bubble.first;
    }
    EXPECT_EQ(box.text, c.boxText);
    if (c.boxText[0]) {
      EXPECT_EQ(box.title, kNoMailProgramTitle);
    }
    // The address typed into the sheet must not have reached the partner's record.
    EXPECT_TRUE(ChangedRecords(files, Snapshot()).empty()) << "Send saves nothing";
  }
}

// The lists' "Email": the toolbar button, the context menu item and Ctrl+M
// mail the selected partner's stored address, or say it has none.
struct ListEmailCase {
  const char* name;
  bool bCustomer;
  // Text looked for in the name column to select the row.
  const char* partner;
  enum class Way { kButton, kMenu, kKey } way;
  const char* recipients;  // null: the "No Email Address" box instead
};

// Runs the same command by button, menu and shortcut over partners with and without a stored
// address. Each way returns only after the command has run, so the list can be closed straight
// afterwards.
TEST_F(PartnerMailTest, ListEmailMailsTheStoredAddressOrSaysThereIsNone) {
  using Way = ListEmailCase::Way;
  const ListEmailCase cases[] = {
      {"supplier by button", false, "Acme Tools", Way::kButton, "orders@acme.test"},
      {"supplier by menu", false, "Acme Tools", Way::kMenu, "orders@acme.test"},
      {"supplier without address by key", false, "Bolt & Co", Way::kKey, nullptr},
      {"customer by key", true, "Harbour Cafe", Way::kKey, "ann@harbour.test"},
      {"customer by menu", true, "Harbour Cafe", Way::kMenu, "ann@harbour.test"},
      {"customer without address by button", true, "Quay Bakery", Way::kButton, nullptr},
  };
  for (const ListEmailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Arrived().size();
    ShownBox box;
    WhenModal([&] {
      LWindow* list = LWindowFromView(KDialogTest::ModalContent());
      ASSERT_NE(list, nullptr);
      // Both windows give their list the id 101, and SetUp leaves two suppliers and two customers,
      // so one wait serves both.
      ASSERT_TRUE(KWindowTest::WaitFor([list] { return LWindowLists::GetListRowCount(list, 101) == 2; }));
      // The name column of each list (each window numbers its own columns).
      const i32 nameColumn = c.bCustomer ? i32(CustomerListWindow::kColName) : i32(SupplierListWindow::kColName);
      // This also sends the selection command, so the window knows the selected partner before
      // Email is asked for.
      KPurchasingWindowTest::SelectRowsWithText(list, 101, nameColumn, {c.partner});
      // Only a partner without an address raises the box, and its answer has to be waiting before
      // the command runs.
      if (!c.recipients) KPurchasingWindowTest::TakeBox(KDialogTest::ModalWindow(), &box);
      switch (c.way) {
        case Way::kButton:
          KPurchasingWindowTest::ClickTool(LPartnerList::kCmdEmail);
          break;
        case Way::kMenu:
          (void)KPurchasingWindowTest::RightClickMenu(list, 101, "", LPartnerList::kCmdEmail);
          break;
        case Way::kKey:
          QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_M, Qt::ControlModifier);
          break;
      }
      list->SendCommand(kLCmdCancel);
    });
    if (c.bCustomer) {
      RunCustomerListWindow(nullptr, profile.get());
    } else {
      RunSupplierListWindow(nullptr, profile.get());
    }
    const std::vector<std::string> arrived = Arrived();
    if (c.recipients) {
      ASSERT_EQ(arrived.size(), before + 1);
      EXPECT_EQ(KTest::ReadFile(arrived.back() + "/rcpts"), c.recipients);
      EXPECT_EQ(KTest::ReadFile(arrived.back() + "/subject"), "<title>");
      // Still empty, as no box was taken in this case.
      EXPECT_EQ(box.text, "");
    } else {
      EXPECT_EQ(arrived.size(), before);
      EXPECT_EQ(box.title, "No Email Address");
      const std::string partner = c.bCustomer ? "customer" : "supplier";
      EXPECT_EQ(box.text, "This " + partner +
                              " has not had an email address set. Please click Edit and enter the email address for "
                              "this " +
                              partner + ".");
    }
  }
}

// "Email Suppliers list Report" from the context menu: the address asked
// for (and remembered), the report sent over SMTP as a PDF listing the
// suppliers.
TEST_F(PartnerMailTest, SuppliersReportIsMailedAsPdfThroughTheEmailSettings) {
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Settings");
  // Setting null hands back the sender in place, which is kept and restored after the window
  // closes. The preference keys are deleted first, so an address remembered from an earlier run
  // cannot satisfy the last check.
  LSendEmailFunction previous = LSetEmailSender(nullptr);
  LInstallEmailSending();
  SendMailThrough(server.HostText());
  WhenModal([&] {
    LWindow* list = LWindowFromView(KDialogTest::ModalContent());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(KWindowTest::WaitFor([list] { return LWindowLists::GetListRowCount(list, 101) == 2; }));
    // Waits for the address prompt over the list window. It is armed before the menu is opened,
    // because RightClickMenu returns only after the chosen item, prompt included, has run.
    WhenModal(
        [] {
          KDialogTest::TypeModal(LEmailAddressDialog::kAddressId, "buyer@kestrel.test");
          KDialogTest::SaveModal("supplier-report-email");
          ClickModal(i32(kLCmdOK));
        },
        KDialogTest::ModalWindow());
    (void)KPurchasingWindowTest::RightClickMenu(list, 101, "", SupplierListWindow::kCmdEmailReport);
    list->SendCommand(kLCmdCancel);
  });
  RunSupplierListWindow(nullptr, profile.get());
  (void)LSetEmailSender(previous);
  (void)LSetEnsureEmailDefaults(nullptr);

  // Waits for one message instead of taking what is there. The server is new for each test, so the
  // total must be exactly 1.
  const std::vector<std::string> arrived = server.WaitForMessages(1);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(arrived[0] + "/rcpts"), "buyer@kestrel.test");
  // The closing dash makes pdftotext write to standard output, where the supplier names can be
  // searched.
  const std::string pdf = KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(arrived[0] + "/att-0") + " -");
  EXPECT_NE(pdf.find("Acme Tools"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Bolt & Co"), std::string::npos) << pdf;
  char remembered[kLTextSize];
  // The default is empty, so an address that was not stored fails the comparison.
  LPreferencesStore::ReadUserString("Settings", "ReportEmail", "", remembered);
  EXPECT_STREQ(remembered, "buyer@kestrel.test");
}

}  // namespace
