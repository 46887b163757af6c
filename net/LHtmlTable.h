#pragma once

#include <memory>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

struct LWebRequest;
class LHtmlRowWriter;

// One cell of a list table: ready HTML (written without escaping) and the
// text it sorts by (the HTML itself unless a key was given).
struct LHtmlCell {
  LHtmlCell* pNext = nullptr;
  LStringLong strText;
  bool bOwnKey = false;
  char szKey[64] = {};

  explicit LHtmlCell(const char* szText);
  // A cell with its own sort key (cut to 63 bytes).
  static LHtmlCell* LHtmlCellKeyed(const char* szSortKey, const char* szText);
  const char* SortKey() const { return bOwnKey ? szKey : strText.c_str(); }
};

// A column: {title (HTML), width percent (0: hidden), align (0 left, 1
// centre, 2 right, 3 centre with a plain header), sortable, tooltip}.
struct LHtmlTableColumn {
  LHtmlTableColumn* pNext = nullptr;
  char szTitle[kLTextSize] = {};
  i32 iWidth = 0;
  u8 iAlign = 0;
  u8 bSortable = 0;
  char szTooltip[kLTextSize] = {};
};

// A column of the application's static tables; an array ends with a null title.
struct LHtmlTableColumnSpec {
  const char* szTitle;
  u32 iWidth;
  u8 iAlign;
  u8 bSortable;
  const char* szTooltip;
};

// A row of a list table. The application derives its rows from it, creates
// them, adds them to a table and deletes them after the table was written.
// Rows of a lower group always come first, whatever the sort.
class LHtmlTableRow {
 public:
  LHtmlTableRow() = default;
  virtual ~LHtmlTableRow();
  LHtmlTableRow(const LHtmlTableRow&) = delete;
  LHtmlTableRow& operator=(const LHtmlTableRow&) = delete;

  // True when this row sorts before other (a strict order: equal rows do not).
  virtual bool Compare(const LHtmlTableRow* pOther) const;

  template <class... A>
  void AddCellf(const char* szFormat, const A&... args) {
    LStringLong text;
    text.Format(szFormat, args...);
    AppendCell(new LHtmlCell(text.c_str()));
  }
  template <class... A>
  void AddCellfWithKey(const char* szSortKey, const char* szFormat, const A&... args) {
    LStringLong text;
    text.Format(szFormat, args...);
    AppendCell(LHtmlCell::LHtmlCellKeyed(szSortKey, text.c_str()));
  }
  // A cell that sorts by value as a number (32-bit, negative values as their
  // two's complement) whatever its text.
  void AddNumericCell(u32 iValue, const char* szText);
  void AddIconLinkCell(const char* szUrl, const char* szImage, const char* szTitle);
  // The HTML of such a cell, for a row whose link query is szLinkQuery ("" for none).
  static void IconLinkHtml(LStringLong* pOut, const char* szUrl, const char* szLinkQuery, const char* szImage,
                           const char* szTitle);
  void AddSelectCell(i32 iId, const char* const* pOptions, const char* szSelected);
  void AppendCell(LHtmlCell* pCell);
  // The cell at a zero-based index; null past the end.
  const LHtmlCell* CellAt(i64 index) const;
  u32 CellCount() const;

  LHtmlTableRow* pNext = nullptr;
  LStringLong strLinkQuery;
  LHtmlCell* pCells = nullptr;
  i64 iSortColumn = 0;
  bool bAscending = true;
  i32 iGroup = 0;
};

// A list table: columns, rows sorted on the server, and the attributes with
// which table.js sorts it again in the browser when a header is clicked.
class LHtmlTable {
 public:
  LHtmlTable() = default;
  ~LHtmlTable();
  LHtmlTable(const LHtmlTable&) = delete;
  LHtmlTable& operator=(const LHtmlTable&) = delete;

  void InitSorted(i64 iColumn, bool bAsc, bool bOnInsert);
  // Sorted once when written, by the request's "iCol" and "bAsc".
  void InitFromRequest(LWebRequest* pRequest, i64 iDefaultColumn, bool bDefaultAscending);
  // The same; the last argument is not used.
  void InitFromRequest(LWebRequest* pRequest, i64 iDefaultColumn, bool bDefaultAscending, i32 /*iUnused*/) {
    InitFromRequest(pRequest, iDefaultColumn, bDefaultAscending);
  }
  void SetColumns(const LHtmlTableColumnSpec* pSpecs);
  void AddColumn(const char* szTitle, i32 iWidth, u8 iAlign, u8 bSortable, const char* szTooltip);
  // The row stays owned by the caller.
  void AddRow(LHtmlTableRow* pRow);
  // The same for a row the table keeps: it goes with the table.
  void AddRow(std::unique_ptr<LHtmlTableRow> pRow);
  u32 RowCount() const;

  // Header, rows and end. iTableId -1: no id.
  void Write(LWebRequest* pRequest, i32 iWidthPercent, i32 iTableId, bool bTopAligned);
  void WriteTo(LWebRequest* pRequest, i32 iWidthPercent, bool bTopAligned) {
    Write(pRequest, iWidthPercent, -1, bTopAligned);
  }
  // The number of visible columns.
  u32 WriteHeader(LWebRequest* pRequest, i32 iWidthPercent, i32 iTableId);
  // Write in three steps, for a caller that writes the rows itself
  // (LHtmlRowWriter) and counts them in iRowsWritten: the header and
  // "<tbody>"; then, after the rows, the end ("There are no items in this
  // list" when no row was written since WriteStart).
  void WriteStart(LWebRequest* pRequest, i32 iWidthPercent, i32 iTableId, bool bTopAligned);
  void WriteEnd(LWebRequest* pRequest);

  LHtmlTableColumn* pColumns = nullptr;
  LHtmlTableRow* pRows = nullptr;
  i64 iSortColumn = 0;
  bool bAscending = true;
  bool bSortable = false;
  bool bSortOnInsert = false;
  u32 iRowsWritten = 0;
  bool bTopAligned = false;
  u32 iRowsBeforeStart = 0;

 private:
  std::vector<std::unique_ptr<LHtmlTableRow>> ownedRows;

  void FreeColumns();
  void SortRows();
  void WriteRow(LWebRequest* pRequest, LHtmlRowWriter* pWriter, LStringLong* pText, const LHtmlTableRow* pRow);
};
