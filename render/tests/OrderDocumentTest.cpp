/*
 * Stores orders in the fixture's shop, draws them with WriteOrderPdf and reads the PDF back as
 * text lines, word positions, page sizes and pixels. An order passes through PutOrder, which
 * writes the record's numbered fields, then through a job naming the profile and the order key or
 * a record in memory, then through Render, which returns the path of the file. Amounts are whole
 * numbers counted in the currency's smallest digit, so 1250 stands for $12.50 at two digits. The
 * order must be stored before the job is rendered, and the strings and records that a job points
 * to must outlive the drawing.
 */
#include "render/OrderDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "render/tests/DocumentTestSupport.h"

namespace {

using KRenderTest::CountOf;
using KRenderTest::LineWith;
using KRenderTest::PdfPages;

// Supplies the stored shop, supplier and texts that every order here refers to, together with the
// helpers that write an order and draw it. Tests that need other texts, a logo or another currency
// format change them after SetUp.
class OrderDocumentTest : public KRenderTest::RenderFixture {
 protected:
  // The base SetUp and BuildShop come first, because PutOrder later uses the profile, the shop's
  // key and the item keys.
  void SetUp() override {
    RenderFixture::SetUp();
    BuildShop();
    // Key 1 is the one that PutOrder stores in each order's Supplier field.
    PutFields(kTableSuppliers, "1", {{"Name", "Acme Supplies"}, {"Email", "orders@acme.test"}});
    KRenderTest::SetCompany(this, "");
    // These two texts belong to the business and not to one order. They print at the foot beside
    // the totals, below the order's own notes.
    PutMisc("Order", "FooterText", "Thank you for your business.");
    PutMisc("Order", "NotesText", "Deliveries before noon.");
  }

  // A marker for the helper alone and not a value to store. It has to differ from -1, which a test
  // does store as a line's digits.
  static constexpr int kNoDigitsField = -100;
  // One order line as the record holds it: the quantity is decimal text, and the value is the unit
  // price as a whole number scaled by the digits, so 333 with two digits is 3.33.
  struct Line {
    std::string itemKey, description, quantity, measure;
    i64 value;
    int digits = 2;  // kNoDigitsField: the line has no Item%dUnitValueDigits
  };

  // A purchase order with its lines and tax amounts (name, value at two digits).
  void PutOrder(const char* table, const char* key, const std::vector<Line>& lines,
                const std::vector<std::pair<std::string, i64>>& taxes, i64 total) {
    LRecord order;
    // Opening or creating lets a test store an order again under the same key, as the logo test
    // does on each pass.
    order.OpenOrCreate(profile->TablePath(table), key);
    // Type 1 prints as "Purchase Order". The memory test changes it to 0 and gets "Sales Order".
    order.SetString("OrderType", "1");
    order.SetString("Supplier", "1");
    order.SetString("Date", "2024-03-05");
    order.SetString("Receipt Date", "2024-03-19");
    order.SetString("TrackingRef", "TR-77");
    order.SetString("ShipBy", "Courier");
    order.SetString("Location", shop.c_str());
    // The line break splits the address, so a test can look for its second line, "9 Mill Road", on
    // its own.
    order.SetString("Address", "Acme Supplies\n9 Mill Road");
    order.SetString("ShippingAddress", "Kestrel Shop\n1 Quay Street");
    order.SetString("Notes", "Please call before delivery.");
    // The count must match the numbered fields written below, since the numbers in their names are
    // the only link between a line and its values.
    order.SetInt("ItemCount", static_cast<i32>(lines.size()));
    char field[64];
    for (size_t i = 0; i < lines.size(); ++i) {
      // Fields are numbered from 1: lines[0] becomes Item1ID, Item1Qty and so on.
      const int n = static_cast<int>(i) + 1;
      LFormatToBuffer(field, sizeof field, "Item%dID", n);
      order.SetString(field, lines[i].itemKey.c_str());
      LFormatToBuffer(field, sizeof field, "Item%dDescription", n);
      order.SetString(field, lines[i].description.c_str());
      LFormatToBuffer(field, sizeof field, "Item%dQty", n);
      order.SetString(field, lines[i].quantity.c_str());
      LFormatToBuffer(field, sizeof field, "Item%dMeasure", n);
      order.SetString(field, lines[i].measure.c_str());
      LFormatToBuffer(field, sizeof field, "Item%dUnitValue", n);
      order.SetInt64(field, lines[i].value);
      LFormatToBuffer(field, sizeof field, "Item%dUnitValueDigits", n);
      // The field is left out altogether for the marker, which is a different case from storing
      // -1.
      if (lines[i].digits != kNoDigitsField) order.SetInt(field, lines[i].digits);
    }
    // Taxes are stored as given, with repeated names and zero amounts kept. Sorting and dropping
    // them is left to the document, which is what the tests check.
    order.SetInt("TaxAmountCount", static_cast<i32>(taxes.size()));
    for (size_t i = 0; i < taxes.size(); ++i) {
      LFormatToBuffer(field, sizeof field, "TaxAmountName%d", static_cast<int>(i) + 1);
      order.SetString(field, taxes[i].first.c_str());
      LFormatToBuffer(field, sizeof field, "TaxAmount%d", static_cast<int>(i) + 1);
      order.SetInt64(field, taxes[i].second);
    }
    // The total is stored as passed in and not worked out here, so the caller must have it agree
    // with the lines and taxes.
    order.SetInt64("Total", total);
    // A fatal assertion leaves only this helper. The calling test runs on, and its own checks then
    // fail as well.
    ASSERT_TRUE(order.Save());
  }

  // Three lines: 2 x 12.50, 1.5 x 3.33 (5.00 with the half rounded up) and
  // 1 x 1,234.56; VAT twice (the later amount counts), a zero tax and a city tax.
  void PutThreeLineOrder(const char* key) {
    // The lines come to 2500 + 500 + 123456 = 126456. The total adds both VAT amounts, because the
    // document gets the subtotal by taking every stored tax off the total, including the VAT entry
    // that it does not print.
    PutOrder(kTableOrders, key,
             {{hammer, "Claw hammer", "2.000000", "ea", 1250},
              {bolt, "Hex bolt", "1.500000", "box", 333},
              {"gone-item", "Bench vice", "1.000000", "", 123456}},
             {{"VAT", 9999}, {"Zero tax", 0}, {"VAT", 10000}, {"City tax", 1234}}, 126456 + 9999 + 10000 + 1234);
  }

  std::string Render(const OrderDocumentJob& job, const char* name, u32 paperCode) {
    const std::string path = pdfFolder + "/" + name;
    // A non-fatal check is needed, as gtest's ASSERT macros can't be used in a function that
    // returns a value. The path comes back even after a failed write, and the caller's reads then
    // fail.
    EXPECT_TRUE(WriteOrderPdf(&job, path.c_str(), paperCode));
    return path;
  }
};

TEST_F(OrderDocumentTest, ThreeLineOrderPrintsHeadAddressesLinesTaxesAndTotals) {
  PutThreeLineOrder("10001");
  // Gives the hammer a supplier's code, which is printed before the item's own key. The bolt gets
  // none, so its row shows the plain key.
  PutFields(kTableItems, hammer.c_str(), {{"SupplierID", "AC-55"}});
  // With no record in the third member, the order is looked up by its key.
  const OrderDocumentJob job{profile.get(), "10001", nullptr};
  const std::string path = Render(job, "order.pdf", 1);

  EXPECT_EQ(KGuiTest::PdfInfo(path)["Pages"], "1");
  double width = 0, height = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(path, 1, &width, &height));
  // Letter paper in points is 8.5 * 72 = 612 by 11 * 72 = 792.
  EXPECT_NEAR(width, 612, 1);
  EXPECT_NEAR(height, 792, 1);
  const auto pages = PdfPages(path);
  // Stops here when the page count is wrong, since everything below reads pages[0].
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  for (const char* text : {"Purchase Order",
                           "Kestrel Hardware",
                           "Harbour Town",
                           "Order Number:",
                           "10001",
                           "Supplier:",
                           "Acme Supplies",
                           "Issue Date:",
                           "Expected Receipt Date:",
                           "TR-77",
                           "Courier",
                           "Bill To:",
                           "9 Mill Road",
                           "Ship To:",
                           "Shop",
                           "Kestrel Shop",
                           "Qty",
                           "Item",
                           "Description",
                           "Unit price",
                           "Total",
                           "Please call before delivery.",
                           "Deliveries before noon.",
                           "Thank you for your business.",
                           "page 1"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  // Each line on one row of the layout: quantity with measure, item, description, price, line total.
  const std::string hammerRow = LineWith(page, "Claw hammer");
  // The stored quantity 2.000000 loses its zeros and gains the measure, and the line total is 2 *
  // $12.50 = $25.00.
  for (const char* cell : {"2 ea", "AC-55 (Hammer)", "$12.50", "$25.00"}) {
    EXPECT_NE(hammerRow.find(cell), std::string::npos) << cell << " in " << hammerRow;
  }
  const std::string boltRow = LineWith(page, "Hex bolt");
  // 1.5 * 3.33 is 4.995, which rounds up to $5.00. Cutting it off would print $4.99.
  for (const char* cell : {"1.5 box", "bolt", "$3.33", "$5.00"}) {
    EXPECT_NE(boltRow.find(cell), std::string::npos) << cell << " in " << boltRow;
  }
  // A deleted item shows its stored key.
  const std::string viceRow = LineWith(page, "Bench vice");
  // No item is stored under this key, yet the row keeps its description and price, which come from
  // the order itself.
  EXPECT_NE(viceRow.find("gone-item"), std::string::npos) << viceRow;
  EXPECT_NE(viceRow.find("$1,234.56"), std::string::npos) << viceRow;

  // Totals in order: subtotal, taxes by name (the later VAT, no zero tax), total due.
  EXPECT_NE(LineWith(page, "SubTotal").find("$1,264.56"), std::string::npos) << page;
  EXPECT_NE(LineWith(page, "City tax").find("$12.34"), std::string::npos) << page;
  EXPECT_NE(LineWith(page, "VAT").find("$100.00"), std::string::npos) << page;
  // This is the first VAT amount. The second one replaces it in the printed row and is not added
  // to it.
  EXPECT_EQ(page.find("$99.99"), std::string::npos);
  EXPECT_EQ(page.find("Zero tax"), std::string::npos);
  EXPECT_NE(LineWith(page, "Total Due").find("$1,476.89"), std::string::npos) << page;
  // VAT is stored ahead of the city tax, so finding the city tax first shows that the rows are
  // sorted by name and not left in stored order.
  const size_t subtotal = page.find("SubTotal"), city = page.find("City tax"), vat = page.find("VAT"),
               due = page.find("Total Due");
  EXPECT_LT(subtotal, city);
  EXPECT_LT(city, vat);
  EXPECT_LT(vat, due);
  // The subtotal is the total less every stored tax amount.
  // At the foot, from the top: the order's notes, the business's notes text
  // and the footer, at the left beside the totals, which stand under the
  // price and total columns.
  EXPECT_LT(page.find("Bench vice"), page.find("Please call before delivery."));
  EXPECT_LT(page.find("Please call before delivery."), page.find("Deliveries before noon."));
  EXPECT_LT(page.find("Deliveries before noon."), page.find("Thank you for your business."));
  const auto words = KGuiTest::PdfWords(path);
  // Words are compared whole, with their punctuation, so "delivery." is the end of the order's
  // note and not part of "Deliveries".
  const KGuiTest::PdfWord* noteEnd = KRenderTest::FindWord(words, "delivery.");
  const KGuiTest::PdfWord* subtotalWord = KRenderTest::FindWord(words, "SubTotal");
  const KGuiTest::PdfWord* priceTitle = KRenderTest::FindWord(words, "Unit");
  // All three pointers are used below, and any of them is null if its word is not on page 1.
  ASSERT_TRUE(noteEnd && subtotalWord && priceTitle);
  // The right edge of the note lies left of the totals' labels, so the two blocks can share the
  // foot without overlapping.
  EXPECT_LT(noteEnd->xMax, subtotalWord->xMin);
  // "Unit" begins the "Unit price" title. Sharing its left edge puts the totals under the price
  // column.
  EXPECT_NEAR(subtotalWord->xMin, priceTitle->xMin, 1);
}

TEST_F(OrderDocumentTest, LongOrderBreaksPagesWithTitlesOnEveryPageAndTotalsOnlyAtTheEnd) {
  std::vector<Line> lines;
  // Each line has its own number in the description, so a single line can be found, while the
  // shared ending lets all of them be counted.
  for (int i = 1; i <= 200; ++i) {
    lines.push_back({hammer, "Line " + std::to_string(i) + " of the long order", "1.000000", "", 100});
  }
  // 200 lines at $1.00 make $200.00, and the VAT of $20.00 brings the total to $220.00.
  PutOrder(kTableOrders, "10002", lines, {{"VAT", 2000}}, 22000);
  const OrderDocumentJob job{profile.get(), "10002", nullptr};
  const std::string path = Render(job, "long.pdf", 0);

  const auto pages = PdfPages(path);
  // Fewer pages would leave little between the first and the last. The checks below also need
  // pages[1] to exist.
  ASSERT_GE(pages.size(), 4u);
  EXPECT_EQ(KGuiTest::PdfInfo(path)["Pages"], std::to_string(pages.size()));
  int lineCount = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::string& page = pages[i];
    EXPECT_NE(page.find("Description"), std::string::npos) << page;
    EXPECT_NE(page.find("Unit price"), std::string::npos);
    EXPECT_NE(page.find("page " + std::to_string(i + 1)), std::string::npos) << page;
    const bool bLast = i + 1 == pages.size();
    // Comparing with bLast tests both directions at once: the totals and footer must be on the
    // last page and must be absent from every earlier one.
    EXPECT_EQ(page.find("SubTotal") != std::string::npos, bLast);
    EXPECT_EQ(page.find("Total Due") != std::string::npos, bLast);
    EXPECT_EQ(page.find("Thank you for your business.") != std::string::npos, bLast);
    // The leading space and the words after the number are the same on each line, so a page's
    // count is the number of rows on it.
    lineCount += CountOf(page, " of the long order");
  }
  // Every line printed once, in order; the letterhead only on the first page.
  EXPECT_EQ(lineCount, 200);
  EXPECT_NE(pages[0].find("Purchase Order"), std::string::npos);
  EXPECT_EQ(pages[1].find("Purchase Order"), std::string::npos);
  // The "of" after the number is part of the search so that it matches this line's description
  // alone. It must come before the subtotal on the same page.
  EXPECT_LT(pages.back().find("Line 200 of"), pages.back().find("SubTotal"));
  EXPECT_NE(LineWith(pages.back(), "SubTotal").find("$200.00"), std::string::npos);
  EXPECT_NE(LineWith(pages.back(), "VAT").find("$20.00"), std::string::npos);
  EXPECT_NE(LineWith(pages.back(), "Total Due").find("$220.00"), std::string::npos);
}

// A short order is one page: the last item row keeps the room its totals
// take as drawn, so "Total Due" never stands alone on a page of its own.
TEST_F(OrderDocumentTest, ShortOrdersKeepEveryTotalOnTheirOnePage) {
  // One order shape for one sheet of paper. The amounts in totalsRows are worked out by hand from
  // the lines and taxes, so they check the document and not the test's own sum.
  struct Case {
    const char* label;
    u32 paperCode;
    int lines;
    std::vector<std::pair<std::string, i64>> taxes;
    bool bFooter;
    std::vector<const char*> totalsRows;  // name, then amount, as printed
  };
  // The cases vary paper, line count, tax rows and foot texts, which together decide how much room
  // the foot needs. One line is $25.00 and two are $29.99. With three taxes, two lines come to
  // 29.99 + 5.00 + 1.25 + 0.10 = $36.34.
  const Case cases[] = {
      {"Letter, one line, no tax", 1, 1, {}, false, {"SubTotal", "$25.00", "Total Due", "$25.00"}},
      {"Letter, one line, one tax",
       1,
       1,
       {{"VAT", 500}},
       false,
       {"SubTotal", "$25.00", "VAT", "$5.00", "Total Due", "$30.00"}},
      {"Letter, two lines, one tax",
       1,
       2,
       {{"VAT", 500}},
       false,
       {"SubTotal", "$29.99", "VAT", "$5.00", "Total Due", "$34.99"}},
      {"Letter, two lines, three taxes",
       1,
       2,
       {{"VAT", 500}, {"City tax", 125}, {"Eco levy", 10}},
       false,
       {"SubTotal", "$29.99", "City tax", "$1.25", "Eco levy", "$0.10", "VAT", "$5.00", "Total Due", "$36.34"}},
      {"A4, one line, no tax", 0, 1, {}, false, {"SubTotal", "$25.00", "Total Due", "$25.00"}},
      {"A4, one line, three taxes",
       0,
       1,
       {{"VAT", 500}, {"City tax", 125}, {"Eco levy", 10}},
       false,
       {"SubTotal", "$25.00", "City tax", "$1.25", "Eco levy", "$0.10", "VAT", "$5.00", "Total Due", "$31.35"}},
      {"A4, two lines, one tax",
       0,
       2,
       {{"VAT", 500}},
       true,
       {"SubTotal", "$29.99", "VAT", "$5.00", "Total Due", "$34.99"}},
      {"A4, two lines, no tax", 0, 2, {}, true, {"SubTotal", "$29.99", "Total Due", "$29.99"}},
      {"Letter, two lines, three taxes, with footer and notes",
       1,
       2,
       {{"VAT", 500}, {"City tax", 125}, {"Eco levy", 10}},
       true,
       {"SubTotal", "$29.99", "City tax", "$1.25", "Eco levy", "$0.10", "VAT", "$5.00", "Total Due", "$36.34"}},
  };
  // Raised before each use, so the nine cases get the keys 10101 to 10109 and no case sees fields
  // left by another.
  int number = 10100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both texts are set on every pass, because the business's settings last from one case to the
    // next and SetUp has already filled them.
    PutMisc("Order", "FooterText", c.bFooter ? "Thank you for your business." : "");
    PutMisc("Order", "NotesText", c.bFooter ? "Deliveries before noon." : "");
    std::vector<Line> lines{{hammer, "Claw hammer", "2.000000", "ea", 1250}};
    if (c.lines == 2) lines.push_back({bolt, "Hex bolt", "1.000000", "box", 499});
    // Starts from the line totals, 2 * 1250 = 2500, plus 499 with the second line, and the loop
    // adds each tax to it.
    i64 total = c.lines == 2 ? 2999 : 2500;
    for (const auto& tax : c.taxes) total += tax.second;
    const std::string key = std::to_string(++number);
    PutOrder(kTableOrders, key.c_str(), lines, c.taxes, total);
    // PutOrder writes a note into every order, so it has to be blanked after that call. Doing it
    // before would be overwritten.
    if (!c.bFooter) PutFields(kTableOrders, key.c_str(), {{"Notes", ""}});
    // The job points into key, which lives until the end of this pass and so outlasts the drawing.
    const OrderDocumentJob job{profile.get(), key.c_str(), nullptr};
    const std::string path = Render(job, "short.pdf", c.paperCode);

    EXPECT_EQ(KGuiTest::PdfInfo(path)["Pages"], "1");
    const auto pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1u);
    // The list alternates name and amount, so the index moves by two, and i + 1 is tested to keep
    // the amount inside the list.
    for (size_t i = 0; i + 1 < c.totalsRows.size(); i += 2) {
      EXPECT_NE(LineWith(pages[0], c.totalsRows[i]).find(c.totalsRows[i + 1]), std::string::npos)
          << c.totalsRows[i] << " beside " << c.totalsRows[i + 1] << " in\n"
          << pages[0];
    }
    // In the order printed, below the last line.
    size_t at = pages[0].find(c.lines == 2 ? "Hex bolt" : "Claw hammer");
    for (size_t i = 0; i < c.totalsRows.size(); i += 2) {
      // Each search starts where the previous name was found, so a row printed too early is not
      // found from there.
      const size_t next = pages[0].find(c.totalsRows[i], at);
      EXPECT_NE(next, std::string::npos) << c.totalsRows[i] << " after what comes before it";
      // The position moves on only after a match. Otherwise the next search would start from npos
      // and fail too, hiding which row was wrong.
      if (next != std::string::npos) at = next;
    }
  }
}

TEST_F(OrderDocumentTest, CurrencyFormatsAndPaperSizes) {
  // Stored once for all cases: amounts are whole numbers in the record, so a change of currency
  // format needs no new order.
  PutThreeLineOrder("10003");
  // The order member places the symbol: 0 prints it before the amount and 1 after it, as the
  // expected texts show.
  struct Case {
    const char* label;
    const char* symbol;
    i32 order;
    const char* decimal;
    const char* thousands;
    u32 paperCode;
    double width, height;
    const char* lineTotal;
    const char* totalDue;
  };
  // The euro symbol is given as UTF-8 bytes with a space in front. That space is part of the
  // symbol and separates it from the amount in "1.234,56 €". Paper codes 1 and 3 must both give a
  // Letter page, and 0 an A4 one.
  const Case cases[] = {
      {"dollars on Letter", "$", 0, ".", ",", 1, 612, 792, "$1,234.56", "$1,476.89"},
      {"euros on A4", " \xE2\x82\xAC", 1, ",", ".", 0, 595, 842, "1.234,56 \xE2\x82\xAC", "1.476,89 \xE2\x82\xAC"},
      {"dollars on Letter at 150 dpi", "$", 0, ".", ",", 3, 612, 792, "$1,234.56", "$1,476.89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The format is changed directly in the profile that the job points to, so it applies to the
    // next drawing. All four members are set on each pass, as they would otherwise keep the
    // previous case's values.
    LFormatToBuffer(profile->CurrencySymbol, kLTextSize, "%s", c.symbol);
    profile->CurrencyOrder = c.order;
    LFormatToBuffer(profile->DecimalSymbol, kLTextSize, "%s", c.decimal);
    LFormatToBuffer(profile->ThousandsSymbol, kLTextSize, "%s", c.thousands);
    const OrderDocumentJob job{profile.get(), "10003", nullptr};
    const std::string path = Render(job, "currency.pdf", c.paperCode);
    double width = 0, height = 0;
    ASSERT_TRUE(KGuiTest::PdfPageSize(path, 1, &width, &height));
    // One point of slack is needed because A4 is not a whole number of points: about 595.28 by
    // 841.89.
    EXPECT_NEAR(width, c.width, 1);
    EXPECT_NEAR(height, c.height, 1);
    const auto pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1u);
    // The bench vice costs 1,234.56, the one line large enough to show the thousands sign as well
    // as the decimal sign.
    EXPECT_NE(LineWith(pages[0], "Bench vice").find(c.lineTotal), std::string::npos) << pages[0];
    EXPECT_NE(LineWith(pages[0], "Total Due").find(c.totalDue), std::string::npos) << pages[0];
  }
}

TEST_F(OrderDocumentTest, LogoStandsBesideOrAboveTheCompanyText) {
  struct Case {
    const char* label;
    int width, height;
    bool bAbove;
  };
  // At a height of 54 points the square picture is 54 wide and leaves room for the text beside it.
  // The 500 by 100 one is 270 wide, and the text moves below it.
  const Case cases[] = {{"square logo beside", 100, 100, false}, {"wide logo above", 500, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string logo = KRenderTest::WriteLogo(pdfFolder, c.width, c.height);
    // Stores the company settings again with this case's picture, before the order is drawn.
    KRenderTest::SetCompany(this, logo.c_str());
    PutThreeLineOrder("10004");
    const OrderDocumentJob job{profile.get(), "10004", nullptr};
    const std::string path = Render(job, "logo.pdf", 1);
    const auto words = KGuiTest::PdfWords(path);
    const KGuiTest::PdfWord* name = KRenderTest::FindWord(words, "Kestrel");
    ASSERT_NE(name, nullptr);
    // Margins 0.75 inch (54 points); the logo 0.75 inch high, as wide as its shape.
    const double logoHeight = 54, logoWidth = 54.0 * c.width / c.height;
    if (c.bAbove) {
      // With the logo above, the name goes back to the left margin and starts below 54 + 54 + 3 =
      // 111 points from the top.
      EXPECT_NEAR(name->xMin, 54, 2);
      EXPECT_GT(name->yMin, 54 + logoHeight + 3);
    } else {
      // Beside the square logo the name starts at 54 + 54 + 14.4 = 122.4 points, and its top stays
      // within 10 points of the upper margin.
      EXPECT_NEAR(name->xMin, 54 + logoWidth + 14.4, 2);
      EXPECT_LT(name->yMin, 54 + 10);
    }
    // The logo's pixels are there, in its colour.
    const QImage page = KGuiTest::RenderPdfPage(path, 1, 72);
    ASSERT_FALSE(page.isNull());
    // The page is rendered at 72 dots per inch, so a pixel is a point. The logo starts at the
    // margins, 54 from the left and the top, and 10 further in is inside both shapes.
    const QColor logoPixel = page.pixelColor(54 + 10, 54 + 10);
    // The picture is filled with red 32 and blue 160. The limits of 80 and 120 leave room for
    // shifts from scaling, while white paper, at 255 red, fails the first.
    EXPECT_LT(logoPixel.red(), 80);
    EXPECT_GT(logoPixel.blue(), 120);
  }
}

TEST_F(OrderDocumentTest, DraftsOrdersInMemoryAndMissingOrders) {
  // Drafts are in a table of their own, yet the job gives just the key, so the document has to
  // find the draft from that.
  PutOrder(kTableOrdersDrafts, "DFT4", {{hammer, "Claw hammer", "1.000000", "", 1250}}, {}, 1250);
  const OrderDocumentJob draftJob{profile.get(), "DFT4", nullptr};
  const auto draft = PdfPages(Render(draftJob, "draft.pdf", 0));
  ASSERT_EQ(draft.size(), 1u);
  // A draft shows this mark in place of its key on the number line.
  EXPECT_NE(LineWith(draft[0], "Order Number:").find("[Draft]"), std::string::npos) << draft[0];

  // An order held in memory is drawn from the record, and nothing is written.
  LRecord inMemory;
  // Loads the stored draft, then changes the copy in memory. Save is not called, so the stored
  // record should keep its old values.
  ASSERT_TRUE(inMemory.Open(profile->TablePath(kTableOrdersDrafts), "DFT4"));
  inMemory.SetString("Item1Description", "Edited but not saved");
  inMemory.SetString("OrderType", "0");
  // The third member points to the record, which must stay alive until Render returns.
  const OrderDocumentJob memoryJob{profile.get(), "", &inMemory};
  const auto memory = PdfPages(Render(memoryJob, "memory.pdf", 0));
  ASSERT_EQ(memory.size(), 1u);
  EXPECT_NE(memory[0].find("Sales Order"), std::string::npos);
  EXPECT_NE(memory[0].find("Edited but not saved"), std::string::npos);
  LRecord stored;
  // A second record is opened from the table, so the comparison sees what is stored and not the
  // edited copy.
  ASSERT_TRUE(stored.Open(profile->TablePath(kTableOrdersDrafts), "DFT4"));
  char description[kLTextSize];
  stored.GetString("Item1Description", "", description);
  EXPECT_STREQ(description, "Claw hammer");

  // A missing order: letterhead, no title, the subtotal and total due rows.
  const OrderDocumentJob missingJob{profile.get(), "99999", nullptr};
  const auto missing = PdfPages(Render(missingJob, "missing.pdf", 0));
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("Kestrel Hardware"), std::string::npos);
  // The title and addresses come from the order, so they are absent, while the company name comes
  // from the business and still prints.
  EXPECT_EQ(missing[0].find("Purchase Order"), std::string::npos);
  EXPECT_EQ(missing[0].find("Bill To:"), std::string::npos);
  EXPECT_NE(missing[0].find("SubTotal"), std::string::npos);
  EXPECT_NE(missing[0].find("Total Due"), std::string::npos);
}

TEST_F(OrderDocumentTest, PrintedPagesMatchThePdfFile) {
  std::vector<Line> lines;
  // Sixty lines run past one page, so the comparison also covers where the page breaks fall.
  for (int i = 1; i <= 60; ++i) lines.push_back({hammer, "Printed line " + std::to_string(i), "1.000000", "", 100});
  PutOrder(kTableOrders, "10005", lines, {{"VAT", 600}}, 6600);
  const OrderDocumentJob job{profile.get(), "10005", nullptr};
  const std::string pdfPath = Render(job, "direct.pdf", 1);
  // Built on the same job as the file above, so any difference comes from the way of printing and
  // not from the data.
  OrderPrintDocument printable(&job);
  const std::string printedPath = pdfFolder + "/printed.pdf";
  ASSERT_TRUE(KRenderTest::PrintToPdf(&printable, printedPath, 1));

  const auto direct = PdfPages(pdfPath);
  const auto printed = PdfPages(printedPath);
  ASSERT_GE(direct.size(), 2u);
  // Equal page counts are required before going on, since the last loop indexes both lists with
  // the same number.
  ASSERT_EQ(printed.size(), direct.size());
  double width = 0, height = 0;
  ASSERT_TRUE(KGuiTest::PdfPageSize(printedPath, 1, &width, &height));
  EXPECT_NEAR(width, 612, 1);
  EXPECT_NEAR(height, 792, 1);
  // The printable area's origin comes off the margins, so the words land
  // where the PDF file has them.
  const auto directWords = KGuiTest::PdfWords(pdfPath);
  const auto printedWords = KGuiTest::PdfWords(printedPath);
  for (const char* text : {"Kestrel", "Purchase", "SubTotal", "Due"}) {
    SCOPED_TRACE(text);
    // The company name and title are on the first page and the totals on the last, so the search
    // has to be told which page to look on.
    const int page =
        std::string(text) == "Kestrel" || std::string(text) == "Purchase" ? 1 : static_cast<int>(direct.size());
    const KGuiTest::PdfWord* a = KRenderTest::FindWord(directWords, text, page);
    const KGuiTest::PdfWord* b = KRenderTest::FindWord(printedWords, text, page);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Half again a point of slack allows for rounding between the two outputs. The printer's
    // margins are 18 points, so a missed origin would go well past it.
    EXPECT_NEAR(a->xMin, b->xMin, 1.5);
    EXPECT_NEAR(a->yMin, b->yMin, 1.5);
  }
  // Matching counts page by page show that both outputs break at the same rows, which equal page
  // totals alone would not prove.
  for (size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(CountOf(direct[i], "Printed line "), CountOf(printed[i], "Printed line ")) << "page " << i + 1;
  }
}

// Lines whose digits are missing or -1 are in the business's currency digits
// (two here), as the order dialog and the totals read them: 12.50, not 1,250.00.
TEST_F(OrderDocumentTest, LinesWithoutTheirDigitsPrintInTheCurrencyDigits) {
  // The first line has no digits field and the second stores -1, and both must be read at two
  // digits: 2 * 12.50 + 3.33 = 28.33, the stored total of 2833.
  PutOrder(
      kTableOrders, "10009",
      {{hammer, "Claw hammer", "2.000000", "ea", 1250, kNoDigitsField}, {bolt, "Hex bolt", "1.000000", "box", 333, -1}},
      {}, 2833);
  const OrderDocumentJob job{profile.get(), "10009", nullptr};
  const auto pages = PdfPages(Render(job, "order-no-digits.pdf", 1));
  ASSERT_EQ(pages.size(), 1u);
  const std::string hammerRow = LineWith(pages[0], "Claw hammer");
  for (const char* cell : {"$12.50", "$25.00"}) {
    EXPECT_NE(hammerRow.find(cell), std::string::npos) << cell << " in " << hammerRow;
  }
  const std::string boltRow = LineWith(pages[0], "Hex bolt");
  EXPECT_NE(boltRow.find("$3.33"), std::string::npos) << boltRow;
  EXPECT_NE(LineWith(pages[0], "Total Due").find("$28.33"), std::string::npos) << pages[0];
  // 1250 read with no digits after the point would print this amount, so it must not be anywhere
  // on the page.
  EXPECT_EQ(pages[0].find("1,250.00"), std::string::npos) << pages[0];
}

}  // namespace
