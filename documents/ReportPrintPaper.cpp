/*
 * Maps the paper size option of a business to a paper number; a missing option reads as 0 and so
 * takes the default.
 */
#include "documents/ReportPrintPaper.h"

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"

u32 ReportPrintPaperId(const LProfile* pProfile) {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  switch (options.GetInt(kOptionsPaperSize, 0)) {
    case 1:
      return 18;
    case 2:
      return 19;
    case 23:
      return 28;
    default:
      return 5;
  }
}
