/*
 * Measures and draws text through paint contexts and compares the sizes, the inked pixels and the
 * words read back from PDF pages. Texts drawn directly serve as the reference for texts laid out
 * first and drawn later, on images and on PDF pages. On the main thread the contexts share one
 * text engine that remembers its line-break mode, so the order of calls matters and the fixture
 * sets a known mode before each of its tests. Worker threads do not take part in that sharing,
 * which two tests check along with fonts changed between calls. The last tests cover how font
 * families resolve and what a new context starts with.
 */
#include "testsupport/TestEnvironment.h"
#include "views/LCocoaTextManagerImpl.h"
#include "views/LDrawTextFormat.h"
#include "views/LOffscreenContext.h"
#include "views/LPDFPaintContext.h"
#include "views/LPaintContext.h"
#include "views/LTextLayouter.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A paint context drawing into a white 72-dpi image.
class ImageCanvas {
 public:
  // 2835 dots per metre is 72 dpi: 72 / 0.0254 = 2834.6. The resolution is set before painting
  // begins, so the painter finds it in place.
  ImageCanvas(int w, int h, int dotsPerMeter = 2835) : image(KGuiTest::MakeImage(w, h, 0xFFFFFFFF)) {
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    painter.begin(&image);
    context.pCGContext = &painter;
    context.rcBounds = LPaintRect{0, 0, static_cast<double>(w), static_cast<double>(h)};
    // The sizes expected in the tests below rest on this font of 20 units, unless a test sets
    // another.
    context.font.CreateWithWeight(20, 400, false, false, "Helvetica", false);
  }
  // The painted image (ends painting).
  const QImage& Result() {
    // Ends painting, so nothing more can be drawn on this canvas. Measuring through its context
    // still works afterwards, and some tests do that.
    if (painter.isActive()) painter.end();
    return image;
  }
  // Bounding box of everything that is not white; empty when nothing.
  QRect Ink() {
    const QImage& img = Result();
    // The box starts inside out, and x1 stays at -1 until a pixel with ink is found; that is how
    // an empty image is told apart at the end.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        // Only exact white is background, so the faintest antialiased edge pixel counts as ink.
        if (img.pixel(x, y) == 0xFFFFFFFF) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    // Both corners are inclusive: right() and bottom() are the last column and row with ink.
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
  }

  QImage image;
  QPainter painter;
  LPaintContext context;
};

// As the tests use them, align is 0 left, 1 centred, 2 right; vertical is 0 top, 1 centred, 2
// bottom; wrap is 0 or 1. lineBreak 1 breaks at characters, 2 at words, 3 truncates the tail, and
// 0 leaves the engine's current mode alone. The last three fields stay the same in all tests.
LDrawTextFormat Format(int align, int vertical, int wrap, int lineBreak) {
  return LDrawTextFormat{align, vertical, wrap, lineBreak, 0, true, 0};
}

struct Measured {
  float w, h;
};

Measured Measure(LPaintContext* context, const char* text, float w, float h, const LDrawTextFormat& format) {
  // The box is given by its edges, so a width and height of 0 become a box with equal edges at 10,
  // not one at the origin.
  const LBoundingBox2T<float> box{10, 10, 10 + w, 10 + h};
  // No measured size is negative, so -1 left in the result shows that the call wrote nothing.
  Measured m{-1, -1};
  context->MeasureText(&m.w, &m.h, text, &box, &format);
  return m;
}

// Two PDF pages' words, one drawn text by text and one from texts laid out
// ahead: word for word the same, in the same places.
void ExpectTheSameWordsInPlace(const std::vector<KGuiTest::PdfWord>& drawn,
                               const std::vector<KGuiTest::PdfWord>& laid) {
  // A failed ASSERT leaves only this function, not the test that called it. It has to come first,
  // because the loop indexes both lists by the length of drawn.
  ASSERT_EQ(laid.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(drawn[i].text);
    EXPECT_EQ(laid[i].text, drawn[i].text);
    EXPECT_NEAR(laid[i].xMin, drawn[i].xMin, 0.01);
    EXPECT_NEAR(laid[i].xMax, drawn[i].xMax, 0.01);
    EXPECT_NEAR(laid[i].yMin, drawn[i].yMin, 0.01);
  }
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    // The shared engine keeps its line-break mode between calls: start from
    // plain word wrapping.
    ImageCanvas canvas(10, 10);
    // Made only for the 2 in its format, which selects word wrapping. The mode belongs to the
    // engine and not to the canvas, so it lasts after this canvas is gone.
    Measure(&canvas.context, "x", 10, 10, Format(0, 0, 0, 2));
  }
};

const char* const kLong = "The quick brown fox jumps over the lazy dog again and again";
// Word wrapping leaves the short word alone on the first line; truncation
// fills that line up to the box edge with the ellipsis.
const char* const kShortThenLong = "aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

TEST_F(TextTest, NothingIsDrawnForEmptyTextOrAnEmptyBox) {
  const struct {
    const char* label;
    const char* text;
    float w, h;
  } cases[] = {
      {"null text", nullptr, 100, 100}, {"empty text", "", 100, 100},        {"zero width", "Text", 0, 100},
      {"zero height", "Text", 100, 0},  {"negative width", "Text", -5, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ImageCanvas canvas(200, 200);
    // The four numbers after the text are alignment, vertical alignment, wrap and line break,
    // ahead of the box. DrawText takes the same four after the box, so arguments cannot be moved
    // from one call to the other as they stand.
    canvas.context.DrawTextEx(c.text, 0, 0, 1, 0, false, 10, 10, c.w, c.h);
    EXPECT_TRUE(canvas.Ink().isNull());
  }
  ImageCanvas canvas(200, 200);
  // Guards against the cases above passing only because nothing is ever drawn.
  canvas.context.DrawTextEx("Text", 0, 0, 1, 0, false, 10, 10, 100, 100);
  EXPECT_FALSE(canvas.Ink().isNull()) << "the same call with a box draws";
}

TEST_F(TextTest, BoxesOfAnySizeAreSafe) {
  // NaN makes every ordered comparison false, so a test such as w <= 0 does not catch it and it
  // needs handling of its own.
  const float nan = std::nanf("");
  const float huge = 1e30f;
  ImageCanvas canvas(100, 100);
  canvas.context.DrawTextEx("Text", 0, 0, 1, 0, false, 10, 10, nan, 50);
  canvas.context.DrawTextEx("Text", 0, 0, 1, 0, false, 10, 10, 50, nan);
  EXPECT_TRUE(canvas.Ink().isNull()) << "a box that is not a number draws nothing";
  ImageCanvas big(100, 100);
  big.context.DrawTextEx("Text", 0, 0, 1, 3, false, 10, 10, huge, huge);
  EXPECT_FALSE(big.Ink().isNull());
  const Measured line = Measure(&canvas.context, "Text", 0, 0, Format(0, 0, 0, 0));
  // The result is the size of the text and not of the box, so neither the huge edges nor the right
  // and centred alignment may change it.
  const Measured wide = Measure(&canvas.context, "Text", huge, huge, Format(2, 1, 1, 0));
  EXPECT_FLOAT_EQ(wide.w, line.w);
  EXPECT_FLOAT_EQ(wide.h, line.h);
  const Measured odd = Measure(&canvas.context, "Text more", nan, nan, Format(1, 1, 1, 0));
  EXPECT_TRUE(std::isfinite(odd.w) && std::isfinite(odd.h));
  // Goes back to word wrapping, because the draw into the huge box asked for truncation.
  Measure(&canvas.context, "x", 10, 10, Format(0, 0, 0, 2));
}

TEST_F(TextTest, MeasuringEmptyTextGivesZero) {
  ImageCanvas canvas(10, 10);
  EXPECT_EQ(Measure(&canvas.context, nullptr, 100, 100, Format(0, 0, 0, 0)).w, 0);
  // Measure starts both values at -1, so the zeros below show that the call stores a size even for
  // empty text.
  const Measured m = Measure(&canvas.context, "", 100, 100, Format(0, 0, 0, 0));
  EXPECT_EQ(m.w, 0);
  EXPECT_EQ(m.h, 0);
}

TEST_F(TextTest, ZeroBoxWithLeftAlignmentMeasuresUnwrapped) {
  ImageCanvas canvas(10, 10);
  const Measured oneLine = Measure(&canvas.context, "Line", 0, 0, Format(0, 0, 0, 0));
  const Measured unwrapped = Measure(&canvas.context, kLong, 0, 0, Format(0, 0, 0, 0));
  EXPECT_GT(unwrapped.w, 400);
  EXPECT_FLOAT_EQ(unwrapped.h, oneLine.h);
  // Helvetica at 20 units (Nimbus Sans metrics): a line is 20 to 29 units high.
  EXPECT_GT(oneLine.h, 20);
  EXPECT_LT(oneLine.h, 29);
  // The height of 1000 leaves room for all lines, so only the width shapes the result. More than
  // 400 units need at least three lines of 150, and breaking at words wastes enough of each to
  // need four.
  const Measured wrapped = Measure(&canvas.context, kLong, 150, 1000, Format(0, 0, 1, 0));
  EXPECT_LE(wrapped.w, 150);
  EXPECT_GE(wrapped.h, 4 * oneLine.h);
  // Strict on purpose of the arithmetic: a height just short of a whole number of lines would
  // leave a remainder of nearly a full line, not one near 0.
  EXPECT_FLOAT_EQ(std::fmod(wrapped.h, oneLine.h), 0) << "whole lines";
}

TEST_F(TextTest, LineEndsStartNewLines) {
  ImageCanvas canvas(10, 10);
  const Measured one = Measure(&canvas.context, "ab", 0, 0, Format(0, 0, 0, 0));
  // The pair of carriage return and line feed must count as one line end; taken singly it would
  // give three lines instead of two.
  const char* texts[] = {"ab\ncd", "ab\r\ncd", "ab\rcd"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FLOAT_EQ(Measure(&canvas.context, text, 0, 0, Format(0, 0, 0, 0)).h, 2 * one.h);
  }
}

TEST_F(TextTest, LinesThatDoNotFitTheBoxAreLeftOut) {
  ImageCanvas canvas(10, 10);
  const Measured line = Measure(&canvas.context, "Line", 0, 0, Format(0, 0, 0, 0));
  // Room for two and a half lines gives two: a line that fits only in part is dropped, not cut.
  const Measured two = Measure(&canvas.context, kLong, 150, 2.5f * line.h, Format(0, 0, 1, 0));
  EXPECT_FLOAT_EQ(two.h, 2 * line.h);
  const Measured first = Measure(&canvas.context, kLong, 150, 1, Format(0, 0, 1, 0));
  EXPECT_FLOAT_EQ(first.h, line.h) << "the first line is always laid out";
}

TEST_F(TextTest, AlignmentPlacesTheInkInTheBox) {
  const struct {
    int align;
    // The box runs from x = 20 to 20 + 300 = 320. The 3 pixels allow for the blank space a glyph
    // has at its sides. The alignment 99 is not a known value and falls back to left.
    int expectLeft, expectRight;  // expected ink edges within 3 pixels, -1 not checked
  } cases[] = {{0, 20, -1}, {2, -1, 320}, {99, 20, -1}};
  int width = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    ImageCanvas canvas(400, 100);
    canvas.context.DrawText("HIH", 20, 20, 300, 50, c.align, 0, 0, 0);
    const QRect ink = canvas.Ink();
    ASSERT_FALSE(ink.isNull());
    if (c.expectLeft >= 0) {
      EXPECT_NEAR(ink.left(), c.expectLeft, 3);
    }
    if (c.expectRight >= 0) {
      EXPECT_NEAR(ink.right(), c.expectRight, 3);
    }
    // Keeps the width of the last case for comparison with the centred text below.
    width = ink.width();
  }
  ImageCanvas canvas(400, 100);
  // HIH reads the same from both sides, so the middle of its ink is the middle of the text: 20 +
  // 300 / 2 = 170.
  canvas.context.DrawText("HIH", 20, 20, 300, 50, 1, 0, 0, 0);
  const QRect ink = canvas.Ink();
  EXPECT_NEAR(ink.center().x(), 170, 3);
  EXPECT_NEAR(ink.width(), width, 2);
}

TEST_F(TextTest, VerticalAlignmentMovesTextDownTheBox) {
  ImageCanvas probe(10, 10);
  const Measured line = Measure(&probe.context, "HHH", 0, 0, Format(0, 0, 0, 0));
  int tops[3];
  for (int v = 0; v < 3; ++v) {
    ImageCanvas canvas(200, 200);
    canvas.context.DrawText("HHH", 10, 10, 180, 100, 0, v, 0, 0);
    tops[v] = canvas.Ink().top();
  }
  EXPECT_NEAR(tops[1] - tops[0], (100 - line.h) / 2, 1.0);
  EXPECT_NEAR(tops[2] - tops[0], 100 - line.h, 1.0);
  // The engine's offset itself: text of 20 units in a 100-unit box lies 40
  // below the top when centred.
  LCocoaTextManagerImpl engine;
  ImageCanvas canvas(10, 10);
  canvas.context.font.BuildFont("Helvetica", false, false, 0, 20);
  // The offset is a by-product of measuring: VerticalOffset below gives the value this call worked
  // out for its box and format.
  const QSizeF measured = engine.measureText(&canvas.context, QStringLiteral("HHH"), Format(0, 1, 0, 0),
                                             LBoundingBox2T<float>{0, 0, 200, 100});
  EXPECT_NEAR(engine.VerticalOffset(), (100 - measured.height()) / 2, 1e-9);
}

// A text laid out once and drawn from that layout comes out as drawing the
// text itself does, also where the layout cannot serve (lines cut off by
// the box, a line-break mode changed in between) and drawing lays it out anew.
TEST_F(TextTest, LaidOutTextMeasuresAndDrawsAsDrawTextDoes) {
  struct Case {
    const char* label;
    const char* text;
    float w, h;
    int align;
    int lineBreakBeforeDrawing;  // 0 keeps the mode the text was laid out in
  };
  const Case cases[] = {
      {"wrapped, left", kLong, 150, 200, 0, 0},
      {"right-aligned number", "1,234.50", 150, 40, 2, 0},
      {"centred and wrapped", "Category 7", 60, 100, 1, 0},
      {"line ends", "one\r\ntwo\nthree", 150, 200, 0, 0},
      {"box shorter than the text", kLong, 150, 30, 0, 0},
      {"characters broken after laying out", kShortThenLong, 150, 200, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ImageCanvas drawn(300, 250), laid(300, 250);
    // No height is passed, so all lines are laid out. The measurement to compare with therefore
    // uses a box 1.0e7 units high, in which no line is dropped.
    const LLaidOutText text = laid.context.LayOutText(c.text, c.w, c.align, /*wrap=*/1, /*lineBreak=*/0);
    const Measured measured = Measure(&laid.context, c.text, c.w, 1.0e7f, Format(c.align, 0, 1, 0));
    EXPECT_FLOAT_EQ(text.Width(), measured.w);
    EXPECT_FLOAT_EQ(text.Height(), measured.h);
    // Both canvases draw through the same engine on this thread, so this changes the mode for the
    // reference as well: its DrawText passes 0 and follows. It must come after laying out and
    // before either drawing.
    if (c.lineBreakBeforeDrawing != 0) Measure(&laid.context, "x", 10, 10, Format(0, 0, 1, c.lineBreakBeforeDrawing));
    drawn.context.DrawText(c.text, 10, 10, static_cast<int>(c.w), static_cast<int>(c.h), c.align, 0, 1, 0);
    laid.context.DrawLaidOutText(text, 10, 10, c.h);
    // Two blank images would also be equal, so the reference must show some ink first.
    EXPECT_FALSE(drawn.Ink().isNull());
    EXPECT_TRUE(drawn.Result() == laid.Result()) << "the pixels differ";
    // Restores word wrapping, since the next case lays its text out in whatever mode it finds.
    Measure(&laid.context, "x", 10, 10, Format(0, 0, 0, 2));
  }

  // On a PDF page a row of laid-out texts drawn together lands word for
  // word where drawing each text puts it: texts of one line and of several,
  // left, centred and right-aligned, and a text with signs the font lacks
  // (drawn from a fallback face).
  const std::string folder = KTest::MakeTempDir("laidout");
  constexpr int kTexts = 6;
  const char* const row[kTexts] = {"ITEM000042", "Claw hammer with a long handle and a spare head in a case",
                                   "12",         "$1,250.00",
                                   "Store 3",    "Checked \xE2\x9C\x93 rated \xE2\x98\x85\xE2\x98\x85"};
  // Positions and widths are given per text. The first four make up a row at y = 100 and the last
  // two a row at y = 200, reusing the columns at 50 and 150.
  const int lefts[kTexts] = {50, 150, 300, 380, 50, 150}, widths[kTexts] = {90, 140, 70, 120, 90, 200};
  const int tops[kTexts] = {100, 100, 100, 100, 200, 200}, aligns[kTexts] = {0, 0, 2, 2, 1, 0};
  std::vector<KGuiTest::PdfWord> pages[2];
  for (int way = 0; way < 2; ++way) {
    const std::string path = folder + (way == 0 ? "/drawn.pdf" : "/laid.pdf");
    {
      LPDFPaintContext pdf(path.c_str(), 0);
      pdf.BeginPage();
      pdf.paintContext.font.CreateWithWeight(9, 400, false, false, "Helvetica", false);
      LLaidOutText texts[kTexts];
      // Each entry points into texts, so that array must stay alive and unmoved until
      // DrawLaidOutTexts has run.
      LPlacedText placed[kTexts];
      for (int i = 0; i < kTexts; ++i) {
        if (way == 0) {
          pdf.paintContext.DrawText(row[i], lefts[i], tops[i], widths[i], 40, aligns[i], 0, 1, 0);
        } else {
          texts[i] = pdf.paintContext.LayOutText(row[i], static_cast<float>(widths[i]), aligns[i], 1, 0);
          placed[i] = LPlacedText{&texts[i], static_cast<float>(lefts[i]), static_cast<float>(tops[i]), 40};
        }
      }
      // One call draws the whole row, while the other way makes a call for each text; the
      // comparison is between these two.
      if (way == 1) pdf.paintContext.DrawLaidOutTexts(placed, kTexts);
      pdf.EndPage();
      // The file is read back only after Close has succeeded.
      ASSERT_TRUE(pdf.Close());
    }
    pages[way] = KGuiTest::PdfWords(path);
  }
  // Repeats the check inside the helper because a failure there would not stop this test.
  ASSERT_EQ(pages[0].size(), pages[1].size());
  // Split at spaces, the row has 1 + 13 + 1 + 1 + 2 + 4 = 22 words; asking for 20 leaves a little
  // room in how they are extracted.
  EXPECT_GE(pages[0].size(), 20u);
  ExpectTheSameWordsInPlace(pages[0], pages[1]);
  // The cases above are really there: the long text wrapped, the signs
  // the font lacks extracted.
  std::set<double> descriptionLines;
  bool bCheck = false, bStars = false;
  for (const KGuiTest::PdfWord& word : pages[1]) {
    // Picks the words of the long text: its column runs from 150 to 150 + 140 = 290, and the limit
    // of 190 keeps out the text at y = 200 in the same column. Each different top is one line, so
    // two of them prove that it wrapped.
    if (word.xMin >= 150 && word.xMax <= 290 && word.yMin < 190) descriptionLines.insert(word.yMin);
    bCheck = bCheck || word.text == "\xE2\x9C\x93";
    bStars = bStars || word.text == "\xE2\x98\x85\xE2\x98\x85";
  }
  EXPECT_GE(descriptionLines.size(), 2u);
  EXPECT_TRUE(bCheck);
  EXPECT_TRUE(bStars);
}

// Texts a worker lays out for PDF pages only keep their glyphs, not their
// layouts: drawn on a PDF page they land word for word where drawing each
// text puts it; drawn on any other device (an image here) they are laid out
// anew and give the pixels drawing each text gives.
TEST_F(TextTest, TextsLaidOutForPdfPagesOnlyDrawAsDrawTextDoesOnEveryDevice) {
  struct Cell {
    const char* text;
    int left, top, width, align;
  };
  const Cell cells[] = {{"ITEM000042", 20, 40, 90, 0},
                        {"Claw hammer with a long handle and a spare head in a case", 120, 40, 140, 0},
                        {"$1,250.00", 20, 150, 120, 2},
                        {"Store 3", 150, 150, 90, 1}};
  constexpr int kCells = 4;
  // Laid out on a thread of its own, as the workers of a long table do.
  auto layOutOnAWorker = [&](const LGuiFont& drawingFont, int size, LLaidOutText* out) {
    // Taken from the drawing context's font on the calling thread, before the worker starts; the
    // worker builds its own LGuiFont and shares only this record.
    const LDrawingFont drawing(drawingFont);
    // The lambda captures locals by reference, which holds because join comes before the function
    // returns.
    std::thread worker([&] {
      LGuiFont font;
      font.CreateWithWeight(size, 400, false, false, "Helvetica", false);
      LTextLayouter layouter;
      for (int i = 0; i < kCells; ++i) {
        // The size, weight and family above have to match the font of the context that draws
        // later, or the words would not land where DrawText puts them.
        out[i] = layouter.LayOut(font, drawing, cells[i].text, static_cast<float>(cells[i].width), cells[i].align,
                                 /*wrap=*/1, /*lineBreak=*/0, /*bGlyphsOnly=*/true);
      }
    });
    worker.join();
  };

  const std::string folder = KTest::MakeTempDir("glyphsonly");
  std::vector<KGuiTest::PdfWord> pages[2];
  for (int way = 0; way < 2; ++way) {
    const std::string path = folder + (way == 0 ? "/drawn.pdf" : "/laid.pdf");
    {
      LPDFPaintContext pdf(path.c_str(), 0);
      pdf.BeginPage();
      pdf.paintContext.font.CreateWithWeight(9, 400, false, false, "Helvetica", false);
      LLaidOutText texts[kCells];
      LPlacedText placed[kCells];
      if (way == 1) layOutOnAWorker(pdf.paintContext.font, 9, texts);
      for (int i = 0; i < kCells; ++i) {
        const Cell& c = cells[i];
        if (way == 0) pdf.paintContext.DrawText(c.text, c.left, c.top, c.width, 60, c.align, 0, 1, 0);
        // Filled in both ways but drawn only in the second; in the first the texts stay empty and
        // DrawText has done the work.
        placed[i] = LPlacedText{&texts[i], static_cast<float>(c.left), static_cast<float>(c.top), 60};
      }
      if (way == 1) pdf.paintContext.DrawLaidOutTexts(placed, kCells);
      pdf.EndPage();
      ASSERT_TRUE(pdf.Close());
    }
    pages[way] = KGuiTest::PdfWords(path);
  }
  ASSERT_EQ(pages[1].size(), pages[0].size());
  EXPECT_EQ(pages[0].size(), 17u);  // 1 + 13 words of the description + 1 + 2
  ExpectTheSameWordsInPlace(pages[0], pages[1]);

  ImageCanvas drawn(300, 250), laid(300, 250);
  LLaidOutText texts[kCells];
  // Size 20 matches the font an ImageCanvas starts with, which the reference drawing uses.
  layOutOnAWorker(laid.context.font, 20, texts);
  LPlacedText placed[kCells];
  for (int i = 0; i < kCells; ++i) {
    const Cell& c = cells[i];
    drawn.context.DrawText(c.text, c.left, c.top, c.width, 100, c.align, 0, 1, 0);
    placed[i] = LPlacedText{&texts[i], static_cast<float>(c.left), static_cast<float>(c.top), 100};
  }
  laid.context.DrawLaidOutTexts(placed, kCells);
  EXPECT_FALSE(drawn.Ink().isNull());
  EXPECT_TRUE(drawn.Result() == laid.Result()) << "the pixels differ";
}

TEST_F(TextTest, TailTruncationEndsTheLastLineInAnEllipsis) {
  ImageCanvas canvas(10, 10);
  const Measured line = Measure(&canvas.context, "Line", 0, 0, Format(0, 0, 0, 0));
  // The box is one line high, so the text is cut after its first line, and truncation has to show
  // there. The lower bound of 100 makes sure that the line is filled and not just shortened.
  const Measured cut = Measure(&canvas.context, kLong, 150, line.h, Format(0, 0, 1, 3));
  EXPECT_FLOAT_EQ(cut.h, line.h);
  EXPECT_LE(cut.w, 150);
  EXPECT_GT(cut.w, 100);

  const std::string path = KTest::MakeTempDir("ellipsis") + "/e.pdf";
  {
    LPDFPaintContext pdf(path.c_str(), 0);
    pdf.BeginPage();
    pdf.paintContext.font.CreateWithWeight(20, 400, false, false, "Helvetica", false);
    pdf.paintContext.DrawTextEx(kLong, 0, 0, 1, 3, false, 50, 50, 150, line.h);
    // A text that fits gets no ellipsis. It is placed 100 units lower, so its word follows those
    // of the cut text when the page is read back.
    pdf.paintContext.DrawTextEx("Short", 0, 0, 1, 3, false, 50, 150, 150, line.h);
    pdf.EndPage();
    ASSERT_TRUE(pdf.Close());
  }
  std::string text;
  // The space after every word, the last one included, lets the search below match whole words at
  // the end too.
  for (const auto& word : KGuiTest::PdfWords(path)) text += word.text + " ";
  // rfind with position 0 can only match at the start, so this checks how the text begins.
  EXPECT_EQ(text.rfind("The quick", 0), 0u) << text;
  EXPECT_NE(text.find("\xE2\x80\xA6 Short "), std::string::npos) << "ellipsis, then the text that fits: " << text;
  EXPECT_EQ(text.find("lazy"), std::string::npos) << text;
}

TEST_F(TextTest, LineBreakModePersistsOnTheSharedEngine) {
  ImageCanvas canvas(10, 10);
  const float box = Measure(&canvas.context, "Line", 0, 0, Format(0, 0, 0, 0)).h;
  // The line break 0 keeps the word wrapping set by the fixture: only the four letters of the
  // first word fit the single line, under 60 units wide.
  const Measured plain = Measure(&canvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 0));
  // Truncation fills the same line nearly to 150, and from here on the engine stays in this mode.
  const Measured cut = Measure(&canvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 3));
  EXPECT_LT(plain.w, 60);
  EXPECT_GT(cut.w, 120);
  const Measured after = Measure(&canvas.context, kShortThenLong, 150, box, Format(2, 0, 1, 0));
  EXPECT_FLOAT_EQ(after.w, cut.w) << "a right-aligned call after a truncating one still truncates";
  // Only an explicit mode ends the truncation; the measurement after it passes 0 again and gets
  // the plain width.
  Measure(&canvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 2));
  EXPECT_FLOAT_EQ(Measure(&canvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 0)).w, plain.w);
}

TEST_F(TextTest, WorkerThreadsUseAFreshEngineForEachCall) {
  ImageCanvas mainCanvas(10, 10);
  const float box = Measure(&mainCanvas.context, "Line", 0, 0, Format(0, 0, 0, 0)).h;
  const Measured plain = Measure(&mainCanvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 0));
  // Besides giving the reference width, this leaves the main thread's engine truncating, which the
  // last check relies on. It must not be moved before the plain measurement.
  const Measured cut = Measure(&mainCanvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 3));
  Measured afterOnWorker{};
  Measured cutOnWorker{};
  std::thread worker([&] {
    ImageCanvas canvas(10, 10);
    cutOnWorker = Measure(&canvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 3));
    // Passes 0 right after a truncating call on the same context. On the main thread that would
    // still truncate; here it must give the plain width.
    afterOnWorker = Measure(&canvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 0));
  });
  // The results are written by the worker and read here, so nothing may look at them before the
  // join.
  worker.join();
  EXPECT_FLOAT_EQ(cutOnWorker.w, cut.w);
  EXPECT_FLOAT_EQ(afterOnWorker.w, plain.w) << "the truncation did not carry over to the next call";
  // ... while the main thread's shared engine still truncates.
  EXPECT_FLOAT_EQ(Measure(&mainCanvas.context, kShortThenLong, 150, box, Format(0, 0, 1, 0)).w, cut.w);
}

// A worker keeps its text engine in the context from call to call (fonts
// resolved once for a whole document): what it keeps must follow the
// context's font as it changes, and a context passed on to another thread
// must not hand that thread the first one's engine.
TEST_F(TextTest, WorkerThreadsFollowTheContextsFontFromCallToCall) {
  // A context without a font of its own, measured on a thread of its own:
  // the default font.
  Measured withoutFontFromTheStart{};
  std::thread fresh([&] {
    ImageCanvas canvas(10, 10);
    canvas.context.font.Release();
    withoutFontFromTheStart = Measure(&canvas.context, "HHHH", 0, 0, Format(0, 0, 0, 0));
  });
  fresh.join();
  ImageCanvas canvas(10, 10);
  Measured small{}, large{}, underlined{}, withoutFont{}, onSecondWorker{};
  float laidOutLarge = 0;
  // The canvas was made on the main thread and is used by two workers, but one after the other:
  // each is joined before anything else touches it.
  std::thread worker([&] {
    small = Measure(&canvas.context, "HHHH", 0, 0, Format(0, 0, 0, 0));
    canvas.context.font.CreateWithWeight(40, 400, false, false, "Helvetica", false);
    large = Measure(&canvas.context, "HHHH", 0, 0, Format(0, 0, 0, 0));
    // Laying out must follow the changed font just as measuring does. The width of 1000 leaves the
    // text on one line.
    laidOutLarge = canvas.context.LayOutText("HHHH", 1000, 0, 0, 0).Width();
    canvas.context.font.CreateWithWeight(40, 400, /*underline=*/true, false, "Helvetica", false);
    underlined = Measure(&canvas.context, "HHHH", 0, 0, Format(0, 0, 0, 0));
    // Dropping the font must also drop what was kept for it; otherwise the next measurement would
    // repeat the 40-unit width.
    canvas.context.font.Release();
    withoutFont = Measure(&canvas.context, "HHHH", 0, 0, Format(0, 0, 0, 0));
  });
  worker.join();
  std::thread second([&] {
    // Same size as the first measurement of the other worker, so equal results show that its last
    // state did not come along.
    canvas.context.font.CreateWithWeight(20, 400, false, false, "Helvetica", false);
    onSecondWorker = Measure(&canvas.context, "HHHH", 0, 0, Format(0, 0, 0, 0));
  });
  second.join();
  // Four capital H of 20 points are about 58 units wide; twice the size, twice the width.
  EXPECT_NEAR(small.w, 58, 6);
  EXPECT_NEAR(large.w, 2 * small.w, 1) << "the second font was used, not the first one kept";
  EXPECT_NEAR(large.h, 2 * small.h, 2);
  EXPECT_FLOAT_EQ(laidOutLarge, large.w);
  // An underline changes how text is drawn but not how wide it is.
  EXPECT_FLOAT_EQ(underlined.w, large.w);
  EXPECT_LT(withoutFont.w, large.w / 2) << "without a font, the default one, not the last one kept";
  EXPECT_FLOAT_EQ(withoutFont.w, withoutFontFromTheStart.w);
  EXPECT_FLOAT_EQ(withoutFont.h, withoutFontFromTheStart.h);
  EXPECT_FLOAT_EQ(onSecondWorker.w, small.w);
  EXPECT_FLOAT_EQ(onSecondWorker.h, small.h);
}

TEST_F(TextTest, CharacterBreakingSplitsWords) {
  ImageCanvas canvas(10, 10);
  // The width is that of the widest line. Breaking at words puts the second word on a line by
  // itself; breaking at characters fills the first line with part of it, which comes out wider.
  const Measured words = Measure(&canvas.context, "aaaa bbbbbbbb", 100, 1000, Format(0, 0, 1, 2));
  const Measured chars = Measure(&canvas.context, "aaaa bbbbbbbb", 100, 1000, Format(0, 0, 1, 1));
  EXPECT_GT(chars.w, words.w) << "the first line is filled up to the box edge";
  EXPECT_LE(chars.w, 100);
}

TEST_F(TextTest, ColoursOutlineAndUnderlineReachThePixels) {
  ImageCanvas plain(300, 120);
  plain.context.crText = LMakeColorAlpha(0, 0, 255);
  plain.context.font.CreateWithWeight(60, 700, false, false, "Helvetica", false);
  plain.context.DrawText("HHH", 10, 10, 280, 100, 0, 0, 0, 0);
  const QImage& blue = plain.Result();
  bool sawBlue = false;
  for (int y = 0; y < blue.height() && !sawBlue; ++y) {
    // Looks for one pixel of the pure colour. Antialiased edges are mixed with white, but the
    // stems of bold letters 60 units high are wide enough to be fully covered inside.
    for (int x = 0; x < blue.width() && !sawBlue; ++x) sawBlue = blue.pixel(x, y) == qRgb(0, 0, 255);
  }
  EXPECT_TRUE(sawBlue);
  const QRect plainInk = plain.Ink();

  ImageCanvas outlined(300, 120);
  outlined.context.font.CreateWithWeight(60, 700, false, false, "Helvetica", false);
  // White text on the white image leaves only the outline visible, so red pixels can come from
  // nowhere else.
  outlined.context.crText = LMakeColorAlpha(255, 255, 255);
  outlined.context.crOutline = LMakeColorAlpha(255, 0, 0);
  outlined.context.bOutline = true;
  outlined.context.fOutlineWidth = 5;
  outlined.context.DrawText("HHH", 10, 10, 280, 100, 0, 0, 0, 0);
  const QImage& red = outlined.Result();
  int redPixels = 0;
  for (int y = 0; y < red.height(); ++y) {
    for (int x = 0; x < red.width(); ++x) {
      const QRgb p = red.pixel(x, y);
      // The limits let in slightly blended pixels but not the pale ones at the rim of the stroke.
      if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++redPixels;
    }
  }
  EXPECT_GT(redPixels, 50) << "the glyph edges are stroked in the outline colour";

  ImageCanvas underlined(300, 120);
  underlined.context.font.CreateWithWeight(60, 700, /*underline=*/true, false, "Helvetica", false);
  underlined.context.DrawText("HHH", 10, 10, 280, 100, 0, 0, 0, 0);
  // Capital H ends at the baseline, so ink more than 2 pixels lower must be the underline.
  EXPECT_GT(underlined.Ink().bottom(), plainInk.bottom() + 2);
}

// Font sizes are context units whatever the resolution the image carries.
TEST_F(TextTest, TextKeepsItsSizeOnDevicesOfOtherResolutions) {
  int widths[2];
  // These are 72 and 96 dpi. If sizes followed the device, the second text would come out 96 / 72
  // = 1.33 times as wide.
  const int dotsPerMeter[2] = {2835, 3780};
  for (int i = 0; i < 2; ++i) {
    ImageCanvas canvas(400, 100, dotsPerMeter[i]);
    canvas.context.DrawText("HHHHHHHH", 10, 10, 380, 80, 0, 0, 0, 0);
    widths[i] = canvas.Ink().width();
  }
  EXPECT_NEAR(widths[0], widths[1], 1);
  ImageCanvas canvas(10, 10);
  const Measured m = Measure(&canvas.context, "HHHHHHHH", 0, 0, Format(0, 0, 0, 0));
  EXPECT_NEAR(widths[0], m.w, 3);
}

TEST_F(TextTest, TinyFontsMeasureByTheirPointSize) {
  ImageCanvas canvas(10, 10);
  canvas.context.font.BuildFont("Helvetica", false, false, 0, 0.5f);
  // Below one unit the height is the point size per line plus a third of it
  // (rounded down) around each line.
  const Measured m = Measure(&canvas.context, "a", 0, 0, Format(0, 0, 0, 0));
  // One line of 0.5 plus the rounded-down third, which is 0 because 0.5 / 3 = 0.17, gives 0.5.
  EXPECT_FLOAT_EQ(m.h, 0.5f);
}

TEST(LGuiFont, FamiliesResolveOrFallBack) {
  KGuiTest::EnsureApp();
  LGuiFont helvetica;
  helvetica.CreateWithWeight(12, 400, false, false, "Helvetica", false);
  ASSERT_NE(helvetica.pFont, nullptr);
  EXPECT_FALSE(helvetica.bSystemFont);
  // Font matching replaces Helvetica with an installed family, and QFontInfo tells the one really
  // used. Comparing 11 characters, the length of the expected name, accepts longer variants of it.
  // The test needs such a font on the machine.
  EXPECT_EQ(QFontInfo(*helvetica.pFont).family().left(11), QStringLiteral("Nimbus Sans"));
  EXPECT_LT(QFontInfo(*helvetica.pFont).weight(), QFont::DemiBold);

  LGuiFont bold;
  bold.CreateWithWeight(12, 700, true, false, "Helvetica", true);
  EXPECT_GE(QFontInfo(*bold.pFont).weight(), QFont::Bold);
  EXPECT_TRUE(bold.bUnderline);
  EXPECT_TRUE(bold.bStrikeout);

  LGuiFont unknown;
  unknown.CreateWithWeight(12, 700, false, false, "No Such Family Anywhere", false);
  ASSERT_NE(unknown.pFont, nullptr);
  EXPECT_TRUE(unknown.bSystemFont);
  // A weight of 700 is honoured for a family that was found, as with bold above, but not for the
  // fallback; only the bold flag of Create, used next, makes that one bold.
  EXPECT_LT(unknown.pFont->weight(), QFont::DemiBold) << "weight alone does not make the fallback bold";

  LGuiFont boldFallback;
  boldFallback.Create(12, /*bold=*/true, false, false, "No Such Family Anywhere", false);
  EXPECT_TRUE(boldFallback.bSystemFont);
  EXPECT_EQ(boldFallback.pFont->weight(), QFont::Bold);

  LGuiFont italic;
  // A null family name leads to the default font, and the italic flag still applies to it.
  italic.Create(12, false, false, /*italic=*/true, nullptr, false);
  EXPECT_TRUE(italic.bSystemFont);
  EXPECT_TRUE(italic.pFont->italic());

  LGuiFont copy;
  copy.Assign(bold);
  EXPECT_NE(copy.pFont, bold.pFont) << "each record holds its own font";
  EXPECT_EQ(*copy.pFont, *bold.pFont);
  EXPECT_TRUE(copy.bUnderline);
  // The source is released while the copy is in use: a shared QFont would leave the copy pointing
  // at a deleted object.
  bold.Release();
  EXPECT_NE(copy.pFont, nullptr);
}

TEST(LPaintContext, StartsWithTheDefaults) {
  KGuiTest::EnsureApp();
  LPaintContext context;
  EXPECT_EQ(context.pCGContext, nullptr);
  EXPECT_EQ(context.pView, nullptr);
  EXPECT_TRUE(context.font.bSystemFont);
  ASSERT_NE(context.font.pFont, nullptr);
  // A new context already has a font, so text can be measured before any font is chosen.
  EXPECT_EQ(context.font.pFont->pointSizeF(), LGetSystemFontSize());
  EXPECT_EQ(context.crText.alpha, 255);
  EXPECT_EQ(context.crText.rgb.r, 0);
  EXPECT_FLOAT_EQ(context.fOutlineWidth, 1.5f);
  EXPECT_FLOAT_EQ(context.fAlpha, 1.0f);
  EXPECT_FALSE(context.bOutline);
  EXPECT_FALSE(context.bNoHalfPixel);
  EXPECT_TRUE(context.fontPrevious.bSystemFont);
  EXPECT_TRUE(context.mtxBase.isIdentity());
  // Without a target nothing draws and nothing fails.
  context.DrawText("x", 0, 0, 10, 10, 0, 0, 0, 0);
  context.DrawLine(0, 0, 5, 5);
  context.rcBounds = LPaintRect{0, 0, 12.9, 7.2};
  int w = 0, h = 0;
  // Without a view the size comes from the bounds, and the fractions are dropped, not rounded:
  // 12.9 gives 12.
  context.GetPixelSize(&w, &h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 7);
}

}  // namespace
