/*
 * Stores the texts and layout of printed purchase orders in the Misc Order record, and fills an
 * in-memory order for the preview. Saving checks the logo height, then the title, and only then
 * updates the record, so a refusal writes nothing. The preview works on the caller's record alone
 * and shares no state with saving.
 */
#include "shell/settings/LOrderPreferences.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LNumberText.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "purchasing/POrderRecord.h"
#include "shell/settings/LCompanyPreferences.h"
#include "shell/settings/LPreferenceLengths.h"

bool SaveOrderSettings(const LProfile* pProfile, const LOrderEdit& edit, LRefusal* refusal) {
  // With both the height and the title wrong, the height is the one reported. The range is the
  // company logo's, 0.1 to 3 inches.
  double logoHeight = 0;
  char message[kLTextSize];
  const LLengthLimits limits{kMinLogoHeight, kMaxLogoHeight, "Logo height must be positive and greater than",
                             "Logo height must be positive and less than"};
  if (!ParsePreferenceLength(pProfile, edit.units, edit.logoHeight, limits, &logoHeight, message)) {
    refusal->Set(message, kOrderFieldLogoHeight);
    return false;
  }
  // A null title counts as empty and is refused here, so the update below does not see one.
  char title[kLTextSize];
  LStrCopyN(title, edit.title != nullptr ? edit.title : "", kLTextSize);
  LTrimSpaces(title);
  if (title[0] == 0) {
    refusal->Set("Blank is not allowed.", kOrderFieldTitle);
    return false;
  }
  // Compares the two texts, not the stored number. If the page showed 10000 and a new order has
  // since moved the record to 10001, an untouched box keeps 10001.
  const bool bNumberChanged = std::strcmp(edit.number, edit.numberShown) != 0;
  const bool bSaved =
      LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscOrder, /*bCreate=*/true, [&](LRecord* order) {
        LOrderSettingsRecord record(*order);
        record.SetTitle(edit.title);
        if (bNumberChanged) record.SetNumber(static_cast<i32>(ParseIntegerText(edit.number)));
        record.SetNumberPrefix(edit.numberPrefix);
        record.SetLogoHeight(logoHeight);
        record.SetQuantityTitle(edit.quantityTitle);
        record.SetUnitPriceTitle(edit.unitPriceTitle);
        record.SetNotesText(edit.notesText);
        record.SetNotesAlign(edit.notesAlign);
        record.SetNotesFontSize(edit.notesFontSize);
        record.SetFooterText(edit.footerText);
        record.SetFooterAlign(edit.footerAlign);
        record.SetFooterFontSize(edit.footerFontSize);
        return true;
      });
  if (!bSaved) {
    refusal->Set("The order settings could not be saved.");
    return false;
  }
  return true;
}

void MakePreviewOrder(const char* number, LRecord* order) {
  char today[kLTextSize];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  (void)localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so a year of 124 and a month of 2 on day 5 give
  // "2024-03-05".
  std::snprintf(today, sizeof today, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  order->SetKey(number);
  order->SetString(kOrderDate, today);
  order->SetString(kOrderReceiptDate, today);
  order->SetInt(kOrderType, 1);
  order->SetString(kOrderDraftTransactionId, number);
}
