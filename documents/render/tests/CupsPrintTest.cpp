// Printing through a real print system: a CUPS daemon of the test's own with
// a raw queue whose backend copies every job into a folder. The order goes
// through the print run to the queue, and what the "printer" received reads
// back as the order.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QPrinter>

#include <cstdlib>
#include <string>
#include <vector>

#include "documents/render/OrderDocument.h"
#include "documents/render/tests/DocumentTestSupport.h"
#include "foundation/LSyncJobContext.h"
#include "net/tests/MailTestSupport.h"

extern char** environ;

namespace {

using KRenderTest::PdfPages;

constexpr char kQueue[] = "kestrova-test";

// A print system in a folder: cupsd in the foreground on a socket there.
class PrintSystem {
 public:
  ~PrintSystem() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      (void)waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) MailTest::Run({"rm", "-rf", folder_});
  }

  bool Start() {
    char folder[] = "/tmp/kc-XXXXXX";  // short: the socket path must stay below 108 bytes
    if (!mkdtemp(folder)) return false;
    folder_ = folder;
    for (const char* sub : {"/bin", "/bin/backend", "/spool", "/spool/tmp", "/cache", "/state", "/out"}) {
      mkdir((folder_ + sub).c_str(), 0755);
    }
    for (const char* sub : {"filter", "daemon", "cgi-bin", "driver", "notifier", "monitor"}) {
      (void)symlink((std::string("/usr/lib/cups/") + sub).c_str(), (folder_ + "/bin/" + sub).c_str());
    }
    // Owned by root with mode 0700, the backend runs as root and may write the folder.
    const std::string backend = folder_ + "/bin/backend/copyjob";
    if (!KTest::WriteFile(backend,
                          "#!/bin/sh\n"
                          "if [ $# -eq 0 ]; then echo 'direct copyjob \"Unknown\" \"Copies jobs\"'; exit 0; fi\n"
                          "folder=\"${DEVICE_URI#copyjob:}\"\n"
                          "if [ -n \"$6\" ]; then cat \"$6\" > \"$folder/job-$1.tmp\"; "
                          "else cat > \"$folder/job-$1.tmp\"; fi\n"
                          "mv \"$folder/job-$1.tmp\" \"$folder/job-$1.pdf\"\n") ||
        chmod(backend.c_str(), 0700) != 0) {
      return false;
    }
    socket_ = folder_ + "/cups.sock";
    const std::string conf = "LogLevel warn\nListen " + socket_ +
                             "\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const std::string files = "ServerBin " + folder_ + "/bin\nServerRoot " + folder_ + "\nRequestRoot " + folder_ +
                              "/spool\nCacheDir " + folder_ + "/cache\nStateDir " + folder_ + "/state\nTempDir " +
                              folder_ + "/spool/tmp\nErrorLog " + folder_ + "/error_log\nAccessLog " + folder_ +
                              "/access_log\nPageLog " + folder_ +
                              "/page_log\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\n";
    if (!KTest::WriteFile(folder_ + "/cupsd.conf", conf) || !KTest::WriteFile(folder_ + "/cups-files.conf", files)) {
      return false;
    }
    const std::string confPath = folder_ + "/cupsd.conf", filesPath = folder_ + "/cups-files.conf";
    const char* argv[] = {"cupsd", "-f", "-c", confPath.c_str(), "-s", filesPath.c_str(), nullptr};
    if (posix_spawnp(&pid_, "cupsd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    LSyncJobContext wait;
    for (int i = 0; i < 200 && !KTest::FileExists(socket_); ++i) wait.Sleep(50);
    if (!KTest::FileExists(socket_)) return false;
    // A raw queue: jobs reach the backend as the program sent them.
    return MailTest::Run({"lpadmin", "-h", socket_, "-p", kQueue, "-E", "-v", "copyjob:" + folder_ + "/out"}) == 0;
  }

  // The first job the backend received, "" when none came within 30 s.
  std::string WaitForJob() const {
    LSyncJobContext wait;
    const std::string job = folder_ + "/out/job-1.pdf";
    for (int i = 0; i < 600 && !KTest::FileExists(job); ++i) wait.Sleep(50);
    return KTest::FileExists(job) ? job : "";
  }

  const std::string& Socket() const { return socket_; }

 private:
  pid_t pid_ = -1;
  std::string folder_, socket_;
};

class CupsPrintTest : public KRenderTest::RenderFixture {};

TEST_F(CupsPrintTest, OrderPrintedToAQueueReachesThePrinterWhole) {
  std::string found;
  if (MailTest::Run({"sh", "-c", "command -v cupsd && command -v lpadmin"}, &found) != 0) {
    GTEST_SKIP() << "cupsd and lpadmin are not installed (packages cups-daemon, cups-client)";
  }
  BuildShop();
  KRenderTest::SetCompany(this, "");
  PutHammerOrder(kTableOrders, "10020", "Claw hammer for the print queue", 6);

  PrintSystem cups;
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
