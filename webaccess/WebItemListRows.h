#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LHtmlRowWriter;
class LProfileNumberFormat;

// The rows of the browser's item list, held compactly while the items are
// read (one text block for all of them, one small entry per row: no object
// per row or cell), put in the table's order, then written one by one in the
// markup of the kit's list table.
//
// The order is the one the kit's table gives rows of WebListRow cells: the
// cells' sort keys at the sort column compared ignoring case, by the same
// unstable sort over the rows in the order the table would hold them (the
// last added first), so equal rows come out as they always did.
class WebItemListRows {
 public:
  // The texts of one item, as its rows show them.
  struct ItemTexts {
    char szKey[kLTextSize];
    char szCode[kLTextSize];
    char szDescription[kLTextSize];
    char szCategory[kLTextSize];
    char szTax[kLTextSize];
    char szCost[kLTextSize];
    char szPrice[kLTextSize];
    char szMeasure[kLTextSize];
  };
  // A stock row, the row of an item without stock rows, a row of a built
  // item, the row of a built item that can be built nowhere.
  enum class Kind : u8 { kStock, kNoStock, kBuilt, kBuiltNowhere };

  // pFormat gives the number symbols of the sort keys; a viewer's rows end in
  // a View link instead of the five action links.
  WebItemListRows(const LProfileNumberFormat* pFormat, bool bViewer, i64 iSortColumn, bool bAscending);

  // The rows added next belong to this item.
  void AddItem(const ItemTexts& texts);
  void AddRow(const char* szLocation, const char* szQuantity, Kind kind);
  u64 Count() const { return rows_.size(); }

  // Puts the rows in the table's order.
  void Sort();
  // Appends the row at place i of that order.
  void WriteRow(u64 i, LHtmlRowWriter* pWriter, LStringLong* pOut);

 private:
  enum Text : u8 { kKey, kCode, kDescription, kCategory, kTax, kCost, kPrice, kMeasure, kTextCount };
  struct Row {
    u32 iItem;
    u8 kind;
    u64 iLocation;
    u64 iQuantity;
    u64 iSortKey;
  };

  u64 Keep(const char* szText);
  const char* At(u64 iOffset) const { return blocks_[iOffset >> kBlockBits].get() + (iOffset & (kBlockSize - 1)); }
  const char* ItemText(const Row& row, Text text) const { return At(items_[row.iItem].iText[text]); }
  // The text shown in a column of the item and stock columns (0 to 8).
  const char* ColumnText(const Row& row, u32 iColumn) const;
  // The HTML of a link cell (the columns after the measure); "" for an empty cell.
  void LinkCellHtml(const Row& row, u32 iColumn, LStringLong* pOut) const;
  u32 CellCount() const { return bViewer_ ? 10 : 14; }
  // Keeps the row's sort key at the sort column; 0 past the row's cells.
  u64 KeepSortKey(const Row& row);

  struct Item {
    u64 iText[kTextCount];
  };
  const LProfileNumberFormat* pFormat_;
  bool bViewer_;
  i64 iSortColumn_;
  bool bAscending_;
  // The texts, in blocks that never move (a growing single text would copy
  // itself over and over); a text never spans two blocks.
  static constexpr u64 kBlockBits = 20;
  static constexpr u64 kBlockSize = u64{1} << kBlockBits;
  std::vector<std::unique_ptr<char[]>> blocks_;
  u64 iBlockUsed_ = 0;
  std::vector<Item> items_;
  std::vector<Row> rows_;
  std::vector<u32> order_;
  LStringLong cell_;
};
