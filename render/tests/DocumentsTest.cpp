// The transfer, supplier list and history documents read back from their PDF
// files, and the report document printed through a print run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/InventoryReport.h"
#include "foundation/LFormat.h"
#include "inventory/LHistorySearch.h"
#include "render/HistoryDocument.h"
#include "render/ReportDocument.h"
#include "render/SupplierListDocument.h"
#include "render/TransferDocument.h"
#include "render/tests/DocumentTestSupport.h"

namespace {

using KRenderTest::CountOf;
using KRenderTest::LineWith;
using KRenderTest::PdfPages;

// Each test follows the same path: put records into the profile's tables, describe the document in
// a job, write it as a PDF under pdfFolder, then search the text read back page by page. The jobs
// hold plain pointers to the profile, rows and report, so those must stay alive until the writing
// call returns.
class DocumentsTest : public KRenderTest::RenderFixture {
 protected:
  // The base SetUp runs first, since BuildShop and SetCompany work on the fixture it prepares.
  // SetCompany stores the "Kestrel Hardware" name that the tests look for in every document's
  // head.
  void SetUp() override {
    RenderFixture::SetUp();
    BuildShop();
    KRenderTest::SetCompany(this, "");
  }

  // A transfer from the warehouse (location 1) to the shop of that many lines.
  void PutTransfer(const char* number, int lines, const char* notes) {
    // ItemCount is written from the same number that drives the loop below, so the count and the
    // numbered item fields agree.
    Fields fields = {{"Origin", "1"},
                     {"Destination", shop},
                     {"RequestBy", "Dana"},
                     {"RequestDate", "2024-04-02"},
                     {"ItemCount", std::to_string(lines)},
                     {"Notes", notes}};
    for (int i = 1; i <= lines; ++i) {
      // Item fields are numbered from 1. Odd lines name the Hammer item and even lines a code with
      // no item behind it, so three lines give two hammers and one unknown code, and 90 lines give
      // 45 of each.
      fields.push_back({"Item" + std::to_string(i) + "ID", i % 2 ? "Hammer" : "no-such-code"});
      // The first line alone has a fractional quantity, which lets a test tell its row from the
      // later hammer rows.
      fields.push_back({"Item" + std::to_string(i) + "Qty", i == 1 ? "2.500000" : "1.000000"});
    }
    PutFields(kTableTransfers, number, fields);
  }

  // The path is returned by value. A c_str() taken from it inside a call's arguments lasts until
  // that call ends, which is long enough for the writers here.
  std::string pdf(const char* name) const { return pdfFolder + "/" + name; }
};

TEST_F(DocumentsTest, TransferPrintsDetailsItemsAndNotes) {
  PutTransfer("10007", 3, "Fragile: handle with care.");
  const TransferDocumentJob job{profile.get(), "10007"};
  ASSERT_TRUE(WriteTransferPdf(&job, pdf("transfer.pdf").c_str(), 1));
  const auto pages = PdfPages(pdf("transfer.pdf"));
  // The fatal form is needed: the next line takes pages[0], which must not be reached with an
  // empty list.
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  for (const char* text : {"Stock Transfer", "Kestrel Hardware", "Transfer Number:", "10007",
                           "Origin:", "Destination:", "Shop", "Requested By:", "Dana", "Requested Date:", "04/02/2024",
                           "Item", "Description", "Qty", "Fragile: handle with care."}) {
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  // LineWith gives the line of the first match, so this is item 1, the row with quantity 2.5, and
  // not item 3, which has the same description.
  const std::string first = LineWith(page, "Claw hammer");
  EXPECT_NE(first.find("Hammer"), std::string::npos) << page;
  EXPECT_NE(first.find("2.5"), std::string::npos) << first;
  // A code that names no item prints with an empty description.
  EXPECT_EQ(CountOf(page, "no-such-code"), 1);
  // Items 1 and 3 are hammers. A third match would mean that the unknown code of item 2 had taken
  // over a description.
  EXPECT_EQ(CountOf(page, "Claw hammer"), 2);
  // One page: no page number in the foot line.
  EXPECT_EQ(page.find("page"), std::string::npos) << page;
  // Offsets in the extracted text stand for the reading order, so a smaller one means that the
  // items come before the notes.
  EXPECT_LT(page.find("Claw hammer"), page.find("Fragile"));
}

TEST_F(DocumentsTest, LongTransferNumbersItsPagesAndMissingTransferPrintsItsNumber) {
  // Ninety rows are more than one page holds, which forces the page break that this test is about.
  PutTransfer("10008", 90, "");
  const TransferDocumentJob job{profile.get(), "10008"};
  ASSERT_TRUE(WriteTransferPdf(&job, pdf("long-transfer.pdf").c_str(), 0));
  const auto pages = PdfPages(pdf("long-transfer.pdf"));
  ASSERT_GE(pages.size(), 2u);
  int rows = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    // Pages are numbered from 1 while the vector counts from 0. Each page must also repeat the
    // column titles, for which "Description" stands.
    EXPECT_NE(pages[i].find("page " + std::to_string(i + 1)), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find("Description"), std::string::npos);
    // A row shows either the hammer's description or the unknown code, so adding both counts gives
    // each row once: 45 + 45 = 90. A row lost or drawn twice at a page break changes the sum.
    rows += CountOf(pages[i], "Claw hammer") + CountOf(pages[i], "no-such-code");
  }
  EXPECT_EQ(rows, 90);

  // No transfer is stored under this key. Writing must still succeed and give one page with the
  // number asked for and the field labels.
  const TransferDocumentJob missing{profile.get(), "55555"};
  ASSERT_TRUE(WriteTransferPdf(&missing, pdf("missing-transfer.pdf").c_str(), 0));
  const auto missingPages = PdfPages(pdf("missing-transfer.pdf"));
  ASSERT_EQ(missingPages.size(), 1u);
  // LineWith returns an empty string when the label is absent, so the search in it fails and a
  // missing label is caught as well.
  EXPECT_NE(LineWith(missingPages[0], "Transfer Number:").find("55555"), std::string::npos);
  EXPECT_NE(missingPages[0].find("Requested Date:"), std::string::npos);
}

TEST_F(DocumentsTest, SupplierListHasEverySupplierInKeyOrder) {
  // The key 10 is stored first but must print last: the order is numeric, 2, 3, 10, whereas
  // comparing the keys as text would put 10 before 2.
  PutFields(kTableSuppliers, "10", {{"Name", "Zinc Works"}, {"Phone", "555-0110"}, {"Contact", "Zoe"}});
  PutFields(
      kTableSuppliers, "2",
      {{"Name", "Acme Supplies"}, {"Address", "9 Mill Road\nMilltown"}, {"Phone", "555-0102"}, {"Contact", "Al"}});
  // This supplier has a name and nothing else, so its row has to print with the other fields
  // missing.
  PutFields(kTableSuppliers, "3", {{"Name", "Bolts Ltd"}});
  // The picture is half as wide as it is high, which gives the narrow shape that the position
  // check below counts on.
  const std::string logo = KRenderTest::WriteLogo(pdfFolder, 60, 120);
  KRenderTest::SetCompany(this, logo.c_str());
  const SupplierListJob job{profile.get()};
  ASSERT_TRUE(WriteSupplierListPdf(&job, pdf("suppliers.pdf").c_str(), 0));
  const auto pages = PdfPages(pdf("suppliers.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  // The list numbers its foot line even when it has a single page, unlike the transfer.
  for (const char* text :
       {"Suppliers", "Kestrel Hardware", "ID No.", "Supplier", "Address", "Phone", "Contact", "Milltown", "page 1"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  // "Milltown" is the second line of the address and falls on a later line of text, so it is
  // looked for on the whole page above and not among these cells.
  const std::string acme = LineWith(page, "Acme Supplies");
  for (const char* cell : {"2", "9 Mill Road", "555-0102", "Al"}) {
    EXPECT_NE(acme.find(cell), std::string::npos) << cell << " in " << acme;
  }
  EXPECT_LT(page.find("Acme Supplies"), page.find("Bolts Ltd"));
  EXPECT_LT(page.find("Bolts Ltd"), page.find("Zinc Works"));
  // The narrow logo stands left of the company name, and the table starts below it.
  const auto words = KGuiTest::PdfWords(pdf("suppliers.pdf"));
  // FindWord compares whole words, so "No." finds the "ID No." column title, which marks the top
  // of the table.
  const KGuiTest::PdfWord* name = KRenderTest::FindWord(words, "Kestrel");
  const KGuiTest::PdfWord* title = KRenderTest::FindWord(words, "No.");
  ASSERT_TRUE(name && title);
  // The left margin is 54 points, the logo is 54 high and 54 * 60 / 120 = 27 wide, and the gap is
  // about 14, so the name starts near 95.
  EXPECT_NEAR(name->xMin, 54 + 27 + 14, 2);
  // The y values grow downwards. Margin plus logo height is 108, and the titles must begin below
  // that.
  EXPECT_GT(title->yMin, 54 + 54);
}

TEST_F(DocumentsTest, HistoryDocumentsPrintFilterLinesAndTotals) {
  // Rows as the history windows list them (columns of the history search).
  LHistoryRowList sales;
  // The first column is empty in each row. The rest are quantity, item, description, price, date,
  // location, customer, amount and notes, and their positions decide where each value prints.
  const char* saleRows[][10] = {
      {"", "2", "Hammer", "Claw hammer", "$19.99", "03/04/2024", "Shop", "Walk-in", "$39.98", "gift"},
      {"", "1.5", "bolt", "Hex bolt", "$0.25", "03/05/2024", "Warehouse", "Builders Co", "$0.38", ""},
      {"", "1", "Hammer", "Claw hammer", "$19.99", "03/06/2024", "Shop", "Walk-in", "$19.99", ""},
  };
  for (const auto& row : saleRows) sales.AddRow(row, 10);
  HistoryDocumentJob job;
  job.profile = profile.get();
  // The job keeps the address of the row list, so the list has to outlive the write.
  job.rows = &sales;
  job.startDate = "2024-03-01";
  job.endDate = "2024-03-31";
  job.item = "all";
  job.location = "Shop";
  job.party = "ALL";
  ASSERT_TRUE(WriteHistoryDocumentPdf(&job, pdf("sales.pdf").c_str(), 1));
  auto pages = PdfPages(pdf("sales.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  std::string page = pages[0];
  for (const char* text :
       {"Sales History Report", "Kestrel Hardware", "From:", "03/01/2024", "To:", "03/31/2024", "Location:", "Quantity",
        "Price", "Customer", "Total Unit Sales", "Average Sale Price", "Subtotal", "page 1"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  // "all" in any case counts as no filter.
  EXPECT_EQ(page.find("Item:"), std::string::npos);
  // With the colon this is the filter's label. The column title "Customer" without it is expected
  // above.
  EXPECT_EQ(page.find("Customer:"), std::string::npos);
  EXPECT_NE(LineWith(page, "Location:").find("Shop"), std::string::npos);
  const std::string gift = LineWith(page, "gift");
  // The quantity is searched with a space after it, because a bare 2 would already match inside
  // the year 2024.
  for (const char* cell : {"2 ", "Hammer", "$19.99", "03/04/2024", "Walk-in", "$39.98"}) {
    EXPECT_NE(gift.find(cell), std::string::npos) << cell << " in " << gift;
  }
  // Totals per item (3 hammers for $59.97 at $19.99 on average), then the grand total.
  const std::string hammerTotal = LineWith(page, "$59.97");
  for (const char* cell : {"3", "Hammer", "Claw hammer", "$19.99"}) {
    EXPECT_NE(hammerTotal.find(cell), std::string::npos) << cell << " in " << hammerTotal;
  }
  // The grand total adds the quantities 2 + 1.5 + 1 = 4.5 and the amounts $59.97 + $0.38 = $60.35.
  EXPECT_NE(LineWith(page, "Total: 4.5").find("$60.35"), std::string::npos) << page;
  EXPECT_LT(page.find("03/06/2024"), page.find("Total Unit Sales"));

  // The receive report: cost and amount trimmed, the order number left out,
  // the supplier filter printed.
  LHistoryRowList receipts;
  // Receive rows have eleven columns. The order number stands before the amount, which moves the
  // amount and the notes one place to the right of where sales rows have them.
  const char* receiveRows[][11] = {
      {"", "10", "bolt", "Hex bolt", "  $1.23 ", "03/07/2024", "Warehouse", "Bolts Ltd", "10001", " $12.30 ", "dock 2"},
  };
  for (const auto& row : receiveRows) receipts.AddRow(row, 11);
  // The same job is used again. Whatever is not set anew, such as the end date and the item
  // filter, carries over from the sales report.
  job.bReceive = true;
  job.rows = &receipts;
  job.startDate = "";
  job.party = "Bolts Ltd";
  job.location = "All";
  ASSERT_TRUE(WriteHistoryDocumentPdf(&job, pdf("receive.pdf").c_str(), 0));
  pages = PdfPages(pdf("receive.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  page = pages[0];
  for (const char* text :
       {"Receive Report", "Supplier:", "Bolts Ltd", "Cost", "Total Units Received", "Average Cost", "dock 2"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  EXPECT_EQ(page.find("From:"), std::string::npos);
  // The order number is in no other cell of the row, so its absence from the whole page shows that
  // the column was skipped.
  EXPECT_EQ(page.find("10001"), std::string::npos);
  EXPECT_NE(LineWith(page, "dock 2").find("$12.30"), std::string::npos);
  EXPECT_NE(LineWith(page, "Total: 10").find("$12.30"), std::string::npos) << page;
}

TEST_F(DocumentsTest, ReportsPrintThroughTheSamePagesAsTheirPdf) {
  InventoryReport report(profile.get(), false, false);
  // The report is generated before either output is made, and both then draw from this one object
  // through the same job.
  report.Generate();
  ReportJob job{profile.get(), &report, 0};
  ASSERT_TRUE(WriteReportPdf(&job, pdf("report.pdf").c_str(), 0));
  ReportPrintDocument printable(&job);
  ASSERT_TRUE(KRenderTest::PrintToPdf(&printable, pdf("report-printed.pdf"), 0));
  const auto direct = PdfPages(pdf("report.pdf"));
  const auto printed = PdfPages(pdf("report-printed.pdf"));
  ASSERT_EQ(direct.size(), 1u);
  ASSERT_EQ(printed.size(), 1u);
  for (const char* text : {"Inventory Report", "Kestrel Hardware", "Claw hammer", "$37.50", "page 1"}) {
    EXPECT_NE(printed[0].find(text), std::string::npos) << text << "\n" << printed[0];
  }
  const auto a = KGuiTest::PdfWords(pdf("report.pdf"));
  const auto b = KGuiTest::PdfWords(pdf("report-printed.pdf"));
  for (const char* text : {"Inventory", "Kestrel", "hammer"}) {
    const KGuiTest::PdfWord* x = KRenderTest::FindWord(a, text);
    const KGuiTest::PdfWord* y = KRenderTest::FindWord(b, text);
    // Both pointers are checked first, as FindWord returns null for a word that is not on page 1.
    ASSERT_TRUE(x && y) << text;
    // The printer has quarter-inch margins of its own, so positions agree within 1.5 points only
    // if the drawing allows for the origin of the printable area.
    EXPECT_NEAR(x->xMin, y->xMin, 1.5) << text;
    EXPECT_NEAR(x->yMin, y->yMin, 1.5) << text;
  }
}

}  // namespace
