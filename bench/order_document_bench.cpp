// A purchase order of 1,000 lines (each naming one of 1,000 items, with a
// description that wraps in its column for every tenth line) written as a
// PDF file on Letter pages: the time to lay out and write the file, the
// number of pages (pdfinfo), and the same order printed through the print
// run onto a printer in PDF output mode.

#include <benchmark/benchmark.h>

#include <QPrinter>

#include <cstdio>
#include <string>

#include "bench/BenchBusiness.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "render/OrderDocument.h"

namespace {

// Sets both the number of items made and the number of order lines, so line i can name item i and
// every ID from 1 to 1000 has a record.
constexpr int kLines = 1000;

struct Business : BenchBusiness {
  Business() : BenchBusiness("order") {
    for (int i = 1; i <= kLines; ++i) WriteItem(i, "&Value=1250&CostDigits=2", "");
  }
};

// Saves the order under the key "10000", which the job in BM_OrderPdf has to repeat to find it.
// The items must use the same 1 to kLines numbering, as each line refers to its item by that
// number.
void PutOrder(const LProfile* pProfile) {
  LRecord order;
  order.OpenOrCreate(pProfile->TablePath(kTableOrders), "10000");
  order.SetString("OrderType", "1");
  order.SetString("Date", "2024-03-05");
  order.SetString("Address", "Acme Supplies\n9 Mill Road\nMilltown");
  order.SetString("ShippingAddress", "Main store\n1 Quay Street");
  order.SetInt("ItemCount", kLines);
  char field[64], text[kLTextSize];
  for (int i = 1; i <= kLines; ++i) {
    LFormatToBuffer(field, sizeof field, "Item%dID", i);
    LFormatToBuffer(text, sizeof text, "%d", i);
    order.SetString(field, text);
    LFormatToBuffer(field, sizeof field, "Item%dDescription", i);
    LFormatToBuffer(text, sizeof text,
                    i % 10 ? "Line %d" : "Line %d with a longer description that wraps onto a second line", i);
    order.SetString(field, text);
    LFormatToBuffer(field, sizeof field, "Item%dQty", i);
    order.SetString(field, "3.000000");
    LFormatToBuffer(field, sizeof field, "Item%dUnitValue", i);
    order.SetInt64(field, 1250);
    LFormatToBuffer(field, sizeof field, "Item%dUnitValueDigits", i);
    order.SetInt(field, 2);
  }
  order.SetInt("TaxAmountCount", 1);
  order.SetString("TaxAmountName1", "VAT");
  order.SetInt64("TaxAmount1", 375000);
  // The sum is worked out by hand: 1000 lines x 3 x 1250 = 3750000, plus the tax of 375000, a
  // tenth of it. A change to kLines, the quantity or the unit value needs new figures here and in
  // the tax amount.
  order.SetInt64("Total", 3750000 + 375000);
  (void)order.Save();
}

void BM_OrderPdf(benchmark::State& state) {
  // Comes before the business is made, so a failed start returns without writing a thousand items.
  if (!BenchStartOffscreenGui()) {
    state.SkipWithError("no GUI application");
    return;
  }
  Business business;
  LProfile profile(business.folder.c_str());
  PutOrder(&profile);
  const std::string path = business.folder + "/order.pdf";
  // The job points at the local profile, and both the PDF loop and the print run use it, so the
  // profile has to outlive them.
  const OrderDocumentJob job{&profile, "10000", nullptr};
  double pdfMs = 0;
  for (auto _ : state) {
    const BenchClock::time_point start = BenchClock::now();
    if (!WriteOrderPdf(&job, path.c_str(), 1)) state.SkipWithError("PDF not written");
    // Each pass overwrites the last, so the figure reported is that of the final iteration, not a
    // mean.
    pdfMs = BenchMsSince(start);
  }
  const int pages = BenchPdfPageCount(path);

  const std::string printedPath = business.folder + "/printed.pdf";
  // The print run happens once, outside the benchmark loop. Its time includes setting up the
  // printer as well as printing.
  const BenchClock::time_point printStart = BenchClock::now();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(printedPath));
  (void)LSetPrinterPageFormat(&printer, 1);
  OrderPrintDocument printable(&job);
  const bool printed = LPrintToPrinter(&printer, &printable);
  const double printMs = BenchMsSince(printStart);
  const int printedPages = BenchPdfPageCount(printedPath);

  state.counters["pdf_ms"] = pdfMs;
  state.counters["pages"] = pages;
  state.counters["print_ms"] = printMs;
  std::printf(
      "order of %d lines: PDF of %d pages written in %.0f ms (%.2f ms a page); printed %s as %d pages in %.0f ms\n",
      kLines, pages, pdfMs, pages > 0 ? pdfMs / pages : 0.0, printed ? "" : "(failed)", printedPages, printMs);
}
BENCHMARK(BM_OrderPdf)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
