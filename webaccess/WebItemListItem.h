#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "inventory/LCatalogueItem.h"
#include "webaccess/WebSharedSequence.h"

class LHtmlRowWriter;
struct LProfileNumberFormat;
class LProfile;
class WebItemListSettings;

// One item of the browser's item list as its rows show it: the item's texts
// formatted once (code, description, category, tax, cost, price, measure)
// and its rows (one per stock row, the row of an item without stock, or the
// rows of a built item by location), each with what the page's filters ask
// of it. Immutable once made, so pages being written share it with the
// service's kept list while a newer one replaces it.
//
// A row's cells, their sort keys and its markup are those of the kit's list
// table for a WebListRow: texts and numbers sort by the number-aware key, the
// link cells by their HTML.
class WebItemListItem {
 public:
  // A stock row, the row of an item without stock rows, a row of a built
  // item, the row of a built item that can be built nowhere.
  enum class Kind : u8 { kStock, kNoStock, kBuilt, kBuiltNowhere };

  // The rows of item with the names and formats of settings; a built item's
  // rows count what its parts' stock allows (read through profile).
  static std::shared_ptr<const WebItemListItem> Make(LCatalogueItemRef item, const WebItemListSettings& settings,
                                                     const LProfile* pProfile);

  // An item without rows (nor source, code or description), standing in the
  // place of a deleted item until the places are made again.
  static const std::shared_ptr<const WebItemListItem>& Gone();

  // The catalogue's item the rows were made from: the same pointer while the
  // item's file has not changed; null for Gone.
  const LCatalogueItemRef& Source() const { return source_; }
  bool IsBuilt() const { return bBuilt_; }
  // The code and the description as the rows show them.
  const char* Code() const { return At(texts_[kCode]); }
  const char* Description() const { return At(texts_[kDescription]); }
  u32 RowCount() const { return static_cast<u32>(rows_.size()); }

  // Filters of the page. The item's: szCategory ("All" for any) must be the
  // category's name (the search text is looked for in all items at once,
  // WebItemListSearch). A row's: the stock level
  // (0 all, 1 at or below the warning level, 2 above it, 3 above zero) and
  // the location's name ("All" for any) apply to stock rows only.
  bool PassesCategory(const char* szCategory) const;
  bool RowPasses(u32 iRow, i32 iLevel, const char* szLocation) const;

  // The row's cells: 10 for a viewer (ending in the View link), otherwise 14.
  static u32 CellCount(bool bViewer) { return bViewer ? 10 : 14; }
  // The sort key of the row's cell in a column (below CellCount), as the
  // table compares it (ignoring case); pFormat gives the number symbols of
  // the keys (those of the settings the item was made with).
  void SortKey(const LProfileNumberFormat* pFormat, u32 iRow, u32 iColumn, bool bViewer, LStringLong* pOut) const;
  // The sort key of the code column (0) of each row of the item the
  // catalogue's item makes, as SortKey gives it, from that item alone.
  static void CodeSortKey(const LProfileNumberFormat* pFormat, const LCatalogueItem& item, LStringLong* pOut);
  // Appends the row's markup; pCell is room for a cell's text.
  void WriteRow(const LProfileNumberFormat* pFormat, u32 iRow, bool bViewer, LHtmlRowWriter* pWriter, LStringLong* pOut,
                LStringLong* pCell) const;

  // Bytes the item takes, its catalogue item aside.
  u64 Footprint() const;

  WebItemListItem(const WebItemListItem&) = delete;
  WebItemListItem& operator=(const WebItemListItem&) = delete;

 private:
  WebItemListItem() = default;
  enum Text : u8 { kKey, kCode, kDescription, kCategory, kTax, kCost, kPrice, kMeasure, kTextCount };
  // A stock row's answers to the level filter.
  enum Level : u8 { kAtOrBelowWarning = 1, kAboveWarning = 2, kAboveZero = 4 };
  struct Row {
    u32 iLocation;
    u32 iQuantity;
    Kind kind;
    u8 levels;
  };

  // The sort key of a text column's cell showing szText.
  static void TextSortKey(const LProfileNumberFormat* pFormat, const char* szText, LStringLong* pOut);
  u32 Keep(const char* szText);
  void AddRow(const char* szLocation, const char* szQuantity, Kind kind, u8 levels);
  const char* At(u32 iOffset) const { return text_.data() + iOffset; }
  // The text shown in a column of the item and stock columns (0 to 8).
  const char* ColumnText(const Row& row, u32 iColumn) const;
  // The HTML of a link cell (the columns after the measure); "" for an empty cell.
  void LinkCellHtml(const Row& row, u32 iColumn, bool bViewer, LStringLong* pOut) const;

  LCatalogueItemRef source_;
  bool bBuilt_ = false;
  // Every text, each ending in a NUL; offset 0 is the empty text.
  std::string text_;
  u32 texts_[kTextCount] = {};
  std::vector<Row> rows_;
};

using WebItemListItemRef = std::shared_ptr<const WebItemListItem>;
// The items of a list in store order, in chunks shared between lists.
using WebItemListItems = WebSharedSequence<WebItemListItemRef, 1024>;
