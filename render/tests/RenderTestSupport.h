#pragma once

#include <string>
#include <utility>
#include <vector>

#include "documents/Report.h"
#include "documents/ReportData.h"
#include "documents/tests/ReportTestSupport.h"
#include "render/DocumentSurface.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/ReportDocument.h"
#include "render/TableRows.h"
#include "views/LPDFPaintContext.h"
#include "views/tests/GuiTestSupport.h"

namespace KRenderTest {

// The pages of a PDF file as pdftotext -layout reads them.
inline std::vector<std::string> PdfPages(const std::string& path) {
  const std::string text = KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(path) + " - 2>/dev/null");
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
    pages.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pages;
}

// Draws the table as the report document does, on pages of its own, into
// a PDF file at path.
inline void WriteTablePdf(const std::string& path, const ReportData& table, u32 pagePainters = 0) {
  LPDFPaintContext pdf(path.c_str(), 0, pagePainters);
  DocumentSurface surface(&pdf);
  pdf.BeginPage();
  PageGeometry geometry;
  ComputePageGeometry(&surface, nullptr, &geometry);
  int y = geometry.top;
  u64 page = 1;
  DrawPlainTable(&surface, &table, &y, &geometry, &page);
  DrawPageFrame(&surface, &table, &page, &geometry);
  pdf.EndPage();
  EXPECT_TRUE(pdf.Close());
}

inline int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The shop business with the offscreen application running.
class RenderFixture : public KReportTest::ShopFixture {
 public:
  void SetUp() override {
    ShopFixture::SetUp();
    KGuiTest::EnsureApp();
    pdfFolder = KTest::MakeTempDir("pdf");
  }

  std::string Save(Report* report, const char* name, bool bLandscape = false) {
    const std::string path = pdfFolder + "/" + name;
    ReportJob job{profile.get(), report, static_cast<u8>(bLandscape ? 1 : 0)};
    EXPECT_TRUE(SaveReportPdf(&job, path.c_str()));
    return path;
  }

  using Fields = std::vector<std::pair<std::string, std::string>>;

  // Writes the fields into the record (created when missing).
  void PutFields(const char* table, const char* key, const Fields& fields) {
    LRecord record;
    record.OpenOrCreate(profile->TablePath(table), key);
    for (const auto& [name, value] : fields) record.SetString(name.c_str(), value.c_str());
    EXPECT_TRUE(record.Save());
  }

  // A purchase order (or template) of one line of hammers at $12.50 from
  // supplier 1, with its total, issue and expected receipt dates, and any
  // further fields.
  void PutHammerOrder(const char* table, const char* key, const char* description, int quantity,
                      const Fields& extra = {}) {
    Fields fields = {{"OrderType", "1"},
                     {"Supplier", "1"},
                     {"Date", "2026-03-02"},
                     {"Receipt Date", "2026-03-16"},
                     {"ItemCount", "1"},
                     {"Item1ID", hammer},
                     {"Item1Description", description},
                     {"Item1Qty", std::to_string(quantity) + ".000000"},
                     {"Item1UnitValue", "1250"},
                     {"Item1UnitValueDigits", "2"},
                     {"Total", std::to_string(1250 * quantity)}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    PutFields(table, key, fields);
  }

  void PutMisc(const char* key, const char* name, const char* value) { SetOption(kTableMisc, key, name, value); }

  void SetOption(const char* table, const char* key, const char* name, const char* value) {
    LRecord record;
    record.OpenOrCreate(profile->TablePath(table), key);
    record.SetString(name, value);
    EXPECT_TRUE(record.Save());
  }

  std::string pdfFolder;
};

}  // namespace KRenderTest
