#include "inventory/LRecordNumbering.h"

#include <climits>

#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"

namespace {

// Enough to step over any run of records made without the counter, while a
// folder that refuses every file cannot keep the lock held for long.
constexpr i32 kMaxAttempts = 100000;

}  // namespace

bool ClaimNextRecordKey(const LProfile* pProfile, const LRecordNumbering& numbering, char outKey[kLTextSize],
                        i32* pNumber) {
  outKey[0] = 0;
  char key[kLTextSize] = {};
  i32 claimed = 0;
  const bool bDone = LRecordTable::Update(
      pProfile->TablePath(kTableMisc), numbering.pszCounterRecord, /*bCreate=*/true, [&](LRecord* pCounter) {
        i32 number = pCounter->GetInt(numbering.pszCounterField, numbering.iDefaultNumber);
        for (i32 attempt = 0; attempt < kMaxAttempts && number < INT_MAX; ++attempt, ++number) {
          LFormatToBuffer(key, sizeof key, "%s%d", numbering.pszKeyPrefix, number);
          const LRecordClaim result = LRecordTable::ClaimKey(numbering.pszTablePath, key);
          if (result == LRecordClaim::kFailed) break;
          // Every number tried is consumed, the one handed out included.
          pCounter->SetInt(numbering.pszCounterField, number + 1);
          if (result == LRecordClaim::kClaimed) {
            claimed = number;
            return true;
          }
        }
        key[0] = 0;
        return false;
      });
  if (!bDone) {
    if (key[0]) {
      // The key was claimed but the counter could not be written: give it back.
      (void)LRecordTable::GiveBackClaim(numbering.pszTablePath, key);
    }
    LogTextWithSuffix("No record number could be claimed in ", numbering.pszTablePath);
    return false;
  }
  LFormatToBuffer(outKey, kLTextSize, "%s", key);
  if (pNumber) *pNumber = claimed;
  return true;
}
