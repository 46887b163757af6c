// The main window's report commands: the parameter dialog, the report, the
// report view.

#include "documents/LReportChoice.h"
#include "documents/Report.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LRefusal.h"
#include "windows/reports/ReportParameterDialogs.h"
#include "windows/reports/ReportViewDialog.h"
#include "windows/reports/ReportWindowsEntry.h"

namespace {

// The choice of the command, asked from the user where the command asks;
// false when cancelled or not a report command.
bool AskChoice(QWidget* owner, LProfile* profile, u32 command, LReportChoice* choice) {
  // The kind is set before a dialog runs, so a cancelled choice can be left half filled.
  // RunReportCommand stops on false and does not build from it.
  switch (command) {
    case kReportCmdInventory:
      choice->kind = LReportKind::kInventory;
      return true;
    case kReportCmdLocationCategory:
      choice->kind = LReportKind::kLocationCategory;
      return ReportLocationCategoryDialog::Run(profile, owner, choice->szLocation, choice->szCategory,
                                               choice->szSubCategory);
    case kReportCmdLowLevelStock:
      choice->kind = LReportKind::kLowLevelStock;
      return true;
    case kReportCmdImageCategory:
      choice->kind = LReportKind::kImageCategory;
      return ReportCategoryDialog::Run(profile, owner, choice->szCategory, choice->szSubCategory);
    case kReportCmdSupplier:
      choice->kind = LReportKind::kSupplier;
      return ReportSupplierDialog::Run(profile, owner, choice->szSupplier);
    case kReportCmdBackorder:
      choice->kind = LReportKind::kBackorder;
      return true;
    case kReportCmdSales: {
      choice->kind = LReportKind::kSales;
      SalesReportPeriod period;
      if (!ReportSalesDialog::Run(profile, owner, &period)) return false;
      // The dialog answers in times while the choice carries day texts, so both ends are turned
      // back into days. A range from 2024-03-01 00:00:00 to 2024-03-05 23:59:59 is stored as
      // "2024-03-01" and "2024-03-05".
      ReportDayText(period.start, choice->szStart);
      ReportDayText(period.end, choice->szEnd);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool RunReportCommand(QWidget* owner, LProfile* profile, u32 command) {
  LReportChoice choice;
  if (!AskChoice(owner, profile, command, &choice)) return false;
  LBuiltReport built;
  LRefusal refusal;
  // A refused build answers false just as a cancelled dialog does, and no view opens.
  if (!BuildReport(profile, choice, LReportAsker::kDesktop, &built, &refusal)) return false;
  // The view keeps the bare pointer, so the built report must outlive it. That holds because built
  // is declared first and Run returns only once the window is closed.
  ReportViewDialog view(built.report.get());
  view.Run(owner);
  return true;
}
