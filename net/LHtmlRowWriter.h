#pragma once

#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LHtmlTable;

// Writes the rows of a list table in the markup of LHtmlTable::Write, one
// cell at a time, into a text: for lists too long to build as row objects,
// and the table's own way of writing its rows. The attributes that depend on
// the column alone (alignment, style, tooltip) are made once per table.
//
// A row is BeginRow with its group and cell count, the cells in column order
// (cells past the table's last column are dropped), then EndRow.
class LHtmlRowWriter {
 public:
  explicit LHtmlRowWriter(const LHtmlTable& table);

  void BeginRow(LStringLong* pOut, i32 iGroup, u32 iCells);
  // A cell of ready HTML.
  void AddCell(LStringLong* pOut, const char* szSortKey, const char* szHtml);
  // A cell showing the text HTML-escaped (as %H).
  void AddTextCell(LStringLong* pOut, const char* szSortKey, const char* szText);
  void EndRow(LStringLong* pOut);

 private:
  struct Column {
    bool bSortAttribute = false;
    std::string tail;  // "align=... class=hltd" with style and tooltip
  };
  // Opens the next cell; false past the last column.
  bool OpenCell(LStringLong* pOut, const char* szSortKey);

  std::vector<Column> columns_;
  u32 iCells_ = 0;
  u32 iIndex_ = 0;
};

// A column's align text: "left" (0), "center" (1, 3), "right" (2).
const char* LHtmlAlignText(u8 iAlign);
// Appends text HTML-escaped (as %H) to out.
void LHtmlAppendEscaped(LStringLong* pOut, const char* szText);
