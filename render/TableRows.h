#pragma once

#include "foundation/LTypes.h"

class DocumentSurface;
struct PageGeometry;
struct ReportData;
struct TableColumnRect;

// The row type of the ordinary lines that documents put in their tables
// (drawn like item rows, in 9-point regular).
inline constexpr i32 kRowDocumentLine = 1;

// Draws the table's rows from *y on, turning pages as needed (each new page
// repeats the column titles; the frame of a full page reaches down to the
// bottom limit), and leaves *y below the table. The space kept free below the
// last row is the larger of reserve and, when the table does not split rows,
// reserveUnsplit; extendFrame draws the frame of the last page down to it.
// A row that does not fit on a fresh page is split rather than moved on for ever.
void DrawTableRows(DocumentSurface* pSurface, const ReportData* table, int* y, const PageGeometry* pGeometry,
                   const TableColumnRect* columns, u64* pPageCounter, int reserveUnsplit, int reserve,
                   bool extendFrame);

// The height the table's rows take when DrawTableRows draws them on one page
// in these columns: what a table drawn directly below another must be left.
[[nodiscard]] int TableRowsHeight(DocumentSurface* pSurface, const ReportData* table, const PageGeometry* pGeometry,
                                  const TableColumnRect* columns);

// The usual table: columns fitted between the side margins, rows with no
// reserve and the frame extended.
void DrawPlainTable(DocumentSurface* pSurface, const ReportData* table, int* y, const PageGeometry* pGeometry,
                    u64* pPageCounter);
