#include "views/LPDFPaintContext.h"

#include "testsupport/Sanitizers.h"
#include "testsupport/TestEnvironment.h"
#include "views/LDrawTextFormat.h"
#include "views/LGuiBrush.h"
#include "views/LPaperSizes.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

namespace {

using KGuiTest::PdfWord;

class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    dir = KTest::MakeTempDir("pdf");
  }
  std::string PathOf(const char* name) const { return dir + "/" + name; }
  std::string dir;
};

// Page units, dpi of every format (literal values of the paper table).
const struct {
  u32 format;
  float w, h, dpi;
} kPageBoxes[] = {
    {0, 595, 842, 72},    {1, 612, 791, 72},    {2, 612, 1009, 72},   {3, 1276, 1648, 150}, {4, 1648, 1276, 150},
    {5, 5102, 6591, 600}, {6, 6591, 5102, 600}, {7, 354, 499, 72},    {8, 362, 506, 72},    {9, 794, 1123, 96},
    {10, 816, 1054, 96},  {11, 816, 1346, 96},  {12, 842, 595, 72},   {13, 791, 612, 72},   {14, 1009, 612, 72},
    {15, 213, 298, 72},   {16, 2384, 3370, 72}, {17, 3370, 2384, 72}, {18, 1684, 2384, 72}, {19, 2384, 1684, 72},
    {20, 1191, 1684, 72}, {21, 1684, 1191, 72}, {22, 842, 1191, 72},  {23, 1191, 842, 72},  {24, 0, 0, 0},
    {25, 0, 0, 0},        {26, 212, 18898, 96}, {27, 215, 18898, 96}, {28, 219, 18898, 96}, {29, 302, 18898, 96},
    {30, 0, 0, 0},
};

TEST_F(PdfTest, EveryFormatGetsItsPageBoxAndPhysicalPageSize) {
  for (const auto& c : kPageBoxes) {
    SCOPED_TRACE(c.format);
    const std::string path = PathOf(("f" + std::to_string(c.format) + ".pdf").c_str());
    {
      LPDFPaintContext pdf(path.c_str(), c.format);
      EXPECT_EQ(pdf.fPageWidth, c.w);
      EXPECT_EQ(pdf.fPageHeight, c.h);
      EXPECT_EQ(pdf.fDpi, c.dpi);
      EXPECT_EQ(pdf.dScale, 1.0);
      EXPECT_EQ(pdf.iOpenPages, 0u);
      EXPECT_EQ(pdf.paintContext.rcBounds.width, 0);
      EXPECT_EQ(pdf.paintContext.pCGContext != nullptr, c.dpi != 0);
      pdf.BeginPage();
      pdf.EndPage();
      EXPECT_EQ(pdf.Close(), c.dpi != 0);
    }
    if (c.dpi == 0) {
      EXPECT_FALSE(KTest::FileExists(path)) << "a rejected format writes no file";
      continue;
    }
    double w = 0, h = 0;
    ASSERT_TRUE(KGuiTest::PdfPageSize(path, 1, &w, &h));
    // The page is the paper in points: the page units scaled by 72/dpi (whole
    // points in the file), within a point of the table's millimetres.
    EXPECT_NEAR(w, c.w * 72 / c.dpi, 0.51);
    EXPECT_NEAR(h, c.h * 72 / c.dpi, 0.51);
    double mmW = 0, mmH = 0;
    ASSERT_TRUE(LPaperSizeById(c.format, &mmW, &mmH));
    EXPECT_NEAR(w, mmW / 25.4 * 72, 1.0);
    EXPECT_NEAR(h, mmH / 25.4 * 72, 1.0);
  }
}

TEST_F(PdfTest, FileCarriesTitleCreatorAndEveryPage) {
  const std::string path = PathOf("pages.pdf");
  {
    LPDFPaintContext pdf(path.c_str(), 0);
    for (int page = 0; page < 3; ++page) {
      pdf.BeginPage();
      EXPECT_EQ(pdf.iOpenPages, 1u);
      pdf.paintContext.DrawText(("Page" + std::to_string(page + 1)).c_str(), 72, 72, 300, 40, 0, 0, 0, 0);
      pdf.EndPage();
      EXPECT_EQ(pdf.iOpenPages, 0u);
    }
    EXPECT_TRUE(pdf.Close());
  }
  auto info = KGuiTest::PdfInfo(path);
  EXPECT_EQ(info["Title"], "Orrindale PDF File");
  EXPECT_EQ(info["Creator"], "Orrindale Software");
  EXPECT_EQ(info["Pages"], "3");
  const std::vector<PdfWord> words = KGuiTest::PdfWords(path);
  ASSERT_EQ(words.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(words[i].text, "Page" + std::to_string(i + 1));
    EXPECT_EQ(words[i].page, i + 1);
  }
}

// Text placed in page units lands at units x 72/dpi points on the page, in
// Helvetica's metrics (Nimbus Sans): a 1000-unit-wide text of known advance
// widths measures what the font's widths say.
TEST_F(PdfTest, TextLandsWherePageUnitsSayAtEveryResolution) {
  const struct {
    u32 format;
    float x, y, size;
  } cases[] = {{0, 100, 200, 12}, {3, 300, 450, 25}, {9, 150, 300, 16}, {6, 1200, 2400, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string path = PathOf(("t" + std::to_string(c.format) + ".pdf").c_str());
    {
      LPDFPaintContext pdf(path.c_str(), c.format);
      pdf.BeginPage();
      pdf.paintContext.font.CreateWithWeight(static_cast<int>(c.size), 400, false, false, "Helvetica", false);
      pdf.paintContext.DrawTextEx("Hello", 0, 0, 0, 0, false, c.x, c.y, 1000, 500);
      pdf.EndPage();
      ASSERT_TRUE(pdf.Close());
    }
    const std::vector<PdfWord> words = KGuiTest::PdfWords(path);
    ASSERT_EQ(words.size(), 1u);
    const double k = 72.0 / LPdfResolutionByFormat[c.format];
    const double sizePt = c.size * k;
    // Helvetica advance widths: H 722, e 556, l 222, l 222, o 556 per 1000 em.
    const double advance = (722 + 556 + 222 + 222 + 556) / 1000.0 * sizePt;
    EXPECT_NEAR(words[0].xMin, (c.x + 0.5) * k, 0.05 * sizePt);
    EXPECT_NEAR(words[0].xMax - words[0].xMin, advance, 0.03 * advance);
    // The word's box starts at the line's top, within the font's leading.
    EXPECT_NEAR(words[0].yMin, (c.y + 0.5) * k, 0.25 * sizePt);
    EXPECT_GT(words[0].yMax - words[0].yMin, 0.9 * sizePt);
    EXPECT_LT(words[0].yMax - words[0].yMin, 1.4 * sizePt);
  }
}

TEST_F(PdfTest, FillsShowAsPixelsAtTheirPlaceOnThePage) {
  const std::string path = PathOf("fill.pdf");
  {
    // Letter at 150 dpi: a 150-unit square is one inch.
    LPDFPaintContext pdf(path.c_str(), 3);
    pdf.BeginPage();
    const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
    pdf.paintContext.FillRect(&red, 150, 300, 150, 150);
    pdf.EndPage();
    ASSERT_TRUE(pdf.Close());
  }
  const QImage page = KGuiTest::RenderPdfPage(path, 1, 72);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.width(), 612);
  // One inch from the left, two from the top, one inch square: 72 to 144 by
  // 144 to 216 points (the half-unit shift is a quarter point).
  EXPECT_EQ(page.pixel(100, 180), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(74, 146), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(142, 214), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(70, 180), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(146, 180), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(100, 142), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(100, 218), qRgb(255, 255, 255));
}

TEST_F(PdfTest, UnwritablePathGivesNoTargetAndDrawingDoesNothing) {
  const std::string path = PathOf("missing-folder/x.pdf");
  LPDFPaintContext pdf(path.c_str(), 1);
  EXPECT_EQ(pdf.paintContext.pCGContext, nullptr);
  EXPECT_EQ(pdf.fPageWidth, 612);
  pdf.BeginPage();
  EXPECT_EQ(pdf.iOpenPages, 0u);
  const LGuiSolidBrush black;
  pdf.paintContext.FillRect(&black, 0, 0, 10, 10);
  pdf.paintContext.DrawText("x", 0, 0, 10, 10, 0, 0, 0, 0);
  pdf.EndPage();
  EXPECT_FALSE(pdf.Close());
  EXPECT_FALSE(KTest::FileExists(path));
}

TEST_F(PdfTest, DestroyingAnOpenSurfaceFinishesTheFile) {
  const std::string path = PathOf("unclosed.pdf");
  {
    LPDFPaintContext pdf(path.c_str(), 12);
    pdf.BeginPage();
    pdf.paintContext.DrawText("Landscape", 40, 40, 400, 40, 0, 0, 0, 0);
  }
  auto info = KGuiTest::PdfInfo(path);
  EXPECT_EQ(info["Pages"], "1");
  double w = 0, h = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(path, 1, &w, &h));
  EXPECT_EQ(w, 842);
  EXPECT_EQ(h, 595);
}

TEST_F(PdfTest, AnExistingFileIsReplacedOnlyWhenTheDocumentIsDone) {
  const std::string path = PathOf("report.pdf");
  ASSERT_TRUE(KTest::WriteFile(path, "old report"));
  {
    LPDFPaintContext pdf(path.c_str(), 0);
    pdf.BeginPage();
    pdf.paintContext.DrawText("New", 72, 72, 300, 40, 0, 0, 0, 0);
    pdf.EndPage();
    EXPECT_EQ(KTest::ReadFile(path), "old report") << "untouched while the document is drawn";
    ASSERT_TRUE(pdf.Close());
  }
  const std::vector<PdfWord> words = KGuiTest::PdfWords(path);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, "New");
  EXPECT_EQ(KGuiTest::RunTool("ls -A " + KGuiTest::Quote(dir)), "report.pdf\n") << "no temporary file left";
}

// A browser download renders on a connection thread: the surface and the
// text engine work there as on the main thread.
TEST_F(PdfTest, WorkerThreadsRenderTheirOwnDocuments) {
  const int kThreads = 3;
  std::thread threads[kThreads];
  bool closed[kThreads] = {};
  for (int i = 0; i < kThreads; ++i) {
    threads[i] = std::thread([this, i, &closed] {
      const std::string path = PathOf(("w" + std::to_string(i) + ".pdf").c_str());
      LPDFPaintContext pdf(path.c_str(), 3);
      pdf.BeginPage();
      pdf.paintContext.font.CreateWithWeight(24, 700, false, false, "Helvetica", false);
      pdf.paintContext.DrawTextEx(("Worker" + std::to_string(i)).c_str(), 0, 0, 0, 0, false, 150, 150, 900, 100);
      pdf.EndPage();
      closed[i] = pdf.Close();
    });
  }
  // Meanwhile the main thread keeps painting through its shared engine and
  // keeps getting the same layout.
  LPaintContext mainContext;
  mainContext.font.CreateWithWeight(12, 400, false, false, "Helvetica", false);
  const LBoundingBox2T<float> box{0, 0, 120, 500};
  const LDrawTextFormat format{0, 0, 1, 2, 0, true, 0};
  float firstW = 0, firstH = 0;
  mainContext.MeasureText(&firstW, &firstH, "Stock on hand per location", &box, &format);
  for (int i = 0; i < 200; ++i) {
    float w = 0, h = 0;
    mainContext.MeasureText(&w, &h, "Stock on hand per location", &box, &format);
    ASSERT_EQ(w, firstW);
    ASSERT_EQ(h, firstH);
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(closed[i]);
    const std::string path = PathOf(("w" + std::to_string(i) + ".pdf").c_str());
    const std::vector<PdfWord> words = KGuiTest::PdfWords(path);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "Worker" + std::to_string(i));
    EXPECT_NEAR(words[0].xMin, 72.24, 1.0);
  }
}

// With page painters, the pages after the first are recorded and painted on
// other threads, then joined: one file with every page in order, each with
// its texts (drawn and laid out, in the font and colour of the moment) and
// lines, the target replaced only when the document is done and no part
// left behind.
TEST_F(PdfTest, PagesPaintedOnThreadsComeBackInOrderInOneFile) {
  const std::string path = PathOf("painted.pdf");
  ASSERT_TRUE(KTest::WriteFile(path, "old report"));
  {
    // A4 landscape at 72 dpi: page units are points.
    LPDFPaintContext pdf(path.c_str(), 12, 3);
    for (int page = 1; page <= 8; ++page) {
      pdf.BeginPage();
      LPaintContext& context = pdf.paintContext;
      context.font.CreateWithWeight(14, page % 2 ? 400 : 700, false, false, "Helvetica", false);
      context.crText = page == 5 ? LMakeColorAlpha(255, 0, 0) : LMakeColorAlpha(0, 0, 0);
      context.DrawText(("Page" + std::to_string(page)).c_str(), 72, 72, 300, 40, 0, 0, 0, 0);
      const LLaidOutText laidOut = context.LayOutText(("Laid" + std::to_string(page)).c_str(), 300, 0, 0, 0);
      context.DrawLaidOutText(laidOut, 72, 144, 40);
      // A rule across the page at a height of its own.
      context.DrawLine(100, 200 + 20 * page, 700, 200 + 20 * page);
      pdf.EndPage();
    }
    EXPECT_EQ(KTest::ReadFile(path), "old report") << "the target stays until the document is done";
    ASSERT_TRUE(pdf.Close());
  }
  EXPECT_EQ(KGuiTest::RunTool("pdfinfo " + KGuiTest::Quote(path) + " 2>&1 >/dev/null"), "");
  auto info = KGuiTest::PdfInfo(path);
  EXPECT_EQ(info["Title"], "Orrindale PDF File");
  EXPECT_EQ(info["Creator"], "Orrindale Software");
  EXPECT_EQ(info["Pages"], "8");
  const std::vector<PdfWord> words = KGuiTest::PdfWords(path);
  ASSERT_EQ(words.size(), 16u);
  for (int page = 1; page <= 8; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(words[2 * page - 2].text, "Page" + std::to_string(page));
    EXPECT_EQ(words[2 * page - 2].page, page);
    EXPECT_EQ(words[2 * page - 1].text, "Laid" + std::to_string(page));
    EXPECT_EQ(words[2 * page - 1].page, page);
    EXPECT_NEAR(words[2 * page - 1].yMin, 144.5, 4.0);
    double w = 0, h = 0;
    ASSERT_TRUE(KGuiTest::PdfPageSize(path, page, &w, &h));
    EXPECT_EQ(w, 842);
    EXPECT_EQ(h, 595);
    // The page's own rule, and none of another page's.
    const QImage image = KGuiTest::RenderPdfPage(path, page, 72);
    ASSERT_FALSE(image.isNull());
    const auto darkestNear = [&](int y) {
      int darkest = 255;
      for (int row = y - 1; row <= y + 2; ++row) darkest = std::min(darkest, qGray(image.pixel(400, row)));
      return darkest;
    };
    EXPECT_LT(darkestNear(200 + 20 * page), 160);
    EXPECT_EQ(darkestNear(200 + 20 * (page % 8 + 1)), 255);
  }
  EXPECT_NE(KGuiTest::RunTool("pdffonts " + KGuiTest::Quote(path)).find("Bold"), std::string::npos);
  // The red page's text is red.
  const QImage red = KGuiTest::RenderPdfPage(path, 5, 144);
  bool bRed = false;
  for (int y = 144; y < 200 && !bRed; ++y) {
    for (int x = 144; x < 300 && !bRed; ++x) {
      const QRgb pixel = red.pixel(x, y);
      bRed = qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
    }
  }
  EXPECT_TRUE(bRed);
  EXPECT_EQ(KTest::ListFolder(dir), std::vector<std::string>{"painted.pdf"});
}

}  // namespace

// The heap's treatment of large buffers is the process's own choice, made by
// its start-up: writing a document must not change it.
TEST_F(PdfTest, WritingADocumentKeepsTheProcesssHeapPolicy) {
  if (KTest::kSanitized)
    GTEST_SKIP() << "AddressSanitizer's allocator is the heap here: mallopt and mallinfo2 do not reach it";
  ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 4 << 20), 1);
  {
    LPDFPaintContext pdf(PathOf("policy.pdf").c_str(), 0);
    pdf.BeginPage();
    pdf.paintContext.DrawText("Policy", 72, 72, 300, 40, 0, 0, 0, 0);
    pdf.EndPage();
    ASSERT_TRUE(pdf.Close());
  }
  const size_t mappedBefore = mallinfo2().hblkhd;
  void* volatile buffer = malloc(8 << 20);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (8 << 20)) << "an 8 MB buffer no longer goes to its own mapping";
  free(buffer);
}
