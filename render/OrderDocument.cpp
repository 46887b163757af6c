/*
 * Draws a single order from a record handed over or looked up by key. RenderOrder works down the
 * first page: letterhead at the left, title and details at the right, then the addresses, each
 * step starting below the lower end of the one before. The item and totals tables are both filled
 * and the foot texts measured before any row is drawn, because the item rows need to know how much
 * room to leave. Tables share y, geometry and the page count, while the footer and notes are
 * placed upwards from the bottom margin of the last page.
 */
#include "render/OrderDocument.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "documents/ReportData.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LDateFormat.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/POrderRecord.h"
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

// The document's settings of the Order record.
struct OrderSettings {
  char title[kLTextSize] = {};
  char salesTitle[kLTextSize] = {};
  char quantityTitle[kLTextSize] = {};
  char unitPriceTitle[kLTextSize] = {};
  LStringLong footerText;
  // The business's standing text, printed apart from the notes that an order itself carries.
  LStringLong notesText;
  i32 notesAlign = 0;
  i32 footerAlign = 0;
  // A choice, not a point size: SetSmallBlockFont makes 10 points of 0 and 9 of any other value.
  // The same holds for the footer.
  i32 notesFontSize = 0;
  i32 footerFontSize = 0;
};

void ReadOrderSettings(const LProfile* pProfile, OrderSettings* settings) {
  LRecord order;
  OpenMiscRecord(pProfile, kMiscOrder, &order);
  const LOrderSettingsView view(order);
  view.Title(kDefaultOrderTitle, settings->title);
  view.SalesOrderTitle(kDefaultSalesOrderTitle, settings->salesTitle);
  // "Quantity" and "Unit Price" are the list's own titles, so finding either stored counts as no
  // choice and gives the document's default.
  ReadDocumentColumnTitle(order, kOrderSettingsQuantityTitle, "Quantity", kDefaultQuantityTitle,
                          settings->quantityTitle);
  ReadDocumentColumnTitle(order, kOrderSettingsUnitPriceTitle, "Unit Price", kDefaultUnitPriceTitle,
                          settings->unitPriceTitle);
  view.FooterText(&settings->footerText);
  view.NotesText(&settings->notesText);
  settings->notesAlign = view.NotesAlign();
  settings->footerAlign = view.FooterAlign();
  settings->notesFontSize = view.NotesFontSize();
  settings->footerFontSize = view.FooterFontSize();
}

// Footer and notes: 10-point bold for size setting 0, else 9-point bold.
void SetSmallBlockFont(DocumentSurface* pSurface, i32 sizeSetting) {
  SetDocumentFont(pSurface, sizeSetting == 0 ? 10 : 9, kFontBold);
}

void FormatOrderAmount(const LProfile* pProfile, i64 value, i32 digits, char out[kLTextSize]) {
  FormatAmount(pProfile, value, digits, out, " ", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
}

// The order's key as printed: "[Draft]" for a draft.
void OrderNumberText(const LProfile* pProfile, const char* key, char out[kLTextSize]) {
  // An empty key is not looked up and prints as an empty number. Otherwise, finding the key in the
  // drafts table is what makes the order a draft.
  LRecord draft;
  if (key[0] && draft.Open(pProfile->TablePath(kTableOrdersDrafts), key)) {
    LStrCopyN(out, "[Draft]", kLTextSize);
    return;
  }
  LStrCopyN(out, key, kLTextSize);
}

// The item column: the item's code, after its supplier part number when it
// has one; the code the line names when it has no item (or the stored item
// key when the item is gone).
void ItemText(const LProfile* pProfile, const LRecord& order, i32 index, const char* itemKey, char out[kLTextSize]) {
  LRecord item;
  if (!itemKey[0] || !item.Open(pProfile->TablePath(kTableItems), itemKey)) {
    GetOrderLineItemCode(order, pProfile, index, out);
    return;
  }
  char name[kLTextSize], partNumber[kLTextSize];
  const LItemView view(item);
  view.Code(name);
  view.SupplierCode(partNumber);
  // A part number "AB-1" on an item with code "Bolt" prints "AB-1 (Bolt)"; with no part number the
  // cell is just "Bolt".
  if (partNumber[0]) {
    LFormatToBuffer(out, kLTextSize, "%s (%s)", partNumber, name);
  } else {
    LStrCopyN(out, name, kLTextSize);
  }
}

// Fills the table from the numbered line fields of the order, one row per line and with no line
// skipped. A missing count reads as 0 and adds no rows. The single field buffer is rewritten
// before each read, so a name must be built directly ahead of the read that uses it.
void AddItemRows(const LProfile* pProfile, const LRecord& order, ReportData* table) {
  const i32 count = order.GetInt(kOrderItemCount, 0);
  char field[kOrderFieldNameSize];
  for (i32 line = 1; line <= count; ++line) {
    OrderLineField(field, line, kLineQty);
    const double quantity = order.GetDouble(field);
    char quantityText[kLTextSize], measure[kLTextSize], quantityCell[kLTextSize];
    FormatQuantity(pProfile, quantityText, quantity);
    OrderLineField(field, line, kLineMeasure);
    order.GetString(field, "", measure);
    LFormatToBuffer(quantityCell, kLTextSize, "%s %s", quantityText, measure);

    char itemKey[kLTextSize], itemCell[kLTextSize];
    OrderLineField(field, line, kLineId);
    order.GetString(field, "", itemKey);
    // Field names count lines from 1, while ItemText and GetOrderLineDigits take an index from 0,
    // hence line - 1.
    ItemText(pProfile, order, line - 1, itemKey, itemCell);
    LStringLong description;
    OrderLineField(field, line, kLineDescription);
    order.GetStringLong(field, "", &description);

    // A line without its digits (or with -1) is in the business's currency
    // digits, as every other reader of order lines takes it.
    const i32 digits = GetOrderLineDigits(order, pProfile, line - 1);
    OrderLineField(field, line, kLineUnitValue);
    const i64 value = order.GetInt64(field, 0);
    char unitPrice[kLTextSize], lineTotal[kLTextSize];
    FormatOrderAmount(pProfile, value, digits, unitPrice);
    // Rounds to a whole stored unit, halves upwards: 2.5 at 1999 is 4997.5 and gives 4998, while
    // -2.5 gives -4997. The unit value stays an integer until this product, and digits only
    // affects how the result is written.
    FormatOrderAmount(pProfile, static_cast<i64>(std::floor(quantity * static_cast<double>(value) + 0.5)), digits,
                      lineTotal);
    table->AddRow(kRowDocumentLine, 0, 0, 0, {quantityCell, itemCell, description.c_str(), unitPrice, lineTotal});
  }
}

// Subtotal, one row per tax name (a later amount under the same name
// replaces an earlier one; names in byte order) and the total due. Returns
// the height the rows will need, as the page break reserves it.
void AddTotalsRows(const LProfile* pProfile, const LRecord& order, ReportData* totals) {
  char field[kOrderFieldNameSize];
  // The totals have no digits of their own: those of the first line serve for the subtotal, the
  // taxes and the total due.
  const i32 digits = GetOrderLineDigits(order, pProfile, 0);
  char amount[kLTextSize];

  FormatOrderAmount(pProfile, GetOrderSubTotal(order, pProfile), digits, amount);
  totals->AddRow(kRowTotal, 0, 0, 0, {"SubTotal", amount});

  std::map<std::string, i64> taxes;
  const i32 taxCount = order.GetInt(kOrderTaxAmountCount, 0);
  for (i32 i = 1; i <= taxCount; ++i) {
    OrderTaxAmountField(field, i);
    const i64 value = order.GetInt64(field, 0);
    // Skipped before its name is read, so a zero amount neither prints nor replaces an earlier
    // one: 500 and then 0 under the same name still prints 500.
    if (value == 0) continue;
    char name[kLTextSize];
    OrderTaxAmountNameField(field, i);
    order.GetString(field, "", name);
    // Assigns instead of adding, so 500 and then 300 under one name prints 300.
    taxes[name] = value;
  }
  for (const auto& [name, value] : taxes) {
    FormatOrderAmount(pProfile, value, digits, amount);
    totals->AddRow(kRowDocumentLine, 0, 0, 0, {name.c_str(), amount});
  }

  // The total due is the stored field, not the sum of the rows above, so a change to how those
  // rows are gathered does not alter it.
  FormatOrderAmount(pProfile, order.GetInt64(kOrderTotal, 0), digits, amount);
  totals->AddRow(kRowTotal, 0, 0, 0, {"Total Due", amount});
}

}  // namespace

void RenderOrder(DocumentSurface* pSurface, const OrderDocumentJob* job) {
  const LProfile* pProfile = job->profile;
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  // Truncates to whole surface units: at 72 units per inch, 0.25 gives 18, 0.2 gives 14 and 0.1
  // gives 7.
  const auto inches = [resolution](double value) { return static_cast<int>(value * resolution); };
  const int pageWidth = pSurface->Width();
  const int pageHeight = pSurface->Height();
  LGuiFont previousFont;
  // The fonts set below replace the context's current one, so it is kept here and put back at the
  // very end.
  previousFont = pContext->font;
  pSurface->BeginPage();
  SetDocumentFont(pSurface, 10, kFontRegular);

  LRecord stored;
  // A record in the job takes precedence and is drawn as it stands, with its own key; only without
  // one is the order looked up by job->key. The lookup's result is dropped, so an order that is
  // not found does not stop the drawing.
  const LRecord* order = job->record;
  if (!order) {
    (void)FindOrderRecord(pProfile, &stored, job->key);
    order = &stored;
  }
  const char* key = job->record ? job->record->Key() : job->key;
  OrderSettings settings;
  ReadOrderSettings(pProfile, &settings);

  const i32 orderType = order->GetInt(kOrderType, 2);
  // Type 1 takes the order title and type 0 the sales order title; other values, and a missing
  // type, which reads as 2, leave the title empty.
  const char* title = orderType == 1 ? settings.title : orderType == 0 ? settings.salesTitle : "";

  PageGeometry geometry;
  ComputePageGeometry(pSurface, pProfile, &geometry);
  DocumentBlock content;
  // A negative margin counts as 0, so the content never begins off the page.
  content.x = std::max(0, geometry.side);
  content.y = std::max(0, geometry.top);
  content.width = pageWidth - 2 * content.x;
  content.height = pageHeight - 2 * content.y;
  const int quarter = inches(0.25);
  // Two equal columns with a quarter inch between them. With a width of 612, a side margin of 36
  // and 72 units per inch, the content is 540 wide, half is 261 and rightX is 315, so the right
  // column ends at 576, the content's right edge.
  const int half = (content.width - quarter) / 2;
  const int rightX = content.x + half + quarter;

  // Its position is left at the default, relative to content; drawing fills in usedHeight, which
  // the address blocks are placed by.
  DocumentBlock letterhead;
  letterhead.parent = &content;
  letterhead.width = half;
  letterhead.height = content.height;
  DrawLetterhead(pSurface, pProfile, &letterhead);

  SetDocumentFont(pSurface, 17, kFontBold);
  const int titleHeight = MeasureTextHeight(pContext, title, half, /*bWrap=*/true);
  pContext->DrawText(title, rightX, content.y, half, titleHeight, /*align=*/2, 0, /*wrap=*/0, 0);

  // The details at the right, ending flush with the content's right edge.
  char number[kLTextSize], supplier[kLTextSize], issued[kLTextSize], expected[kLTextSize];
  char tracking[kLTextSize], shipBy[kLTextSize];
  OrderNumberText(pProfile, key, number);
  GetOrderSupplierName(*order, pProfile, supplier);
  {
    LRecord options;
    OpenMiscRecord(pProfile, kMiscOptions, &options);
    char date[kLTextSize];
    order->GetString(kOrderDate, "", date);
    FormatPrintedDate(options, date, issued);
    order->GetString(kOrderReceiptDate, "", date);
    FormatPrintedDate(options, date, expected);
  }
  order->GetString(kOrderTrackingRef, "", tracking);
  order->GetString(kOrderShipBy, "", shipBy);
  const DetailRow candidates[] = {{"Supplier:", supplier, false},
                                  {"Issue Date:", issued, false},
                                  {"Expected Receipt Date:", expected, false},
                                  {"Tracking Ref#:", tracking, false},
                                  {"Ship By:", shipBy, false}};
  // Six places hold the order number, which is always shown, and at most the five candidates; a
  // new candidate needs a larger array.
  DetailRow rows[6] = {{"Order Number:", number, true}};
  int rowCount = 1;
  int labelWidth = NaturalTextWidth(pSurface, rows[0].label, 10, kFontBold);
  int valueWidth = NaturalTextWidth(pSurface, number, 10, kFontBold);
  for (const DetailRow& row : candidates) {
    // Empty values are left out before they are measured, so they take neither a row nor any
    // width.
    if (!row.value[0]) continue;
    rows[rowCount++] = row;
    // The supplier's label is left out of the label column's width.
    if (&row != &candidates[0])
      labelWidth = std::max(labelWidth, NaturalTextWidth(pSurface, row.label, 10, kFontRegular));
    valueWidth = std::max(valueWidth, NaturalTextWidth(pSurface, row.value, 10, kFontRegular));
  }
  const int gap = DetailColumnGap(pSurface);
  // Worked back from the right edge: with that edge at 576, labels 100 wide, values 80 and a gap
  // of 6, labels start at 390 and values at 496, ending at 576.
  const int labelX = rightX + half - labelWidth - valueWidth - gap;
  const int headerBottom = DrawDetailRows(pSurface, rows, rowCount, labelX, labelWidth, labelX + labelWidth + gap,
                                          valueWidth, content.y + titleHeight + quarter);

  // The addresses below whichever ends lower, the letterhead or the details.
  const int blockTop = std::max(letterhead.usedHeight, headerBottom - content.y) + inches(0.1);
  LStringLong address, shippingAddress;
  order->GetStringLong(kOrderAddress, "", &address);
  order->GetStringLong(kOrderShippingAddress, "", &shippingAddress);
  DocumentBlock billTo;
  billTo.parent = &content;
  billTo.y = blockTop;
  billTo.width = half;
  billTo.height = content.height;
  DrawBillTo(pSurface, pProfile, &billTo, address.c_str());
  // Copied after the bill-to block was drawn, so its used height comes along and has to be
  // cleared. Without a shipping address the block is not drawn and the 0 leaves the bill-to height
  // to decide where the table starts.
  DocumentBlock shipTo = billTo;
  shipTo.x = half + quarter;
  shipTo.usedHeight = 0;
  if (!shippingAddress.IsEmpty()) {
    char location[kLTextSize];
    GetOrderLocationName(*order, pProfile, location);
    DrawShipTo(pSurface, pProfile, &shipTo, location, shippingAddress.c_str());
  }
  // Adding content.y turns the relative heights back into a position on the page, which the table
  // rows work with.
  int y = content.y + blockTop + std::max(billTo.usedHeight, shipTo.usedHeight) + inches(0.1);

  const ReportColumn columns[] = {
      {settings.quantityTitle, 12, 1, false},  {"Item", 18, 0, false},  {"Description", 27, 0, true},
      {settings.unitPriceTitle, 15, 1, false}, {"Total", 15, 1, false}, kReportColumnEnd};
  ReportData items(columns, const_cast<LProfile*>(pProfile), /*bSplitRows=*/0, /*bShowGrid=*/1);
  AddItemRows(pProfile, *order, &items);

  // Room kept at the foot of the last page for the notes and the footer.
  LStringLong notes;
  order->GetStringLong(kOrderNotes, "", &notes);
  // Each text is measured in the font it is drawn in further down; the two places must change
  // together, or the room kept no longer fits.
  SetSmallBlockFont(pSurface, settings.footerFontSize);
  const int footerHeight = MeasureTextHeight(pContext, settings.footerText.c_str(), geometry.contentWidth, true);
  SetSmallBlockFont(pSurface, settings.notesFontSize);
  // The order's notes and the business's notes text share one font setting, so both are measured
  // before the font changes again.
  const int notesHeight = MeasureTextHeight(pContext, notes.c_str(), geometry.contentWidth, true);
  const int notesTextHeight = MeasureTextHeight(pContext, settings.notesText.c_str(), geometry.contentWidth, true);
  // Heights of 20, 10 and 30 with three gaps of 14 keep 102 units. The placing below uses two of
  // the gaps, which leaves one above the notes.
  const int bottomReserve = footerHeight + notesTextHeight + notesHeight + 3 * inches(0.2);

  const ReportColumn totalsColumns[] = {{"", 15, 1, false}, {"", 15, 1, false}, kReportColumnEnd};
  ReportData totals(totalsColumns, const_cast<LProfile*>(pProfile), /*bSplitRows=*/1, /*bShowGrid=*/1);
  AddTotalsRows(pProfile, *order, &totals);

  TableColumnRect itemColumns[kMaxTableColumns];
  PrepareTableColumns(pSurface, &items, geometry.side, geometry.side, itemColumns);
  // The totals stand under the unit-price and total columns. The last item
  // row keeps the room they take as drawn, so they never leave "Total Due"
  // alone on a page of its own.
  const TableColumnRect totalsColumnRects[2] = {itemColumns[3], itemColumns[4]};
  // Needs the prepared item columns, since the row heights are worked out for the widths the
  // totals are drawn in.
  const int totalsHeight = TableRowsHeight(pSurface, &totals, &geometry, totalsColumnRects);
  u64 page = 1;
  // Moves y and page on for the totals that follow. Only the items are given room to keep; the
  // totals pass 0 for both, their own height and the foot texts having been counted here.
  DrawTableRows(pSurface, &items, &y, &geometry, itemColumns, &page, totalsHeight, bottomReserve, /*extendFrame=*/true);
  DrawTableRows(pSurface, &totals, &y, &geometry, totalsColumnRects, &page, 0, 0, /*extendFrame=*/false);

  // From the bottom margin up: footer, the business's notes text, the order's notes.
  SetSmallBlockFont(pSurface, settings.footerFontSize);
  // The top margin serves at the bottom too: on a page 792 high with a margin of 36 and a footer
  // of 20, the footer starts at 736 and ends at 756.
  int blockY = pageHeight - (geometry.top + footerHeight);
  DrawTextBlock(pSurface, settings.footerText.c_str(), &geometry.side, &blockY, geometry.contentWidth, footerHeight,
                settings.footerAlign);
  blockY -= inches(0.2);
  SetSmallBlockFont(pSurface, settings.notesFontSize);
  // A block is drawn from its top edge down, so its own height is taken off before drawing,
  // besides the gap to the block below.
  blockY -= notesTextHeight;
  DrawTextBlock(pSurface, settings.notesText.c_str(), &geometry.side, &blockY, geometry.contentWidth, notesTextHeight,
                settings.notesAlign);
  blockY -= notesHeight + inches(0.2);
  DrawTextBlock(pSurface, notes.c_str(), &geometry.side, &blockY, geometry.contentWidth, notesHeight,
                settings.notesAlign);

  // Comes after both tables, when page holds the count they reached, and before the last page is
  // closed.
  DrawPageFrame(pSurface, &items, &page, &geometry);
  pSurface->EndPage();
  pContext->font = previousFont;
}
