// Printing through a real print system: a CUPS daemon of the test's own with
// a raw queue whose backend copies every job into a folder. The order goes
// through the print run to the queue, and what the "printer" received reads
// back as the order.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QPrinter>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/LSyncJobContext.h"
#include "gui/print/tests/support/CupsTestSupport.h"
#include "net/tests/MailTestSupport.h"
#include "render/OrderDocument.h"
#include "render/tests/DocumentTestSupport.h"

namespace {

using KRenderTest::PdfPages;

using KCupsTest::kQueue;

class CupsPrintTest : public KRenderTest::RenderFixture {};

TEST_F(CupsPrintTest, OrderPrintedToAQueueReachesThePrinterWhole) {
  if (!KCupsTest::CupsInstalled()) {
    GTEST_SKIP() << "cupsd and lpadmin are not installed (packages cups-daemon, cups-client)";
  }
  BuildShop();
  KRenderTest::SetCompany(this, "");
  PutHammerOrder(kTableOrders, "10020", "Claw hammer for the print queue", 6);

  KCupsTest::PrintSystem cups;
  ASSERT_TRUE(cups.Start());
  // The print system is chosen when the process first asks for printers, so
  // the printing runs in a process of its own that knows only this one.
  char self[kLTextSize] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::string output;
  const int status =
      MailTest::Run({"env", "CUPS_SERVER=" + cups.Socket(), "KESTROVA_PRINT_BUSINESS=" + folder, self,
                     "--gtest_also_run_disabled_tests", "--gtest_filter=CupsPrintChild.DISABLED_PrintOrder"},
                    &output);
  ASSERT_EQ(status, 0) << output;
  const std::string job = cups.WaitForJob();
  ASSERT_FALSE(job.empty()) << "no job reached the backend";
  double width = 0, height = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(job, 1, &width, &height));
  EXPECT_NEAR(width, 612, 1);
  EXPECT_NEAR(height, 792, 1);
  const auto pages = PdfPages(job);
  ASSERT_EQ(pages.size(), 1u);
  for (const char* text : {"Purchase Order", "Kestrel Hardware", "10020", "Claw hammer for the print queue", "$12.50",
                           "$75.00", "Total Due", "page 1"}) {
    EXPECT_NE(pages[0].find(text), std::string::npos) << text << "\n" << pages[0];
  }
}

// Run by the test above in a process of its own.
TEST(CupsPrintChild, DISABLED_PrintOrder) {
  const char* business = getenv("KESTROVA_PRINT_BUSINESS");
  ASSERT_NE(business, nullptr);
  KGuiTest::EnsureApp();
  LProfile profile(business);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(kQueue);
  ASSERT_TRUE(printer.isValid()) << "the queue is not known";
  ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
  ASSERT_TRUE(LSetPrinterPageFormat(&printer, 1));
  const OrderDocumentJob job{&profile, "10020", nullptr};
  OrderPrintDocument printable(&job);
  EXPECT_TRUE(LPrintToPrinter(&printer, &printable));
}

}  // namespace
