// Delivery of documents from the desktop: the prompts, the task windows that
// send through a real SMTP server on loopback, the save panel and the
// preview, driven the way a person uses them.
#include "windows/delivery/DocumentDeliveryWindows.h"

#include <dirent.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include "views/text/LCocoaEditViewImpl.h"

#include <functional>
#include <string>
#include <vector>

#include "documents/InventoryReport.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "gui/frame/LPrintPreviewWindow.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "net/LEmailSending.h"
#include "net/tests/MailTestSupport.h"
#include "render/OrderDocument.h"
#include "render/ReportDocument.h"
#include "render/tests/DocumentTestSupport.h"
#include "views/dialogs/LPrintPreviewCanvas.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "views/dialogs/tests/DialogTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KRenderTest::PdfPages;

namespace {

// Gives each test a shop with the order 10010 and the real e-mail sender, pointed at an SMTP
// server of its own on loopback. The cleared preference groups matter to the tests: the missing
// gateway case, for one, relies on "Fax" being empty.
class DeliveryWindowsTest : public KRenderTest::RenderFixture {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    RenderFixture::SetUp();
    BuildShop();
    KRenderTest::SetCompany(this, "");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Fax");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Settings");
    // Setting null hands back the sender that was in place, for TearDown to restore. This has to
    // come before the install, or the saved pointer would be the newly installed sender.
    previousSender = LSetEmailSender(nullptr);
    LInstallEmailSending();
    ASSERT_TRUE(server.Start(/*bTls=*/false));
    ASSERT_TRUE(MailTest::UsePlainSmtpServer(server.HostText()));
    PutHammerOrder(kTableOrders, "10010", "Claw hammer", 4);
  }
  void TearDown() override {
    (void)LSetEmailSender(previousSender);
    (void)LSetEnsureEmailDefaults(nullptr);
    RenderFixture::TearDown();
    // Fails a test that leaves a prompt, task window or preview behind, even when its own checks
    // passed.
    EXPECT_EQ(KWindowTest::CountRemainingWindows(), 0) << "a window was left open";
  }

  LSendEmailFunction previousSender = nullptr;
  MailTest::SmtpServer server;
};

TEST_F(DeliveryWindowsTest, AskedAddressesGetTheDocumentWithTheCommentAsNote) {
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  char addresses[kLTextSize] = "";
  bool remember = false;
  bool bTaskShown = false;
  // Registered before the call, because EmailDocumentAsked does not return while its prompt is
  // open; the callback does the typing from inside that wait.
  WhenModal([&] {
    TypeModal(LEmailAddressDialog::kAddressId, "buyer@acme.test, accounts@acme.test");
    auto* comment = dynamic_cast<LCocoaEditViewImpl*>(KDialogTest::ModalControl(LEmailAddressDialog::kCommentId));
    ASSERT_NE(comment, nullptr);
    QTest::keyClicks(comment, "Deliver before Friday.");
    ClickModal(LEmailAddressDialog::kRememberId);
    QWidget* prompt = KDialogTest::ModalWindow();
    // The inner callback is set up before OK is clicked, since that click leads on to the task
    // window. Passing the prompt keeps it from being taken for the window awaited.
    WhenModal(
        [&] {
          bTaskShown = KDialogTest::ModalWindow()->windowTitle() == QLatin1String(kSendingTitle);
          KDialogTest::SaveModal("delivery-sending");
        },
        prompt);
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(EmailDocumentAsked(nullptr, profile.get(), "Purchase Order", "10010", OrderDocumentKind::WritePdf,
                                 &document, 1, addresses, &remember, "Save as supplier address"));
  EXPECT_TRUE(bTaskShown);
  EXPECT_TRUE(remember);
  EXPECT_STREQ(addresses, "buyer@acme.test, accounts@acme.test");
  const auto messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  // The subject joins the company name, the title "Purchase Order" and the subtitle "10010" with
  // spaces.
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/subject"), "Kestrel Hardware Purchase Order 10010");
  const std::string body = KTest::ReadFile(messages[0] + "/body");
  // Position 0 means that the comment opens the body; the standard sentence about the attachment
  // comes somewhere after it.
  EXPECT_EQ(body.find("Deliver before Friday."), 0u) << body;
  EXPECT_NE(body.find("is attached to this email."), std::string::npos) << body;
  const std::string attachment = messages[0] + "/att-0";
  const auto pages = PdfPages(attachment);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Claw hammer"), std::string::npos);
  // The PDF made for the attachment must not stay in the cache once the mail has gone.
  EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
}

TEST_F(DeliveryWindowsTest, FaxGoesToTheGatewayAndACancelledPromptSendsNothing) {
  ASSERT_TRUE(LSetPreferenceString("Fax", "Gateway", "fax.example.com"));
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  char number[kLTextSize] = "";
  bool remember = false;
  WhenModal([] { ClickModal(i32(kLCmdCancel)); });
  EXPECT_FALSE(FaxDocumentAsked(nullptr, OrderDocumentKind::WritePdf, &document, 0, number, &remember, nullptr));

  WhenModal([] {
    TypeModal(LFaxNumberDialog::kNumberId, " 5550100 ");
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(FaxDocumentAsked(nullptr, OrderDocumentKind::WritePdf, &document, 0, number, &remember, nullptr));
  const auto messages = server.WaitForMessages(1);
  // Exactly one message after two calls also shows that the cancelled prompt sent nothing.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "5550100@fax.example.com");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/subject"), kFaxSubject);
  EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
}

TEST_F(DeliveryWindowsTest, OrderFaxWithoutGatewaySaysSoInTheTaskWindowAndFails) {
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  DocumentFaxJob job;
  job.number = "5550100";
  job.document = &document;
  std::string shown;
  // The message comes over the task window: answer it, whichever is seen first.
  std::function<void()> answer = [&] {
    // When the task window is seen first, the callback registers itself again with that window as
    // the one to pass over, and so reaches the message box above it. It is a std::function so that
    // it can name itself.
    if (dynamic_cast<LTaskProgressWindow*>(LWindowFromView(KDialogTest::ModalContent()))) {
      WhenModal(answer, KDialogTest::ModalWindow());
      return;
    }
    char text[kLTextSize] = {};
    // The text is read before the click that answers the box. If the modal is not an LWindow, text
    // stays empty and the comparison after the call fails.
    if (LWindow* box = LWindowFromView(KDialogTest::ModalContent())) box->GetLabelText(12, text);
    shown = text;
    ClickModal(1);
  };
  WhenModal(answer);
  EXPECT_FALSE(OrderFaxTask(nullptr, &job));
  EXPECT_EQ(shown, kFaxGatewayMissing);
  EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
  EXPECT_TRUE(server.WaitForMessages(0).empty());
}

TEST_F(DeliveryWindowsTest, SavePanelWritesThePdfAndRemembersItsFolder) {
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  char name[kLTextSize] = "Order 10010";
  // The first run is cancelled, which must leave the proposed name as it was, without extension or
  // folder.
  WhenModal([] { static_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_FALSE(SaveDocumentPdf(nullptr, OrderDocumentKind::WritePdf, &document, 1, name));
  EXPECT_STREQ(name, "Order 10010");

  ASSERT_TRUE(LSetPreferenceString("Settings", "SavePDFFolder", pdfFolder.c_str()));
  std::string proposed;
  WhenModal([&] {
    auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(panel, nullptr);
    // Reads the proposal before accepting: "Order 10010" already shows as "Order 10010.pdf", and
    // after accepting, name holds that file name behind the preferred folder.
    proposed = panel->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
    static_cast<QDialog*>(panel)->accept();
  });
  ASSERT_TRUE(SaveDocumentPdf(nullptr, OrderDocumentKind::WritePdf, &document, 1, name));
  EXPECT_EQ(proposed, "Order 10010.pdf");
  EXPECT_EQ(std::string(name), pdfFolder + "/Order 10010.pdf");
  EXPECT_EQ(KGuiTest::PdfInfo(name)["Pages"], "1");
  double width = 0, height = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(name, 1, &width, &height));
  EXPECT_NEAR(width, 612, 1);  // paper code 1: Letter
  char remembered[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "SavePDFFolder", "", remembered);
  EXPECT_EQ(std::string(remembered), pdfFolder);
}

// The preview lays a document out on its paper, whatever the screen's
// density: a report of long codes has as many pages on a screen of scale
// 1.5 as on one of scale 1 and in its PDF, only its pictures are denser.
TEST_F(DeliveryWindowsTest, PreviewPagesDoNotDependOnTheScreensScale) {
  AddLongCodeItems();
  InventoryReport report(profile.get(), false, false);
  report.Generate();
  const ReportJob job{profile.get(), &report, 0};
  // The page count of the report's PDF is the yardstick for both scales.
  const size_t pdfPages = KRenderTest::PdfPages(Save(&report, "long-codes.pdf")).size();
  ASSERT_GE(pdfPages, 1u);
  struct Case {
    double scale;
    int width, height;  // of a Letter page's picture (the paper table holds 216 by 279 mm)
  };
  // The sizes follow from 72 points to the inch: 216 mm is 612.28 and 279 mm is 790.87, cut to 612
  // and 790. At 1.5 the product is cut, not the cut size multiplied: 790.87 times 1.5 is 1186.3,
  // giving 1186, where 790 times 1.5 would give 1185.
  for (const Case& c : {Case{1.0, 612, 790}, Case{1.5, 918, 1186}}) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    std::vector<QImage> pages;
    {
      // The canvas fills pages, and the block destroys it before they are counted, so a page
      // finished only at that point is included.
      LPrintPreviewCanvas canvas(&pages, 1, c.scale);
      RenderReportPages(&canvas, &job);
    }
    EXPECT_EQ(pages.size(), pdfPages);
    // Stops here on an empty list, since the lines below read its first page.
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].width(), c.width);
    EXPECT_EQ(pages[0].height(), c.height);
    const std::string name = c.scale > 1 ? "report-preview-page-scale-1.5" : "report-preview-page-scale-1";
    QLabel shown;
    shown.setPixmap(QPixmap::fromImage(pages[0]));
    shown.adjustSize();
    KWindowTest::SaveScreen(&shown, name.c_str());
  }
}

TEST_F(DeliveryWindowsTest, OrderPreviewShowsTheOrderPages) {
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  std::string status;
  size_t pages = 0;
  // Starts with a filler entry, so that a callback that never ran, or gave up early, cannot pass
  // for a tool bar whose tools all have pictures. The empty status and the page count of 0 serve
  // the same end.
  std::vector<std::string> toolsWithoutPicture{"not shown"};
  WhenModal([&] {
    auto* preview = dynamic_cast<LPrintPreviewWindow*>(LWindowFromView(KDialogTest::ModalContent()));
    ASSERT_NE(preview, nullptr);
    status = preview->StatusBar().Part(LPrintPreviewWindow::kPagePart).text;
    pages = preview->Pages().size();
    toolsWithoutPicture = KListFrameTest::ToolsWithoutPicture(preview->ToolBar());
    KDialogTest::SaveModal("order-preview");
    // PreviewOrder returns only once the preview is closed, so everything to be checked is copied
    // out of the window before this command.
    preview->SendCommand(LPrintPreviewWindow::kCmdClose);
  });
  EXPECT_TRUE(PreviewOrder(nullptr, &document, 0));
  EXPECT_EQ(status, "Page 1 of 1");
  EXPECT_EQ(pages, 1u);
  EXPECT_EQ(toolsWithoutPicture, std::vector<std::string>{});
}

}  // namespace
