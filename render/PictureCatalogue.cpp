// The picture catalogue of a report document.

#include <algorithm>
#include <string>

#include "documents/ReportData.h"
#include "render/CompanyBlock.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/RenderStop.h"
#include "render/ReportDocument.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"

namespace {

// The least number of cells a row needs to be drawn: the picture path is at index 6, so a shorter
// row has none to read. Index 5 is not drawn.
constexpr u32 kCatalogueCells = 7;
constexpr u32 kCellCode = 0, kCellDescription = 1, kCellCategory = 2, kCellQuantity = 3, kCellCost = 4,
              kCellPicture = 6;

// Joins label and value without a space, so "Item:" and "A1" print as "Item:A1".
void DrawLabelled(LPaintContext* pContext, const char* label, const ReportCell* cell, int x, int y, int width,
                  int height, bool bWrap) {
  const std::string text = std::string(label) + cell->text.c_str();
  pContext->DrawText(text.c_str(), x, y, width, height, 0, 0, bWrap ? 1 : 0, 0);
}

// Draws the row's picture in the size x size box at (x, y); its drawn height:
// 0 without a picture, size when the file does not load.
int DrawPicture(DocumentSurface* pSurface, const char* path, int x, int y, int size) {
  // A PNG file that cannot be opened counts as no picture; any other failure
  // keeps the box.
  LGuiImage picture;
  const int loaded = LoadDocumentPicture(path, &picture);
  if (loaded == kPictureNotOpened) return 0;
  if (loaded != kPictureLoaded) return size;
  int w = 0, h = 0;
  picture.GetImageSize(&w, &h);
  // Keeps the box for an image without a size, which would otherwise lead to a division by zero
  // below.
  if (w <= 0 || h <= 0) return size;
  int drawWidth = size, drawHeight = size;
  // The longer side fills the box and the other follows in proportion, cut to whole units: in a
  // box of 54 a 400 x 300 picture is drawn 54 x 40, a 300 x 400 one 40 x 54. The corner at (x, y)
  // stays put, so a narrow picture is not centred.
  if (w > h) {
    drawHeight = static_cast<int>(static_cast<double>(h) / w * size);
  } else {
    drawWidth = static_cast<int>(static_cast<double>(w) / h * size);
  }
  picture.DrawInRect(pSurface->Context()->pCGContext, x, y, drawWidth, drawHeight);
  return drawHeight;
}

}  // namespace

// Expects an open page and leaves the last one open: frame and EndPage are done here just for the
// pages it turns, and the caller finishes the last.
void DrawPictureCatalogue(DocumentSurface* pSurface, const ReportData* table, int* y, int top, int bottomMargin,
                          int leftMargin, int rightMargin, u64* pPageCounter) {
  LPaintContext* pContext = pSurface->Context();
  SetDocumentFont(pSurface, 9, kFontRegular);
  const int box = static_cast<int>(pSurface->Resolution() * 0.75);
  int textWidth = pSurface->Width() - leftMargin - rightMargin;
  const int line = MeasureTextHeight(pContext, "0", textWidth, /*bWrap=*/true);
  const int half = line / 2;
  PageGeometry geometry;
  // Used for the page frames alone; the entries keep to the margins passed in, which can differ
  // from these on a print canvas.
  ComputePageGeometry(pSurface, table->profile, &geometry);
  *y += half;
  if (!table->rows) return;

  const int bottomLimit = pSurface->Height() - bottomMargin;
  const int textX = leftMargin + box + 10;
  textWidth -= box;
  const int column2X = textX + textWidth / 2;
  // Four lines hold the two rows of paired labels and the two-line description.
  const int minimumEntry = std::max(4 * line, box);
  int entry = minimumEntry;
  // A stop ends the loop between entries, so no entry is left half drawn by it.
  for (const ReportRow* row = table->rows; row && !RenderShouldStop(); row = row->next) {
    while (*y + entry > bottomLimit) {
      // The frame belongs to the page being left, so it comes before EndPage; it also advances the
      // counter.
      DrawPageFrame(pSurface, table, pPageCounter, &geometry);
      pSurface->EndPage();
      pSurface->BeginPage();
      *y = top + half;
      entry = minimumEntry;
    }
    // Set again for each row, since a total row leaves bold behind and a page turn leaves the
    // frame's font.
    SetDocumentFont(pSurface, 9, row->type == kRowTotal ? kFontBold : kFontRegular);
    // A short row takes no height, as *y has not moved yet.
    if (row->cells.size() < kCatalogueCells) continue;
    const int entryTop = *y;
    const int half2 = textWidth / 2;
    DrawLabelled(pContext, "Item:", row->Cell(kCellCode), textX, entryTop, half2, line, false);
    DrawLabelled(pContext, "Category:", row->Cell(kCellCategory), column2X, entryTop, half2, line, false);
    DrawLabelled(pContext, "Quantity:", row->Cell(kCellQuantity), textX, entryTop + line, half2, line, false);
    DrawLabelled(pContext, "Cost Value:", row->Cell(kCellCost), column2X, entryTop + line, half2, line, false);
    DrawLabelled(pContext, "Description:", row->Cell(kCellDescription), textX, entryTop + 2 * line, textWidth, 2 * line,
                 true);
    const int pictureHeight = DrawPicture(pSurface, row->Cell(kCellPicture)->text.c_str(), leftMargin, entryTop, box);
    // With a line of 11, a picture 40 high leaves the entry at 44, and one 54 high makes it 54;
    // half a line of space follows.
    entry = std::max(4 * line, pictureHeight);
    *y += entry + half;
  }
}
