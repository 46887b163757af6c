#include "render/TableRowLayouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/ReportData.h"
#include "render/RenderStop.h"
#include "render/tests/RenderTestSupport.h"

namespace {

class TableRowLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    folder = KTest::MakeTempDir("rows");
  }

  // Draws the table as the report document does, with that many layout
  // workers (0: every row laid out as it is drawn) and page painters (0: every
  // page painted by the drawing thread); the file's path.
  std::string Draw(const ReportData& table, int threads, const std::string& name, u32 painters = 0) {
    const std::string path = folder + "/" + name;
    const ScopedTableLayoutThreads workers(threads);
    KRenderTest::WriteTablePdf(path, table, painters);
    return path;
  }

  std::string folder;
};

// The words of a long description, some long enough to wrap.
std::string Description(int i) {
  std::string text = "Widget " + std::to_string(i);
  for (int word = 0; word < i % 7; ++word) text += " assorted part" + std::to_string(word);
  return text;
}

// A table with all a long report has: item rows of repeated and distinct
// texts, wrapped descriptions, indents, total rows in bold with lines over
// and under, large rows, hidden rows, empty cells, and one row too tall for
// a page, to be split.
void FillMixedTable(ReportData* table, int rows) {
  for (int i = 1; i <= rows; ++i) {
    const std::string code = "P" + std::to_string(100000 + i);
    const std::string description = Description(i);
    const std::string quantity = std::to_string((i * 7) % 500);
    const std::string cost = "$" + std::to_string(i % 90) + "." + std::to_string(10 + i % 90);
    const std::string location = "Store " + std::to_string(i % 5 + 1);
    if (i == rows / 2) {
      std::string tall;
      for (int word = 1; word <= 900; ++word) tall += "w" + std::to_string(word) + " ";
      table->AddRow(kRowItem, 0, 0, 0, {"TALL", tall.c_str(), "1", location.c_str(), "$1.00"});
    } else if (i % 97 == 0) {
      table->AddRow(kRowHidden, 0, 0, 0, {"HIDDEN", "never drawn", "", "", ""});
    } else if (i % 50 == 0) {
      ReportRow* total = table->AddRow(kRowTotal, 0, 1, 1, {"Total", "", quantity.c_str(), "", cost.c_str()});
      total->cells[4].flags = kCellLineOver | kCellDoubleLineUnder;
    } else if (i % 333 == 0) {
      table->AddRow(kRowLarge, 1, 0, 0, {location.c_str(), "Section", "", "", ""});
    } else {
      table->AddRow(kRowItem, i % 3, 0, 0,
                    {code.c_str(), description.c_str(), quantity.c_str(), location.c_str(), cost.c_str()});
    }
  }
}

// The pages rendered by pdftoppm at 30 dpi in grey, one image after another.
std::string PagePixels(const std::string& path) {
  return KGuiTest::RunTool("pdftoppm -r 30 -gray " + KGuiTest::Quote(path) + " 2>/dev/null");
}

// Rows laid out on workers ahead of the drawing, and pages painted on threads
// of their own and joined into one file, come out exactly as rows laid out as
// they are drawn on pages painted in turn: the same text, word for word and
// line for line, and the same pixels on every page, with one worker and with
// several (the runs of rows then come back in order from different threads
// and slots are reused many times over), with one painter and with several
// (the pages are dealt to them in turn and joined back in order).
TEST_F(TableRowLayoutsTest, RowsLaidOutAheadAndPagesPaintedApartDrawAsInTurn) {
  const ReportColumn columns[] = {{"Item", 10, 0, false},     {"Description", 30, 0, false}, {"Quantity", 8, 4, false},
                                  {"Location", 10, 2, false}, {"Cost", 8, 4, false},         kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  FillMixedTable(&table, 2400);
  const std::string inTurn = Draw(table, 0, "in-turn.pdf");
  const std::string inTurnText = KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(inTurn) + " - 2>/dev/null");
  const std::string inTurnPixels = PagePixels(inTurn);
  const std::vector<std::string> pages = KRenderTest::PdfPages(inTurn);
  ASSERT_GT(pages.size(), 60u);
  EXPECT_NE(inTurnText.find("P100001"), std::string::npos);
  EXPECT_NE(inTurnText.find("P102399"), std::string::npos);
  EXPECT_NE(inTurnText.find("w900"), std::string::npos) << "the tall row is drawn to its end";
  EXPECT_EQ(inTurnText.find("HIDDEN"), std::string::npos);
  ASSERT_FALSE(inTurnPixels.empty());

  const struct {
    int workers;
    u32 painters;
  } cases[] = {{1, 0}, {3, 0}, {0, 1}, {3, 3}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.workers) + " workers, " + std::to_string(c.painters) + " painters";
    SCOPED_TRACE(name);
    const std::string ahead = Draw(table, c.workers, name + ".pdf", c.painters);
    const std::string errors = KGuiTest::RunTool("pdfinfo " + KGuiTest::Quote(ahead) + " 2>&1 >/dev/null");
    EXPECT_EQ(errors, "") << "the file reads without a complaint";
    EXPECT_EQ(KGuiTest::PdfInfo(ahead)["Pages"], std::to_string(pages.size()));
    const std::string text = KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(ahead) + " - 2>/dev/null");
    EXPECT_TRUE(text == inTurnText) << "the text differs";
    EXPECT_TRUE(PagePixels(ahead) == inTurnPixels) << "the pages differ";
  }
}

// A stop between rows ends the table with what is drawn, and the workers
// that were laying out rows ahead end with it.
TEST_F(TableRowLayoutsTest, AStopEndsTheWorkersToo) {
  const ReportColumn columns[] = {{"Code", 8, 0, false}, {"Notes", 8, 0, false}, kReportColumnEnd};
  ReportData table(columns, nullptr, 0, 1);
  for (int i = 0; i < 3000; ++i) table.AddRow(kRowItem, 0, 0, 0, {("R" + std::to_string(i)).c_str(), "x"});
  int asked = 0;
  std::string path;
  {
    const ScopedRenderStop stop([](void* p) { return ++*static_cast<int*>(p) > 200; }, &asked);
    path = Draw(table, 3, "stopped.pdf");
  }
  const std::vector<std::string> pages = KRenderTest::PdfPages(path);
  ASSERT_FALSE(pages.empty());
  std::string all;
  for (const std::string& page : pages) all += page;
  EXPECT_NE(all.find("R199"), std::string::npos);
  EXPECT_EQ(all.find("R200"), std::string::npos);
  EXPECT_EQ(asked, 201);
}

}  // namespace
