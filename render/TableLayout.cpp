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

namespace {

// When the widest words of all columns do not fit side by side, the longest
// give way first (a long code wraps) down to their titles, so that titles
// and short words such as amounts stay whole: every word need above a cap
// is lowered to the cap (never below the column's title), the cap being the
// largest with which the needs fit the available width.
void LimitWordRoom(int count, const int* titleNeed, int available, int* need) {
  const auto total = [&](int cap) {
    long sum = 0;
    for (int i = 0; i < count; ++i) sum += std::max(titleNeed[i], std::min(need[i], cap));
    return sum;
  };
  int highest = 0;
  for (int i = 0; i < count; ++i) highest = std::max(highest, need[i]);
  if (total(highest) <= available) return;
  int low = 0, high = highest;
  while (low < high) {
    const int cap = low + (high - low + 1) / 2;
    if (total(cap) <= available) {
      low = cap;
    } else {
      high = cap - 1;
    }
  }
  for (int i = 0; i < count; ++i) need[i] = std::max(titleNeed[i], std::min(need[i], low));
}

}  // namespace

void FitTableColumns(DocumentSurface* pSurface, const ReportData* table, int left, int right,
                     TableColumnRect columns[kMaxTableColumns], const LGuiFont* pTitleFont, double fontSize,
                     const int* wordWidths) {
  LPaintContext* pContext = pSurface->Context();
  if (pTitleFont) pContext->font = *pTitleFont;
  const int count = CountTableColumns(table);
  if (count == 0) return;
  const double unit = static_cast<int>(pSurface->Resolution()) * fontSize / 144.0;
  const int padding = static_cast<int>(unit + 0.5);

  // What a column cannot do with less: its title on one line (titleNeed)
  // and its widest word (need, at least the title's).
  int titleNeed[kMaxTableColumns];
  int need[kMaxTableColumns];
  int width[kMaxTableColumns];
  double wanted = 0;
  for (int i = 0; i < count; ++i) {
    const ReportColumn& column = table->columns[i];
    const int titleWidth = MeasureTextWidth(pContext, column.title);
    const int wordWidth = wordWidths ? std::max(titleWidth, wordWidths[i]) : titleWidth;
    titleNeed[i] = titleWidth + 2 * padding;
    need[i] = wordWidth + 2 * padding;
    width[i] = std::max(static_cast<int>(column.width * unit), wordWidth) + 2 * padding;
    wanted += width[i];
  }
  const int available = pSurface->Width() - left - right;
  LimitWordRoom(count, titleNeed, available, need);
  const double factor = wanted > 0 ? available / wanted : 0;
  for (int i = 0; i < count; ++i) width[i] = static_cast<int>(width[i] * factor);

  // Columns below their need take it from those with room to spare, in
  // equal shares, as long as any has room to give. What is owed is the
  // width past the available one (the shares above were rounded down, so
  // raising a column may cost less than it adds).
  long total = 0;
  for (int i = 0; i < count; ++i) {
    width[i] = std::max(width[i], need[i]);
    total += width[i];
  }
  long excess = total - available;
  while (excess > 0) {
    int open = 0;
    for (int i = 0; i < count; ++i) open += width[i] > need[i] ? 1 : 0;
    if (open == 0) break;
    const long share = std::max(1L, excess / open);
    for (int i = 0; i < count && excess > 0; ++i) {
      const long give = std::min({share, static_cast<long>(width[i] - need[i]), excess});
      if (give <= 0) continue;
      width[i] -= static_cast<int>(give);
      excess -= give;
    }
  }
  // Only titles that alone are wider than the page scale the table back.
  if (excess > 0) {
    const double shrink = static_cast<double>(available) / (available + excess);
    for (int i = 0; i < count; ++i) width[i] = static_cast<int>(width[i] * shrink);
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
