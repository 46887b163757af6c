#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class DocumentSurface;
class LPaintContext;
class LGuiFont;
struct ReportData;

// Where one column of a document table lies on the page.
struct TableColumnRect {
  i32 left = 0;       // the cell's left edge
  i32 textLeft = 0;   // left + padding
  i32 right = 0;      // the cell's right edge, the next column's left
  i32 textRight = 0;  // right - padding
};
// A document table has at most this many columns; further ones are ignored.
inline constexpr int kMaxTableColumns = 32;

// The columns of the table, at most kMaxTableColumns.
[[nodiscard]] int CountTableColumns(const ReportData* table);

// Shares the width between the margins among the columns in proportion to
// their nominal widths, never narrower than a column's title (one line) nor
// its widest word (wordWidths, measured in the rows' font; null: titles only)
// plus padding; the columns with room to spare give up the difference. When
// the widest words cannot all stand side by side, the longest give way first
// (a long code wraps) so that titles and short words such as amounts stay
// whole; only titles that alone are wider than the page scale the whole
// table back. The title font must be current.
void FitTableColumns(DocumentSurface* pSurface, const ReportData* table, int left, int right,
                     TableColumnRect columns[kMaxTableColumns], const LGuiFont* pTitleFont, double fontSize,
                     const int* wordWidths = nullptr);

// Makes the title font (Helvetica 9 bold) current and fits the columns, each
// at least as wide as the widest word of its cells in the first rows (a code
// is not broken inside while another column has room).
void PrepareTableColumns(DocumentSurface* pSurface, const ReportData* table, int left, int right,
                         TableColumnRect columns[kMaxTableColumns]);

// The text alignment of a column's alignment code: code 2 centres (1),
// 4 aligns right (2), any other code aligns left (0).
[[nodiscard]] inline int CellAlignment(u64 alignment) {
  return alignment == 2 ? 1 : alignment == 4 ? 2 : 0;
}

// Draws a cell's text word-wrapped and top-aligned, aligned by its column's
// code (see CellAlignment).
void DrawTableCell(LPaintContext* pContext, const char* text, int x, int y, int width, int height, u64 alignment);

// Splits *text for a page break: head receives the longest prefix (whole
// characters, at least two) that, wrapped to width, is no taller than
// maxHeight; *text keeps the rest (empty when everything fitted).
void FitTextToHeight(LPaintContext* pContext, LStringLong* text, int width, int maxHeight, LStringLong* head);
// The same on length bytes of text without copying them: the number of bytes
// of the prefix that fits (length when everything fits).
[[nodiscard]] u64 FitPrefixToHeight(LPaintContext* pContext, const char* text, u64 length, int width, int maxHeight);
