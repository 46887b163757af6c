/*
 * Turns a catalogue item into ready-made list rows: the texts are formatted once into one buffer,
 * and small rows refer to them by offset. Make does this work and hands out a const object, which
 * the filters, sort keys and markup then only read, so several threads can sort by it at once.
 * Columns 0 to 8 are texts and the later ones links, and SortKey and WriteRow both split there.
 * The two must build a text column's key the same way, or the order of the rows would not match
 * the keys written in their cells.
 */
#include "webaccess/WebItemListItem.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "net/LHtmlRowWriter.h"
#include "net/LHtmlTable.h"
#include "webaccess/WebItemListSettings.h"
#include "webaccess/WebListRow.h"

namespace {

// The columns of a row: nine of texts, then the links.
constexpr u32 kTextColumns = 9;
// A cell's own sort key is kept to this many bytes (LHtmlCell).
constexpr u64 kSortKeyLength = 63;

}  // namespace

// Returns an offset, not a pointer, because text_ may move as it grows. With the NUL that Make
// puts in first, a key "A1" lands at offset 1 and the next text at 4. Equal texts are not looked
// for, so a repeated one is stored again.
u32 WebItemListItem::Keep(const char* szText) {
  if (szText[0] == 0) return 0;
  const u32 iAt = static_cast<u32>(text_.size());
  text_.append(szText, std::strlen(szText) + 1);
  return iAt;
}

void WebItemListItem::AddRow(const char* szLocation, const char* szQuantity, Kind kind, u8 levels) {
  rows_.push_back({Keep(szLocation), Keep(szQuantity), kind, levels});
}

std::shared_ptr<const WebItemListItem> WebItemListItem::Make(LCatalogueItemRef source,
                                                             const WebItemListSettings& settings,
                                                             const LProfile* pProfile) {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<WebItemListItem> made(new WebItemListItem);
  WebItemListItem& m = *made;
  const LCatalogueItem& item = *source;
  const LProfileNumberFormat* pFormat = &settings.Format();
  m.text_.reserve(160);
  // This has to come before the first Keep, which returns offset 0 for an empty text.
  m.text_.push_back('\0');
  char szText[kLTextSize];
  m.texts_[kKey] = m.Keep(item.Key());
  item.Code(szText);
  m.texts_[kCode] = m.Keep(szText);
  LStrCopyN(szText, item.Text(LCatalogueItem::kDescription), kLTextSize);
  m.texts_[kDescription] = m.Keep(szText);
  item.CategoryKey(szText);
  // The name is kept, not the key, because PassesCategory compares names.
  m.texts_[kCategory] = m.Keep(settings.CategoryName(szText));
  const i32 iCurrency = pFormat->CurrencyDigits;
  FormatAmount(pFormat, item.Cost(), item.CostDigits(iCurrency), szText, "", false, true);
  m.texts_[kCost] = m.Keep(szText);
  FormatAmount(pFormat, item.Price(), item.PriceDigits(iCurrency), szText, "", false, true);
  m.texts_[kPrice] = m.Keep(szText);
  settings.TaxName(item.TaxRate(), szText);
  m.texts_[kTax] = m.Keep(szText);
  item.Measure(szText);
  m.texts_[kMeasure] = m.Keep(szText);

  LStringLong longText;
  // A built item's rows come from its parts alone; its own stock rows are not read. Only this
  // branch uses pProfile, so ReadAll can pass null for items without a bill of materials and make
  // them on several threads.
  if (item.HasBillOfMaterials()) {
    m.bBuilt_ = true;
    item.BillOfMaterials(&longText);
    for (const std::string& location : settings.LocationsInStoreOrder()) {
      const int iUnits = BomBuildableQuantityAtLocation(pProfile, location.c_str(), longText.c_str(), nullptr);
      // Locations where nothing can be built get no row; if that leaves none, a single row with
      // "0" and no location stands for the item.
      if (iUnits <= 0) continue;
      LLocaleFormatFloatToText(pFormat, szText, iUnits);
      m.AddRow(location.c_str(), szText, Kind::kBuilt, 0);
    }
    if (m.rows_.empty()) m.AddRow("", "0", Kind::kBuiltNowhere, 0);
  } else {
    item.StockRows(&longText);
    ForEachLocationQuantity(longText.c_str(), [&](const LocationQuantity& row) {
      // The quantity is kept only as text, so the level filter's answers are worked out here.
      // Quantity 3 with warning level 5 sets bits 1 and 4: the row passes levels 1 and 3 but not
      // 2.
      u8 levels = 0;
      if (row.quantity <= row.warnQuantity) levels |= kAtOrBelowWarning;
      if (row.quantity > row.warnQuantity) levels |= kAboveWarning;
      if (row.quantity > 0) levels |= kAboveZero;
      char szQuantity[kLTextSize];
      LLocaleFormatFloatToText(pFormat, szQuantity, row.quantity);
      // ParseQuantity has finished reading the buffer before FormatQuantity writes to it, since
      // arguments are evaluated before the call.
      FormatQuantity(pFormat, szQuantity, ParseQuantity(pFormat, szQuantity));
      m.AddRow(settings.LocationName(row.locationId), szQuantity, Kind::kStock, levels);
    });
    // One row without a location keeps an item without stock in the list.
    if (m.rows_.empty()) m.AddRow("", "", Kind::kNoStock, 0);
  }
  m.text_.shrink_to_fit();
  m.rows_.shrink_to_fit();
  m.source_ = std::move(source);
  return made;
}

// One object serves all deleted places. It is never destroyed, so it stays valid during program
// exit. Its text_ is empty, yet At(0) still gives "" because a std::string's data ends in a NUL.
const std::shared_ptr<const WebItemListItem>& WebItemListItem::Gone() {
  static const auto* pGone = new std::shared_ptr<const WebItemListItem>(new WebItemListItem);
  return *pGone;
}

bool WebItemListItem::PassesCategory(const char* szCategory) const {
  return std::strcmp(szCategory, "All") == 0 || std::strcmp(szCategory, At(texts_[kCategory])) == 0;
}

// Rows that are not stock rows pass whatever the filters say, and a level outside 1 to 3 filters
// nothing. iRow must be below RowCount; it is not checked.
bool WebItemListItem::RowPasses(u32 iRow, i32 iLevel, const char* szLocation) const {
  const Row& row = rows_[iRow];
  if (row.kind != Kind::kStock) return true;
  if (iLevel == 1 && (row.levels & kAtOrBelowWarning) == 0) return false;
  if (iLevel == 2 && (row.levels & kAboveWarning) == 0) return false;
  if (iLevel == 3 && (row.levels & kAboveZero) == 0) return false;
  return std::strcmp(szLocation, "All") == 0 || std::strcmp(szLocation, At(row.iLocation)) == 0;
}

// The column order differs from that of the Text enum: tax is column 4, before cost and price. A
// column above 8 would also give the measure, so callers compare with kTextColumns first.
const char* WebItemListItem::ColumnText(const Row& row, u32 iColumn) const {
  switch (iColumn) {
    case 0:
      return At(texts_[kCode]);
    case 1:
      return At(texts_[kDescription]);
    case 2:
      return At(texts_[kCategory]);
    case 3:
      return At(row.iLocation);
    case 4:
      return At(texts_[kTax]);
    case 5:
      return At(texts_[kCost]);
    case 6:
      return At(texts_[kPrice]);
    case 7:
      return At(row.iQuantity);
    default:
      return At(texts_[kMeasure]);
  }
}

void WebItemListItem::LinkCellHtml(const Row& row, u32 iColumn, bool bViewer, LStringLong* pOut) const {
  // Cleared first, so that the early returns below leave an empty cell.
  pOut->Clear();
  const char* szKey = At(texts_[kKey]);
  const char* szLocation = At(row.iLocation);
  char szUrl[kLTextSize];
  // Column 9 is the View link for a viewer but Receive for others, which is why SortOf keeps
  // separate orders for viewers in link columns.
  if (bViewer) {
    LFormatToBuffer(szUrl, sizeof szUrl, "itemprop?id=%U", szKey);
    LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "view.gif", "View Item");
    return;
  }
  const Kind kind = row.kind;
  const bool bBuilt = kind == Kind::kBuilt || kind == Kind::kBuiltNowhere;
  const bool bAtLocation = kind == Kind::kStock;
  switch (iColumn) {
    case 9:  // Receive
      if (bBuilt) return;
      // Built rows have returned already, so the other branch is an item without stock, which has
      // no location to pass on.
      if (bAtLocation) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U&purchase=true&loc=%U", szKey, szLocation);
      } else {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U&purchase=true", szKey);
      }
      LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "purchase.gif", "Purchase Item");
      return;
    case 10:  // Sell
      if (bBuilt) return;
      if (bAtLocation) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U&loc=%U", szKey, szLocation);
      } else {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U", szKey);
      }
      LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "sell.gif", "Sell Item");
      return;
    case 11:  // Edit
      LFormatToBuffer(szUrl, sizeof szUrl, "itemprop?id=%U", szKey);
      LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "edit.gif", "Edit Item");
      return;
    case 12:  // Transfer
      if (bBuilt) return;
      LFormatToBuffer(szUrl, sizeof szUrl, "itemtransfer?id=%U", szKey);
      LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "transfer.gif", "Transfer Stock");
      return;
    default:  // Delete
      if (kind == Kind::kBuiltNowhere) return;
      if (kind == Kind::kNoStock) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itemdelete?id=%U", szKey);
      } else {
        // Reached by stock rows and by built rows that have a location.
        LFormatToBuffer(szUrl, sizeof szUrl, "itemdelete?id=%U&loc=%U", szKey, szLocation);
      }
      LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "trash.gif", "Delete Item");
      return;
  }
}

void WebItemListItem::SortKey(const LProfileNumberFormat* pFormat, u32 iRow, u32 iColumn, bool bViewer,
                              LStringLong* pOut) const {
  const Row& row = rows_[iRow];
  if (iColumn >= kTextColumns) {
    // A link cell sorts by its HTML.
    LinkCellHtml(row, iColumn, bViewer, pOut);
    return;
  }
  TextSortKey(pFormat, ColumnText(row, iColumn), pOut);
}

void WebItemListItem::TextSortKey(const LProfileNumberFormat* pFormat, const char* szText, LStringLong* pOut) {
  char szKey[kLTextSize];
  WebListRow::MakeNumericSortKey(pFormat, szKey, szText, WebListRow::kKeyWidth);
  // Harmless for a shorter key, which ends earlier. Texts whose keys agree in the first 63 bytes
  // count as equal, and the rows' places then decide.
  szKey[kSortKeyLength] = 0;
  pOut->Assign(szKey);
}

// Lets GiveFirstRows find the first items by code without making every item. It must start from
// the same text as Make, or the rows given ahead would not lead the final order.
void WebItemListItem::CodeSortKey(const LProfileNumberFormat* pFormat, const LCatalogueItem& item, LStringLong* pOut) {
  // The code as Make keeps it.
  char szCode[kLTextSize];
  item.Code(szCode);
  TextSortKey(pFormat, szCode, pOut);
}

// Writes nine text cells, then one link for a viewer or five for others, matching the 10 or 14
// cells announced to BeginRow.
void WebItemListItem::WriteRow(const LProfileNumberFormat* pFormat, u32 iRow, bool bViewer, LHtmlRowWriter* pWriter,
                               LStringLong* pOut, LStringLong* pCell) const {
  const Row& row = rows_[iRow];
  const u32 iCells = CellCount(bViewer);
  pWriter->BeginRow(pOut, 0, iCells);
  char szKey[kLTextSize];
  for (u32 iColumn = 0; iColumn < kTextColumns; ++iColumn) {
    const char* szText = ColumnText(row, iColumn);
    WebListRow::MakeNumericSortKey(pFormat, szKey, szText, WebListRow::kKeyWidth);
    szKey[kSortKeyLength] = 0;
    // An item without a code shows its key here but still sorts as an empty code, as in SortKey.
    if (iColumn == 0 && !bViewer) {
      // The code links to the item's page; the key shows when the code is empty.
      const char* szItemKey = At(texts_[kKey]);
      char szLink[2 * kLTextSize];
      LFormatToBuffer(szLink, sizeof szLink, "<a href=\"itemprop?id=%U\">%H</a>&nbsp;&nbsp;", szItemKey,
                      szText[0] != 0 ? szText : szItemKey);
      pWriter->AddCell(pOut, szKey, szLink);
    } else {
      pWriter->AddTextCell(pOut, szKey, szText);
    }
  }
  for (u32 iColumn = kTextColumns; iColumn < iCells; ++iColumn) {
    LinkCellHtml(row, iColumn, bViewer, pCell);
    // The link's HTML is both sort key and content; pCell is reused for the next cell.
    pWriter->AddCell(pOut, pCell->c_str(), pCell->c_str());
  }
  pWriter->EndRow(pOut);
}

// Texts of up to 15 bytes are taken to sit inside the string object, which sizeof already counts.
// A text capacity of 200 adds 201 bytes, the extra one for the NUL.
u64 WebItemListItem::Footprint() const {
  // The object with its shared control block, its texts and its rows.
  return sizeof *this + 16 + (text_.capacity() > 15 ? text_.capacity() + 1 : 0) + rows_.capacity() * sizeof(Row);
}
