/*
 * Draws the list of a business's suppliers as a table under a title and a company block of its
 * own. RenderSupplierList draws the company block first, because its end helps decide where the
 * table starts, then fills a ReportData from the supplier records and gives it to the shared table
 * drawing. The page counter passes from the table to the last page's frame.
 */
#include "render/SupplierListDocument.h"

#include <algorithm>

#include "documents/ReportData.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LSupplierRecord.h"
#include "render/CompanyBlock.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/TableRows.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"

namespace {

const ReportColumn kSupplierListColumns[] = {{"ID No.", 7, 0, true},   {"Supplier", 12, 0, true},
                                             {"Address", 17, 0, true}, {"Phone", 7, 0, true},
                                             {"Contact", 9, 0, true},  kReportColumnEnd};

void AddSupplierRows(const LProfile* pProfile, ReportData* table) {
  LRecord record;
  // Binds record to the first supplier; Next moves it on, and the loop ends when it is no longer
  // bound. A business without suppliers gives a table without rows.
  const auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(kTableSuppliers), &record);
  while (record.IsBound()) {
    char name[kLTextSize], phone[kLTextSize], contact[kLTextSize];
    LStringLong address;
    LSupplierView(record).Name(name);
    LSupplierView(record).Address(&address);
    LSupplierView(record).Phone(phone);
    LSupplierView(record).Contact(contact);
    table->AddRow(kRowDocumentLine, 0, 0, 0, {record.Key(), name, address.c_str(), phone, contact});
    pEnum->Next(&record);
  }
  // The store enumerates in no fixed order; the keys give a stable one.
  (void)table->SortRows();
}

}  // namespace

void DrawSupplierListCompanyBlock(DocumentSurface* pSurface, const LProfile* pProfile, int* x, int* y) {
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  CompanyTexts company;
  ReadCompanyTexts(pProfile, &company);
  // Taken before a logo can move *x, so the heights measured with it still fit the texts when they
  // are drawn.
  const int width = pSurface->Width() / 2 - *x;
  SetDocumentFont(pSurface, 10, kFontBold);
  // Each height is measured in the font its text is drawn in: bold for the name, regular for the
  // rest.
  const int nameHeight = MeasureTextHeight(pContext, company.name, width, /*bWrap=*/true);
  SetDocumentFont(pSurface, 10, kFontRegular);
  const int numberHeight = company.number[0] ? MeasureTextHeight(pContext, company.number, width, true) : 0;
  const int addressHeight = MeasureTextHeight(pContext, company.address.c_str(), width, true);
  const int contactHeight = MeasureTextHeight(pContext, company.contact.c_str(), width, true);

  int logoBottom = 0;
  LGuiImage logo;
  int pixelWidth = 0, pixelHeight = 0;
  // Without a path, or when loading fails, pixelHeight stays 0 and the logo part is skipped, which
  // also keeps the division below from a zero divisor.
  if (company.logoPath[0] && LoadDocumentPicture(company.logoPath, &logo, PictureRepair::kNoRepair) == kPictureLoaded) {
    logo.GetImageSize(&pixelWidth, &pixelHeight);
  }
  if (pixelHeight != 0) {
    const double heightInches = ReadLogoHeight(pProfile);
    // Example at resolution 72 and a logo height of 0.5 inch: 300 x 100 pixels give 1.5 inches,
    // more than twice the height, so the texts move down by 36 + 7 = 43. 150 x 100 pixels give
    // 0.75 inch, so they move right by 54 + 14 = 68.
    const double widthInches = static_cast<double>(pixelWidth) / pixelHeight * heightInches;
    const int logoWidth = static_cast<int>(resolution * widthInches);
    const int logoHeight = static_cast<int>(resolution * heightInches);
    logo.DrawInRect(pContext->pCGContext, *x, *y, logoWidth, logoHeight);
    // Taken before *y moves, so it is the logo's lower edge in both placements; beside short texts
    // it decides where the block ends.
    logoBottom = *y + logoHeight;
    if (widthInches > 2 * heightInches) {
      *y += logoHeight + static_cast<int>(resolution * 0.1);
    } else {
      *x += logoWidth + static_cast<int>(resolution * 0.2);
    }
  }

  SetDocumentFont(pSurface, 10, kFontBold);
  pContext->DrawText(company.name, *x, *y, width, nameHeight, 0, 0, /*wrap=*/1, 0);
  int textY = *y + nameHeight;
  SetDocumentFont(pSurface, 10, kFontRegular);
  // An empty number takes no line, so the address follows the name directly.
  if (company.number[0]) {
    pContext->DrawText(company.number, *x, textY, width, numberHeight, 0, 0, 1, 0);
    textY += numberHeight;
  }
  pContext->DrawText(company.address.c_str(), *x, textY, width, addressHeight, 0, 0, 1, 0);
  textY += addressHeight;
  pContext->DrawText(company.contact.c_str(), *x, textY, width, contactHeight, 0, 0, 1, 0);
  textY += contactHeight;
  *y = std::max(textY, logoBottom);
}

void RenderSupplierList(DocumentSurface* pSurface, const SupplierListJob* job) {
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  pSurface->BeginPage();
  PageGeometry geometry;
  ComputePageGeometry(pSurface, job->profile, &geometry);

  // A copy, because a logo at the left moves it, while the title still starts from geometry.side.
  int companyX = geometry.side;
  int companyBottom = geometry.top;
  DrawSupplierListCompanyBlock(pSurface, job->profile, &companyX, &companyBottom);

  SetDocumentFont(pSurface, 17, kFontBold);
  const char* title = "Suppliers";
  const int titleHeight = MeasureTextHeight(pContext, title, geometry.contentWidth, /*bWrap=*/true);
  pContext->DrawText(title, geometry.side, geometry.top, geometry.contentWidth, titleHeight, /*align=*/2, 0, 1, 0);
  // The title gets half an inch of its own before the comparison, and the winner another half. At
  // resolution 72, with top 54, a title 20 high and a company block ending at 130, the table
  // starts at max(110, 130) + 36 = 166.
  int y = std::max(geometry.top + titleHeight + static_cast<int>(resolution * 0.5), companyBottom) +
          static_cast<int>(resolution * 0.5);

  // The profile goes into the table because the page frame reads the date format through it.
  ReportData table(kSupplierListColumns, const_cast<LProfile*>(job->profile), /*bSplitRows=*/0, /*bShowGrid=*/1);
  // Must be set before AddSupplierRows, which sorts the rows as its last step; column 0 holds the
  // record key.
  table.sortColumn = 0;
  AddSupplierRows(job->profile, &table);
  SetDocumentFont(pSurface, 9, kFontRegular);
  u64 page = 1;
  DrawPlainTable(pSurface, &table, &y, &geometry, &page);
  // Finishes the page the table ended on, with the counter as the table left it.
  DrawPageFrame(pSurface, &table, &page, &geometry);
  pSurface->EndPage();
}
