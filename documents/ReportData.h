#pragma once

#include <initializer_list>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LProfile;

// One column of a report table: the list view's column descriptor. Tables are
// static arrays ended by kReportColumnEnd (null title).
struct ReportColumn {
  const char* title;
  i32 width;      // nominal width in average characters
  u64 alignment;  // 0 left, 1 right in the list view; documents read their own codes
  bool stretch;
};
inline constexpr ReportColumn kReportColumnEnd = {nullptr, -1, 4, false};

// Number of columns before the sentinel.
[[nodiscard]] int CountReportColumns(const ReportColumn* columns);

// Line flags of a cell for the document renderers.
inline constexpr u32 kCellLineUnder = 1;
inline constexpr u32 kCellDoubleLineUnder = 2;
inline constexpr u32 kCellLineOver = 8;

// Row types: ordinary item rows, totals, and two the renderers also know.
inline constexpr i32 kRowItem = 2;
inline constexpr i32 kRowLarge = 5;
inline constexpr i32 kRowTotal = 9;
inline constexpr i32 kRowHidden = 10;

struct ReportCell {
  LStringLong text;  // a private copy of the text given
  u32 flags = 0;
};

struct ReportData;

struct ReportRow {
  ReportRow* next = nullptr;
  i32 type = kRowItem;
  i32 indentBefore = 0;  // indent steps ("   ") before the first cell's text
  i32 indentAfter = 0;   // indent steps after the last cell's text
  u8 bLineUnder = 0;
  std::vector<ReportCell> cells;  // in column order; never resized after the row was added
  const char* sortKey = "";       // text of the cell at the table's sortColumn when added, else ""
  ReportData* owner = nullptr;

  // The cell of that index, null beyond the last.
  ReportCell* Cell(u32 index) { return index < cells.size() ? &cells[index] : nullptr; }
  const ReportCell* Cell(u32 index) const { return index < cells.size() ? &cells[index] : nullptr; }
};

// A report table: rows of text cells laid against a column table. Cell texts
// are final display texts. The table owns its rows; it does not own the
// column table nor the business.
struct ReportData {
  ReportRow* rows = nullptr;
  u8 bSplitRows = 0;  // rows may be split across pages when printed
  u8 bShowGrid = 1;   // column titles and frame lines are printed
  char filterLine[kLTextSize] = {};
  char footerText[kLTextSize] = {};
  LProfile* profile = nullptr;
  const ReportColumn* columns = nullptr;
  i32 sortColumn = -1;

  ReportData(const ReportColumn* columns, LProfile* profile, u8 bSplitRows, u8 bShowGrid);
  ReportData(const ReportData&) = delete;
  ReportData& operator=(const ReportData&) = delete;
  ~ReportData();

  // Appends a row with copies of the texts (null reads as ""); returns it so
  // that the caller can set cell flags.
  ReportRow* AddRow(i32 type, i32 indentBefore, i32 indentAfter, u8 bLineUnder,
                    std::initializer_list<const char*> cells);
  ReportRow* AddRowList(i32 type, i32 indentBefore, i32 indentAfter, u8 bLineUnder, const char* const* cells,
                        u32 cellCount);
  // Sorts with CompareReportRows (stable); false, list unchanged, for fewer than two rows.
  bool SortRows();
  // Number of rows.
  [[nodiscard]] u64 CountRows() const;
  void FreeRows();

 private:
  ReportRow** ppTail = &rows;
};

// Order of SortRows: by type, then by key: two non-empty all-digit keys by
// their 64-bit values, any other pair as text ignoring ASCII case.
// Negative, 0 or positive.
[[nodiscard]] int CompareReportRows(const ReportRow* a, const ReportRow* b);

// Copies text into a fixed report text field, cut at 259 bytes.
void SetReportText(char field[kLTextSize], const char* text);
