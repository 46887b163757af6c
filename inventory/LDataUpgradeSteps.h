#pragma once

#include "foundation/LTypes.h"

class LProfile;
class LUpgradeJournal;

// The data-version steps, each run with its journal (see LDataUpgrade.h).
void UpgradeItemsToOneRecord(const LProfile* pProfile, LUpgradeJournal* journal);   // 0 -> 1
void UpgradeToNumberedKeys(const LProfile* pProfile, LUpgradeJournal* journal);     // 1 -> 2
void UpgradeAccountBusinesses(const LProfile* pProfile, LUpgradeJournal* journal);  // 2 -> 3
void UpgradeUnitMeasures(const LProfile* pProfile);                                 // 3 -> 4
