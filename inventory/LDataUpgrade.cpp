/*
 * Raises a business's stored layout version to the current one by running the steps in between,
 * each with a journal of its own. The loop runs the step for the version it read, saves the next
 * number and reads it back, and goes on only when that number has stuck. The options are reloaded
 * at the end whether or not a step ran.
 */
#include "inventory/LDataUpgrade.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LDataUpgradeSteps.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LNumberText.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LUpgradeJournal.h"

namespace {

i32 ReadVersion(const LProfile* pProfile) {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  char text[kLTextSize];
  options.GetString(kOptionsDatabaseVersion, "", text);
  return static_cast<i32>(ParseIntegerText(text));
}

void SaveVersion(const LProfile* pProfile, i32 version) {
  (void)LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscOptions, /*bCreate=*/true, [&](LRecord* pRecord) {
    pRecord->SetInt(kOptionsDatabaseVersion, version);
    return true;
  });
}

}  // namespace

void UpgradeDatabase(LProfile* pProfile) {
  i32 version = ReadVersion(pProfile);
  while (version >= 0 && version < kCurrentDatabaseVersion) {
    LUpgradeJournal journal(pProfile, version);
    switch (version) {
      case 0:
        UpgradeItemsToOneRecord(pProfile, &journal);
        break;
      case 1:
        UpgradeToNumberedKeys(pProfile, &journal);
        break;
      case 2:
        UpgradeAccountBusinesses(pProfile, &journal);
        break;
      default:
        UpgradeUnitMeasures(pProfile);
        break;
    }
    SaveVersion(pProfile, version + 1);
    const i32 saved = ReadVersion(pProfile);
    // A version that could not be saved leaves the step to the next opening.
    if (saved != version + 1) break;
    // The journal is finished only after the new version has read back, so a step that must run
    // again still finds its progress notes.
    journal.Finish();
    version = saved;
  }
  pProfile->LoadOptions();
}
