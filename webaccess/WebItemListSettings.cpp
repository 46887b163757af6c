/*
 * Loads the settings the item list shows its items with: number format, location and category
 * names, and tax names. The constructor reads them all once, and the lookups then answer from
 * memory. While reading, it appends the values to digest_ in a fixed sequence, so a change in one
 * of them changes the digest.
 */
#include "webaccess/WebItemListSettings.h"

#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LProfile.h"

namespace {

// Appends a text and its end (no text holds a NUL) to the digest.
void Put(std::string* digest, std::string_view text) {
  digest->append(text);
  // The end keeps neighbours apart: "ab", "c" and "a", "bc" would otherwise give the same digest.
  digest->push_back('\0');
}

void Put(std::string* digest, i64 value) {
  Put(digest, std::to_string(value));
}

}  // namespace

WebItemListSettings::WebItemListSettings(const LProfile& profile) : format_(profile) {
  Put(&digest_, format_.DecimalSymbol);
  Put(&digest_, format_.ThousandsSymbol);
  Put(&digest_, format_.NumberOfDigitsAfterDecimalPoint);
  Put(&digest_, format_.CurrencySymbol);
  Put(&digest_, format_.CurrencyOrder);
  Put(&digest_, format_.CurrencyDigits);

  LRecord record;
  auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableLocations), &record);
  // The labels mark where each list starts, since the lists vary in length and a location could
  // otherwise pass for a category.
  Put(&digest_, "locations");
  // Enumerate has already bound the first record, so the test comes before Next and an empty table
  // skips the loop.
  while (record.IsBound()) {
    char szName[kLTextSize];
    record.GetString(kLocationName, "", szName);
    locationNames_[record.Key()] = szName;
    // Keeps the names in the order the table gives them, beside the lookup by key.
    locationOrder_.emplace_back(szName);
    Put(&digest_, record.Key());
    Put(&digest_, szName);
    pEnum->Next(&record);
  }
  pEnum = LRecordTable::Enumerate(profile.TablePath(kTableCategories), &record);
  Put(&digest_, "categories");
  while (record.IsBound()) {
    char szName[kLTextSize];
    record.GetString(kCategoryName, "", szName);
    categoryNames_[record.Key()] = szName;
    Put(&digest_, record.Key());
    Put(&digest_, szName);
    pEnum->Next(&record);
  }
  LRecord tax;
  OpenMiscRecord(&profile, "Tax", &tax);
  ReadTaxSettings(tax, &tax_);
  Put(&digest_, "tax");
  Put(&digest_, tax_.iTaxSystem);
  for (const char* szName : tax_.szName) Put(&digest_, szName);
}

// An unknown key gives "", not null. A name found points into this object and lives no longer than
// it does.
const char* WebItemListSettings::LocationName(std::string_view key) const {
  const auto found = locationNames_.find(key);
  return found != locationNames_.end() ? found->second.c_str() : "";
}

const char* WebItemListSettings::CategoryName(std::string_view key) const {
  const auto found = categoryNames_.find(key);
  return found != categoryNames_.end() ? found->second.c_str() : "";
}

void WebItemListSettings::TaxName(i32 iChoice, char out[kLTextSize]) const {
  // With no tax system every choice reads "None", even 0.
  if (tax_.iTaxSystem < 1) {
    LStrCopyN(out, "None", kLTextSize);
    return;
  }
  const char* szText = "";
  if (iChoice == 0) szText = "Default";
  if (iChoice == 1) szText = "None";
  // Choices 2 to 4 are the tax names, as far as the system has them: with iTaxSystem 2, choice 3
  // gives szName[1], while choice 4 fails 3 <= 2 and stays empty.
  if (iChoice >= 2 && iChoice <= 4 && iChoice - 1 <= tax_.iTaxSystem) szText = tax_.szName[iChoice - 2];
  LStrCopyN(out, szText, kLTextSize);
}
