/*
 * Draws the company's head block from top to bottom, with *y as the running position that each
 * part moves down. DrawCompanyBlock reads the settings, has LoadDocumentPicture load the logo and
 * PlaceLogo draw it, then sets the texts in the space that PlaceLogo leaves. A logo that cannot be
 * loaded is left out and the texts take the full width.
 */
#include "documents/render/CompanyBlock.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "documents/render/DocumentText.h"
#include "foundation/LBufferedFile.h"
#include "foundation/LFileLock.h"
#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LSystemImageCodecs.h"
#include "gui/views/LGuiImage.h"
#include "gui/views/LPDFPaintContext.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"

int LoadDocumentPicture(const char* path, LGuiCocoaImage* image) {
  if (!path || !*path) return kPictureNotOpened;
  const u64 length = std::strlen(path);
  // The length test comes first because path + length - 4 would otherwise point before a short
  // path. The ending is matched in either letter case.
  if (length < 4 || strcasecmp(path + length - 4, ".png") != 0) {
    // Files the system cannot read are rewritten as JPEG when our own reader can.
    (void)ReencodeJpegFile(path, 75);
    // The result of the rewrite is ignored, since this load alone decides whether the picture can
    // be used.
    return image->Load(path) ? kPictureLoaded : kPictureNotDecoded;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kPictureNotOpened;
  LBufferedFile file;
  file.Attach(fd);
  // A picture being replaced meanwhile is read once the writer is done;
  // after the wait it is read as it is.
  (void)LFlockWait(fd, kLLockShared, kPictureLockWaitMs);
  LBitmap bitmap;
  LImageDecodeRequest request;
  request.file = &file;
  request.bitmap = &bitmap;
  LSyncJobContext job;
  if (DecodePng(&job, &request) != 0) return kPictureNotDecoded;
  return image->SetBitmap(&bitmap, /*opaque=*/false) ? kPictureLoaded : kPictureNotDecoded;
}

void PlaceLogo(LGuiCocoaImage* logo, LPDFPaintContext* pSurface, const LProfile* pProfile, int* x, int* y,
               int* width, int* logoBottom) {
  int w = 0, h = 0;
  logo->GetImageSize(&w, &h);
  // A side of 0 would divide by zero below; nothing is drawn and the text position stays as it
  // was.
  if (h == 0 || w == 0) return;
  LRecord order;
  OpenMiscRecord(pProfile, kMiscOrder, &order);
  const double logoHeight = order.GetDoubleOr("LogoHeight", kDefaultLogoHeight);
  const double resolution = pSurface->fDpi;
  // The height setting is in inches and the width follows the picture's proportions: 600 x 200
  // pixels at a LogoHeight of 1.0 are 3.0 inches wide, or 216 units at 72 dpi.
  const double widthInches = static_cast<double>(w) / h * logoHeight;
  const int naturalWidth = static_cast<int>(resolution * widthInches);
  const int half = *width / 2;
  int drawWidth = 0, drawHeight = 0;
  if (naturalWidth <= half) {
    drawWidth = naturalWidth;
    drawHeight = static_cast<int>(resolution * logoHeight);
  } else {
    // Too wide for half the block: the width is cut to half and the height shrinks in proportion,
    // so 600 x 200 pixels with a half of 100 are drawn 100 x 33.
    drawWidth = half;
    drawHeight = static_cast<int>(static_cast<double>(h) * half / w);
  }
  logo->DrawInRect(pSurface->paintContext.pCGContext, *x, *y, drawWidth, drawHeight);
  // Tests the width before any shrinking, so only the logo's shape decides. The 3.0 by 1.0 inch
  // logo puts the text below it, 72 + 7 units further down at 72 dpi; a logo of exactly 2 to 1
  // goes beside the text.
  if (widthInches > 2 * logoHeight) {
    *y += drawHeight + static_cast<int>(resolution * 0.1);
    return;
  }
  // For text beside the logo *y stays put, so the logo's lower edge is handed back in *logoBottom.
  // A logo 108 units wide at 72 dpi moves the text right by 108 + 14 and narrows it by the same
  // 122.
  const int shift = drawWidth + static_cast<int>(resolution * 0.2);
  *x += shift;
  *width -= shift;
  *logoBottom = *y + drawHeight;
}

void DrawCompanyBlock(LPDFPaintContext* pSurface, const LProfile* pProfile, int x, int* y, int width) {
  LPaintContext* pContext = &pSurface->paintContext;
  LRecord company;
  // Without a profile the record stays unopened and the fields below are expected to take their
  // empty defaults.
  if (pProfile) OpenMiscRecord(pProfile, kMiscCompany, &company);
  char name[kLTextSize], number[kLTextSize], logoPath[kLTextSize];
  LStringLong address, contact;
  company.GetString("Name", "", name);
  company.GetString("Number", "", number);
  company.GetStringLong("Address", "", &address);
  company.GetStringLong("Contact", "", &contact);
  company.GetString("LogoJpeg", "", logoPath);
  company.Release();

  // Stays 0 unless a logo stands beside the text. The closing max then keeps *y below a logo
  // taller than the texts, so what follows does not run into it.
  int logoBottom = 0;
  if (logoPath[0] && pProfile) {
    LGuiImage logo;
    if (LoadDocumentPicture(logoPath, &logo) == kPictureLoaded) PlaceLogo(&logo, pSurface, pProfile, &x, y, &width, &logoBottom);
  }

  // The font must be set before measuring, because the measured height is both the box drawn into
  // and the step to the next text.
  SetDocumentFont(pContext, 10, kFontBold);
  const int nameHeight = MeasureTextHeight(pContext, name, width, /*bWrap=*/true);
  pContext->DrawText(name, x, *y, width, nameHeight, 0, 0, /*wrap=*/1, 0);
  *y += nameHeight;
  SetDocumentFont(pContext, 10, kFontRegular);
  // An empty number is skipped and takes no height.
  if (number[0]) {
    const int height = MeasureTextHeight(pContext, number, width, true);
    pContext->DrawText(number, x, *y, width, height, 0, 0, 1, 0);
    *y += height;
  }
  const int addressHeight = MeasureTextHeight(pContext, address.c_str(), width, true);
  pContext->DrawText(address.c_str(), x, *y, width, addressHeight, 0, 0, 1, 0);
  *y += addressHeight + 1;
  const int contactHeight = MeasureTextHeight(pContext, contact.c_str(), width, true);
  pContext->DrawText(contact.c_str(), x, *y, width, contactHeight, 0, 0, 1, 0);
  *y += contactHeight;
  *y = std::max(*y, logoBottom);
}
