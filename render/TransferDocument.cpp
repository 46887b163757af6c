/*
 * Draws a stock transfer from top to bottom on one surface, with each block placed by the measured
 * size of those before it. The letterhead and the detail rows each report how far down they reach,
 * and the table starts below the lower of the two. The notes are measured before the table is
 * drawn, because their height decides how much of the last page the rows must leave free. Text is
 * measured and drawn in the font set last, so each font change has to come before the measuring
 * that relies on it.
 */
#include "render/TransferDocument.h"

#include <algorithm>

#include "documents/ReportData.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LDateFormat.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LTransferRecord.h"
#include "inventory/LTransfers.h"
#include "render/DetailRows.h"
#include "render/DocumentBlock.h"
#include "render/DocumentSettings.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/TableLayout.h"
#include "render/TableRows.h"
#include "views/LPaintContext.h"

namespace {

// Appends one row per transfer line, its cells in the order of the columns RenderTransfer
// declares. Lines count from 1. The description comes from the item's own record, looked up by
// code, not from the transfer.
void AddTransferRows(const LProfile* pProfile, const LRecord& transfer, ReportData* table) {
  const LTransferView view(transfer);
  const i32 count = view.LineCount();
  for (i32 line = 1; line <= count; ++line) {
    char code[kLTextSize], quantity[kLTextSize];
    FormatQuantity(pProfile, quantity, view.LineQuantity(line));
    view.LineCode(line, code);
    // Declared inside the loop so that a code with no item gives a row with an empty description,
    // not the one of the line before.
    LStringLong description;
    LRecord item;
    if (LoadItemByCode(pProfile, &item, code)) LItemView(item).Description(&description);
    table->AddRow(kRowDocumentLine, 0, 0, 0, {code, description.c_str(), quantity});
  }
}

}  // namespace

void RenderTransfer(DocumentSurface* pSurface, const TransferDocumentJob* job) {
  const LProfile* pProfile = job->profile;
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  // Cuts the fraction off: at 72 units per inch 0.25 gives 18, at 150 it gives 37.
  const auto inches = [resolution](double value) { return static_cast<int>(value * resolution); };
  LGuiFont previousFont;
  previousFont = pContext->font;
  pSurface->BeginPage();
  SetDocumentFont(pSurface, 10, kFontRegular);
  LRecord transfer;
  (void)LoadTransfer(pProfile, &transfer, job->number);

  PageGeometry geometry;
  ComputePageGeometry(pSurface, pProfile, &geometry);
  int letterheadBottom = geometry.top;
  PlaceLetterhead(pSurface, pProfile, geometry.side, &letterheadBottom);

  SetDocumentFont(pSurface, 17, kFontBold);
  const char* title = "Stock Transfer";
  const int titleHeight = MeasureTextHeight(pContext, title, geometry.contentWidth, /*bWrap=*/true);
  pContext->DrawText(title, geometry.side, geometry.top, geometry.contentWidth, titleHeight, /*align=*/2, 0,
                     /*wrap=*/0, 0);

  char origin[kLTextSize], destination[kLTextSize], requestBy[kLTextSize], requestDate[kLTextSize];
  GetTransferOriginName(&transfer, pProfile, origin);
  GetTransferDestinationName(&transfer, pProfile, destination);
  LTransferView(transfer).RequestBy(requestBy);
  {
    LRecord options;
    OpenMiscRecord(pProfile, kMiscOptions, &options);
    char date[kLTextSize];
    LTransferView(transfer).RequestDate(date);
    FormatPrintedDate(options, date, requestDate);
  }
  const DetailRow rows[] = {{"Transfer Number:", job->number, true},
                            {"Origin:", origin, false},
                            {"Destination:", destination, false},
                            {"Requested By:", requestBy, false},
                            {"Requested Date:", requestDate, false}};
  // The value column is as wide as the widest value and ends at the right margin; the labels stand
  // one gap to its left. Each text is measured in the weight its bold flag asks for, since bold
  // runs wider.
  int labelWidth = 0, valueWidth = 0;
  for (const DetailRow& row : rows) {
    const int weight = row.bold ? kFontBold : kFontRegular;
    labelWidth = std::max(labelWidth, NaturalTextWidth(pSurface, row.label, 10, weight));
    valueWidth = std::max(valueWidth, NaturalTextWidth(pSurface, row.value, 10, weight));
  }
  const int valueX = pSurface->Width() - geometry.side - valueWidth;
  const int labelX = valueX - DetailColumnGap(pSurface) - labelWidth;
  const int detailsBottom = DrawDetailRows(pSurface, rows, 5, labelX, labelWidth, valueX, valueWidth,
                                           geometry.top + 2 * titleHeight + inches(0.5));
  // Either side can be the taller one. With details ending at 180, a letterhead ending at 300 and
  // 72 units per inch, the table starts at 318.
  int y = std::max(detailsBottom, letterheadBottom) + inches(0.25);

  LRecord order;
  OpenMiscRecord(pProfile, kMiscOrder, &order);
  char quantityTitle[kLTextSize];
  ReadDocumentColumnTitle(order, kOrderSettingsQuantityTitle, "Quantity", kDefaultQuantityTitle, quantityTitle);
  const i32 notesAlign = LOrderSettingsView(order).NotesAlign();
  const bool bLargeNotes = LOrderSettingsView(order).NotesFontSize() == 0;
  order.Release();

  const ReportColumn columns[] = {
      {"Item", 18, 0, false}, {"Description", 25, 0, true}, {quantityTitle, 12, 1, false}, kReportColumnEnd};
  ReportData items(columns, const_cast<LProfile*>(pProfile), /*bSplitRows=*/0, /*bShowGrid=*/1);
  AddTransferRows(pProfile, transfer, &items);

  // The notes are measured at half the width they are drawn in, so the room
  // kept for them is generous.
  LStringLong notes;
  LTransferView(transfer).Notes(&notes);
  // Called before measuring and again before drawing, because the table sets its own font in
  // between; a different font at either place would make the reserved height wrong.
  const auto useNotesFont = [&] {
    SetDocumentFont(pSurface, bLargeNotes ? 10 : 9, bLargeNotes ? kFontBold : kFontRegular);
  };
  useNotesFont();
  const int notesHeight = MeasureTextHeight(pContext, notes.c_str(), geometry.contentWidth / 2, true);
  const int reserve = notesHeight + inches(0.25);

  SetDocumentFont(pSurface, 9, kFontRegular);
  TableColumnRect rects[kMaxTableColumns];
  PrepareTableColumns(pSurface, &items, geometry.side, geometry.side, rects);
  u64 page = 1;
  // The notes' room goes in as reserve, with 0 as reserveUnsplit, so it is kept free although this
  // table does not split rows.
  DrawTableRows(pSurface, &items, &y, &geometry, rects, &page, 0, reserve, /*extendFrame=*/true);

  useNotesFont();
  // Counted up from the foot of the page, not down from y: at a height of 792, a top margin of 54
  // and notes 40 high, they start at 698.
  const int notesY = pSurface->Height() - geometry.top - notesHeight;
  DrawTextBlock(pSurface, notes.c_str(), &geometry.side, &notesY, geometry.contentWidth, notesHeight + inches(0.25),
                notesAlign);

  // A transfer that fits one page prints no page number.
  if (page == 1) page = 0;
  DrawPageFrame(pSurface, &items, &page, &geometry);
  pSurface->EndPage();
  pContext->font = previousFont;
}
