/*
 * Checks printing from start to finish by writing PDF files and reading them back, so no real
 * printer is needed. SheetsSource stands in for a document: it draws a fixed number of pages and
 * records the canvas geometry it was given, which the tests compare with the paper and margins
 * they set. The second test covers the cases that must answer false.
 */
#include "gui/print/LPrintSource.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <string>

#include "gui/print/LPrintCanvas.h"
#include "testsupport/TestEnvironment.h"
#include "views/tests/GuiTestSupport.h"

namespace {

// Writes "Sheet <n>" at one inch from the paper's corner on each of its pages.
class SheetsSource : public LPrintSource {
 public:
  int pages = 2;
  bool bReady = true;
  int prepared = 0;
  // The origin starts at -1 so that a test can tell whether Print ever ran.
  float originX = -1, originY = -1, width = 0, height = 0;

  void Print(LPrintCanvas* pCanvas) override {
    originX = pCanvas->fOriginX;
    originY = pCanvas->fOriginY;
    width = pCanvas->fPageWidth;
    height = pCanvas->fPageHeight;
    for (int i = 1; i <= pages; ++i) {
      pCanvas->BeginPage();
      const std::string text = "Sheet " + std::to_string(i);
      pCanvas->paintContext.font.CreateWithWeight(12, 400, false, false, "Helvetica", false);
      // Canvas coordinates start at the printable corner, so the origin is subtracted to measure
      // from the paper's edge: with a left margin of 18, x is 54 and the text lands 72 points in.
      pCanvas->paintContext.DrawText(text.c_str(), static_cast<int>(72 - pCanvas->fOriginX),
                                     static_cast<int>(72 - pCanvas->fOriginY), 300, 40, 0, 0, 0, 0);
      pCanvas->EndPage();
    }
  }
  bool Prepare() override {
    ++prepared;
    return bReady;
  }
};

class PrintSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    folder = KTest::MakeTempDir("print");
  }
  std::string folder;
};

TEST_F(PrintSourceTest, PagesReachThePrinterInPointsFromThePrintableCorner) {
  struct Case {
    u32 format;
    double width, height;
  };
  // Sizes are in points; 13 is format 1 plus 12, the same sheet in landscape.
  for (const Case& c : {Case{0, 595, 842}, Case{1, 612, 792}, Case{13, 792, 612}}) {
    SCOPED_TRACE(c.format);
    const std::string path = folder + "/sheets" + std::to_string(c.format) + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    ASSERT_TRUE(LSetPrinterPageFormat(&printer, c.format));
    // The horizontal and vertical margins differ so that swapped axes would show up. On the 595 by
    // 842 sheet they leave 559 by 770 to draw on.
    printer.setPageMargins(QMarginsF(18, 36, 18, 36), QPageLayout::Point);
    SheetsSource source;
    ASSERT_TRUE(LPrintToPrinter(&printer, &source));
    EXPECT_EQ(source.prepared, 1);
    EXPECT_NEAR(source.originX, 18, 0.5);
    EXPECT_NEAR(source.originY, 36, 0.5);
    EXPECT_NEAR(source.width, c.width - 36, 1);
    EXPECT_NEAR(source.height, c.height - 72, 1);
    // An extra blank sheet would also fail this count.
    EXPECT_EQ(KGuiTest::PdfInfo(path)["Pages"], "2");
    double width = 0, height = 0;
    ASSERT_TRUE(KGuiTest::PdfPageSize(path, 2, &width, &height));
    EXPECT_NEAR(width, c.width, 1);
    EXPECT_NEAR(height, c.height, 1);
    const auto words = KGuiTest::PdfWords(path);
    int found = 0;
    for (const KGuiTest::PdfWord& word : words) {
      if (word.text != "Sheet") continue;
      ++found;
      EXPECT_NEAR(word.xMin, 72, 1.5);
      EXPECT_NEAR(word.yMin, 72, 3);
    }
    // Without this the loop would pass on a PDF with no matching words, having compared nothing.
    EXPECT_EQ(found, 2);
  }
}

TEST_F(PrintSourceTest, RefusedPreparationAndEmptyDocumentsAreNotPrinted) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string refusedPath = folder + "/refused.pdf";
  printer.setOutputFileName(QString::fromStdString(refusedPath));
  SheetsSource refused;
  refused.bReady = false;
  EXPECT_FALSE(LPrintToPrinter(&printer, &refused));
  EXPECT_EQ(refused.originX, -1);  // never asked to print
  EXPECT_FALSE(KTest::FileExists(refusedPath));

  // Prepare succeeds here, but no page is begun, so the printed count stays 0 and the run answers
  // false.
  SheetsSource empty;
  empty.pages = 0;
  printer.setOutputFileName(QString::fromStdString(folder + "/empty.pdf"));
  EXPECT_FALSE(LPrintToPrinter(&printer, &empty));
  EXPECT_FALSE(LSetPrinterPageFormat(&printer, 24));
}

}  // namespace
