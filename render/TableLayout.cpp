#include "render/TableLayout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "documents/ReportData.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageGeometry.h"
#include "render/TableRowLayouts.h"
#include "views/LPaintContext.h"

int CountTableColumns(const ReportData* table) {
  return std::min(CountReportColumns(table->columns), kMaxTableColumns);
}

void FitTableColumns(DocumentSurface* pSurface, const ReportData* table, int left, int right,
                     TableColumnRect columns[kMaxTableColumns], const LGuiFont* pTitleFont, double fontSize,
                     const int* wordWidths) {
  LPaintContext* pContext = pSurface->Context();
  if (pTitleFont) pContext->font = *pTitleFont;
  const int count = CountTableColumns(table);
  if (count == 0) return;
  const double unit = static_cast<int>(pSurface->Resolution()) * fontSize / 144.0;
  const int padding = static_cast<int>(unit + 0.5);

  int titleWidth[kMaxTableColumns];
  int width[kMaxTableColumns];
  bool fixed[kMaxTableColumns] = {};
  double wanted = 0;
  for (int i = 0; i < count; ++i) {
    const ReportColumn& column = table->columns[i];
    titleWidth[i] = MeasureTextWidth(pContext, column.title);
    // What the column cannot do with less: its title and its widest word.
    if (wordWidths) titleWidth[i] = std::max(titleWidth[i], wordWidths[i]);
    width[i] = std::max(static_cast<int>(column.width * unit), titleWidth[i]) + 2 * padding;
    wanted += width[i];
  }
  const int available = pSurface->Width() - left - right;
  const double factor = wanted > 0 ? available / wanted : 0;
  for (int i = 0; i < count; ++i) width[i] = static_cast<int>(width[i] * factor);

  // Titles keep their room; the other columns give it back in equal shares.
  long deficit = 0;
  bool anyFixed = false;
  for (int i = 0; i < count; ++i) {
    const int need = titleWidth[i] + 2 * padding;
    if (need > width[i]) {
      deficit += need - width[i];
      width[i] = need;
      fixed[i] = true;
      anyFixed = true;
    }
  }
  if (anyFixed) {
    int open = 0;
    for (int i = 0; i < count; ++i) open += fixed[i] ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      if (fixed[i]) continue;
      const long share = open > 0 ? deficit / open : 0;
      --open;
      if (width[i] - share > titleWidth[i] + 2 * padding) {
        width[i] -= static_cast<int>(share);
        deficit -= share;
      }
    }
    if (deficit > 0) {
      const double shrink = static_cast<double>(available) / (available + deficit);
      for (int i = 0; i < count; ++i) width[i] = static_cast<int>(width[i] * shrink);
    }
  }

  int x = left;
  for (int i = 0; i < count; ++i) {
    columns[i].left = x;
    columns[i].right = x + width[i];
    columns[i].textLeft = x + padding;
    columns[i].textRight = x + width[i] - padding;
    x += width[i];
  }
}

namespace {

// Rows looked at for the widest words: enough for a report's codes, few
// enough for a report of a hundred thousand rows.
constexpr int kWordMeasuredRows = 500;

// The widest word (text between blanks) of each column's cells in the first
// rows, in the rows' own font.
void MeasureWidestWords(DocumentSurface* pSurface, const ReportData* table, int count, int widths[kMaxTableColumns]) {
  std::fill(widths, widths + kMaxTableColumns, 0);
  LPaintContext* pContext = pSurface->Context();
  int currentFont = -1;
  int measured = 0;
  std::string word;
  for (const ReportRow* row = table->rows; row && measured < kWordMeasuredRows; row = row->next) {
    if (row->type == kRowHidden) continue;
    ++measured;
    const int font = RowFontIndex(row);
    if (font != currentFont) {
      SetDocumentFont(pSurface, kRowFonts[font].size, kRowFonts[font].weight);
      currentFont = font;
    }
    const int cells = std::min(count, static_cast<int>(row->cells.size()));
    for (int i = 0; i < cells; ++i) {
      const char* text = row->cells[static_cast<u64>(i)].text.c_str();
      while (*text) {
        while (*text == ' ') ++text;
        const char* end = text;
        while (*end && *end != ' ') ++end;
        if (end > text) {
          word.assign(text, end);
          widths[i] = std::max(widths[i], MeasureTextWidth(pContext, word.c_str()));
        }
        text = end;
      }
    }
  }
}

}  // namespace

void PrepareTableColumns(DocumentSurface* pSurface, const ReportData* table, int left, int right,
                         TableColumnRect columns[kMaxTableColumns]) {
  int words[kMaxTableColumns];
  MeasureWidestWords(pSurface, table, CountTableColumns(table), words);
  SetDocumentFont(pSurface, 9, kFontBold);
  const LGuiFont titleFont = pSurface->Context()->font;
  FitTableColumns(pSurface, table, left, right, columns, &titleFont, 9, words);
}

void DrawTableCell(LPaintContext* pContext, const char* text, int x, int y, int width, int height, u64 alignment) {
  pContext->DrawText(text, x, y, width, height, CellAlignment(alignment), /*verticalAlign=*/0, /*wrap=*/1,
                     /*lineBreak=*/0);
}

namespace {

// The byte length of the first n characters (UTF-8) of text.
u64 PrefixBytes(const char* text, u64 length, u64 characters) {
  u64 at = 0;
  for (u64 seen = 0; at < length && seen < characters; ++seen) {
    ++at;
    while (at < length && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

u64 CountCharacters(const char* text, u64 length) {
  u64 count = 0;
  for (u64 i = 0; i < length; ++i) count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

u64 FitPrefixToHeight(LPaintContext* pContext, const char* text, u64 length, int width, int maxHeight) {
  auto fits = [&](u64 characters) {
    const std::string prefix(text, PrefixBytes(text, length, characters));
    return MeasureTextHeight(pContext, prefix.c_str(), width, /*bWrap=*/true) <= maxHeight;
  };
  // The height of a prefix grows with its length, so the longest prefix that
  // fits is found by bisection rather than one character at a time. Its range
  // is first found by doubling from a small prefix, so a page measures about
  // what it holds and never the whole rest of a long cell: a cell that runs
  // over many pages costs in proportion to its length.
  u64 low = 2;   // the least kept
  u64 high = 0;  // the most that may fit
  for (u64 probe = 256;; probe *= 2) {
    if (PrefixBytes(text, length, probe) >= length) {
      const u64 all = CountCharacters(text, length);
      if (all <= 2 || fits(all)) return length;
      high = all - 1;
      break;
    }
    if (!fits(probe)) {
      high = probe - 1;
      break;
    }
    low = probe;
  }
  while (low < high) {
    const u64 mid = low + (high - low + 1) / 2;
    if (fits(mid)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return PrefixBytes(text, length, low);
}

void FitTextToHeight(LPaintContext* pContext, LStringLong* text, int width, int maxHeight, LStringLong* head) {
  const std::string whole(text->c_str());
  const u64 bytes = FitPrefixToHeight(pContext, whole.c_str(), whole.size(), width, maxHeight);
  head->Assign(whole.substr(0, bytes).c_str());
  text->Assign(whole.c_str() + bytes);
}
