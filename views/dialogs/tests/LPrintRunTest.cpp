// Printing through the print dialog: the choices made in Qt's print dialog
// come back in the setup, and the document reaches a real print queue (a
// CUPS daemon of the test's own) with the right paper, pages and text. The
// print system is chosen when a process first asks for printers, so every
// run with a print system happens in a child process that knows only its own.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <string>

#include "DialogTestSupport.h"
#include "gui/LMessageBox.h"
#include "gui/print/LPrintCanvas.h"
#include "gui/print/LPrintRun.h"
#include "gui/print/LPrintSource.h"
#include "gui/print/tests/support/CupsTestSupport.h"
#include "net/tests/MailTestSupport.h"
#include "views/tests/GuiTestSupport.h"

using KDialogTest::WhenModal;

namespace {

// Three pages, "Sheet <n>" on each, an inch from the paper's corner.
class SheetsSource : public LPrintSource {
 public:
  int prepared = 0;
  int printed = 0;
  void Print(LPrintCanvas* canvas) override {
    ++printed;
    for (int i = 1; i <= 3; ++i) {
      canvas->BeginPage();
      const std::string text = "Sheet " + std::to_string(i);
      canvas->paintContext.font.CreateWithWeight(12, 400, false, false, "Helvetica", false);
      canvas->paintContext.DrawText(text.c_str(), int(72 - canvas->fOriginX), int(72 - canvas->fOriginY), 300, 40, 0, 0,
                                    0, 0);
      canvas->EndPage();
    }
  }
  bool Prepare() override {
    ++prepared;
    return true;
  }
};

// Runs one test of PrintRunChild in a child process with the print server
// given (a socket, or a path where none answers); its exit status and output.
int RunChild(const char* test, const std::string& server, std::string* output) {
  char self[kLTextSize] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
  return MailTest::Run({"env", "CUPS_SERVER=" + server, self, "--gtest_also_run_disabled_tests",
                        std::string("--gtest_filter=PrintRunChild.DISABLED_") + test},
                       output);
}

TEST_F(WindowTest, PaperIdZeroEndsTheRunBeforeAnyDialog) {
  SheetsSource source;
  LPrintSetup setup;
  setup.iPaperId = 0;
  bool bDialog = false;
  WhenModal([&] {
    bDialog = true;
    QApplication::activeModalWidget()->close();
  });
  EXPECT_FALSE(LPrintRun(nullptr, &source, &setup));
  QTest::qWait(100);
  KDialogTest::CancelWhenModal();
  EXPECT_FALSE(bDialog);
  EXPECT_EQ(source.prepared, 0);
}

TEST(PrintSetupPaper, StartsFromThePaperIdOrTheSizeChosenLastTime) {
  struct Case {
    const char* label;
    u32 id;
    bool bValid;
    double width, height;
    bool bResult;
  };
  const Case cases[] = {
      {"A4 from the table", 5, false, 210, 297, true}, {"Letter at its exact inch size", 18, false, 215.9, 279.4, true},
      {"Tabloid", 21, false, 279.4, 431.8, true},      {"no paper", 0, false, 0, 0, false},
      {"past the table", 30, false, 0, 0, true},       {"the size chosen last time wins", 5, true, 100, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LPrintSetup setup;
    setup.iPaperId = c.id;
    setup.bPaperValid = setup.bImageableValid = c.bValid;
    setup.fPaperWidthMm = 100;
    setup.fPaperHeightMm = 150;
    double w = -1, h = -1;
    EXPECT_EQ(LPrintSetupPaperMm(&setup, &w, &h), c.bResult);
    EXPECT_NEAR(w, c.width, 0.01);
    EXPECT_NEAR(h, c.height, 0.01);
  }
}

TEST(PrintRunTest, WithoutAPrintSystemTheUserIsToldAndNothingIsPrinted) {
  std::string output;
  const int status = RunChild("NoPrintSystem", "/tmp/kestrova-no-cups.sock", &output);
  EXPECT_EQ(status, 0) << output;
}

TEST(PrintRunTest, ChoicesOfTheDialogReachARealPrintQueue) {
  if (!KCupsTest::CupsInstalled()) GTEST_SKIP() << "cupsd and lpadmin are not installed (cups-daemon, cups-client)";
  KCupsTest::PrintSystem cups;
  ASSERT_TRUE(cups.Start());
  std::string output;
  ASSERT_EQ(RunChild("PrintThroughTheDialog", cups.Socket(), &output), 0) << output;
  const std::string job = cups.WaitForJob(1);
  ASSERT_FALSE(job.empty()) << "no job reached the backend";
  // Pages 2 to 3 of the three, on Letter paper.
  EXPECT_EQ(KGuiTest::PdfInfo(job)["Pages"], "2");
  double width = 0, height = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(job, 1, &width, &height));
  EXPECT_NEAR(width, 612, 1);
  EXPECT_NEAR(height, 792, 1);
  std::string text;
  for (const KGuiTest::PdfWord& word : KGuiTest::PdfWords(job)) text += word.text + (word.page == 1 ? "@1 " : "@2 ");
  EXPECT_NE(text.find("2@1"), std::string::npos) << text;
  EXPECT_NE(text.find("3@2"), std::string::npos) << text;
  EXPECT_EQ(text.find("1@"), std::string::npos) << text;
  // The cancelled second run sent nothing.
  EXPECT_EQ(cups.JobCount(), 1);
}

// --- run by the tests above in processes of their own ---

TEST(PrintRunChild, DISABLED_NoPrintSystem) {
  KWindowTest::EnsureApp();
  SheetsSource source;
  char heading[kLTextSize] = {};
  WhenModal([&] {
    snprintf(heading, sizeof heading, "%s", qPrintable(KDialogTest::ModalWindow()->windowTitle()));
    KDialogTest::ClickModal(1);
  });
  EXPECT_FALSE(LPrintDocumentNoOwner(&source));
  EXPECT_STREQ(heading, kLNoPrinterHeading);
  EXPECT_EQ(source.prepared, 0);
  EXPECT_EQ(source.printed, 0);
}

TEST(PrintRunChild, DISABLED_PrintThroughTheDialog) {
  KWindowTest::EnsureApp();
  SheetsSource source;
  LPrintSetup setup;
  setup.iPaperId = 18;
  double startWidth = 0, startHeight = 0;
  WhenModal([&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    const QRectF paper = dialog->printer()->pageLayout().fullRect(QPageLayout::Point);
    startWidth = paper.width();
    startHeight = paper.height();
    auto* printers = dialog->findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    const int queue = printers->findText(KCupsTest::kQueue);
    ASSERT_GE(queue, 0);
    printers->setCurrentIndex(queue);
    auto* range = dialog->findChild<QRadioButton*>("printRange");
    auto* from = dialog->findChild<QSpinBox*>("from");
    auto* to = dialog->findChild<QSpinBox*>("to");
    auto* copies = dialog->findChild<QSpinBox*>("copies");
    ASSERT_TRUE(range && from && to && copies);
    range->setChecked(true);
    to->setValue(3);
    from->setValue(2);
    copies->setValue(2);
    KWindowTest::SaveScreen(dialog, "print-dialog");
    dialog->accept();
  });
  ASSERT_TRUE(LPrintRun(nullptr, &source, &setup));
  EXPECT_NEAR(startWidth, 612, 0.5);
  EXPECT_NEAR(startHeight, 792, 0.5);
  EXPECT_EQ(source.prepared, 1);
  EXPECT_EQ(setup.iPaperId, 18u);
  EXPECT_NEAR(setup.fPaperWidthMm, 215.9, 0.2);
  EXPECT_NEAR(setup.fPaperHeightMm, 279.4, 0.2);
  EXPECT_TRUE(setup.bPaperValid);
  EXPECT_TRUE(setup.bImageableValid);
  EXPECT_EQ(setup.iOrientation, 0u);
  EXPECT_EQ(setup.iFirstPage, 2u);
  EXPECT_EQ(setup.iLastPage, 3u);
  EXPECT_EQ(setup.iCopies, 2u);
  EXPECT_GT(setup.fImageableWidthMm, 100);

  // Cancelled: no preparation, nothing printed.
  SheetsSource cancelled;
  WhenModal([] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_FALSE(LPrintRun(nullptr, &cancelled, &setup));
  EXPECT_EQ(cancelled.prepared, 0);
  EXPECT_EQ(cancelled.printed, 0);
}

}  // namespace
