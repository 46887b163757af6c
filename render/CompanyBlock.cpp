/*
 * Draws the business's logo and texts at the head of a report and loads the pictures that
 * documents show. DrawCompanyBlock reads the company texts, loads the logo and lets PlaceLogo move
 * x, y and width past it before any text is drawn. Each piece of text then advances *y by its own
 * height, so the drawing order is the order down the page.
 */
#include "render/CompanyBlock.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "foundation/LBufferedFile.h"
#include "foundation/LFileLock.h"
#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LSystemImageCodecs.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"

int LoadDocumentPicture(const char* path, LGuiCocoaImage* image, PictureRepair repair) {
  if (!path || !*path) return kPictureNotOpened;
  const u64 length = std::strlen(path);
  // The length test keeps the pointer from landing before the start of a path shorter than four
  // characters.
  const bool bPng = length >= 4 && strcasecmp(path + length - 4, ".png") == 0;
  // The rewrite's result is ignored because the load after it decides the outcome. This branch
  // therefore reports a missing file as kPictureNotDecoded, not as kPictureNotOpened.
  if (!bPng && repair == PictureRepair::kRepairJpeg) {
    // Files the system cannot read are rewritten as JPEG when our own reader can.
    (void)ReencodeJpegFile(path, 75);
    return image->Load(path) ? kPictureLoaded : kPictureNotDecoded;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kPictureNotOpened;
  LBufferedFile file;
  file.Attach(fd);
  // A picture being replaced meanwhile is read once the writer is done;
  // after the wait it is read as it is.
  (void)LFlockWait(fd, kLLockShared, kPictureLockWaitMs);
  // Other formats get here only with kNoRepair; the loader takes the path itself, and fd serves
  // just for the lock.
  if (!bPng) return image->Load(path) ? kPictureLoaded : kPictureNotDecoded;
  LBitmap bitmap;
  LImageDecodeRequest request;
  request.file = &file;
  request.bitmap = &bitmap;
  LSyncJobContext job;
  if (DecodePng(&job, &request) != 0) return kPictureNotDecoded;
  return image->SetBitmap(&bitmap, /*opaque=*/false) ? kPictureLoaded : kPictureNotDecoded;
}

void ReadCompanyTexts(const LProfile* pProfile, CompanyTexts* texts) {
  // Without a profile the texts keep what the caller put there, which is empty for a fresh
  // CompanyTexts.
  if (!pProfile) return;
  LRecord company;
  OpenMiscRecord(pProfile, kMiscCompany, &company);
  const LCompanyView view(company);
  view.Name(texts->name);
  view.Number(texts->number);
  view.Address(&texts->address);
  view.Contact(&texts->contact);
  view.Logo(texts->logoPath);
}

double ReadLogoHeight(const LProfile* pProfile) {
  if (!pProfile) return kDefaultLogoHeight;
  LRecord order;
  OpenMiscRecord(pProfile, kMiscOrder, &order);
  return LOrderSettingsView(order).LogoHeight(kDefaultLogoHeight);
}

void PlaceLogo(LGuiCocoaImage* logo, DocumentSurface* pSurface, const LProfile* pProfile, int* x, int* y, int* width,
               int* logoBottom) {
  int w = 0, h = 0;
  logo->GetImageSize(&w, &h);
  // A zero height would divide by zero below; returning here leaves the text position untouched.
  if (h == 0 || w == 0) return;
  const double logoHeight = ReadLogoHeight(pProfile);
  const double resolution = pSurface->Resolution();
  const double widthInches = static_cast<double>(w) / h * logoHeight;
  const int naturalWidth = static_cast<int>(resolution * widthInches);
  const int half = *width / 2;
  int drawWidth = 0, drawHeight = 0;
  // The logo may take at most half the block. A 300 by 100 pixel logo 0.75 inch high at 100 dots
  // per inch is 225 wide; in a block of 400 it is cut to 200, and its height becomes 100 * 200 /
  // 300 = 66.
  if (naturalWidth <= half) {
    drawWidth = naturalWidth;
    drawHeight = static_cast<int>(resolution * logoHeight);
  } else {
    drawWidth = half;
    drawHeight = static_cast<int>(static_cast<double>(h) * half / w);
  }
  logo->DrawInRect(pSurface->Context()->pCGContext, *x, *y, drawWidth, drawHeight);
  // The choice rests on the natural proportions, not on the size drawn. The logo above, 2.25
  // inches wide against a limit of 1.5, puts the text 66 + 10 below its top.
  if (widthInches > 2 * logoHeight) {
    *y += drawHeight + static_cast<int>(resolution * 0.1);
    return;
  }
  const int shift = drawWidth + static_cast<int>(resolution * 0.2);
  *x += shift;
  *width -= shift;
  *logoBottom = *y + drawHeight;
}

void DrawCompanyBlock(DocumentSurface* pSurface, const LProfile* pProfile, int x, int* y, int width) {
  LPaintContext* pContext = pSurface->Context();
  CompanyTexts company;
  ReadCompanyTexts(pProfile, &company);
  // Stays 0 unless a logo stands beside the text; only then can the logo reach lower than the last
  // line, and the closing max moves *y below it.
  int logoBottom = 0;
  if (company.logoPath[0] && pProfile) {
    LGuiImage logo;
    if (LoadDocumentPicture(company.logoPath, &logo) == kPictureLoaded) {
      PlaceLogo(&logo, pSurface, pProfile, &x, y, &width, &logoBottom);
    }
  }

  SetDocumentFont(pSurface, 10, kFontBold);
  *y += DrawWrappedText(pContext, company.name, x, *y, width);
  SetDocumentFont(pSurface, 10, kFontRegular);
  if (company.number[0]) *y += DrawWrappedText(pContext, company.number, x, *y, width);
  *y += DrawWrappedText(pContext, company.address.c_str(), x, *y, width) + 1;
  *y += DrawWrappedText(pContext, company.contact.c_str(), x, *y, width);
  *y = std::max(*y, logoBottom);
}
