/*
 * Checks the layout of report tables at two levels. Some tests call the column and text fitting
 * functions directly, with a PDF context that serves only to measure, and compare the resulting
 * units. The others draw a whole table through WriteTablePdf and read the finished file back as
 * page texts or as words with their positions. Widths and heights depend on the font set on the
 * surface, so text is measured on a surface in the same state as the code under test uses.
 */
#include "render/TableLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

#include "documents/ReportData.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/RenderStop.h"
#include "render/TableRows.h"
#include "render/tests/RenderTestSupport.h"
#include "testsupport/Sanitizers.h"
#include "views/LPDFPaintContext.h"

namespace {

using KRenderTest::PdfPages;

// The application is started before any test creates a paint context, because measuring text needs
// its fonts; the PDF files of a test go into a temporary folder.
class TableLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    folder = KTest::MakeTempDir("layout");
  }
  std::string folder;
};

int WidthOf(const TableColumnRect& column) {
  return column.right - column.left;
}

TEST_F(TableLayoutTest, ColumnsShareTheWidthInProportionAndChain) {
  // The list carries no count; kReportColumnEnd marks where it stops, so it has to stay last.
  const ReportColumn columns[] = {{"A", 10, 0, false}, {"B", 20, 0, false}, {"C", 30, 4, false}, kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  LPDFPaintContext pdf((folder + "/fit.pdf").c_str(), 0);
  DocumentSurface surface(&pdf);  // A4 at 72 dpi: 595 wide
  TableColumnRect rects[kMaxTableColumns];
  PrepareTableColumns(&surface, &table, 54, 54, rects);
  EXPECT_EQ(rects[0].left, 54);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rects[i].textLeft, rects[i].left + 5);  // padding (int)(4.5 + 0.5)
    EXPECT_EQ(rects[i].textRight, rects[i].right - 5);
    if (i > 0) {
      EXPECT_EQ(rects[i].left, rects[i - 1].right);
    }
  }
  // Wanted widths 45+10, 90+10, 135+10 share 487 units.
  EXPECT_EQ(WidthOf(rects[0]), static_cast<int>(55 * (487.0 / 300)));
  EXPECT_EQ(WidthOf(rects[1]), static_cast<int>(100 * (487.0 / 300)));
  EXPECT_EQ(WidthOf(rects[2]), static_cast<int>(145 * (487.0 / 300)));
  // Fractions are cut off column by column: 89.3, 162.3 and 235.4 become 89, 162 and 235, so the
  // table ends at 54 + 486 = 540, one short of the margin at 541. Three columns together lose less
  // than 3 units.
  EXPECT_LE(rects[2].right, 595 - 54);
  EXPECT_GE(rects[2].right, 595 - 54 - 3);
}

TEST_F(TableLayoutTest, WideTitlesKeepTheirWidthAndTheOthersGiveWay) {
  const ReportColumn columns[] = {
      {"An exceptionally long column title", 1, 0, false}, {"B", 40, 0, false}, {"C", 40, 0, false}, kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  LPDFPaintContext pdf((folder + "/titles.pdf").c_str(), 0);
  DocumentSurface surface(&pdf);
  TableColumnRect rects[kMaxTableColumns];
  PrepareTableColumns(&surface, &table, 54, 54, rects);
  // Measured after PrepareTableColumns and with no font set here, so the exact match below holds
  // only while the surface is then in the font the titles were measured in.
  const int titleWidth = MeasureTextWidth(surface.Context(), columns[0].title);
  EXPECT_EQ(WidthOf(rects[0]), titleWidth + 10);
  // The shortfall comes off in equal shares (up to the integer division).
  EXPECT_LE(std::abs(WidthOf(rects[1]) - WidthOf(rects[2])), 1);
  // Giving way has a limit: a column that shrinks still keeps more than its own title and padding
  // need.
  EXPECT_GT(WidthOf(rects[1]), MeasureTextWidth(surface.Context(), "B") + 10);
  EXPECT_LE(rects[2].right, 595 - 54);
  EXPECT_GE(rects[2].right, 595 - 54 - 4);

  // When nobody can give the room back, the whole table is scaled to fit.
  const ReportColumn crowded[] = {{"Quite a long title one", 1, 0, false},   {"Quite a long title two", 1, 0, false},
                                  {"Quite a long title three", 1, 0, false}, {"Quite a long title four", 1, 0, false},
                                  {"Quite a long title five", 1, 0, false},  kReportColumnEnd};
  ReportData crowdedTable(crowded, nullptr, 0, 1);
  // All five columns are held at their title widths, so none has room to give. Only the total
  // width is checked, as scaling takes every column below its title; the slack of 6 allows for
  // units lost in rounding.
  PrepareTableColumns(&surface, &crowdedTable, 54, 54, rects);
  EXPECT_LE(rects[4].right, 595 - 54);
  EXPECT_GE(rects[4].right, 595 - 54 - 6);
}

TEST_F(TableLayoutTest, SplittingATextKeepsEveryCharacterOnce) {
  LPDFPaintContext pdf((folder + "/split.pdf").c_str(), 0);
  DocumentSurface surface(&pdf);
  SetDocumentFont(&surface, 9, kFontRegular);
  // The height of a single line, since one digit cannot wrap at a width of 200. The font must be
  // set first, because the cases below count their room in these lines.
  const int line = MeasureTextHeight(surface.Context(), "0", 200, true);
  std::string whole;
  for (int i = 0; i < 60; ++i) whole += "word" + std::to_string(i) + " \xC3\xA9t\xC3\xA9 ";
  struct Case {
    const char* label;
    std::string text;
    int maxHeight;
  };
  const Case cases[] = {
      {"three lines", whole, 3 * line},
      {"no room keeps two characters", whole, 0},
      {"everything fits", "short", 5 * line},
      {"two characters are never cut", "ab", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LStringLong text(c.text.c_str()), head;
    // The call moves the part that fits from the front of text into head and leaves the remainder
    // in text, so head followed by text must give the input back byte for byte, the two-byte
    // accented letters included.
    FitTextToHeight(surface.Context(), &text, 100, c.maxHeight, &head);
    EXPECT_EQ(std::string(head.c_str()) + text.c_str(), c.text);
    // At least two characters are taken even when the height is 0, so a caller that loops until
    // the text is empty always gets further. The min covers texts shorter than that.
    EXPECT_GE(std::string(head.c_str()).size(), std::min<size_t>(2, c.text.size()));
    if (c.maxHeight > 0) {
      EXPECT_LE(MeasureTextHeight(surface.Context(), head.c_str(), 100, true), c.maxHeight);
    }
    // Asked only where something is left over and there was real room; with a height of 0 the two
    // characters kept are already taller than allowed.
    if (!text.IsEmpty() && c.maxHeight > 0) {
      // One more character would not have fitted.
      std::string longer = head.c_str();
      longer += text.c_str()[0];
      EXPECT_GT(MeasureTextHeight(surface.Context(), longer.c_str(), 100, true), c.maxHeight);
    }
  }
}

TEST_F(TableLayoutTest, ALongCellIsSplitOverPagesInTimeProportionalToItsLength) {
  // 300 KB in one cell: about a hundred pages of a column. Each page measures
  // what it holds, not the whole rest of the cell.
  LPDFPaintContext pdf((folder + "/long.pdf").c_str(), 0);
  DocumentSurface surface(&pdf);
  SetDocumentFont(&surface, 9, kFontRegular);
  const int line = MeasureTextHeight(surface.Context(), "0", 200, true);
  std::string whole;
  for (int i = 0; whole.size() < 300000; ++i) whole += "word" + std::to_string(i % 1000) + " ";
  const auto start = std::chrono::steady_clock::now();
  std::string joined;
  int pages = 0;
  LStringLong rest(whole.c_str()), head;
  for (; !rest.IsEmpty(); ++pages) {
    // Each round shortens rest by what goes into head. An empty head would mean no progress and a
    // loop without end, so the assertion after it leaves the test at once.
    FitTextToHeight(surface.Context(), &rest, 200, 60 * line, &head);
    ASSERT_FALSE(head.IsEmpty());
    joined += head.c_str();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("300 KB cell: %d pages in %.2f s\n", pages, seconds);
  EXPECT_EQ(joined, whole);
  // Enough pieces that measuring the whole remainder each time would add up and show in the time
  // limit.
  EXPECT_GT(pages, 20);
  // The sanitizers slow every step alike.
  EXPECT_LT(seconds, 15.0 * KTest::kSanitizerSlowdown);
}

// Draws the table as the report document does; its pages as read back.
std::vector<std::string> DrawTablePdf(const std::string& path, const ReportData& table) {
  // WriteTablePdf closes the file before it returns, so it can be read back straight away.
  KRenderTest::WriteTablePdf(path, table);
  return PdfPages(path);
}

// Numbered words closed by END, which let a test see whether the tail of a cell was drawn:
// LongText(2) gives "w1 w2 END".
std::string LongText(int words) {
  std::string text;
  for (int i = 1; i <= words; ++i) text += "w" + std::to_string(i) + " ";
  text += "END";
  return text;
}

TEST_F(TableLayoutTest, RowTallerThanAPageIsSplitAcrossPages) {
  const ReportColumn columns[] = {{"Code", 8, 0, false}, {"Notes", 8, 0, false}, kReportColumnEnd};
  const std::string notes = LongText(700);
  struct Case {
    const char* label;
    int rowsBefore;
  };
  // A lone row is split as a rule; among other rows it would otherwise move on for ever.
  for (const Case& c : {Case{"one row", 0}, Case{"after other rows", 3}}) {
    SCOPED_TRACE(c.label);
    ReportData table(columns, nullptr, 0, 1);
    for (int i = 0; i < c.rowsBefore; ++i) table.AddRow(kRowItem, 0, 0, 0, {"short", "x"});
    table.AddRow(kRowItem, 0, 0, 0, {"TALL", notes.c_str()});
    const auto pages = DrawTablePdf(folder + "/tall.pdf", table);
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (size_t p = 0; p < pages.size(); ++p) {
      all += pages[p];
      EXPECT_NE(pages[p].find("Notes"), std::string::npos) << "titles repeated on page " << p + 1;
    }
    EXPECT_EQ(KRenderTest::CountOf(all, "TALL"), 1);  // other cells only on the first part
    EXPECT_NE(all.find("END"), std::string::npos);
    EXPECT_NE(all.find("w700"), std::string::npos);
  }
}

// Cells with the same text in columns of other widths, alignments and row
// fonts each keep their own layout: wrapped to their column, aligned as
// their column says, in their row's font.
TEST_F(TableLayoutTest, RepeatedCellTextsKeepTheirColumnsWidthAlignmentAndFont) {
  const ReportColumn columns[] = {{"Left", 30, 0, false},
                                  {"Narrow", 5, 0, false},
                                  {"Right", 20, 4, false},
                                  {"Centre", 20, 2, false},
                                  kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  for (int i = 0; i < 3; ++i) table.AddRow(kRowItem, 0, 0, 0, {"Mw42", "alpha beta gamma", "Mw42", "Mw42"});
  table.AddRow(kRowItem, 0, 0, 0, {"alpha beta gamma", "x", "x", "x"});
  table.AddRow(kRowTotal, 0, 0, 0, {"", "", "Mw42", ""});
  const std::string path = folder + "/repeated.pdf";
  ASSERT_EQ(DrawTablePdf(path, table).size(), 1u);

  // This second context draws nothing. It repeats the geometry and column steps of WriteTablePdf
  // for the same table, so that rects holds the places where the columns of repeated.pdf were
  // drawn.
  LPDFPaintContext pdf((folder + "/columns.pdf").c_str(), 0);
  DocumentSurface surface(&pdf);
  PageGeometry geometry;
  ComputePageGeometry(&surface, nullptr, &geometry);
  TableColumnRect rects[kMaxTableColumns];
  PrepareTableColumns(&surface, &table, geometry.side, geometry.side, rects);
  // Page units are points here; the page is drawn half a unit in.
  auto column = [&](const KGuiTest::PdfWord& word) {
    // Goes from the rightmost column back and takes the first one that starts at or before the
    // word. A word left of the table gives -1, which ends in the failure branch of the switch
    // below.
    for (int i = 3; i >= 0; --i) {
      if (word.xMin >= rects[i].left) return i;
    }
    return -1;
  };
  std::vector<KGuiTest::PdfWord> tagged;
  std::vector<double> narrowLines, wideLines;
  for (const KGuiTest::PdfWord& word : KGuiTest::PdfWords(path)) {
    if (word.text == "Mw42") tagged.push_back(word);
    if (word.text != "alpha" && word.text != "beta" && word.text != "gamma") continue;
    const int at = column(word);
    EXPECT_TRUE(at == 0 || at == 1) << word.text;
    std::vector<double>& lines = at == 1 ? narrowLines : wideLines;
    // Words on one line share their top edge, so each distinct yMin counts as one line. The wide
    // column gives 1 for its three words, the narrow one 3 in each of three rows, 9 in all.
    if (std::find(lines.begin(), lines.end(), word.yMin) == lines.end()) lines.push_back(word.yMin);
    if (at == 1) {
      EXPECT_LE(word.xMax, rects[1].textRight + 1) << word.text << " stays in its column";
    }
  }
  EXPECT_EQ(narrowLines.size(), 9u) << "three lines in each of three rows";
  EXPECT_EQ(wideLines.size(), 1u);
  // Three item rows with Mw42 in three columns make 9, and the total row adds one.
  ASSERT_EQ(tagged.size(), 10u);
  double regularWidth = 0;
  for (const KGuiTest::PdfWord& word : tagged) {
    const double middle = (word.xMin + word.xMax) / 2;
    switch (column(word)) {
      case 0:
        EXPECT_NEAR(word.xMin, rects[0].textLeft + 0.5, 1.0);
        break;
      case 2:
        EXPECT_NEAR(word.xMax, rects[2].textRight + 0.5, 1.0);
        // Keeps the width from the first item row as the measure of the regular font; later rows,
        // the total among them, leave it alone.
        regularWidth = regularWidth == 0 ? word.xMax - word.xMin : regularWidth;
        break;
      case 3:
        EXPECT_NEAR(middle, (rects[3].textLeft + rects[3].textRight) / 2.0 + 0.5, 1.0);
        break;
      default:
        ADD_FAILURE() << "Mw42 outside the table at " << word.xMin;
    }
  }
  // The total row is drawn last, so its word is the last one read; the column check confirms that
  // it is the right one.
  const KGuiTest::PdfWord& total = tagged.back();
  EXPECT_EQ(column(total), 2);
  EXPECT_GT(total.xMax - total.xMin, regularWidth + 0.1) << "the total row is bold";
}

TEST_F(TableLayoutTest, AStopCheckEndsTheTableWithWhatIsDrawn) {
  const ReportColumn columns[] = {{"Code", 8, 0, false}, {"Notes", 8, 0, false}, kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  for (int i = 0; i < 400; ++i) table.AddRow(kRowItem, 0, 0, 0, {("R" + std::to_string(i)).c_str(), "x"});
  // The same table drawn without a stop check gives the page count that the cut file must stay
  // below.
  const auto all = DrawTablePdf(folder + "/all.pdf", table);
  int asked = 0;
  std::vector<std::string> cut;
  {
    // The counter is passed by pointer and must outlive the check. The first 30 questions are
    // answered with no and the 31st with stop, so a count of 31 afterwards shows that the answer
    // was remembered. The block ends the check before the last expectation asks again.
    const ScopedRenderStop stop([](void* p) { return ++*static_cast<int*>(p) > 30; }, &asked);
    cut = DrawTablePdf(folder + "/cut.pdf", table);
  }
  EXPECT_GT(all.size(), 3u);
  ASSERT_FALSE(cut.empty());
  EXPECT_LT(cut.size(), all.size());
  EXPECT_NE(cut[0].find("R0"), std::string::npos);
  EXPECT_EQ(cut.back().find("R399"), std::string::npos);
  EXPECT_EQ(asked, 31) << "not asked again once it said stop";
  EXPECT_FALSE(RenderShouldStop()) << "the check ends with its scope";
}

TEST_F(TableLayoutTest, HiddenRowsAndEmptyTitlesDrawNothing) {
  const ReportColumn untitled[] = {{"", 8, 0, false}, {"", 8, 0, false}, kReportColumnEnd};
  ReportData table(untitled, nullptr, 0, 1);
  table.AddRow(kRowItem, 1, 1, 1, {"shown", "cell"});
  // Placed between two visible rows, so the test also shows that drawing goes on after a hidden
  // one.
  table.AddRow(kRowHidden, 0, 0, 0, {"hidden", "row"});
  table.AddRow(kRowLarge, 0, 0, 0, {"large", "row"});
  const auto pages = DrawTablePdf(folder + "/hidden.pdf", table);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("shown"), std::string::npos);
  EXPECT_NE(pages[0].find("large"), std::string::npos);
  EXPECT_EQ(pages[0].find("hidden"), std::string::npos);
}

// Every page a long table turns carries the same frame but for its number:
// the filter line, and the foot line of the date, the footer text and that
// page's number.
TEST_F(TableLayoutTest, EveryPageOfALongTableCarriesTheFilterLineAndItsOwnNumber) {
  const ReportColumn columns[] = {{"Code", 8, 0, false}, kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  SetReportText(table.filterLine, "Location: Shop \t Category: Tools");
  SetReportText(table.footerText, "Confidential");
  for (int i = 0; i < 200; ++i) table.AddRow(kRowItem, 0, 0, 0, {("R" + std::to_string(i)).c_str()});
  const auto pages = DrawTablePdf(folder + "/frames.pdf", table);
  ASSERT_GE(pages.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    char footer[kLTextSize];
    // The foot line begins with the date, so the expected text is formatted by the same function
    // instead of being written out. Pages count from 1, the index from 0.
    FormatPageFooter(&table, i + 1, footer);
    EXPECT_EQ(KRenderTest::CountOf(pages[i], "Location: Shop"), 1) << pages[i];
    EXPECT_EQ(KRenderTest::CountOf(pages[i], "Confidential"), 1) << pages[i];
    // The newline shows that the number ends the line; without it page 1 would also be found in
    // page 12.
    EXPECT_NE(pages[i].find(std::string(footer) + "\n"), std::string::npos) << footer << "\n" << pages[i];
  }
}

TEST_F(TableLayoutTest, FooterIsDateFooterTextAndPageNumber) {
  const ReportColumn columns[] = {{"A", 8, 0, false}, kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  char footer[kLTextSize];
  FormatPageFooter(&table, 7, footer);
  const std::string plain = footer;
  // Date, footer text and page number are joined by single spaces, so an empty footer text leaves
  // two spaces in a row before the page: the last 8 characters are "  page 7".
  EXPECT_EQ(plain.substr(plain.size() - 8), "  page 7") << plain;
  SetReportText(table.footerText, "Confidential");
  FormatPageFooter(&table, 12, footer);
  EXPECT_NE(std::string(footer).find(" Confidential page 12"), std::string::npos) << footer;
}

}  // namespace
