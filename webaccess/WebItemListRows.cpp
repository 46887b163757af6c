/*
 * Keeps the item list's rows as offsets into shared text blocks, puts them in order and writes
 * them as table markup. AddItem stores an item's texts once, and AddRow ties each row to the item
 * added last, so an item must come before its rows. A row's sort key is made as the row is added;
 * Sort then compares kept texts and permutes order_, leaving rows_ alone. WriteRow goes through
 * order_ and builds cells and links afresh, with cell_ as scratch space.
 */
#include "webaccess/WebItemListRows.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "net/LHtmlRowWriter.h"
#include "net/LHtmlTable.h"
#include "webaccess/WebListRow.h"

namespace {

// The columns of a row: nine of texts, then the links.
constexpr u32 kTextColumns = 9;
// A cell's own sort key is kept to this many bytes (LHtmlCell).
constexpr u64 kSortKeyLength = 63;

}  // namespace

WebItemListRows::WebItemListRows(const LProfileNumberFormat* pFormat, bool bViewer, i64 iSortColumn, bool bAscending)
    : pFormat_(pFormat), bViewer_(bViewer), iSortColumn_(iSortColumn), bAscending_(bAscending) {
  // Offset 0 is the empty text.
  blocks_.push_back(std::make_unique<char[]>(kBlockSize));
  blocks_.back()[0] = 0;
  // Byte 0 stays taken, so no kept text gets offset 0 and a row whose iSortKey is 0 reads as "".
  iBlockUsed_ = 1;
}

// The offset returned has the block's number above the low 20 bits and the place within the block
// in them: byte 5 of the third block is (2 << 20) + 5 = 2097157. At splits it the same way.
u64 WebItemListRows::Keep(const char* szText) {
  if (szText[0] == 0) return 0;
  u64 iLength = std::strlen(szText);
  // A longer text is cut to 1048575 bytes, which with its NUL fill one block exactly.
  if (iLength + 1 > kBlockSize) iLength = kBlockSize - 1;
  // The rest of the old block is left unused, because At hands out one plain pointer and the text
  // must lie in one piece behind it.
  if (iBlockUsed_ + iLength + 1 > kBlockSize) {
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    iBlockUsed_ = 0;
  }
  const u64 iAt = ((blocks_.size() - 1) << kBlockBits) + iBlockUsed_;
  char* pTo = blocks_.back().get() + iBlockUsed_;
  std::memcpy(pTo, szText, iLength);
  pTo[iLength] = 0;
  iBlockUsed_ += iLength + 1;
  return iAt;
}

void WebItemListRows::AddItem(const ItemTexts& t) {
  Item item;
  // The order here must match the enum Text, whose values index iText.
  const char* texts[kTextCount] = {t.szKey, t.szCode, t.szDescription, t.szCategory,
                                   t.szTax, t.szCost, t.szPrice,       t.szMeasure};
  for (u32 i = 0; i < kTextCount; ++i) item.iText[i] = Keep(texts[i]);
  items_.push_back(item);
}

void WebItemListRows::AddRow(const char* szLocation, const char* szQuantity, Kind kind) {
  // The row belongs to the last item; with no item added the index would wrap to 4294967295.
  Row row{static_cast<u32>(items_.size() - 1), static_cast<u8>(kind), Keep(szLocation), Keep(szQuantity), 0};
  // The key comes last because it may be built from the row's item, kind, location or quantity.
  row.iSortKey = KeepSortKey(row);
  rows_.push_back(row);
}

// Location and quantity come from the row itself, the other columns from the item that its rows
// share.
const char* WebItemListRows::ColumnText(const Row& row, u32 iColumn) const {
  switch (iColumn) {
    case 0:
      return ItemText(row, kCode);
    case 1:
      return ItemText(row, kDescription);
    case 2:
      return ItemText(row, kCategory);
    case 3:
      return At(row.iLocation);
    case 4:
      return ItemText(row, kTax);
    case 5:
      return ItemText(row, kCost);
    case 6:
      return ItemText(row, kPrice);
    case 7:
      return At(row.iQuantity);
    default:
      return ItemText(row, kMeasure);
  }
}

void WebItemListRows::LinkCellHtml(const Row& row, u32 iColumn, LStringLong* pOut) const {
  // Cleared first, so that an early return below leaves an empty cell.
  pOut->Clear();
  const char* szKey = ItemText(row, kKey);
  const char* szLocation = At(row.iLocation);
  char szUrl[kLTextSize];
  // A viewer's row has a single link column, 9, so the column is not looked at.
  if (bViewer_) {
    LFormatToBuffer(szUrl, sizeof szUrl, "itemprop?id=%U", szKey);
    LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "view.gif", "View Item");
    return;
  }
  const Kind kind = static_cast<Kind>(row.kind);
  const bool bBuilt = kind == Kind::kBuilt || kind == Kind::kBuiltNowhere;
  // Only a stock row passes its location on to the purchase and sell pages.
  const bool bAtLocation = kind == Kind::kStock;
  switch (iColumn) {
    case 9:  // Receive
      if (bBuilt) return;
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
      // Delete names the location for a built row as well as for a stock row; only an item without
      // stock rows is addressed by its key alone.
      if (kind == Kind::kNoStock) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itemdelete?id=%U", szKey);
      } else {
        LFormatToBuffer(szUrl, sizeof szUrl, "itemdelete?id=%U&loc=%U", szKey, szLocation);
      }
      LHtmlTableRow::IconLinkHtml(pOut, szUrl, "", "trash.gif", "Delete Item");
      return;
  }
}

u64 WebItemListRows::KeepSortKey(const Row& row) {
  // Tested while still signed, so a negative column is not cast to a huge one. Column 12 has a
  // cell in a full row but none in a viewer's, which ends at 9.
  if (iSortColumn_ < 0 || iSortColumn_ >= CellCount()) return 0;
  const u32 iColumn = static_cast<u32>(iSortColumn_);
  if (iColumn >= kTextColumns) {
    // A link cell sorts by its HTML.
    LinkCellHtml(row, iColumn, &cell_);
    return Keep(cell_.c_str());
  }
  char szKey[kLTextSize];
  WebListRow::MakeNumericSortKey(pFormat_, szKey, ColumnText(row, iColumn), WebListRow::kKeyWidth);
  // WriteRow cuts at the same length, so text columns are ordered by the very key their cells
  // carry. A shorter key keeps its own earlier end.
  szKey[kSortKeyLength] = 0;
  return Keep(szKey);
}

void WebItemListRows::Sort() {
  // The table holds its rows last added first and sorts them in place.
  order_.resize(rows_.size());
  // Three rows start as 2, 1, 0.
  for (u64 i = 0; i < rows_.size(); ++i) order_[i] = static_cast<u32>(rows_.size() - 1 - i);
  if (iSortColumn_ < 0 || iSortColumn_ >= CellCount()) {
    // No row has a cell there: all are equal, which the sort still shuffles.
    std::sort(order_.begin(), order_.end(), [](u32, u32) { return false; });
    return;
  }
  const bool bAscending = bAscending_;
  std::sort(order_.begin(), order_.end(), [this, bAscending](u32 a, u32 b) {
    const int order = strcasecmp(At(rows_[a].iSortKey), At(rows_[b].iSortKey));
    // Equal keys give false in both directions, as std::sort requires; using <= or >= here would
    // break it.
    return bAscending ? order < 0 : order > 0;
  });
}

void WebItemListRows::WriteRow(u64 i, LHtmlRowWriter* pWriter, LStringLong* pOut) {
  // Without a Sort the rows come out as added. Once order_ is filled, rows added later are reached
  // only after another Sort.
  const Row& row = rows_[order_.empty() ? i : order_[i]];
  pWriter->BeginRow(pOut, 0, CellCount());
  char szKey[kLTextSize];
  for (u32 iColumn = 0; iColumn < kTextColumns; ++iColumn) {
    const char* szText = ColumnText(row, iColumn);
    // Made again here because the row keeps a key for the sort column only.
    WebListRow::MakeNumericSortKey(pFormat_, szKey, szText, WebListRow::kKeyWidth);
    szKey[kSortKeyLength] = 0;
    if (iColumn == 0 && !bViewer_) {
      // The code links to the item's page; the key shows when the code is empty.
      const char* szItemKey = ItemText(row, kKey);
      char szLink[2 * kLTextSize];
      LFormatToBuffer(szLink, sizeof szLink, "<a href=\"itemprop?id=%U\">%H</a>&nbsp;&nbsp;", szItemKey,
                      szText[0] != 0 ? szText : szItemKey);
      pWriter->AddCell(pOut, szKey, szLink);
    } else {
      pWriter->AddTextCell(pOut, szKey, szText);
    }
  }
  for (u32 iColumn = kTextColumns; iColumn < CellCount(); ++iColumn) {
    LinkCellHtml(row, iColumn, &cell_);
    // The HTML serves as key and content alike. Empty link cells are added too, so the row has as
    // many cells as BeginRow was told.
    pWriter->AddCell(pOut, cell_.c_str(), cell_.c_str());
  }
  pWriter->EndRow(pOut);
}
