/*
 * Checks the three tax rates of a business and stores them with its other tax settings in the Misc
 * Tax record. The rates are all parsed into a local array first, and the update starts only when
 * each has passed, so a bad third rate leaves the first two unwritten as well.
 */
#include "shell/settings/LTaxPreferences.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LTaxSettingsRecord.h"

namespace {

bool ParseRate(const LProfile* pProfile, const char* text, double* pRate) {
  char number[kLTextSize];
  LStrCopyN(number, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(number);
  // The sign is tested on the text, so "-0" is refused too. Unlike a length, a rate is not
  // required to contain a digit.
  if (number[0] == '-' || ReadEnteredQuantity(pProfile, number, pRate) != LEnteredNumber::kValid) return false;
  // The upper bound is included: 100 passes and 100.5 does not.
  return *pRate <= 100;
}

}  // namespace

bool SaveTaxSettings(const LProfile* pProfile, const LTaxEdit& edit, LRefusal* refusal) {
  double rates[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!ParseRate(pProfile, edit.rates[i], &rates[i])) {
      refusal->Set("Please enter a positive number between 0 and 100.", kTaxFieldRate[i]);
      return false;
    }
  }
  const bool bSaved =
      LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscTax, /*bCreate=*/true, [&](LRecord* tax) {
        LTaxSettingsRecord record(*tax);
        record.SetSystem(edit.taxSystem);
        for (int i = 0; i < 3; ++i) {
          record.SetName(i, edit.names[i]);
          record.SetRate(i, rates[i]);
        }
        record.SetDefaultRate(edit.defaultRate);
        record.SetInclusive(edit.bInclusive);
        record.SetDefaultExempt(edit.bDefaultExempt);
        return true;
      });
  if (!bSaved) {
    refusal->Set("The tax settings could not be saved.");
    return false;
  }
  return true;
}
