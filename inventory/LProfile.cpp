#include "inventory/LProfile.h"

#include <strings.h>
#include <cassert>

#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUtf.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LStockJournal.h"
#include "inventory/LTaxSettingsRecord.h"
#include "inventory/LUserLocale.h"

namespace {

constexpr const char* kDefaultLocationNames[] = {"Main Warehouse"};

// Reads a symbol cut to at most kMaxSymbolBytes without splitting a UTF-8 character.
void ReadSymbol(const LRecord& options, const char* field, const char* def, char out[kLTextSize]) {
  char stored[kLTextSize];
  options.GetString(field, def, stored);
  LStrlcpyUtf8(out, stored, kMaxSymbolBytes + 1);
}

bool LocationNamed(const char* table, const char* name) {
  LRecord location;
  auto pEnum = LRecordTable::Enumerate(table, &location);
  bool bFound = false;
  while (!bFound && location.IsBound()) {
    char existing[kLTextSize];
    location.GetString(kLocationName, "", existing);
    bFound = strcasecmp(existing, name) == 0;
    pEnum->Next(&location);
  }
  location.Release();
  return bFound;
}

}  // namespace

LProfile::LProfile() : LProfile(nullptr) {}

LProfile::LProfile(const char* dataFolder) {
  SetLocaleDefaults();
  LUserLocale locale;
  LGetUserLocale(&locale);
  dateOrder = locale.iDateOrder;
  MeasurementUnits = locale.bMetric ? 0 : 1;
  if (dataFolder && dataFolder[0]) {
    LStrCopyN(szDataFolder, dataFolder, sizeof szDataFolder);
  } else {
    LGetSharedFolder(szDataFolder);
  }
  BuildTables();
  LoadOptions();
  // Stock changes that a crash cut off from their history lines are finished
  // before anyone works with the business.
  (void)RecoverStockJournal(this);
}

LProfile::~LProfile() = default;

void LProfile::SetLocaleDefaults() {
  LUserLocale locale;
  LGetUserLocale(&locale);
  LStrCopyN(DecimalSymbol, locale.szDecimal, sizeof DecimalSymbol);
  LStrCopyN(ThousandsSymbol, locale.szThousands, sizeof ThousandsSymbol);
  NumberOfDigitsAfterDecimalPoint = 2;
  CurrencySymbol[0] = 0;
  CurrencyOrder = 0;
  CurrencyDigits = locale.iCurrencyDigits;
}

void LProfile::BuildTables() {
  const auto retire = [this](auto& pTable) {
    if (pTable) retiredTables.push_back(std::move(pTable));
  };
  retire(pOrders);
  retire(pRecurringOrders);
  retire(pDraftOrders);
  retire(pItems);
  retire(pTransfers);
  {
    const std::lock_guard<std::mutex> lock(onDemandLock);
    for (std::unique_ptr<LBusinessTable>& pTable : apOnDemand) retire(pTable);
    for (std::atomic<const LBusinessTable*>& made : apOnDemandMade) made.store(nullptr, std::memory_order_release);
  }
  pStore = std::make_unique<LFileStoreDataStore>(szDataFolder);
  pOrders = std::make_unique<LRecordedPOrderList>(szDataFolder);
  pRecurringOrders = std::make_unique<LRecurringPOrderList>(szDataFolder);
  pDraftOrders = std::make_unique<LDraftPOrderList>(szDataFolder);
  pItems = std::make_unique<LItemList>(szDataFolder);
  pTransfers = std::make_unique<LRecordedTransferList>(szDataFolder);
}

void LProfile::SetDataFolder(const char* folder) {
  if (folder && folder[0]) {
    // The caller may pass our own member (or a text inside it).
    char copy[kLTextSize];
    LStrCopyN(copy, folder, sizeof copy);
    LStrCopyN(szDataFolder, copy, sizeof szDataFolder);
  } else {
    LGetSharedFolder(szDataFolder);
  }
  BuildTables();
  LoadOptions();
  // Stock changes that a crash cut off from their history lines are finished
  // before anyone works with the business.
  (void)RecoverStockJournal(this);
}

const char* LProfile::TablePath(const char* tableName) const {
  const int index = FindBusinessTableIndex(tableName);
  assert(index >= 0 && "not a table of a business");
  if (index < 0) return "";
  if (const LBusinessTable* made = apOnDemandMade[index].load(std::memory_order_acquire)) return made->Path();
  // The first use, possibly on several of the threads reading through this
  // context at once (a report's): the table is made once, and every thread
  // is given its text.
  const std::lock_guard<std::mutex> lock(onDemandLock);
  if (!apOnDemand[index]) {
    apOnDemand[index] = std::make_unique<LBusinessTable>(szDataFolder, tableName);
    apOnDemandMade[index].store(apOnDemand[index].get(), std::memory_order_release);
  }
  return apOnDemand[index]->Path();
}

bool LProfile::RunFirstRunSetup(LRecord* pOptions, const char* country) {
  LUserLocale locale;
  LGetUserLocale(&locale);
  // A business added while another is open is set up by this context, whose
  // format members hold the open business's: the new one takes the user's
  // locale's, as a business made at first start does.
  SetLocaleDefaults();

  LRecord order;
  OpenMiscRecord(this, kMiscOrder, &order);
  LOrderSettingsRecord(order).SetFooterText(kFirstRunFooterText);

  LStrCopyN(CurrencySymbol, kDefaultCurrencySymbol, sizeof CurrencySymbol);
  if (locale.szCurrencySymbol[0]) LStrCopyN(CurrencySymbol, locale.szCurrencySymbol, sizeof CurrencySymbol);
  pOptions->SetString(kOptionsCurrencySymbol, CurrencySymbol);
  pOptions->SetInt(kOptionsCurrencyOrder, CurrencyOrder);
  pOptions->SetInt(kOptionsCurrencyDigits, CurrencyDigits);
  pOptions->SetString(kOptionsDecimalSymbol, DecimalSymbol);
  pOptions->SetString(kOptionsThousandsSymbol, ThousandsSymbol);
  pOptions->SetInt(kOptionsQuantityDigits, NumberOfDigitsAfterDecimalPoint);

  const LCountryTaxDefaults& taxes = FindCountryTaxDefaults(country);
  pOptions->SetInt(kOptionsPaperSize, FirstRunPaperSize(country));

  LRecord tax;
  OpenMiscRecord(this, kMiscTax, &tax);
  LTaxSettingsRecord taxRecord(tax);
  taxRecord.SetSystem(taxes.iTaxSystem);
  taxRecord.SetName(0, taxes.pszName1);
  taxRecord.SetRate(0, taxes.dRate1);
  taxRecord.SetName(1, taxes.pszName2);
  taxRecord.SetRate(1, taxes.dRate2);
  taxRecord.SetName(2, taxes.pszName3);
  taxRecord.SetRate(2, taxes.dRate3);
  taxRecord.SetDefaultRate(taxes.iDefaultRate);
  taxRecord.SetInclusive(std::strcmp(taxes.pszInclusive, "1") == 0);

  CreateDefaultLocations(this);
  const bool bTaxSaved = tax.Save();
  const bool bOrderSaved = order.Save();
  return bTaxSaved && bOrderSaved;
}

void LProfile::LoadOptions() {
  LRecord options;
  OpenMiscRecord(this, kMiscOptions, &options);
  LUserLocale locale;
  LGetUserLocale(&locale);

  // An Options record that exists but cannot be read now (held locked too
  // long, unreadable) is no first run: setting up again would overwrite the
  // business's tax and order settings with the defaults.
  const bool bUnreadable = !options.LoadedKey()[0] && LRecordTable::Exists(TablePath(kTableMisc), kMiscOptions);
  if (!bUnreadable && !options.GetBool(kOptionsInit, false)) {
    // The set-up runs under the Options record's lock, so two processes
    // opening a new business at once set it up only once. Init is written
    // only after the other settings are on disk, so a set-up that stops
    // half-way runs again at the next open.
    const bool bSetUp =
        LRecordTable::Update(TablePath(kTableMisc), kMiscOptions, /*bCreate=*/true, [&](LRecord* pLocked) {
          if (pLocked->GetBool(kOptionsInit, false)) return true;
          if (RunFirstRunSetup(pLocked, locale.szCountry)) {
            pLocked->SetString(kOptionsInit, "1");
            pLocked->SetInt(kOptionsDatabaseVersion, kCurrentDatabaseVersion);
          }
          return true;
        });
    if (bSetUp) OpenMiscRecord(this, kMiscOptions, &options);
  }

  ReadSymbol(options, kOptionsCurrencySymbol, kDefaultCurrencySymbol, CurrencySymbol);
  CurrencyOrder = options.GetInt(kOptionsCurrencyOrder, kDefaultCurrencyOrder);
  CurrencyDigits = options.GetInt(kOptionsCurrencyDigits, kDefaultCurrencyDigits);
  ReadSymbol(options, kOptionsDecimalSymbol, kDefaultDecimalSymbol, DecimalSymbol);
  ReadSymbol(options, kOptionsThousandsSymbol, kDefaultThousandsSymbol, ThousandsSymbol);
  NumberOfDigitsAfterDecimalPoint = options.GetInt(kOptionsQuantityDigits, kDefaultNumberOfDigits);
  MeasurementUnits = options.GetInt(kOptionsMeasurementUnits, locale.bMetric ? 0 : 1);
}

void CreateDefaultLocations(const LProfile* pProfile) {
  const char* table = pProfile->TablePath(kTableLocations);
  for (const char* name : kDefaultLocationNames) {
    // A set-up that runs again after stopping half-way must not add it twice.
    if (LocationNamed(table, name)) continue;
    LRecord location;
    location.BindNew(table);
    location.SetString(kLocationName, name);
    location.Save();
  }
}
