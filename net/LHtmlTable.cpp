/*
 * Builds list tables from linked lists of columns, rows and cells and sends them to a web request
 * as HTML. AddRow places each row by the sort settings of that moment: at the end when unsorted,
 * in its sorted place, or at the front for SortRows to order during Write. WriteStart sends the
 * header, WriteRow formats one row at a time through LHtmlRowWriter, and WriteEnd compares row
 * counts to tell an empty list from a filled one. Cells belong to their row and columns to the
 * table, but rows only when they were added as a unique_ptr.
 */
#include "net/LHtmlTable.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/LTextRoutines.h"
#include "net/LHtmlRowWriter.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

namespace {

// The leading space lets the result follow the class attribute directly; without a tooltip the
// text is empty and the tag is unchanged.
LStringLong TitleAttribute(const LHtmlTableColumn* pColumn) {
  LStringLong text;
  if (pColumn->szTooltip[0] != 0) text.Format(" title=\"%H\"", pColumn->szTooltip);
  return text;
}

}  // namespace

LHtmlCell::LHtmlCell(const char* szText) {
  strText.Assign(szText != nullptr ? szText : "");
}

LHtmlCell* LHtmlCell::LHtmlCellKeyed(const char* szSortKey, const char* szText) {
  LHtmlCell* pCell = new LHtmlCell(szText);
  // This flag, not the content of szKey, decides what SortKey returns, so a null or empty key
  // sorts as an empty text and not by the HTML.
  pCell->bOwnKey = true;
  LStrCopyN(pCell->szKey, szSortKey != nullptr ? szSortKey : "", sizeof pCell->szKey);
  return pCell;
}

LHtmlTableRow::~LHtmlTableRow() {
  while (pCells != nullptr) {
    // Read before the delete, which takes the link with the cell.
    LHtmlCell* pNextCell = pCells->pNext;
    delete pCells;
    pCells = pNextCell;
  }
}

// Takes over the cell, which the row's destructor deletes. Cells stay in the order of the calls,
// and that order assigns them to columns.
void LHtmlTableRow::AppendCell(LHtmlCell* pCell) {
  LHtmlCell** ppEnd = &pCells;
  while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
  *ppEnd = pCell;
}

const LHtmlCell* LHtmlTableRow::CellAt(i64 index) const {
  if (index < 0) return nullptr;
  const LHtmlCell* pCell = pCells;
  for (i64 i = 0; pCell != nullptr && i < index; ++i) pCell = pCell->pNext;
  return pCell;
}

u32 LHtmlTableRow::CellCount() const {
  u32 count = 0;
  for (const LHtmlCell* pCell = pCells; pCell != nullptr; pCell = pCell->pNext) ++count;
  return count;
}

bool LHtmlTableRow::Compare(const LHtmlTableRow* pOther) const {
  // Groups are compared before bAscending is looked at, so group 1 stays ahead of group 2 in a
  // descending sort too.
  if (iGroup != pOther->iGroup) return iGroup < pOther->iGroup;
  // A negative iSortColumn, or one past the end of both rows, gives null twice and leaves the rows
  // equal within their group.
  const LHtmlCell* pMine = CellAt(iSortColumn);
  const LHtmlCell* pTheirs = pOther->CellAt(iSortColumn);
  // A row without the cell sorts first; two such rows are equal.
  if (pMine == nullptr || pTheirs == nullptr) return pMine == nullptr && pTheirs != nullptr;
  const int order = strcasecmp(pMine->SortKey(), pTheirs->SortKey());
  // Descending swaps the test instead of negating it: equal keys must give false both ways, or
  // std::sort would lose the strict order it requires.
  return bAscending ? order < 0 : order > 0;
}

void LHtmlTableRow::AddNumericCell(u32 iValue, const char* szText) {
  // Flipping the sign bit orders every 32-bit value, the most negative one
  // included, as ten-digit texts.
  char szKey[16];
  // For example, 5 becomes 2147483653 and -1 (0xFFFFFFFF) becomes 2147483647, so -1 sorts first.
  // The fixed width matters because Compare works on text, where "10" would come before "9".
  LFormatToBuffer(szKey, sizeof szKey, "%10u", static_cast<u32>(iValue ^ 0x80000000u));
  AppendCell(LHtmlCell::LHtmlCellKeyed(szKey, szText));
}

void LHtmlTableRow::IconLinkHtml(LStringLong* pOut, const char* szUrl, const char* szLinkQuery, const char* szImage,
                                 const char* szTitle) {
  // "<a href=\"%H%s%H\"><img src=\"%H\" height=16 width=16 title=\"%H\" alt=\"%H\" border=0></a>", piece by
  // piece: lists write one per row and column.
  (void)pOut->Append("<a href=\"");
  LHtmlAppendEscaped(pOut, szUrl);
  // Without a query no question mark is written and the link is the bare URL.
  if (szLinkQuery[0] != 0) {
    (void)pOut->Append("?");
    LHtmlAppendEscaped(pOut, szLinkQuery);
  }
  (void)pOut->Append("\"><img src=\"");
  LHtmlAppendEscaped(pOut, szImage);
  (void)pOut->Append("\" height=16 width=16 title=\"");
  LHtmlAppendEscaped(pOut, szTitle);
  (void)pOut->Append("\" alt=\"");
  LHtmlAppendEscaped(pOut, szTitle);
  (void)pOut->Append("\" border=0></a>");
}

// Uses strLinkQuery as it is at this call, so the query has to be set before the cell is added.
void LHtmlTableRow::AddIconLinkCell(const char* szUrl, const char* szImage, const char* szTitle) {
  LStringLong text;
  IconLinkHtml(&text, szUrl, strLinkQuery.c_str(), szImage, szTitle);
  AppendCell(new LHtmlCell(text.c_str()));
}

void LHtmlTableRow::AddSelectCell(i32 iId, const char* const* pOptions, const char* szSelected) {
  LStringLong text;
  text.Format("<select id=%d name=%d>", iId, iId);
  // With a null or empty szSelected no option is marked, not even one whose text is empty.
  const bool bAny = szSelected != nullptr && szSelected[0] != 0;
  // The options end with a null pointer; a null pOptions gives a select without options.
  for (i32 i = 0; pOptions != nullptr && pOptions[i] != nullptr; ++i) {
    const bool bSelected = bAny && std::strcmp(pOptions[i], szSelected) == 0;
    // The value carries both index and text: the option "Red" at index 2 gets "2$Red".
    text.AppendFormat("<option value=\"%d$%H\" %s>%H</option>", i, pOptions[i], bSelected ? "selected" : "",
                      pOptions[i]);
  }
  text.Append("</select>");
  AppendCell(new LHtmlCell(text.c_str()));
}

// Rows added by plain pointer are left to the caller; those in ownedRows go when that member is
// destroyed, after this body.
LHtmlTable::~LHtmlTable() {
  FreeColumns();
}

void LHtmlTable::FreeColumns() {
  while (pColumns != nullptr) {
    LHtmlTableColumn* pNextColumn = pColumns->pNext;
    delete pColumns;
    pColumns = pNextColumn;
  }
}

// Changes the settings only and moves no row already in the list. SortRows later applies them to
// such rows when the table sorts on writing.
void LHtmlTable::InitSorted(i64 iColumn, bool bAsc, bool bOnInsert) {
  iSortColumn = iColumn;
  bAscending = bAsc;
  bSortable = true;
  bSortOnInsert = bOnInsert;
}

void LHtmlTable::InitFromRequest(LWebRequest* pRequest, i64 iDefaultColumn, bool bDefaultAscending) {
  const i32 iColumn = pRequest->params.GetInt("iCol", static_cast<i32>(iDefaultColumn));
  const char* szAsc = pRequest->params.Get("bAsc", nullptr);
  // A missing or empty "bAsc" takes the default. Otherwise only "1" is ascending, so "0" and
  // "true" both give descending.
  const bool bAsc = szAsc != nullptr && szAsc[0] != 0 ? std::strcmp(szAsc, "1") == 0 : bDefaultAscending;
  InitSorted(iColumn < 0 ? 0 : iColumn, bAsc, /*bOnInsert=*/false);
}

// Replaces the existing columns; a null pSpecs leaves the table with none.
void LHtmlTable::SetColumns(const LHtmlTableColumnSpec* pSpecs) {
  FreeColumns();
  for (const LHtmlTableColumnSpec* p = pSpecs; p != nullptr && p->szTitle != nullptr; ++p) {
    AddColumn(p->szTitle, static_cast<i32>(p->iWidth), p->iAlign, p->bSortable, p->szTooltip);
  }
}

void LHtmlTable::AddColumn(const char* szTitle, i32 iWidth, u8 iAlign, u8 bColumnSortable, const char* szTooltip) {
  LHtmlTableColumn* pColumn = new LHtmlTableColumn;
  LStrCopyN(pColumn->szTitle, szTitle != nullptr ? szTitle : "", sizeof pColumn->szTitle);
  pColumn->iWidth = iWidth;
  pColumn->iAlign = iAlign;
  pColumn->bSortable = bColumnSortable;
  LStrCopyN(pColumn->szTooltip, szTooltip != nullptr ? szTooltip : "", sizeof pColumn->szTooltip);
  LHtmlTableColumn** ppEnd = &pColumns;
  while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
  *ppEnd = pColumn;
}

void LHtmlTable::AddRow(LHtmlTableRow* pRow) {
  // Clears a link left from an earlier list, which would otherwise drag that list's rows along
  // when this row ends up last.
  pRow->pNext = nullptr;
  if (!bSortable) {
    LHtmlTableRow** ppEnd = &pRows;
    while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
    *ppEnd = pRow;
    return;
  }
  // Compare reads the order from the row itself, so it has to be set before the insertion below
  // compares.
  pRow->iSortColumn = iSortColumn;
  pRow->bAscending = bAscending;
  if (!bSortOnInsert) {
    // SortRows orders the list before Write sends it, so the row goes to the front and spares the
    // walk to the end.
    pRow->pNext = pRows;
    pRows = pRow;
    return;
  }
  // After every row it does not sort before: equal rows keep their order.
  LHtmlTableRow** ppAt = &pRows;
  while (*ppAt != nullptr && !pRow->Compare(*ppAt)) ppAt = &(*ppAt)->pNext;
  // With ascending keys a, b, b, a new b passes both equal rows and lands last.
  pRow->pNext = *ppAt;
  *ppAt = pRow;
}

void LHtmlTable::AddRow(std::unique_ptr<LHtmlTableRow> pRow) {
  // The list links the raw pointer. Moving the unique_ptr into ownedRows afterwards does not move
  // the row, so the link stays valid.
  AddRow(pRow.get());
  ownedRows.push_back(std::move(pRow));
}

u32 LHtmlTable::RowCount() const {
  u32 count = 0;
  for (const LHtmlTableRow* pRow = pRows; pRow != nullptr; pRow = pRow->pNext) ++count;
  return count;
}

void LHtmlTable::SortRows() {
  std::vector<LHtmlTableRow*> rows;
  for (LHtmlTableRow* pRow = pRows; pRow != nullptr; pRow = pRow->pNext) rows.push_back(pRow);
  // Rows added before the table's order was set carry the table's order now.
  for (LHtmlTableRow* pRow : rows) {
    pRow->iSortColumn = iSortColumn;
    pRow->bAscending = bAscending;
  }
  // std::sort is not stable, so rows that compare equal may come out in any order. Compare is
  // virtual, and an override has to be a strict order as well.
  std::sort(rows.begin(), rows.end(), [](const LHtmlTableRow* a, const LHtmlTableRow* b) { return a->Compare(b); });
  pRows = nullptr;
  // Relinks from the last row back, putting each in front: the last row gets a null pNext and the
  // first ends up as pRows.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    (*it)->pNext = pRows;
    pRows = *it;
  }
}

u32 LHtmlTable::WriteHeader(LWebRequest* pRequest, i32 iWidthPercent, i32 iTableId) {
  LStringLong head;
  head.Format("<table style='width:%d%%' class='hltbl'", iWidthPercent);
  // The attributes for sorting in the browser are left out when the table is unsorted or keeps its
  // order on insert.
  if (bSortable && !bSortOnInsert) {
    head.AppendFormat(" data-sortcolumn=%lld data-asc=%d", iSortColumn, bAscending ? 1 : 0);
  }
  if (iTableId != -1) head.AppendFormat(" id=%d", iTableId);
  head.Append("><thead><tr style='height:25px' class=hlhtr>");
  u32 visible = 0;
  for (const LHtmlTableColumn* pColumn = pColumns; pColumn != nullptr; pColumn = pColumn->pNext) {
    // A hidden column gets no header and is not counted, though LHtmlRowWriter still writes its
    // cells, with display:none.
    if (pColumn->iWidth <= 0) continue;
    ++visible;
    // The tooltip is already escaped here, while szTitle goes into the header unescaped because it
    // is HTML.
    const LStringLong title = TitleAttribute(pColumn);
    if (pColumn->iAlign == 3) {
      head.AppendFormat("<th style='text-align:center; width:%d%%;' class=hlhtd%s>%s</th>", pColumn->iWidth,
                        title.c_str(), pColumn->szTitle);
    } else if (pColumn->bSortable && bSortable && !bSortOnInsert) {
      head.AppendFormat(
          "<th data-sort='true' style='width:%d%%; text-align:%s; cursor:pointer'><span class=hlhtd%s>%s</span></th>",
          pColumn->iWidth, LHtmlAlignText(pColumn->iAlign), title.c_str(), pColumn->szTitle);
    } else {
      head.AppendFormat("<th style='width:%d%%; text-align:%s;' class=hlhtd%s>%s</th>", pColumn->iWidth,
                        LHtmlAlignText(pColumn->iAlign), title.c_str(), pColumn->szTitle);
    }
  }
  head.Append("</tr></thead>");
  (void)LWebSendText(pRequest, head.c_str());
  return visible;
}

void LHtmlTable::WriteRow(LWebRequest* pRequest, LHtmlRowWriter* pWriter, LStringLong* pText,
                          const LHtmlTableRow* pRow) {
  pText->Clear();
  // The writer needs the cell count up front to stretch the last cell: with 5 columns and 2 cells,
  // the second gets colspan 5 - 2 + 1 = 4.
  pWriter->BeginRow(pText, pRow->iGroup, pRow->CellCount());
  for (const LHtmlCell* pCell = pRow->pCells; pCell != nullptr; pCell = pCell->pNext) {
    pWriter->AddCell(pText, pCell->SortKey(), pCell->strText.c_str());
  }
  pWriter->EndRow(pText);
  (void)LWebSendText(pRequest, pText->c_str());
  ++iRowsWritten;
}

void LHtmlTable::WriteStart(LWebRequest* pRequest, i32 iWidthPercent, i32 iTableId, bool bTop) {
  // Has to be set before an LHtmlRowWriter is made for this table, because its constructor fixes
  // the vertical alignment in the cell attributes.
  bTopAligned = bTop;
  (void)WriteHeader(pRequest, iWidthPercent, iTableId);
  (void)LWebSendText(pRequest, "<tbody>");
  // iRowsWritten runs on from one write to the next, so WriteEnd needs this mark to see whether
  // the current write had rows.
  iRowsBeforeStart = iRowsWritten;
}

void LHtmlTable::WriteEnd(LWebRequest* pRequest) {
  if (iRowsWritten == iRowsBeforeStart) {
    u32 columnCount = 0;
    for (const LHtmlTableColumn* pColumn = pColumns; pColumn != nullptr; pColumn = pColumn->pNext) ++columnCount;
    (void)pRequest->PrintfHtml(
        "<tr style='height:20px'><td colspan=%u style='text-align:center' class=hltd>There are no items in this "
        "list</td></tr>",
        columnCount);
  }
  (void)LWebSendText(pRequest, "</tbody></table>");
}

void LHtmlTable::Write(LWebRequest* pRequest, i32 iWidthPercent, i32 iTableId, bool bTop) {
  WriteStart(pRequest, iWidthPercent, iTableId, bTop);
  // Sorting relinks pRows, so it comes before the loop that walks the list.
  if (bSortable && !bSortOnInsert) SortRows();
  LHtmlRowWriter writer(*this);
  LStringLong text;
  for (const LHtmlTableRow* pRow = pRows; pRow != nullptr; pRow = pRow->pNext) WriteRow(pRequest, &writer, &text, pRow);
  WriteEnd(pRequest);
}
