// Steps 2 -> 3 (web accounts name their businesses by number) and 3 -> 4
// (unit measures become records).

#include <string>

#include "foundation/LCsvLine.h"
#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LWebAccountRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LDataUpgradeSteps.h"
#include "inventory/LProfile.h"
#include "inventory/LUpgradeJournal.h"

namespace {

constexpr char kAccountsTable[] = "Accounts";

// The account's business names as numbers, "%d," each.
void ConvertAccount(LRecord* pAccount) {
  LStringLong names;
  pAccount->GetStringLong(kLWebAccountOldBusinessNames, "", &names);
  const char* start = names.c_str();
  while (*start && static_cast<unsigned char>(*start) < 33) ++start;
  LStringLong numbers;
  if (*start) {
    LCsvLine line;
    line.Begin(start);
    while (!line.bAtEnd) {
      char number[32];
      // Every name ends with its own comma, the last one too: two businesses numbered 1 and 3 give
      // "1,3,".
      LFormatToBuffer(number, sizeof number, "%d,", FindBusinessNumberByName(line.field.c_str()));
      numbers.Append(number);
      line.NextField();
    }
  }
  // The old field goes in the same update that stores the numbers. Its absence is what later marks
  // this account as done, so the two changes must not be split.
  pAccount->RemoveField(kLWebAccountOldBusinessNames);
  pAccount->SetString(kLWebAccountBusinesses, numbers.c_str());
  char lastUsed[kLTextSize];
  pAccount->GetString(kLWebAccountOldLastBusinessName, "", lastUsed);
  const i32 number = FindBusinessNumberByName(lastUsed);
  // -1 means that no business has this name; the account then has no last business at all instead
  // of a number that leads nowhere.
  if (number == -1) {
    pAccount->RemoveField(kLWebAccountLastBusiness);
  } else {
    pAccount->SetInt(kLWebAccountLastBusiness, number);
  }
  pAccount->RemoveField(kLWebAccountOldLastBusinessName);
}

// The default "\x01" comes back only when the field is missing, so a field that is present but
// empty still counts as present.
bool HasField(const LRecord& record, const char* name) {
  LStringLong text;
  record.GetStringLong(name, "\x01", &text);
  return !(text.length == 1 && text.c_str()[0] == '\x01');
}

}  // namespace

void UpgradeAccountBusinesses(const LProfile* pProfile, LUpgradeJournal* journal) {
  (void)pProfile;
  (void)journal;
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  char table[kLTextSize];
  // The constructor fills `table` with the path of the accounts table, which both loops below use,
  // so this line must stay ahead of them.
  LRecordTable accounts(table, shared, kAccountsTable);
  // The accounts serve every business and are converted once per
  // installation: when some account already has numbers, only accounts
  // that still name businesses (left by an interrupted conversion) are done.
  bool bConverted = false;
  // This pass finishes before any account is changed. Were it merged with the next one, the first
  // account converted would make the rest look like leftovers of an earlier run.
  for (const std::string& key : ListRecordKeys(table)) {
    LRecord account;
    if (!account.Open(table, key.c_str())) continue;
    char ids[kLTextSize];
    account.GetString(kLWebAccountBusinesses, "", ids);
    bConverted = bConverted || ids[0];
  }
  for (const std::string& key : ListRecordKeys(table)) {
    (void)LRecordTable::Update(table, key.c_str(), /*bCreate=*/false, [&](LRecord* pAccount) {
      // In a first conversion an account without old names is converted too and gets an empty
      // number list. Later runs leave such an account untouched.
      if (bConverted && !HasField(*pAccount, kLWebAccountOldBusinessNames)) return false;
      ConvertAccount(pAccount);
      return true;
    });
  }
}

void UpgradeUnitMeasures(const LProfile* pProfile) {
  const char* table = pProfile->TablePath(kTableUnitMeasure);
  const i32 count = LPreferencesStore::ReadUserInt("MeasureList", "Count", 0);
  // The settings number their entries from 1: a count of 3 reads "Item 1" to "Item 3". Empty
  // entries and measures that already have a record are skipped, which lets this step run again
  // without a journal.
  for (i32 i = 1; i <= count; ++i) {
    char name[32];
    LFormatToBuffer(name, sizeof name, "Item %d", i);
    char text[kLTextSize];
    LPreferencesStore::ReadString(kLCurrentUser, "MeasureList", name, "", text);
    if (!text[0] || LRecordTable::Exists(table, text)) continue;
    (void)LRecordTable::Update(table, text, /*bCreate=*/true, [](LRecord*) { return true; });
  }
}
