#include "net/LHtmlRowWriter.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "net/LHtmlTable.h"

const char* LHtmlAlignText(u8 iAlign) {
  switch (iAlign) {
    case 1:
    case 3:
      return "center";
    case 2:
      return "right";
    default:
      return "left";
  }
}

void LHtmlAppendEscaped(LStringLong* pOut, const char* szText) {
  // Most texts need no escaping: the run before the first byte that does is
  // copied whole. What follows goes through the formatter's own escaping,
  // which starts there as it would have (no line break came before).
  const u64 iPlain = std::strcspn(szText, "\r\n&<>\"'");
  (void)pOut->Append(szText, iPlain);
  if (szText[iPlain] == 0) return;
  // The appender needs room for at least one byte beyond the text.
  pOut->Reserve(pOut->length + std::strlen(szText + iPlain) + 2);
  LStringAppender appender(pOut);
  LHtmlEscapeAppend(&appender, szText + iPlain);
  appender.Terminate();
}

LHtmlRowWriter::LHtmlRowWriter(const LHtmlTable& table) {
  const bool bSortAttributes = !table.bSortOnInsert;
  for (const LHtmlTableColumn* pColumn = table.pColumns; pColumn != nullptr; pColumn = pColumn->pNext) {
    Column column;
    column.bSortAttribute = bSortAttributes && pColumn->bSortable != 0;
    LStringLong tail;
    tail.Format("align=%s class=hltd", LHtmlAlignText(pColumn->iAlign));
    if (pColumn->iWidth <= 0 || table.bTopAligned) {
      tail.AppendFormat(" style='%s%s'", table.bTopAligned ? "vertical-align:top; " : "",
                        pColumn->iWidth <= 0 ? "display:none" : "");
    }
    if (pColumn->szTooltip[0] != 0) tail.AppendFormat(" title=\"%H\"", pColumn->szTooltip);
    column.tail = tail.c_str();
    columns_.push_back(std::move(column));
  }
}

void LHtmlRowWriter::BeginRow(LStringLong* pOut, i32 iGroup, u32 iCells) {
  iCells_ = iCells;
  iIndex_ = 0;
  if (iGroup != 0) {
    // The browser's sort keeps groups apart by this mark.
    pOut->AppendFormat("<tr data-group=%d>", iGroup);
  } else {
    pOut->Append("<tr>", 4);
  }
}

bool LHtmlRowWriter::OpenCell(LStringLong* pOut, const char* szSortKey) {
  if (iIndex_ >= columns_.size()) return false;
  const Column& column = columns_[iIndex_];
  pOut->Append("<td ", 4);
  if (column.bSortAttribute) {
    pOut->Append("data-order=\"", 12);
    LHtmlAppendEscaped(pOut, szSortKey);
    pOut->Append("\" ", 2);
  }
  pOut->Append(column.tail.data(), column.tail.size());
  // The last cell spans the columns that the row has no cells for.
  const u64 iColumns = columns_.size();
  if (iIndex_ + 1 == iCells_ && iColumns > iCells_) {
    pOut->AppendFormat(" colspan=%u", static_cast<u32>(iColumns - iCells_ + 1));
  }
  pOut->Append(">", 1);
  ++iIndex_;
  return true;
}

void LHtmlRowWriter::AddCell(LStringLong* pOut, const char* szSortKey, const char* szHtml) {
  if (!OpenCell(pOut, szSortKey)) return;
  pOut->Append(szHtml);
  pOut->Append("</td>", 5);
}

void LHtmlRowWriter::AddTextCell(LStringLong* pOut, const char* szSortKey, const char* szText) {
  if (!OpenCell(pOut, szSortKey)) return;
  LHtmlAppendEscaped(pOut, szText);
  pOut->Append("</td>", 5);
}

void LHtmlRowWriter::EndRow(LStringLong* pOut) {
  pOut->Append("</tr>", 5);
}
