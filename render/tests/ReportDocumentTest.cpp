/*
 * Renders whole reports to PDF files and judges them by reading those files back: their text,
 * their page count and size, and in one test the pixels of a page. A test that needs options or
 * items writes them to the business tables first, then calls Generate on a report and saves it,
 * since report and paper size follow from what the tables hold. Many checks rely on the text
 * layout putting the cells of a table row on one line, so a cell that wraps or splits shows up as
 * a text not found.
 */
#include "render/ReportDocument.h"

#include <gtest/gtest.h>

#include <QImage>

#include "documents/ImageCategoryReport.h"
#include "documents/InventoryReport.h"
#include "documents/SupplierReport.h"
#include "inventory/LBusinessTables.h"
#include "render/PageGeometry.h"
#include "render/tests/DocumentTestSupport.h"
#include "render/tests/RenderTestSupport.h"

namespace {

using KRenderTest::CountOf;
using KRenderTest::PdfPages;

class ReportDocumentTest : public KRenderTest::RenderFixture {};

TEST_F(ReportDocumentTest, InventoryReportReadsBackWithHeadTableAndFrame) {
  BuildShop();
  SetOption(kTableMisc, "Company", "Name", "Kestrel Hardware");
  SetOption(kTableMisc, "Company", "Address", "1 Quay Street\nHarbour Town");
  InventoryReport report(profile.get(), false, false);
  report.Generate();
  const std::string path = Save(&report, "inventory.pdf");

  auto info = KGuiTest::PdfInfo(path);
  EXPECT_EQ(info["Pages"], "1");
  EXPECT_EQ(info["Title"], "Orrindale PDF File");
  double width = 0, height = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(path, 1, &width, &height));
  EXPECT_NEAR(width, 612, 1);  // a US business prints on Letter
  EXPECT_NEAR(height, 792, 1);

  const auto pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  for (const char* text :
       {"Inventory Report", "Kestrel Hardware", "1 Quay Street", "Harbour Town", "Number of Items: 11.5",
        "Total Value: $72.29", "Location: All", "Category: All", "Location", "Category", "Item", "Description",
        "Quantity", "Cost Value", "Line Total", "Claw hammer", "Hex bolt", "$37.50", "page 1"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  // Rows keep their cells on one line of the layout, in the report's order.
  const size_t bolt = page.find("bolt"), hammer = page.find("Hammer"), total = page.find("Total  ");
  // The hammer's line total, 3 at $12.50, picks out the row whose other cells are checked below.
  const size_t lineTotal = page.find("$37.50");
  ASSERT_NE(lineTotal, std::string::npos);
  // With no newline before the amount, rfind gives npos and adding 1 wraps to 0, the start of the
  // page, so the first line needs no case of its own.
  const size_t lineStart = page.rfind('\n', lineTotal) + 1;
  const std::string row = page.substr(lineStart, lineTotal - lineStart);
  for (const char* cell : {"Shop", "Tools", "Hammer", "Claw hammer", "3", "$12.50"}) {
    EXPECT_NE(row.find(cell), std::string::npos) << cell << " in " << row;
  }
  EXPECT_LT(bolt, hammer);
  // The quantity 11.5 also stands in the heading as the number of items; rfind takes the last one
  // on the page, which has to come after the item rows.
  EXPECT_LT(hammer, page.rfind("11.5"));
  EXPECT_NE(total, std::string::npos);
}

TEST_F(ReportDocumentTest, PageFormatFollowsPaperSizeAndLandscape) {
  struct Case {
    const char* paperSize;
    bool bLandscape;
    u32 code;
    double width, height;
  };
  // In these cases landscape swaps the sides and adds 12 to the code for sizes 0 and 1, giving 12
  // and 13. Size 23 gives code 3 and stays upright at 612 x 792 although landscape is asked for,
  // and 7 ends up with the code and page of 0.
  const Case cases[] = {
      {"0", false, 0, 595, 842},  {"0", true, 12, 842, 595}, {"1", true, 13, 792, 612},
      {"2", false, 2, 612, 1008}, {"23", true, 3, 612, 792}, {"7", false, 0, 595, 842},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paperSize);
    // Stored before both the direct query and the save, so that both go by this case's size;
    // format.pdf is written anew every round.
    SetOption(kTableMisc, "Options", "PaperSize", c.paperSize);
    EXPECT_EQ(PaperCodeFromOptions(profile.get(), c.bLandscape), c.code);
    SupplierReport report(profile.get(), "All");
    report.Generate();
    const std::string path = Save(&report, "format.pdf", c.bLandscape);
    double width = 0, height = 0;
    ASSERT_TRUE(KGuiTest::PdfPageSize(path, 1, &width, &height));
    EXPECT_NEAR(width, c.width, 1);
    EXPECT_NEAR(height, c.height, 1);
    EXPECT_NE(PdfPages(path)[0].find("Inventory Report by Default Supplier"), std::string::npos);
  }
}

TEST_F(ReportDocumentTest, LongReportBreaksBetweenRowsAndRepeatsTheColumnTitles) {
  constexpr int kItems = 150;
  for (int i = 1; i <= kItems; ++i) {
    // Item i is worth $1.00 and has a quantity of i, so its line total identifies it: item 7 is
    // P1007 with $7.00. Codes of equal length, P1001 to P1150, keep one code from being found
    // inside another.
    const std::string code = "P" + std::to_string(1000 + i);
    const std::string entry = "\"1/" + std::to_string(i) + ".000000/0/0\",";
    AddItem({{"Name", code.c_str()},
             {"Description", "Widget"},
             {"Value", "100"},
             {"LocationsAndQuantities", entry.c_str()}});
  }
  InventoryReport report(profile.get(), true, true);
  report.Generate();
  const std::string path = Save(&report, "long.pdf");
  const auto pages = PdfPages(path);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(KGuiTest::PdfInfo(path)["Pages"], std::to_string(pages.size()));

  int seen = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::string& page = pages[p];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    // Every page has the column titles and its own number.
    EXPECT_NE(page.find("Item"), std::string::npos);
    EXPECT_NE(page.find("Description"), std::string::npos);
    EXPECT_NE(page.find("Line Total"), std::string::npos);
    EXPECT_NE(page.find("page " + std::to_string(p + 1)), std::string::npos);
    EXPECT_NE(page.find("Location: All"), std::string::npos);
    // Each row is whole on one page: its code, description and amounts on one line.
    for (int i = seen + 1; i <= kItems; ++i) {
      const std::string code = "P" + std::to_string(1000 + i);
      const size_t at = page.find(code);
      // Items must come in code order without a gap. The first code not on this page ends the
      // search, and the next page goes on from seen + 1, so a lost or misplaced item leaves seen
      // short of 150 at the end.
      if (at == std::string::npos) break;
      const std::string line = page.substr(at, page.find('\n', at) - at);
      EXPECT_NE(line.find("Widget"), std::string::npos) << line;
      // The dollar sign in front keeps $5.00 from being found in $15.00.
      EXPECT_NE(line.find("$" + std::to_string(i) + ".00"), std::string::npos) << line;
      seen = i;
    }
  }
  EXPECT_EQ(seen, kItems);
  EXPECT_NE(pages.back().find("Total"), std::string::npos);
  // The heading block belongs to the first page alone, unlike the filter line and the column
  // titles.
  EXPECT_EQ(CountOf(pages.front(), "Number of Items:"), 1);
  EXPECT_EQ(CountOf(pages.back(), "Number of Items:"), 0);
}

// A shop with long codes, a long category and large amounts: a code too
// long for its column wraps, but column titles and amounts stay whole.
TEST_F(ReportDocumentTest, LongCodesWrapWhileTitlesAndAmountsStayWhole) {
  AddLongCodeItems();
  InventoryReport report(profile.get(), false, false);
  report.Generate();
  const auto pages = PdfPages(Save(&report, "long-codes.pdf"));
  ASSERT_FALSE(pages.empty());
  const std::string& first = pages[0];
  const std::string titles = KRenderTest::LineWith(first, "Description");
  for (const char* title : {"Location", "Category", "Item", "Description", "Quantity", "Cost Value", "Line Total"}) {
    EXPECT_NE(titles.find(title), std::string::npos) << title << " whole on the title line: " << titles;
  }
  // Rows may run over several pages, so the counts are added up: 12 line totals of $1,249,000.00
  // make the grand total of $14,988,000.00. An amount broken over two lines would not be counted.
  int lineTotals = 0;
  for (const std::string& page : pages) lineTotals += CountOf(page, "$1,249,000.00");
  EXPECT_EQ(lineTotals, 12) << "every line total whole on one line";
  EXPECT_NE(pages.back().find("$14,988,000.00"), std::string::npos) << pages.back();
  EXPECT_EQ(CountOf(first, "$1,000.00"), CountOf(first, "$1,249,000.00")) << first;
}

// A report without rows must still give one page, complete with column titles, filter text and
// page number, not a file without pages.
TEST_F(ReportDocumentTest, EmptyReportIsOnePageWithTitlesOnly) {
  SupplierReport report(profile.get(), "Nobody");
  report.Generate();
  const std::string path = Save(&report, "empty.pdf");
  const auto pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Line Total"), std::string::npos);
  EXPECT_NE(pages[0].find("page 1"), std::string::npos);
  EXPECT_NE(pages[0].find("Supplier: Nobody"), std::string::npos);
}

TEST_F(ReportDocumentTest, PictureCatalogueListsEachItemWithItsPicture) {
  BuildShop();
  const std::string picture = pdfFolder + "/hammer.png";
  ASSERT_TRUE(KGuiTest::MakeImage(300, 150, 0xFFCC2200).save(QString::fromStdString(picture)));
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), hammer.c_str()));
  item.SetString("ImageFile", picture.c_str());
  ASSERT_TRUE(item.Save());
  item.Release();

  ImageCategoryReport report(profile.get(), "Tools", "All");
  report.Generate();
  const std::string path = Save(&report, "pictures.pdf");
  const auto pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 1u);
  // An entry's own labels have no space after the colon, so Category:Tools comes from an entry and
  // Category: Tools from the report's filter text.
  for (const char* text :
       {"Item:Hammer", "Category:Tools", "Quantity:5", "Cost Value:$12.50", "Description:Claw hammer", "Item:bolt",
        "Inventory Report with Image by Category", "Category: Tools"}) {
    EXPECT_NE(pages[0].find(text), std::string::npos) << text << "\n" << pages[0];
  }
  // No column titles in a catalogue.
  EXPECT_EQ(pages[0].find("Line Total"), std::string::npos);
  // The picture is drawn: the page has red pixels left of the texts.
  const QImage image = KGuiTest::RenderPdfPage(path, 1, 72);
  ASSERT_FALSE(image.isNull());
  // The colour 0xFFCC2200 has red 204 and green 34 and passes both limits, while black text fails
  // the first and white paper the second. At 72 dpi a pixel is one point, so the count is the
  // picture's area.
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width() / 3; ++x) red += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 80;
  }
  // 54 x 27 points at 72 dpi, give or take the edges.
  EXPECT_NEAR(red, 54 * 27, 120);
}

TEST_F(ReportDocumentTest, LongPictureCatalogueTurnsPagesBetweenEntries) {
  constexpr int kItems = 40;
  for (int i = 1; i <= kItems; ++i) {
    const std::string code = "C" + std::to_string(100 + i);
    AddItem({{"Name", code.c_str()}, {"Description", "Catalogue entry"}, {"Quantity", "1"}});
  }
  ImageCategoryReport report(profile.get(), "All", "");
  report.Generate();
  const std::string path = Save(&report, "catalogue.pdf");
  const auto pages = PdfPages(path);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(KGuiTest::PdfInfo(path)["Pages"], std::to_string(pages.size()));
  int entries = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const int onPage = CountOf(pages[p], "Item:C");
    EXPECT_GT(onPage, 0);
    // An entry cut in two by a page break would leave its code on one page and its description on
    // the next, and the two counts would differ.
    EXPECT_EQ(CountOf(pages[p], "Description:Catalogue entry"), onPage);
    EXPECT_NE(pages[p].find("page " + std::to_string(p + 1)), std::string::npos);
    entries += onPage;
  }
  EXPECT_EQ(entries, kItems);
}

}  // namespace
