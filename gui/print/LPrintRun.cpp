/*
 * Takes a setup through the print dialog to a finished job. LPrintRun works out the paper size,
 * loads the setup into the one shared printer, shows the dialog, writes the accepted choices back
 * and hands the printer to LPrintToPrinter. The other entry points end in LPrintRun and differ in
 * where the setup comes from. Because the printer is shared between runs, settings left on it by
 * an earlier run stay until they are overwritten.
 */
#include "gui/print/LPrintRun.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "foundation/LPaperSizes.h"
#include "gui/LAppModal.h"
#include "gui/LMessageBox.h"
#include "gui/print/LPrintSource.h"
#include "views/LPaperSizes.h"

namespace {

// The process's printer: it keeps the choices of the last dialog. It lives
// until the process ends (it must not outlive the application object at exit).
QPrinter& SharedPrinter() {
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

// The paper table's row of a Qt page size, by its id; unknown for any other.
u32 PaperIdFromPageSize(const QPageSize& size) {
  // These ids are read back by LPrintSetupPaperMm, so the two must agree: Letter becomes 18 here,
  // and 18 means 8.5 by 11 inches there.
  switch (size.id()) {
    case QPageSize::A0:
      return 1;
    case QPageSize::A1:
      return 2;
    case QPageSize::A2:
      return 3;
    case QPageSize::A3:
      return 4;
    case QPageSize::A4:
      return 5;
    case QPageSize::A5:
      return 6;
    case QPageSize::A6:
      return 7;
    case QPageSize::A7:
      return 8;
    case QPageSize::B0:
      return 9;
    case QPageSize::B1:
      return 10;
    case QPageSize::B2:
      return 11;
    case QPageSize::B3:
      return 12;
    case QPageSize::B4:
      return 13;
    case QPageSize::B5:
      return 14;
    case QPageSize::B6:
      return 15;
    case QPageSize::B7:
      return 16;
    case QPageSize::Statement:
      return 17;
    case QPageSize::Letter:
      return 18;
    case QPageSize::Legal:
      return 19;
    case QPageSize::Ledger:
      return 20;
    case QPageSize::Tabloid:
      return 21;
    default:
      return kLPaperIdUnknown;
  }
}

// The dialog belongs to the owner's window.
QWidget* OwnerWindowWidget(QWidget* owner) {
  return owner ? owner->window() : nullptr;
}

}  // namespace

bool LPrintSetupPaperMm(const LPrintSetup* setup, double* widthMm, double* heightMm) {
  *widthMm = 0;
  *heightMm = 0;
  // Checked before the paper id, so a recorded size wins even when the id is 0 or unknown.
  if (setup->bImageableValid && setup->bPaperValid) {
    *widthMm = setup->fPaperWidthMm;
    *heightMm = setup->fPaperHeightMm;
    return true;
  }
  constexpr double kInch = 25.4;
  switch (setup->iPaperId) {
    case 0:
      return false;
    case 17:
      *widthMm = 5.5 * kInch;
      *heightMm = 8.5 * kInch;
      return true;
    case 18:
      *widthMm = 8.5 * kInch;
      *heightMm = 11 * kInch;
      return true;
    case 19:
      *widthMm = 8.5 * kInch;
      *heightMm = 14 * kInch;
      return true;
    // Both ids give the same upright sheet, 279.4 by 431.8 mm; orientation is set separately.
    case 20:
    case 21:
      *widthMm = 11 * kInch;
      *heightMm = 17 * kInch;
      return true;
    default:
      break;
  }
  if (setup->iPaperId <= 26) {
    // The id is compared again so that a row for some other paper is not taken as a match.
    if (const LPaperSize* row = LFindPaperSize(setup->iPaperId); row && row->id == setup->iPaperId) {
      *widthMm = row->widthMm;
      *heightMm = row->heightMm;
    }
  }
  // An id without a row still succeeds with 0 x 0, which LPrintRun takes as leaving the printer's
  // paper alone.
  return true;
}

bool LPrintRun(QWidget* owner, LPrintSource* source, LPrintSetup* setup) {
  if (!source || !setup) return false;
  double widthMm = 0, heightMm = 0;
  if (!LPrintSetupPaperMm(setup, &widthMm, &heightMm)) return false;
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    LMessageBox box(owner, kLNoPrinterText, kLNoPrinterHeading);
    box.iAlertStyle = 2;
    (void)box.Run();
    return false;
  }

  QPrinter& printer = SharedPrinter();
  // Rounded to whole points: A4's 210 by 297 mm is 595.28 by 841.89, which becomes 595 by 842.
  const QSize points(i32(std::lround(widthMm / 25.4 * 72)), i32(std::lround(heightMm / 25.4 * 72)));
  if (points.width() > 0 && points.height() > 0) {
    printer.setPageSize(QPageSize(points, QString(), QPageSize::FuzzyMatch));
  }
  printer.setPageOrientation(setup->iOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(i32(std::max<u32>(setup->iCopies, 1)));
  // The shared printer may still hold a range from an earlier run, so it is cleared before the
  // setup's own is applied.
  printer.setPrintRange(QPrinter::AllPages);
  // 1 to 65535 stands for all pages; 1 to 3 or 2 to 65535 counts as a range.
  if (setup->iFirstPage > 1 || setup->iLastPage < 65535) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(i32(setup->iFirstPage), i32(setup->iLastPage));
  }

  QPrintDialog dialog(&printer, OwnerWindowWidget(owner));
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintCollateCopies);
  dialog.setMinMax(1, 65535);
  dialog.setWindowModality(Qt::ApplicationModal);
  LBeginAppModal();
  const int answer = dialog.exec();
  LEndAppModal();
  // The setup is written only below this point, so cancelling leaves it as the caller passed it,
  // though the shared printer has already been changed.
  if (answer != QDialog::Accepted) return false;

  const QPageLayout layout = printer.pageLayout();
  const QRectF paper = layout.fullRect(QPageLayout::Point);
  const QRectF printable = layout.paintRect(QPageLayout::Point);
  constexpr double kMmPerPoint = 25.4 / 72;
  setup->fPaperWidthMm = float(paper.width() * kMmPerPoint);
  setup->fPaperHeightMm = float(paper.height() * kMmPerPoint);
  setup->bPaperValid = true;
  // The canvas size drops the fraction of a point that the imageable size keeps: a width of 559.6
  // points gives 197.2 mm here and 197.4 mm there.
  setup->fCanvasWidthMm = float(std::trunc(std::trunc(printable.width())) * kMmPerPoint);
  setup->fCanvasHeightMm = float(std::trunc(std::trunc(printable.height())) * kMmPerPoint);
  setup->fImageableWidthMm = float(printable.width() * kMmPerPoint);
  setup->fImageableHeightMm = float(printable.height() * kMmPerPoint);
  setup->bImageableValid = true;
  setup->iOrientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
  setup->iPaperId = PaperIdFromPageSize(layout.pageSize());
  setup->iCopies = u32(std::max(printer.copyCount(), 1));
  const bool bRange = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
  // Without a range the setup gets 1 to 65535 back, the pair that the next run reads as all pages.
  setup->iFirstPage = bRange ? u32(printer.fromPage()) : 1;
  setup->iLastPage = bRange ? u32(printer.toPage()) : 65535;

  // The setup already holds the dialog's choices here, so they stay even when printing fails.
  return LPrintToPrinter(&printer, source);
}

bool LPrintWithSetup(QWidget* owner, LPrintSetup* setup, LPrintSource* source) {
  return LPrintRun(owner, source, setup);
}

bool LPrintDocument(QWidget* owner, LPrintSource* source) {
  // This setup is local, so the choices written back to it are lost on return; what carries over
  // to the next run is held by the shared printer.
  LPrintSetup setup;
  return LPrintRun(owner, source, &setup);
}

bool LPrintDocumentNoOwner(LPrintSource* source) {
  return LPrintDocument(nullptr, source);
}

bool LPrintDocumentOriented(QWidget* owner, LPrintSource* source, u32 orientation) {
  LPrintSetup setup;
  setup.iOrientation = orientation;
  return LPrintRun(owner, source, &setup);
}
