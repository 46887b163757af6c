/*
 * Draws the blocks at the head of orders and similar documents: the letterhead, the two address
 * blocks and single text blocks. The letterhead and address pieces start at the block's absolute
 * origin, add up the heights of the texts they draw and report the sum through SetUsedHeight.
 * PlaceLetterhead uses that sum to move its caller's y down.
 */
#include "render/DocumentBlock.h"

#include <algorithm>

#include "render/CompanyBlock.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"

void DrawLetterhead(DocumentSurface* pSurface, const LProfile* pProfile, DocumentBlock* block) {
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  const int x0 = block->AbsoluteX();
  const int y0 = block->AbsoluteY();
  CompanyTexts company;
  ReadCompanyTexts(pProfile, &company);

  // At most one of dx and dy becomes non-zero: dx moves the text right of the logo, dy moves it
  // below.
  int dx = 0, dy = 0, logoHeight = 0;
  LGuiImage logo;
  int pixelWidth = 0, pixelHeight = 0;
  if (company.logoPath[0] && LoadDocumentPicture(company.logoPath, &logo) == kPictureLoaded) {
    logo.GetImageSize(&pixelWidth, &pixelHeight);
  }
  // Still 0 when there is no logo path or the load failed, so this one test covers both and guards
  // the division.
  if (pixelHeight > 0) {
    const double heightInches = ReadLogoHeight(pProfile);
    const double widthInches = static_cast<double>(pixelWidth) / pixelHeight * heightInches;
    const int logoWidth = static_cast<int>(widthInches * resolution);
    logoHeight = static_cast<int>(heightInches * resolution);
    logo.DrawInRect(pContext->pCGContext, x0, y0, logoWidth, logoHeight);
    // At 100 dots per inch and 0.75 inch high, a 200 by 100 pixel logo is 1.5 inches wide, not
    // over the limit, so the text starts 20 + 150 = 170 to the right. A 300 by 100 one is 2.25
    // inches wide, and the text starts 10 + 75 = 85 lower.
    if (widthInches > 2 * heightInches) {
      dy = static_cast<int>(0.1 * resolution) + logoHeight;
    } else {
      dx = static_cast<int>(0.2 * resolution) + logoWidth;
    }
  }

  const int x = x0 + dx;
  const int textWidth = block->width - dx;
  SetDocumentFont(pSurface, 10, kFontBold);
  // Counted from y0, not from the first text line, so a logo above is already included through dy.
  int used = dy + DrawWrappedText(pContext, company.name, x, y0 + dy, textWidth);
  SetDocumentFont(pSurface, 10, kFontRegular);
  if (company.number[0]) used += DrawWrappedText(pContext, company.number, x, y0 + used, textWidth);
  used += DrawWrappedText(pContext, company.address.c_str(), x, y0 + used, textWidth);
  used += DrawWrappedText(pContext, company.contact.c_str(), x, y0 + used, textWidth);
  // A logo at the side may be taller than the text beside it; the larger height keeps what follows
  // clear of both.
  block->SetUsedHeight(std::max(used, logoHeight));
}

void PlaceLetterhead(DocumentSurface* pSurface, const LProfile* pProfile, int x, int* y) {
  DocumentBlock block;
  block.x = x;
  block.y = *y;
  // On a page 800 wide with x at 50 the block is 350 wide and ends at the middle of the page.
  block.width = pSurface->Width() / 2 - x;
  block.height = pSurface->Height() - 2 * *y;
  DrawLetterhead(pSurface, pProfile, &block);
  *y += block.usedHeight;
}

void DrawBillTo(DocumentSurface* pSurface, const LProfile* /*pProfile*/, DocumentBlock* block, const char* address) {
  // Returns before SetUsedHeight, so usedHeight keeps the value the block's creator gave it.
  if (!address || !*address) return;
  LPaintContext* pContext = pSurface->Context();
  const int x = block->AbsoluteX();
  const int y = block->AbsoluteY();
  SetDocumentFont(pSurface, 10, kFontBold);
  int used = DrawWrappedText(pContext, "Bill To:", x, y, block->width);
  SetDocumentFont(pSurface, 10, kFontRegular);
  used += DrawWrappedText(pContext, address, x, y + used, block->width);
  block->SetUsedHeight(used);
}

void DrawShipTo(DocumentSurface* pSurface, const LProfile* /*pProfile*/, DocumentBlock* block, const char* locationName,
                const char* shippingAddress) {
  LPaintContext* pContext = pSurface->Context();
  const int x = block->AbsoluteX();
  const int y = block->AbsoluteY();
  SetDocumentFont(pSurface, 10, kFontBold);
  // Unlike "Bill To:", this heading is drawn even when the name and address are empty.
  int used = DrawWrappedText(pContext, "Ship To:", x, y, block->width);
  SetDocumentFont(pSurface, 10, kFontRegular);
  used += DrawWrappedText(pContext, locationName, x, y + used, block->width);
  used += DrawWrappedText(pContext, shippingAddress, x, y + used, block->width);
  block->SetUsedHeight(used);
}

void DrawTextBlock(DocumentSurface* pSurface, const char* text, const int* x, const int* y, int width, int height,
                   int alignment) {
  LPaintContext* pContext = pSurface->Context();
  // Measured in the font the caller has set; a text exactly as wide as the rectangle still counts
  // as fitting and keeps its alignment.
  if (MeasureTextWidth(pContext, text) > width) {
    pContext->DrawText(text, *x, *y, width, height, /*align=*/0, /*verticalAlign=*/0, /*wrap=*/1, 0);
    return;
  }
  switch (alignment) {
    case 0:
      pContext->DrawText(text, *x, *y, width, height, 0, 0, 1, 0);
      break;
    case 1:
      pContext->DrawText(text, *x, *y, width, height, 1, 0, 1, 0);
      break;
    case 2:
      pContext->DrawText(text, *x, *y, width, height, 2, 0, 0, 0);
      break;
    default:
      break;
  }
}
