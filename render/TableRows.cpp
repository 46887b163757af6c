#include "render/TableRows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "documents/ReportData.h"
#include "render/CellTextCache.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/RenderStop.h"
#include "render/TableLayout.h"
#include "render/TableRowLayouts.h"
#include "views/LPaintContext.h"

namespace {

// The state of one table being drawn across pages.
class TableDrawer {
 public:
  TableDrawer(DocumentSurface* pSurface, const ReportData* table, int* y, const PageGeometry* pGeometry,
              const TableColumnRect* columns, u64* pPageCounter)
      : pSurface_(pSurface),
        pContext_(pSurface->Context()),
        table_(table),
        y_(y),
        geometry_(pGeometry),
        columns_(columns),
        pPageCounter_(pPageCounter),
        count_(CountTableColumns(table)),
        frame_(pSurface, table, pGeometry) {
    cellColumns_.count = count_;
    for (int i = 0; i < count_; ++i) {
      cellColumns_.width[i] = TextWidth(i);
      cellColumns_.align[i] = Alignment(i);
    }
  }

  void Draw(int reserveUnsplit, int reserve, bool extendFrame);
  int Height();

 private:
  // The row spacing and, when any column has a title, the title height.
  void MeasureSpacing();
  int TextWidth(int column) const { return columns_[column].textRight - columns_[column].textLeft; }
  // The document alignment of a column: 0 left, 1 centred, 2 right.
  int Alignment(int column) const { return CellAlignment(table_->columns[column].alignment); }
  int TableLeft() const { return columns_[0].left; }
  int TableRight() const { return columns_[count_ - 1].right; }
  // Makes the font current unless it already is: building a font costs a
  // font look-up, and a long table would otherwise build two per row.
  void UseFont(int size, int weight);
  void SetRowFont(const ReportRow* row);
  // Lays the row's cells out in its font (each cell laid out once: measured
  // for the row's height, then drawn from that layout).
  const RowLayout* MeasureRow(const ReportRow* row);
  void StartPage();
  void CloseFrame(int bottomY);
  void TurnPage();
  void DrawCells(const ReportRow* row, const RowLayout& texts, int height, int onlyColumn, const char* replacement,
                 bool bFlagsOver, bool bFlagsUnder);
  void DrawSplitRow(const ReportRow* row, const RowLayout& texts, int rowReserve);

  DocumentSurface* pSurface_;
  LPaintContext* pContext_;
  const ReportData* table_;
  int* y_;
  const PageGeometry* geometry_;
  const TableColumnRect* columns_;
  u64* pPageCounter_;
  int count_;
  PageFrame frame_;  // of every page the table turns
  int bottomLimit_ = 0;
  int line_ = 0;
  int half_ = 0;
  int titleHeight_ = 0;
  bool bTitles_ = false;
  int frameTop_ = 0;
  bool bFreshPage_ = false;
  int currentFont_ = 0;  // size * 1000 + weight of the current font; 0 unknown
  CellTextCache cellTexts_;
  CellColumns cellColumns_;
  // A row laid out on this thread.
  LLaidOutText rowCells_[kMaxTableColumns];
  RowLayout rowLayout_;
  std::string builtText_;
};

void TableDrawer::UseFont(int size, int weight) {
  const int key = size * 1000 + weight;
  if (key == currentFont_) return;
  SetDocumentFont(pSurface_, size, weight);
  currentFont_ = key;
}

void TableDrawer::SetRowFont(const ReportRow* row) {
  const RowFont& font = kRowFonts[RowFontIndex(row)];
  UseFont(font.size, font.weight);
}

const RowLayout* TableDrawer::MeasureRow(const ReportRow* row) {
  SetRowFont(row);
  LayOutRowCells(row, cellColumns_, rowCells_, &rowLayout_, &builtText_, [&](const std::string& text, int column) {
    return cellTexts_.LayOut(pContext_, currentFont_, text, cellColumns_.width[column], cellColumns_.align[column]);
  });
  return &rowLayout_;
}

void TableDrawer::StartPage() {
  frameTop_ = *y_;
  *y_ += half_;
  if (bTitles_) {
    UseFont(9, kFontBold);
    LLaidOutText titles[kMaxTableColumns];
    LPlacedText placed[kMaxTableColumns];
    for (int i = 0; i < count_; ++i) {
      const char* title = table_->columns[i].title;
      titles[i] = cellTexts_.LayOut(pContext_, currentFont_, title ? title : "", TextWidth(i), Alignment(i));
      placed[i] = LPlacedText{&titles[i], static_cast<float>(columns_[i].textLeft), static_cast<float>(*y_),
                              static_cast<float>(titleHeight_)};
    }
    pContext_->DrawLaidOutTexts(placed, count_);
    *y_ += titleHeight_ + half_;
    DrawRule(pContext_, TableLeft(), *y_, TableRight(), *y_);
    *y_ += half_;
  }
  bFreshPage_ = true;
}

void TableDrawer::CloseFrame(int bottomY) {
  if (!table_->bShowGrid) return;
  DrawRule(pContext_, TableLeft(), frameTop_, TableRight(), frameTop_);
  DrawRule(pContext_, TableLeft(), bottomY, TableRight(), bottomY);
  for (int i = 0; i < count_; ++i) DrawRule(pContext_, columns_[i].left, frameTop_, columns_[i].left, bottomY);
  DrawRule(pContext_, TableRight(), frameTop_, TableRight(), bottomY);
}

void TableDrawer::TurnPage() {
  CloseFrame(bottomLimit_);
  frame_.Draw(pPageCounter_);
  currentFont_ = 0;  // the frame set its own
  pSurface_->EndPage();
  pSurface_->BeginPage();
  *y_ = geometry_->top;
  StartPage();
}

void TableDrawer::DrawCells(const ReportRow* row, const RowLayout& texts, int height, int onlyColumn,
                            const char* replacement, bool bFlagsOver, bool bFlagsUnder) {
  SetRowFont(row);
  // The row's texts go out together (one graphics state on a PDF page),
  // then the lines its cells ask for.
  LPlacedText placed[kMaxTableColumns];
  int count = 0;
  for (int i = 0; i < count_; ++i) {
    if (onlyColumn >= 0 && i != onlyColumn) continue;
    if (i == texts.tallest && replacement) {
      DrawTableCell(pContext_, replacement, columns_[i].textLeft, *y_, TextWidth(i), height,
                    table_->columns[i].alignment);
    } else {
      placed[count++] = LPlacedText{&texts.cells[i], static_cast<float>(columns_[i].textLeft), static_cast<float>(*y_),
                                    static_cast<float>(height)};
    }
  }
  pContext_->DrawLaidOutTexts(placed, count);
  for (int i = 0; i < count_; ++i) {
    if (onlyColumn >= 0 && i != onlyColumn) continue;
    const ReportCell* cell = row->Cell(static_cast<u32>(i));
    const u32 flags = cell ? cell->flags : 0;
    const int x1 = columns_[i].textLeft, x2 = columns_[i].textRight;
    if (bFlagsUnder && (flags & (kCellLineUnder | kCellDoubleLineUnder))) {
      DrawRule(pContext_, x1, *y_ + height + 2, x2, *y_ + height + 2);
    }
    if (bFlagsUnder && (flags & kCellDoubleLineUnder)) DrawRule(pContext_, x1, *y_ + height + 4, x2, *y_ + height + 4);
    if (bFlagsOver && (flags & kCellLineOver)) DrawRule(pContext_, x1, *y_ - 2, x2, *y_ - 2);
  }
  bFreshPage_ = false;
}

void TableDrawer::DrawSplitRow(const ReportRow* row, const RowLayout& texts, int rowReserve) {
  const int width = TextWidth(texts.tallest);
  // The rest is walked by its offset: a long cell is never copied per page.
  const char* rest = texts.tallestText;
  u64 restLength = std::strlen(rest);
  SetRowFont(row);
  u64 bytes = FitPrefixToHeight(pContext_, rest, restLength, width, bottomLimit_ - rowReserve - *y_);
  std::string head(rest, bytes);
  rest += bytes;
  restLength -= bytes;
  int height = MeasureTextHeight(pContext_, head.c_str(), width, /*bWrap=*/true);
  DrawCells(row, texts, height, /*onlyColumn=*/-1, head.c_str(), /*bFlagsOver=*/true, restLength == 0);
  while (restLength != 0 && !RenderShouldStop()) {
    TurnPage();
    SetRowFont(row);
    bytes = FitPrefixToHeight(pContext_, rest, restLength, width, bottomLimit_ - rowReserve - *y_);
    head.assign(rest, bytes);
    rest += bytes;
    restLength -= bytes;
    height = MeasureTextHeight(pContext_, head.c_str(), width, /*bWrap=*/true);
    DrawCells(row, texts, height, texts.tallest, head.c_str(), /*bFlagsOver=*/false, restLength == 0);
  }
  if (row->bLineUnder) {
    DrawRule(pContext_, columns_[count_ - 1].left, *y_ + height + 2, columns_[count_ - 1].right, *y_ + height + 2);
  }
  *y_ += height + half_;
}

void TableDrawer::MeasureSpacing() {
  UseFont(9, kFontBold);
  bottomLimit_ = pSurface_->Height() - geometry_->top;
  line_ = MeasureTextHeight(pContext_, "0", geometry_->contentWidth, /*bWrap=*/true);
  half_ = line_ / 2;
  for (int i = 0; i < count_ && table_->bShowGrid; ++i) {
    const char* title = table_->columns[i].title;
    if (title && *title) bTitles_ = true;
  }
  if (!bTitles_) return;
  for (int i = 0; i < count_; ++i) {
    titleHeight_ = std::max(titleHeight_, MeasureTextHeight(pContext_, table_->columns[i].title, TextWidth(i), true));
  }
}

// Walks the rows as Draw lays them out on one page, so that a table drawn
// below another (an order's totals) is given exactly the room it takes.
int TableDrawer::Height() {
  if (count_ == 0) return 0;
  MeasureSpacing();
  int height = half_;
  if (bTitles_) height += titleHeight_ + 2 * half_;
  for (const ReportRow* row = table_->rows; row; row = row->next) {
    if (row->type == kRowHidden) continue;
    height += MeasureRow(row)->height + half_;
  }
  return height;
}

void TableDrawer::Draw(int reserveUnsplit, int reserve, bool extendFrame) {
  if (count_ == 0) return;
  MeasureSpacing();
  const int minimumRoom = half_ + line_;
  const int lastReserve = std::max(reserve, table_->bSplitRows ? 0 : reserveUnsplit);

  if (bTitles_) {
    if (titleHeight_ > bottomLimit_ - 2 * line_ - *y_) {
      frame_.Draw(pPageCounter_);
      currentFont_ = 0;
      pSurface_->EndPage();
      pSurface_->BeginPage();
      *y_ = geometry_->top;
    }
  }
  StartPage();
  bFreshPage_ = false;  // the head of the document is on this page

  const bool bOneRow = table_->rows && !table_->rows->next;
  // A long table's rows are laid out on other threads while earlier pages
  // are drawn; a short one's here, as each is drawn.
  std::unique_ptr<TableRowLayouts> ahead;
  if (const int threads = TableLayoutThreads(table_); threads > 0) {
    ahead = std::make_unique<TableRowLayouts>(pSurface_, table_, cellColumns_, threads);
    if (!ahead->Started()) ahead.reset();
  }
  for (const ReportRow* row = table_->rows; row && !RenderShouldStop(); row = row->next) {
    if (row->type == kRowHidden) continue;
    const int rowReserve = row->next ? 0 : lastReserve;
    const RowLayout* laidOut = ahead ? ahead->Next() : MeasureRow(row);
    if (!laidOut || laidOut->row != row) break;  // never: the rows come in table order
    const RowLayout& texts = *laidOut;
    bool bForceSplit = false;
    for (;;) {
      const int room = bottomLimit_ - *y_;
      if (room >= minimumRoom && (texts.height + rowReserve <= room || bOneRow || table_->bSplitRows)) break;
      if (bFreshPage_) {
        // Not even a fresh page holds this row: split it instead of turning pages for ever.
        bForceSplit = true;
        break;
      }
      TurnPage();
    }
    const int room = bottomLimit_ - *y_;
    if (!bForceSplit && texts.height + rowReserve + half_ <= room + line_) {
      DrawCells(row, texts, texts.height, -1, nullptr, true, true);
      if (row->bLineUnder) {
        DrawRule(pContext_, columns_[count_ - 1].left, *y_ + texts.height + 2, columns_[count_ - 1].right,
                 *y_ + texts.height + 2);
      }
      *y_ += texts.height + half_;
      continue;
    }
    DrawSplitRow(row, texts, rowReserve);
  }

  if (table_->bShowGrid) {
    int frameBottom = *y_;
    if (extendFrame && bottomLimit_ - *y_ > lastReserve) frameBottom = bottomLimit_ - lastReserve;
    CloseFrame(frameBottom);
    *y_ = frameBottom;
  }
}

}  // namespace

void DrawTableRows(DocumentSurface* pSurface, const ReportData* table, int* y, const PageGeometry* pGeometry,
                   const TableColumnRect* columns, u64* pPageCounter, int reserveUnsplit, int reserve,
                   bool extendFrame) {
  TableDrawer drawer(pSurface, table, y, pGeometry, columns, pPageCounter);
  drawer.Draw(reserveUnsplit, reserve, extendFrame);
}

int TableRowsHeight(DocumentSurface* pSurface, const ReportData* table, const PageGeometry* pGeometry,
                    const TableColumnRect* columns) {
  int y = 0;
  u64 page = 1;
  TableDrawer drawer(pSurface, table, &y, pGeometry, columns, &page);
  return drawer.Height();
}

void DrawPlainTable(DocumentSurface* pSurface, const ReportData* table, int* y, const PageGeometry* pGeometry,
                    u64* pPageCounter) {
  TableColumnRect columns[kMaxTableColumns];
  PrepareTableColumns(pSurface, table, pGeometry->side, pGeometry->side, columns);
  DrawTableRows(pSurface, table, y, pGeometry, columns, pPageCounter, 0, 0, true);
}
