/*
 * Writes PDF parts with LPDFPaintContext, joins them with LJoinPDFFiles and inspects the result
 * with the poppler command line tools. Each page carries its part and page number as text, so the
 * extracted texts reveal the order in which the pages were joined. Another test damages a part or
 * the page list and expects a refusal with no output, and the last one joins 1200 pages. A part
 * must be closed before it is joined, since the join reads the finished file.
 */
#include "views/LPDFJoin.h"

#include "testsupport/TestEnvironment.h"
#include "views/LPDFPaintContext.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using KGuiTest::Quote;
using KGuiTest::RunTool;

class PdfJoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    dir = KTest::MakeTempDir("pdfjoin");
  }
  std::string PathOf(const std::string& name) const { return dir + "/" + name; }

  // A part as a painter thread writes it: on each page "part P page N" (P and
  // N from 1), regular type on odd pages and bold on even ones, a line, and
  // when asked a picture on the last page.
  std::string WritePart(int part, int pageCount, bool withPicture) const {
    const std::string path = PathOf("part" + std::to_string(part) + ".pdf");
    // Format 0 is a page of 595 x 842 units at 72 dpi, so the coordinates below are points.
    LPDFPaintContext pdf(path.c_str(), 0);
    for (int page = 1; page <= pageCount; ++page) {
      pdf.BeginPage();
      pdf.paintContext.font.CreateWithWeight(14, page % 2 ? 400 : 700, false, false, "Helvetica", false);
      const std::string text = "part " + std::to_string(part) + " page " + std::to_string(page);
      pdf.paintContext.DrawText(text.c_str(), 72, 72, 400, 40, 0, 0, 0, 0);
      pdf.paintContext.DrawLine(72, 120, 400, 120);
      if (withPicture && page == pageCount) {
        pdf.paintContext.pCGContext->drawImage(QRectF(72, 200, 100, 100), KGuiTest::MakeImage(24, 16, 0xff2050d0));
      }
      pdf.EndPage();
    }
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a string.
    EXPECT_TRUE(pdf.Close());
    return path;
  }

  // False means either that the output could not be opened or that the join refused. The QFile is
  // closed when it goes out of scope, so the data is on file before a tool reads it.
  bool Join(const std::vector<std::string>& parts, const std::vector<LPDFJoinedPage>& pages,
            const std::string& path) const {
    QFile out(QString::fromStdString(path));
    if (!out.open(QIODevice::WriteOnly)) return false;
    return LJoinPDFFiles(parts, pages, &out);
  }

  std::string dir;
};

// The texts of the pages, split at pdftotext's form feeds, each trimmed.
std::vector<std::string> PageTexts(const std::string& path) {
  // pdftotext ends each page with a form feed, so a page is stored when its form feed arrives and
  // whatever follows the last one is dropped. A blank page still gives an empty string, which
  // keeps index and page number in step.
  const std::string text = RunTool("pdftotext -layout " + Quote(path) + " - 2>/dev/null");
  std::vector<std::string> pages;
  std::string page;
  for (char c : text) {
    if (c != '\f') {
      page += c;
      continue;
    }
    const size_t from = page.find_first_not_of(" \n");
    const size_t to = page.find_last_not_of(" \n");
    pages.push_back(from == std::string::npos ? "" : page.substr(from, to - from + 1));
    page.clear();
  }
  return pages;
}

// What a poppler tool prints on standard error: "Syntax Error" and
// "Internal Error" lines for a broken table or object.
std::string ToolErrors(const std::string& tool, const std::string& path) {
  // The order of the redirections matters: standard error is first pointed at the captured output,
  // and only then is standard output discarded. The other way round both would be lost and the
  // result would always be empty.
  return RunTool(tool + " " + Quote(path) + " 2>&1 >/dev/null");
}

TEST_F(PdfJoinTest, ThreePartsInterleavedGiveOneDocumentInTheOrderAsked) {
  const std::vector<std::string> parts = {WritePart(1, 3, false), WritePart(2, 2, true), WritePart(3, 4, false)};
  // The pairs are {part, page}, both counted from 0, while the texts count from 1: {2, 3} is "part
  // 3 page 4". Part 2 has two pages, so the third round passes over it, and the total is 3 + 2 + 4
  // = 9.
  const std::vector<LPDFJoinedPage> order = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 2}, {2, 3}};
  const std::string joined = PathOf("joined.pdf");
  ASSERT_TRUE(Join(parts, order, joined));

  EXPECT_EQ(ToolErrors("pdfinfo", joined), "");
  EXPECT_EQ(ToolErrors("pdftotext", joined + " /dev/null"), "");
  EXPECT_EQ(ToolErrors("pdffonts", joined), "");
  EXPECT_EQ(ToolErrors("pdfimages -list", joined), "");
  auto info = KGuiTest::PdfInfo(joined);
  EXPECT_EQ(info["Pages"], "9");
  EXPECT_EQ(info["Title"], "Orrindale PDF File");
  EXPECT_EQ(info["Creator"], "Orrindale Software");

  const std::vector<std::string> expected = {"part 1 page 1", "part 2 page 1", "part 3 page 1",
                                             "part 1 page 2", "part 2 page 2", "part 3 page 2",
                                             "part 1 page 3", "part 3 page 3", "part 3 page 4"};
  EXPECT_EQ(PageTexts(joined), expected);

  // Each part brought its own subset of both faces (its own objects, so a
  // face is listed once per part).
  const std::string fonts = RunTool("pdffonts " + Quote(joined) + " 2>/dev/null");
  // The newline ties a match to the start of a row and the trailing space to the end of the name.
  // Stepping at by one after a match keeps find from returning the same row again. Each part has
  // an odd and an even page, hence both faces, which makes three rows of each.
  size_t regular = 0, bold = 0;
  for (size_t at = 0; (at = fonts.find("\nNimbusSans-Regular ", at)) != std::string::npos; ++at) ++regular;
  for (size_t at = 0; (at = fonts.find("\nNimbusSans-Bold ", at)) != std::string::npos; ++at) ++bold;
  EXPECT_EQ(regular, 3u) << fonts;
  EXPECT_EQ(bold, 3u) << fonts;

  // The picture of part 2's last page is on the fifth page, 24 x 16.
  const std::string images = RunTool("pdfimages -list " + Quote(joined) + " 2>/dev/null");
  int page = 0, number = 0, width = 0, height = 0;
  // The list has a heading, a dashed line and then one row per picture, so this newline is the one
  // just before the first picture. If the dashes are absent, the outer find starts at npos and
  // gives npos too, which the next check catches.
  const size_t row = images.find("\n", images.find("-----"));
  ASSERT_NE(row, std::string::npos) << images;
  char type[16] = {};
  // The leading blank in the format skips the newline, and %15s leaves room in type for the
  // terminating zero.
  ASSERT_EQ(sscanf(images.c_str() + row, " %d %d %15s %d %d", &page, &number, type, &width, &height), 5) << images;
  EXPECT_EQ(page, 5);
  EXPECT_EQ(width, 24);
  EXPECT_EQ(height, 16);
  EXPECT_EQ(std::string(type), "image");

  // The picture shows where it was drawn: 72..172 points across, 200..300 down
  // at 72 dpi, in its colour (JPEG-coded, so near it).
  const QImage fifth = KGuiTest::RenderPdfPage(joined, 5, 72);
  ASSERT_FALSE(fifth.isNull());
  // The centre of the picture: (72 + 172) / 2 = 122 and (200 + 300) / 2 = 250. The white pixel
  // checked at x = 300 lies to the right of it.
  const QColor picture = fifth.pixelColor(122, 250);
  EXPECT_NEAR(picture.red(), 0x20, 12);
  EXPECT_NEAR(picture.green(), 0x50, 12);
  EXPECT_NEAR(picture.blue(), 0xd0, 12);
  EXPECT_EQ(fifth.pixelColor(300, 250), QColor(Qt::white));
}

TEST_F(PdfJoinTest, OnePartInItsOwnOrderAndReversed) {
  const std::vector<std::string> parts = {WritePart(1, 3, true)};
  ASSERT_TRUE(Join(parts, {{0, 2}, {0, 1}, {0, 0}}, PathOf("reversed.pdf")));
  EXPECT_EQ(ToolErrors("pdfinfo", PathOf("reversed.pdf")), "");
  EXPECT_EQ(PageTexts(PathOf("reversed.pdf")),
            (std::vector<std::string>{"part 1 page 3", "part 1 page 2", "part 1 page 1"}));
  ASSERT_TRUE(Join(parts, {{0, 0}, {0, 1}, {0, 2}}, PathOf("same.pdf")));
  EXPECT_EQ(PageTexts(PathOf("same.pdf")),
            (std::vector<std::string>{"part 1 page 1", "part 1 page 2", "part 1 page 3"}));
}

// Part one has two pages and part two has one, so a valid list names three pages, each once. The
// damaged files are variants of part two and come with such a valid list, so a refusal can only be
// due to the file.
TEST_F(PdfJoinTest, PartsThatAreNotQtPdfFilesOrPagesNotEachOnceFailBeforeWriting) {
  const std::string one = WritePart(1, 2, false);
  const std::string two = WritePart(2, 1, true);
  QFile whole(QString::fromStdString(two));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  auto variant = [&](const char* name, const QByteArray& content) {
    const std::string path = PathOf(name);
    EXPECT_TRUE(KTest::WriteFile(path, content.toStdString()));
    return path;
  };
  QByteArray wrongOffset = bytes;
  // The first object's entry in the table points one byte late.
  const int firstEntry = wrongOffset.indexOf("xref\n0 ") + static_cast<int>(strlen("xref\n0 "));
  // A table entry is 20 bytes long and begins with a ten-digit offset. The line end after the
  // object count leads to entry 0, 20 bytes more to entry 1, and index 9 there is the offset's
  // last digit.
  const int entry1 = wrongOffset.indexOf('\n', firstEntry) + 1 + 20;
  wrongOffset[entry1 + 9] = static_cast<char>(wrongOffset[entry1 + 9] + 1);
  QByteArray longStream = bytes;
  // A stream (the first font's CIDSet, two bytes) whose length says four.
  const int lengthAt = longStream.indexOf("/Length 2\n>>\nstream\n");
  // indexOf gives -1 when the text is not found, and the write below would then hit an unrelated
  // byte. "/Length " is eight characters long, so the digit is at lengthAt + 8.
  ASSERT_GT(lengthAt, 0);
  longStream[lengthAt + 8] = '4';

  // Both lists with a repeated page still have three entries for three pages, so comparing the
  // counts alone would let them through: each page has to be ticked off.
  const struct {
    const char* label;
    std::vector<std::string> parts;
    std::vector<LPDFJoinedPage> pages;
  } cases[] = {
      {"no such file", {one, PathOf("missing.pdf")}, {{0, 0}, {0, 1}, {1, 0}}},
      {"not a PDF", {one, variant("text.pdf", "part 2 page 1\n")}, {{0, 0}, {0, 1}, {1, 0}}},
      {"empty", {one, variant("empty.pdf", "")}, {{0, 0}, {0, 1}, {1, 0}}},
      {"truncated", {one, variant("half.pdf", bytes.left(bytes.size() / 2))}, {{0, 0}, {0, 1}, {1, 0}}},
      {"end cut off", {one, variant("cut.pdf", bytes.left(bytes.size() - 8))}, {{0, 0}, {0, 1}, {1, 0}}},
      {"offset off by one", {one, variant("offset.pdf", wrongOffset)}, {{0, 0}, {0, 1}, {1, 0}}},
      {"stream length too long", {one, variant("length.pdf", longStream)}, {{0, 0}, {0, 1}, {1, 0}}},
      {"page out of range", {one, two}, {{0, 0}, {0, 2}, {1, 0}}},
      {"part out of range", {one, two}, {{0, 0}, {0, 1}, {2, 0}}},
      {"page missing", {one, two}, {{0, 0}, {1, 0}}},
      {"page twice", {one, two}, {{0, 0}, {0, 0}, {1, 0}}},
      {"page twice, another missing", {one, two}, {{0, 0}, {1, 0}, {1, 0}}},
      {"no parts", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new buffer for each case, so that its size counts only what this call wrote.
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_FALSE(LJoinPDFFiles(c.parts, c.pages, &out));
    EXPECT_EQ(out.size(), 0) << "nothing is written before every part was checked";
  }
  // The untouched parts join.
  QBuffer out;
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Shows that the refusals above were not caused by the two good parts themselves.
  EXPECT_TRUE(LJoinPDFFiles({one, two}, {{1, 0}, {0, 0}, {0, 1}}, &out));
}

// About 10 MB of parts (pages of text and pictures of noise, which JPEG cannot
// shrink): the join's time goes to the log.
TEST_F(PdfJoinTest, TenMegabytesOfPartsJoin) {
  // The fixed seed gives the same noise, and so about the same file sizes, in every run.
  std::mt19937 random(7);
  QImage noise(400, 400, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
    // Opaque alpha above 24 random colour bits.
    for (int x = 0; x < noise.width(); ++x) line[x] = 0xff000000u | (random() & 0xffffffu);
  }
  std::vector<std::string> parts;
  std::vector<LPDFJoinedPage> order;
  u64 partBytes = 0;
  const int kParts = 4, kPages = 300;
  for (int part = 0; part < kParts; ++part) {
    const std::string path = PathOf("big" + std::to_string(part) + ".pdf");
    {
      LPDFPaintContext pdf(path.c_str(), 0);
      for (int page = 0; page < kPages; ++page) {
        pdf.BeginPage();
        pdf.paintContext.font.CreateWithWeight(10, page % 2 ? 400 : 700, false, false, "Helvetica", false);
        for (int line = 0; line < 20; ++line) {
          const std::string text = "part " + std::to_string(part + 1) + " page " + std::to_string(page + 1) + " line " +
                                   std::to_string(line + 1);
          pdf.paintContext.DrawText(text.c_str(), 40, 40 + line * 14, 400, 14, 0, 0, 0, 0);
        }
        if (page % 20 == 0) {
          // The left edge cycles through 0, 10, 20 and 30, so the cut ends at 30 + 360 = 390 at
          // most and stays inside the 400 pixels of noise. copy returns an image of its own, so
          // the pixel set next does not change the noise.
          QImage picture = noise.copy((page / 20) % 4 * 10, 0, 360, 360);
          // Four different cuts alone would repeat. Pictures come on pages 0, 20, 40 and so on,
          // and part stays below 4, so the sum is unique: page 40 of part 3 gives 43, and no other
          // pair does.
          picture.setPixel(0, 0, static_cast<uint>(page + part));  // no two pictures alike
          pdf.paintContext.pCGContext->drawImage(QRectF(40, 400, 360, 360), picture);
        }
        pdf.EndPage();
      }
      ASSERT_TRUE(pdf.Close());
    }
    // The size is read after Close and after the surface is gone, when the file is complete.
    partBytes += static_cast<u64>(QFile(QString::fromStdString(path)).size());
    parts.push_back(path);
  }
  // Round robin: page 1 of every part, then page 2, ...
  for (u32 page = 0; page < kPages; ++page) {
    // Puts a page at index page * 4 + part, which the checks of texts below rely on: index 7 is
    // page 1, part 3, printed as "part 4 page 2", and 1199 = 299 * 4 + 3 is the last page of the
    // last part.
    for (u32 part = 0; part < kParts; ++part) order.push_back({part, page});
  }
  const std::string joined = PathOf("big.pdf");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Join(parts, order, joined));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  printf("[ joined   ] %d parts, %.1f MB, %d pages in %.1f ms\n", kParts, partBytes / 1e6, kParts * kPages, ms);
  EXPECT_GT(partBytes, 8000000u) << "the parts are as large as meant";

  EXPECT_EQ(ToolErrors("pdfinfo", joined), "");
  EXPECT_EQ(KGuiTest::PdfInfo(joined)["Pages"], "1200");
  const std::vector<std::string> texts = PageTexts(joined);
  ASSERT_EQ(texts.size(), 1200u);
  // A page's text holds all of its 20 lines, so it is cut at the first line break to compare the
  // top line.
  EXPECT_EQ(texts[0].substr(0, texts[0].find('\n')), "part 1 page 1 line 1");
  EXPECT_EQ(texts[1].substr(0, texts[1].find('\n')), "part 2 page 1 line 1");
  EXPECT_EQ(texts[7].substr(0, texts[7].find('\n')), "part 4 page 2 line 1");
  EXPECT_EQ(texts[1199].substr(0, texts[1199].find('\n')), "part 4 page 300 line 1");
  EXPECT_EQ(ToolErrors("pdftotext", joined + " /dev/null"), "");
}

}  // namespace
