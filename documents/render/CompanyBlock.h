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

// Loads a document picture (logo or item picture). A PNG file is decoded by
// our reader under a shared lock (waiting up to 3 s); any other file goes to
// the system's loader once it is known to read it (or has been rewritten as a
// JPEG that it can read).
inline constexpr int kPictureLoaded = 0;
inline constexpr int kPictureNotOpened = 1;   // no path, or a PNG file that cannot be opened
inline constexpr int kPictureNotDecoded = 2;  // opened but not loaded
inline constexpr unsigned kPictureLockWaitMs = 3000;
[[nodiscard]] int LoadDocumentPicture(const char* path, LGuiCocoaImage* image);
