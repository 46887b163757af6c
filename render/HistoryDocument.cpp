/*
 * Lays out the sales or the receive history from a ready list of rows. Two constant HistoryKind
 * values hold the title, columns and cell positions that differ, so both documents run through the
 * same drawing code. AddDetailRows walks the list once, filling the detail table and gathering the
 * totals per item, which PrintHistoryTotals then turns into a second table. Both tables are drawn
 * with the same y, geometry and page count, so the second continues where the first ended.
 */
#include "render/HistoryDocument.h"

#include <strings.h>

#include <algorithm>

#include "documents/HistoryTotals.h"
#include "documents/ReportData.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LDateFormat.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "render/DetailRows.h"
#include "render/DocumentBlock.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/TableLayout.h"
#include "render/TableRows.h"
#include "views/LPaintContext.h"

namespace {

// What differs between the two documents.
struct HistoryKind {
  const char* title;
  const char* partyLabel;
  const ReportColumn* detailColumns;
  const ReportColumn* totalsColumns;
  // List columns of the amount and the notes; the receive list has the
  // order number between the supplier and the amount, which is not printed.
  int amountColumn;
  // These positions have to follow the row list: a change to its columns needs the matching change
  // in kSalesHistory or kReceiveReport, and in the fixed positions AddDetailRows reads.
  int notesColumn;
  bool bTrimMoney;  // the receive list pads cost and amount with blanks
};

const ReportColumn kSalesColumns[] = {{"Quantity", 10, 1, false}, {"Item", 9, 0, true},      {"Price", 12, 1, false},
                                      {"Date", 11, 0, false},     {"Location", 12, 0, true}, {"Customer", 12, 0, true},
                                      {"Amount", 12, 1, false},   {"Notes", 12, 1, false},   kReportColumnEnd};
const ReportColumn kSalesTotalsColumns[] = {{"Total Unit Sales", 16, 1, false}, {"Item", 14, 0, true},
                                            {"Description", 22, 0, true},       {"Average Sale Price", 20, 1, false},
                                            {"Subtotal", 12, 1, false},         kReportColumnEnd};
const ReportColumn kReceiveColumns[] = {{"Quantity", 10, 1, false}, {"Item", 12, 0, true},    {"Cost", 9, 1, false},
                                        {"Date", 12, 0, false},     {"Location", 9, 0, true}, {"Supplier", 9, 0, true},
                                        {"Amount", 14, 1, false},   {"Notes", 14, 1, false},  kReportColumnEnd};
const ReportColumn kReceiveTotalsColumns[] = {
    {"Total Units Received", 16, 1, false}, {"Item", 10, 0, true},      {"Description", 18, 0, true},
    {"Average Cost", 12, 1, false},         {"Subtotal", 16, 1, false}, kReportColumnEnd};

// Sales rows have the amount in column 8 and the notes in 9; the order number in column 8 of a
// receive row moves both one further.
const HistoryKind kSalesHistory = {
    "Sales History Report", "Customer:", kSalesColumns, kSalesTotalsColumns, 8, 9, false};
const HistoryKind kReceiveReport = {"Receive Report", "Supplier:", kReceiveColumns, kReceiveTotalsColumns, 9, 10, true};

// A row shorter than the column asked for gives an empty text, not a read past its end. Only the
// upper bound is checked, so column must not be negative.
const char* Cell(const LHistoryRowList::Row* row, int column) {
  return column < row->count ? row->columns[column].c_str() : "";
}

// A money cell as printed and totalled: the receive list's texts without
// their padding blanks.
void MoneyText(const HistoryKind& kind, const char* text, char out[kLTextSize]) {
  // Trimming works in place, so the row's own text is copied first and stays as listed.
  LStrCopyN(out, text, kLTextSize);
  if (kind.bTrimMoney) LTrimSpaces(out);
}

// Adds one table row per listed line and counts the same line into totals, so the two tables
// agree. The cells passed to AddRow must stay in the order of the kind's detail columns.
void AddDetailRows(const HistoryDocumentJob* job, const HistoryKind& kind, ReportData* table, HistoryTotals* totals) {
  if (!job->rows) return;
  for (u64 i = 0; i < job->rows->rows.size; ++i) {
    const LHistoryRowList::Row* row = job->rows->rows[i];
    const char* code = Cell(row, 2);
    char measure[kLTextSize] = {};
    LRecord item;
    // The list carries no measure, so it comes from the item record; for a code that loads no item
    // it stays empty and the quantity prints without one.
    if (LoadItemByCode(job->profile, &item, code)) LItemView(item).Measure(measure);
    char quantity[kLTextSize], price[kLTextSize], amount[kLTextSize];
    LFormatToBuffer(quantity, kLTextSize, "%s %s", Cell(row, 1), measure);
    MoneyText(kind, Cell(row, 4), price);
    MoneyText(kind, Cell(row, kind.amountColumn), amount);
    table->AddRow(
        kRowItem, 0, 0, 0,
        {quantity, code, price, Cell(row, 5), Cell(row, 6), Cell(row, 7), amount, Cell(row, kind.notesColumn)});
    // Totals take the bare quantity, not the printed cell with its measure, and the amount after
    // any trimming.
    AddHistoryTotal(job->profile, totals, code, Cell(row, 1), amount);
  }
}

bool IsAll(const char* selection) {
  // The whole text must match: "ALL" counts as no filter, while "Allen" is a selection and gets
  // its row.
  return strcasecmp(selection, "All") == 0;
}

// The filter block at the right margin; returns the y below it.
int DrawFilterBlock(DocumentSurface* pSurface, const HistoryDocumentJob* job, const HistoryKind& kind, int y,
                    int side) {
  LRecord options;
  OpenMiscRecord(job->profile, kMiscOptions, &options);
  char from[kLTextSize] = {}, to[kLTextSize] = {};
  // Dates may be empty but not null, since the first character is read. An empty one leaves its
  // text empty, which drops the row below.
  if (job->startDate[0]) FormatPrintedDate(options, job->startDate, from);
  if (job->endDate[0]) FormatPrintedDate(options, job->endDate, to);
  const DetailRow all[] = {{"From:", from, false},
                           {"To:", to, false},
                           {"Item:", job->item, false},
                           {"Location:", job->location, false},
                           {kind.partyLabel, job->party, false}};
  DetailRow shown[5];
  int count = 0;
  int labelWidth = 0, valueWidth = 0;
  for (int i = 0; i < 5; ++i) {
    const DetailRow& row = all[i];
    // Widths are taken over all five rows, hidden ones included: with the location left at "All",
    // "Location:" still counts towards the label column and "All" towards the value column.
    labelWidth = std::max(labelWidth, NaturalTextWidth(pSurface, row.label, 10, kFontRegular));
    if (row.value[0]) valueWidth = std::max(valueWidth, NaturalTextWidth(pSurface, row.value, 10, kFontRegular));
    const bool bDate = i < 2;
    // The first two rows are dates and show when not empty; the other three show unless they say
    // "All".
    if (bDate ? row.value[0] != 0 : !IsAll(row.value)) shown[count++] = row;
  }
  // Columns are placed from the right edge inwards: values end at the side margin, then come the
  // gap and the labels. With a width of 612, a margin of 36 and values 80 wide, valueX is 496.
  const int valueX = pSurface->Width() - side - valueWidth;
  const int labelX = valueX - DetailColumnGap(pSurface) - labelWidth;
  return DrawDetailRows(pSurface, shown, count, labelX, labelWidth, valueX, valueWidth, y);
}

}  // namespace

void RenderHistoryDocument(DocumentSurface* pSurface, const HistoryDocumentJob* job) {
  const HistoryKind& kind = job->bReceive ? kReceiveReport : kSalesHistory;
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  const int halfInch = static_cast<int>(resolution * 0.5);
  pSurface->BeginPage();
  PageGeometry geometry;
  ComputePageGeometry(pSurface, job->profile, &geometry);

  int companyBottom = geometry.top;
  PlaceLetterhead(pSurface, job->profile, geometry.side, &companyBottom);

  SetDocumentFont(pSurface, 17, kFontBold);
  const int titleHeight = MeasureTextHeight(pContext, kind.title, geometry.contentWidth, /*bWrap=*/true);
  pContext->DrawText(kind.title, geometry.side, geometry.top, geometry.contentWidth, titleHeight, /*align=*/2, 0, 1, 0);
  const int filterBottom = DrawFilterBlock(pSurface, job, kind, geometry.top + titleHeight + halfInch, geometry.side);
  // Letterhead and filter stand side by side, so the table starts half an inch below the lower
  // one: bottoms at 200 and 260 with 72 units per inch give 296.
  int y = std::max(filterBottom, companyBottom) + halfInch;

  ReportData details(kind.detailColumns, const_cast<LProfile*>(job->profile), /*bSplitRows=*/0, /*bShowGrid=*/1);
  HistoryTotals totals;
  AddDetailRows(job, kind, &details, &totals);
  SetDocumentFont(pSurface, 9, kFontRegular);
  TableColumnRect columns[kMaxTableColumns];
  PrepareTableColumns(pSurface, &details, geometry.side, geometry.side, columns);
  // Both table calls advance this count, and the closing page frame is drawn with the value they
  // leave.
  u64 page = 1;
  DrawTableRows(pSurface, &details, &y, &geometry, columns, &page, 0, 0, /*extendFrame=*/false);

  ReportData totalsTable(kind.totalsColumns, const_cast<LProfile*>(job->profile), 0, 1);
  // Has to come after AddDetailRows, which fills totals.
  PrintHistoryTotals(job->profile, totals, &totalsTable);
  y += halfInch;
  SetDocumentFont(pSurface, 9, kFontRegular);
  PrepareTableColumns(pSurface, &totalsTable, geometry.side, geometry.side, columns);
  DrawTableRows(pSurface, &totalsTable, &y, &geometry, columns, &page, 0, 0, false);

  DrawPageFrame(pSurface, &details, &page, &geometry);
  pSurface->EndPage();
}
