#pragma once

class LGuiCocoaImage;
class LPDFPaintContext;
class LProfile;

// The business's block at the head of a report: logo, name (bold), number,
// address and contact, from the Company settings record.
void DrawCompanyBlock(LPDFPaintContext* pSurface, const LProfile* pProfile, int x, int* y, int width);

// Draws a loaded logo at (*x, *y), LogoHeight inches high (at most half the
// block wide), and moves the text past it: below a logo wider than twice its
// height, to the right of any other (the block narrowing by as much).
void PlaceLogo(LGuiCocoaImage* logo, LPDFPaintContext* pSurface, const LProfile* pProfile, int* x, int* y,
               int* width, int* logoBottom);

// Loads a document picture (logo or item picture); false when there is none.
[[nodiscard]] bool LoadDocumentPicture(const char* path, LGuiCocoaImage* image);
