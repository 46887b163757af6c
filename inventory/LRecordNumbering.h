#pragma once

#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LProfile;

// Numbered record keys handed out from a counter in a business's `Misc`
// table (transfer numbers, order, draft and template numbers).
//
// The counter is read and advanced under the counter record's exclusive lock,
// and the key is claimed by creating its record file exclusively, so no two
// callers in any process ever get the same key: numbers whose records exist
// already are skipped (and consumed), and the counter is left one past the
// number handed out. The claimed record exists at once, empty; the caller
// binds a record to the key and saves its fields into it.
struct LRecordNumbering {
  const char* pszCounterRecord;  // key of the `Misc` record holding the counter
  const char* pszCounterField;   // field with the next number to try
  i32 iDefaultNumber;            // the next number when the field is missing
  const char* pszTablePath;      // the table the key is claimed in
  const char* pszKeyPrefix;      // text before the number ("" for none)
};

// Claims the next key ("%s%d" of prefix and number) into outKey and its
// number into *pNumber (may be null). False, with nothing claimed, when the
// counter record could not be locked or written or no file could be created.
LWRITES_RECORD [[nodiscard]] bool ClaimNextRecordKey(const LProfile* pProfile, const LRecordNumbering& numbering,
                                                     char outKey[kLTextSize], i32* pNumber);
