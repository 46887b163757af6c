// E-mail and fax delivery of documents through a real SMTP server on
// loopback, and the recurring orders' action run by several processes.
#include "documents/DocumentDelivery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LEmailMessage.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "net/LEmailSending.h"
#include "net/tests/MailTestSupport.h"
#include "render/OrderDelivery.h"
#include "render/OrderDocument.h"
#include "render/tests/DocumentTestSupport.h"
#include "testsupport/ChildProcesses.h"

namespace {

using KRenderTest::PdfPages;
using MailTest::RecordingJob;

// The assertion is fatal to this helper alone: on failure the test is marked failed but goes on
// after the call.
void SetPreference(const char* path, const char* name, const char* value) {
  ASSERT_TRUE(LSetPreferenceString(path, name, value));
}

// Keeps a copy of each PDF the delivery makes, before the delivery deletes it.
struct SavedPdfs {
  // Static because Write is handed over as a plain function and has no object to keep state in.
  // Entry i of sources and entry i of copies belong to the same PDF.
  static inline std::vector<std::string> sources;
  static inline std::vector<std::string> copies;
  static inline std::string folder;
  // Stands in for the order's own PDF writer and passes its failure on without recording anything.
  // The copy's name comes from the number of copies so far: saved-0.pdf, then saved-1.pdf.
  static bool Write(const void* job, const char* path, u32 paperCode) {
    if (!OrderDocumentKind::WritePdf(job, path, paperCode)) return false;
    const std::string copy = folder + "/saved-" + std::to_string(copies.size()) + ".pdf";
    EXPECT_TRUE(KTest::WriteFile(copy, KTest::ReadFile(path)));
    sources.push_back(path);
    copies.push_back(copy);
    return true;
  }
};

// Gives each test a shop with order 10010 for four hammers, a fresh SMTP server and e-mail
// settings that point to it.
class DeliveryTest : public KRenderTest::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    BuildShop();
    KRenderTest::SetCompany(this, "");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Fax");
    // Taking the sender out returns the one that was in place, which TearDown puts back so that
    // later tests do not send through this one's setup.
    previousSender = LSetEmailSender(nullptr);
    LInstallEmailSending();
    // The server must be running before its host text is read, and the stored Email settings are
    // deleted before the new ones go in, not after.
    ASSERT_TRUE(server.Start(/*bTls=*/false));
    ASSERT_TRUE(MailTest::UsePlainSmtpServer(server.HostText()));
    // These statics outlive a test; without the clearing, the index 0 and size checks below would
    // see PDFs of an earlier test.
    SavedPdfs::sources.clear();
    SavedPdfs::copies.clear();
    SavedPdfs::folder = pdfFolder;
    PutHammerOrder(kTableOrders, "10010", "Claw hammer", 4);
  }
  void TearDown() override {
    (void)LSetEmailSender(previousSender);
    (void)LSetEnsureEmailDefaults(nullptr);
    RenderFixture::TearDown();
  }

  LSendEmailFunction previousSender = nullptr;
  MailTest::SmtpServer server;
};

// Runs the delivery twice against one server, with a base name and without, and follows the PDF
// from the writer to the attachment.
TEST_F(DeliveryTest, EmailedDocumentArrivesWithItsPdfAndLeavesNoFileBehind) {
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  struct Case {
    const char* baseName;
    std::string attachmentName;
  };
  // An empty base name is replaced by a name with the thread's id. The delivery runs on the
  // calling thread, so gettid() here gives the same number.
  const Case cases[] = {{"Order 10010", "Order 10010.pdf"}, {"", "Kestrova" + std::to_string(gettid()) + ".pdf"}};
  size_t received = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachmentName);
    DocumentEmailJob job;
    job.to = "buyer@acme.test";
    job.subject = "Purchase Order 10010 Kestrel Hardware";
    job.body = "Please find the order attached.\r\nThanks";
    job.baseName = c.baseName;
    job.document = &document;
    job.paperCode = 1;
    RecordingJob task;
    ASSERT_EQ(EmailDocumentPdf(&task, &job, SavedPdfs::Write), 0)
        << (task.Messages().empty() ? "" : task.Messages()[0]);
    EXPECT_EQ(task.Statuses().at(0), "0:Sending Email");
    EXPECT_EQ(task.Statuses().at(1), "1:buyer@acme.test");
    // The count is the total since the server started, not the number of new messages, so it grows
    // with each case and the newest message is the last in the list.
    const auto messages = server.WaitForMessages(++received);
    ASSERT_EQ(messages.size(), received);
    // A message is a folder with a file for each part: recipients, sender, subject, body, and the
    // attachment's name and content.
    const std::string& message = messages.back();
    EXPECT_EQ(KTest::ReadFile(message + "/rcpts"), "buyer@acme.test");
    EXPECT_EQ(KTest::ReadFile(message + "/mailfrom"), "shop@kestrel.test");
    EXPECT_EQ(KTest::ReadFile(message + "/subject"), "Purchase Order 10010 Kestrel Hardware");
    EXPECT_NE(KTest::ReadFile(message + "/body").find("Please find the order attached."), std::string::npos);
    EXPECT_EQ(KTest::ReadFile(message + "/att-0.name"), c.attachmentName);
    // Byte for byte the PDF the delivery made, which is gone from the caches folder.
    const std::string attachment = KTest::ReadFile(message + "/att-0");
    EXPECT_EQ(attachment, KTest::ReadFile(SavedPdfs::copies.back()));
    EXPECT_FALSE(KTest::FileExists(SavedPdfs::sources.back()));
    EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
    const auto pages = PdfPages(SavedPdfs::copies.back());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Claw hammer"), std::string::npos);
    // Four hammers at $12.50 each.
    EXPECT_NE(pages[0].find("$50.00"), std::string::npos);
  }
}

TEST_F(DeliveryTest, FaxGoesToTheCleanedNumberAtTheGateway) {
  SetPreference("Fax", "Gateway", "fax.example.com");
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  DocumentFaxJob job;
  // Blanks, parentheses, the comma and the dot go, while the plus, the hyphen and the letters
  // stay: this becomes +1555123-4567ext9, and the gateway follows after an @.
  job.number = " +1 (555) 123-4567, ext.9 ";
  job.document = &document;
  RecordingJob task;
  ASSERT_EQ(FaxDocumentPdf(&task, &job, SavedPdfs::Write), 0) << (task.Messages().empty() ? "" : task.Messages()[0]);
  const auto statuses = task.Statuses();
  EXPECT_EQ(statuses.at(0), "0:Printing Fax...");
  // The status shows the number as it was typed; the cleaning affects just the address.
  EXPECT_EQ(statuses.at(1), "1: +1 (555) 123-4567, ext.9 ");
  EXPECT_EQ(statuses.at(2), "0:Sending Fax...");
  const auto messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "+1555123-4567ext9@fax.example.com");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/subject"), "Kestrova Stock Manager AutoFax");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/body"), "Automated fax by: Kestrova Stock Manager");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/att-0.name"), "Kestrova" + std::to_string(gettid()) + "fax.pdf");
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/att-0"), KTest::ReadFile(SavedPdfs::copies.at(0)));
  EXPECT_TRUE(KRenderTest::CachedPdfs().empty());

  // The order's own fax delivery renders the order the same way.
  OrderFaxJob orderFax;
  orderFax.number = "555.0199";
  orderFax.document = &document;
  RecordingJob orderTask;
  // This path uses the order's own writer, so SavedPdfs has no copy. The attachment is written to
  // a file below to make it readable as a PDF.
  ASSERT_EQ(FaxOrderPdf(&orderTask, &orderFax), 0);
  const auto both = server.WaitForMessages(2);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(KTest::ReadFile(both[1] + "/rcpts"), "5550199@fax.example.com");
  const std::string faxed = pdfFolder + "/faxed.pdf";
  ASSERT_TRUE(KTest::WriteFile(faxed, KTest::ReadFile(both[1] + "/att-0")));
  EXPECT_NE(PdfPages(faxed).at(0).find("Purchase Order"), std::string::npos);
}

TEST_F(DeliveryTest, FaxNumbersAreCleanedOfBlanksParenthesesCommasAndDotsOnly) {
  // In the second case the dot and the comma go but the plus and the hyphen stay. The last case
  // holds nothing but removable characters and ends up empty.
  const std::pair<const char*, const char*> cases[] = {
      {"(03) 9555 0100", "0395550100"},
      {"+44-20.7946,0000", "+44-2079460000"},
      {"1-800-FLOWERS", "1-800-FLOWERS"},
      {" . , ( ) ", ""},
  };
  for (const auto& [typed, cleaned] : cases) {
    char out[kLTextSize];
    CleanFaxNumber(typed, out);
    EXPECT_STREQ(out, cleaned) << typed;
  }
}

// Results tell the outcomes apart: 0 for sent, 1 for stopped, 2 for failed. Whatever the outcome,
// no PDF may stay behind in the caches folder.
TEST_F(DeliveryTest, MissingGatewayFailedSendsAndStopsAreReported) {
  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  {
    SCOPED_TRACE("no fax gateway");
    DocumentFaxJob job;
    job.number = "5550100";
    job.document = &document;
    RecordingJob task;
    EXPECT_EQ(FaxDocumentPdf(&task, &job, SavedPdfs::Write), 2);
    EXPECT_EQ(task.Messages(), std::vector<std::string>{"Fax gateway server has not been set."});
    ASSERT_EQ(SavedPdfs::sources.size(), 1u);  // the PDF was made, then removed
    EXPECT_FALSE(KTest::FileExists(SavedPdfs::sources[0]));
    EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
  }
  {
    SCOPED_TRACE("refused recipient");
    OrderEmailJob job;
    job.to = "refuse@acme.test";
    job.subject = "s";
    job.body = "b";
    job.document = &document;
    RecordingJob task;
    EXPECT_EQ(EmailOrderPdf(&task, &job), 2);
    EXPECT_FALSE(task.Messages().empty());
    EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
  }
  {
    SCOPED_TRACE("server gone");
    // Stays set for the rest of the test, so a block that needs a reachable server has to come
    // before this one.
    SetPreference("Email", "MailSMTPHost", "127.0.0.1:1");  // nothing listens there
    OrderEmailJob job;
    job.to = "buyer@acme.test";
    job.document = &document;
    RecordingJob task;
    EXPECT_EQ(EmailOrderPdf(&task, &job), 2);
    EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
  }
  {
    SCOPED_TRACE("stopped before anything was made");
    OrderEmailJob job;
    job.to = "buyer@acme.test";
    job.document = &document;
    RecordingJob task;
    // Set before the call, so the delivery meets the stop at its start. The expected 1 is the
    // result of a stop, distinct from the 2 that the unreachable server gives above.
    task.bStop = true;
    EXPECT_EQ(EmailOrderPdf(&task, &job), 1);
    OrderFaxJob fax;
    fax.number = "1";
    fax.document = &document;
    EXPECT_EQ(FaxOrderPdf(&task, &fax), 1);
    EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
  }
}

// The subject joins company name, title and period with blanks, so an empty period leaves a blank
// at the end, and two in a row in the body. Comparing rfind(text, 0) with 0 checks that the body
// begins with the text.
TEST_F(DeliveryTest, StatementEmailTexts) {
  char subject[kLTextSize];
  LStringLong body;
  BuildStatementEmailText(profile.get(), "Suppliers report", "", "", subject, &body);
  EXPECT_STREQ(subject, "Kestrel Hardware Suppliers report ");
  EXPECT_EQ(std::string(body.c_str()).rfind("Kestrel Hardware Suppliers report  is attached to this email.\r\n\r\n", 0),
            0u);
  EXPECT_NE(std::string(body.c_str()).find("generated automatically by Kestrova Stock Manager"), std::string::npos);
  // Uses the same body again: that it begins with the custom text shows the old content was
  // replaced, not added to.
  BuildStatementEmailText(profile.get(), "Sales Report", "March", "See the figures.", subject, &body);
  EXPECT_STREQ(subject, "Kestrel Hardware Sales Report March");
  EXPECT_EQ(
      std::string(body.c_str()).rfind("See the figures.\r\n\r\nKestrel Hardware Sales Report March is attached", 0),
      0u);
}

// Before a first save the folder offered is the user's documents folder; after one it is the
// folder of the saved file.
TEST_F(DeliveryTest, SavedPdfsRememberTheirFolderAndLeaveLockedFilesAlone) {
  char folder[kLTextSize];
  GetSavePdfFolder(folder);
  char documents[kLTextSize];
  LGetDocumentsFolder(documents);
  EXPECT_STREQ(folder, documents);

  const OrderDocumentJob document{profile.get(), "10010", nullptr};
  const std::string target = pdfFolder + "/chosen.pdf";
  ASSERT_TRUE(KTest::WriteFile(target, "kept"));
  {
    // Another holder of the file: the save refuses and the file stays as it was.
    const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, not to the process, so it stands in the
    // way of the save although both run in this process. Even a shared lock is enough for the
    // refusal.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    RecordingJob task;
    EXPECT_FALSE(SaveDocumentPdfAs(&task, target.c_str(), OrderDocumentKind::WritePdf, &document, 0));
    EXPECT_EQ(task.Messages(),
              std::vector<std::string>{"The document is in use by another application and cannot be accessed"});
    EXPECT_EQ(KTest::ReadFile(target), "kept");
    // Closing the descriptor gives up the lock, which lets the same save succeed below.
    close(fd);
  }
  RecordingJob task;
  ASSERT_TRUE(SaveDocumentPdfAs(&task, target.c_str(), OrderDocumentKind::WritePdf, &document, 0));
  EXPECT_TRUE(task.Messages().empty());
  EXPECT_NE(PdfPages(target).at(0).find("Claw hammer"), std::string::npos);
  GetSavePdfFolder(folder);
  EXPECT_EQ(std::string(folder), pdfFolder);

  // Saving selected orders into a folder: the name loses what a file name
  // cannot hold, and a file of that name is replaced.
  const std::string expected = pdfFolder + "/Order# AB 10010.pdf";
  // The slash is dropped from "Order# A/B" and the order number is added after a blank, which
  // gives "Order# AB 10010". The old content put here shows that the file is replaced.
  ASSERT_TRUE(KTest::WriteFile(expected, "old"));
  ASSERT_TRUE(SaveOrderPdfToFolder(&document, "Order# A/B", pdfFolder.c_str()));
  EXPECT_NE(PdfPages(expected).at(0).find("Purchase Order"), std::string::npos);
}

i64 NoonOf(const char* date) {
  LDateTime time;
  time.ParseDate(date);
  return time.iTime;
}

// Both processes find the same three periods due, yet together they must create and send three
// orders, not six. The next period, April 10, lies after the chosen time.
TEST_F(DeliveryTest, DueTemplateRunByTwoProcessesSendsOneOrderPerPeriod) {
  PutFields(kTableSuppliers, "1", {{"Name", "Acme Supplies"}, {"Email", "orders@acme.test"}});
  PutHammerOrder(kTableOrdersRecurring, "RCR1", "Monthly hammers", 1,
                 {{"RecurStart", "2024-01-10"},
                  {"RecurInterval", "2"},  // monthly
                  {"RecurAction", "2"}});  // e-mail to the supplier
  const i64 now = NoonOf("2024-03-20");    // three periods due: January, February, March

  int failed = 0;
  const auto sent = KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter& emit) {
        // Each child opens the business for itself, so the two share nothing but the files in the
        // folder, as two running programs would.
        LProfile own(folder.c_str());
        LSyncJobContext job;
        DocumentOrderSender sender;
        LStringLong messages;
        const i32 result = RunDueRecurringOrders(&job, &own, now, &sender, &messages);
        // Both 0 and 2 count as a proper end for a child; whether each order went out once is
        // judged by the parent from the mail that arrived.
        return (result == 0 || result == 2) && emit(messages.c_str());
      },
      &failed);
  EXPECT_EQ(failed, 0);
  const auto messages = server.WaitForMessages(3);
  ASSERT_EQ(messages.size(), 3u);
  LSyncJobContext wait;
  wait.Sleep(500);  // a fourth message would have arrived by now
  // Asks for one message more than expected; getting three back means that no fourth one came.
  EXPECT_EQ(server.WaitForMessages(4).size(), 3u);
  // A set, because two senders make the order of arrival uncertain. Three different subjects also
  // rule out one order sent twice in place of another.
  std::set<std::string> subjects;
  for (const std::string& message : messages) {
    EXPECT_EQ(KTest::ReadFile(message + "/rcpts"), "orders@acme.test");
    subjects.insert(KTest::ReadFile(message + "/subject"));
    const std::string pdf = pdfFolder + "/recurring.pdf";
    ASSERT_TRUE(KTest::WriteFile(pdf, KTest::ReadFile(message + "/att-0")));
    EXPECT_NE(PdfPages(pdf).at(0).find("Monthly hammers"), std::string::npos);
  }
  EXPECT_EQ(subjects,
            (std::set<std::string>{"Purchase Order 10000 Kestrel Hardware", "Purchase Order 10001 Kestrel Hardware",
                                   "Purchase Order 10002 Kestrel Hardware"}));
  EXPECT_TRUE(KRenderTest::CachedPdfs().empty());
}

// A global because the print run is a plain function pointer. It is not reset between the cases
// below, but just one of them passes PrintToNowhere.
bool gPrinted = false;
// Prepares the document without needing a printer and reports whether that worked as the result of
// the print run.
bool PrintToNowhere(LPrintSource* source) {
  gPrinted = source->Prepare();
  return gPrinted;
}

// Covers printing without a print run, printing with one that succeeds, and faxing. Each case runs
// a template of its own, so none starts from recurrence state left by another.
TEST_F(DeliveryTest, RecurringPrintAndFaxActions) {
  PutFields(kTableSuppliers, "1", {{"Name", "Acme Supplies"}, {"Fax", "(555) 0100"}});
  SetPreference("Fax", "Gateway", "fax.example.com");
  struct Case {
    const char* action;
    PrintRunFunction printRun;
    i32 result;
    const char* message;
  };
  const Case cases[] = {
      {"1", nullptr, 2, "Order 10000 may not have printed successfully.  Please open it manually to print it."},
      {"1", PrintToNowhere, 0, ""},
      {"3", nullptr, 0, ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    // The index is raised after the trace has taken it: trace 0 belongs to RCR1, trace 2 to RCR3.
    const std::string key = "RCR" + std::to_string(++index);
    PutHammerOrder(kTableOrdersRecurring, key.c_str(), "Hammers", 1,
                   {{"RecurStart", "2024-03-10"}, {"RecurAction", c.action}});
    LRecord recurring;
    ASSERT_TRUE(recurring.Open(profile->TablePath(kTableOrdersRecurring), key.c_str()));
    LSyncJobContext job;
    DocumentOrderSender sender(c.printRun);
    LRecurringJob run;
    run.pProfile = profile.get();
    run.pTemplate = &recurring;
    run.iNotAfter = NoonOf("2024-03-20");
    EXPECT_EQ(PerformRecurringAction(&job, &run, &sender), c.result);
    EXPECT_STREQ(run.szMessage, c.message);
    EXPECT_NE(run.szOrderKey[0], 0);  // recorded whatever the action's outcome
  }
  EXPECT_TRUE(gPrinted);
  // The two print cases send no mail, so the single message is the fax, addressed to the
  // supplier's "(555) 0100" after cleaning.
  const auto messages = server.WaitForMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "5550100@fax.example.com");
}

}  // namespace
