#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LGuiCocoaImage;
class DocumentSurface;
class LProfile;

// The company settings every document head shows (record Company of Misc).
struct CompanyTexts {
  char name[kLTextSize] = {};
  char number[kLTextSize] = {};
  char logoPath[kLTextSize] = {};
  LStringLong address;
  LStringLong contact;
};
// Empty texts for a missing business or record.
void ReadCompanyTexts(const LProfile* pProfile, CompanyTexts* texts);
// Misc/Order LogoHeight in inches (0.75 when not set).
[[nodiscard]] double ReadLogoHeight(const LProfile* pProfile);

// The business's block at the head of a report: logo, name (bold), number,
// address and contact, from the Company settings record.
void DrawCompanyBlock(DocumentSurface* pSurface, const LProfile* pProfile, int x, int* y, int width);

// Draws a loaded logo at (*x, *y), LogoHeight inches high (at most half the
// block wide), and moves the text past it: below a logo wider than twice its
// height, to the right of any other (the block narrowing by as much).
void PlaceLogo(LGuiCocoaImage* logo, DocumentSurface* pSurface, const LProfile* pProfile, int* x, int* y, int* width,
               int* logoBottom);

// Loads a document picture (logo or item picture). A PNG file is decoded by
// our reader under a shared lock (waiting up to 3 s); any other file goes to
// the system's loader once it is known to read it (or has been rewritten as a
// JPEG that it can read), or, without the repair, under the same shared lock.
inline constexpr int kPictureLoaded = 0;
inline constexpr int kPictureNotOpened = 1;   // no path, or a PNG file that cannot be opened
inline constexpr int kPictureNotDecoded = 2;  // opened but not loaded
inline constexpr unsigned kPictureLockWaitMs = 3000;
enum class PictureRepair : u8 { kRepairJpeg, kNoRepair };
[[nodiscard]] int LoadDocumentPicture(const char* path, LGuiCocoaImage* image,
                                      PictureRepair repair = PictureRepair::kRepairJpeg);
