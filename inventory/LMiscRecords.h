#pragma once

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// The business's settings records in `Misc` (Options, Company, Order, Tax,
// Transfer): field defaults for a record or field that is missing, the
// first-run tax table by country, and the readers that apply the defaults.
// A missing settings record reads with these defaults and is created by its
// first save.

// Options.
inline constexpr char kDefaultCurrencySymbol[] = "$";
inline constexpr i32 kDefaultCurrencyOrder = 0;
inline constexpr i32 kDefaultCurrencyDigits = 2;
inline constexpr char kDefaultDecimalSymbol[] = ".";
inline constexpr char kDefaultThousandsSymbol[] = ",";
inline constexpr i32 kDefaultNumberOfDigits = 2;
inline constexpr i32 kCurrentDatabaseVersion = 4;
inline constexpr i32 kDefaultPrintedDateFormat = 2;
inline constexpr double kDefaultMargin = 0.75;
inline constexpr double kDefaultSupplierAddressMarginLeft = 0.75;
inline constexpr double kDefaultSupplierAddressMarginTop = 2.5;
inline constexpr double kDefaultSupplierShippingMarginLeft = 5.8;
inline constexpr double kDefaultSupplierShippingMarginTop = 2.5;
// Symbols are cut to this many bytes when the options are loaded.
inline constexpr u64 kMaxSymbolBytes = 10;

// Company.
inline constexpr double kDefaultLogoHeight = 0.75;

// Order.
inline constexpr char kDefaultOrderTitle[] = "Purchase Order";
inline constexpr char kDefaultSalesOrderTitle[] = "Sales Order";
inline constexpr i32 kDefaultOrderNumber = 10000;
inline constexpr i32 kDefaultDraftNumber = 1;
inline constexpr i32 kDefaultRecurringNumber = 1;
inline constexpr char kDefaultQuantityTitle[] = "Qty";
inline constexpr char kDefaultUnitPriceTitle[] = "Unit price";
inline constexpr char kFirstRunFooterText[] = "Thank you for your business.";

// Tax.
inline constexpr char kDefaultTaxName1[] = "Sales Tax";
inline constexpr char kDefaultTaxName2[] = "Sales Tax 2";
inline constexpr char kDefaultTaxName3[] = "Sales Tax 3";

// Transfer.
inline constexpr i32 kDefaultTransferNumber = 10000;

// The tax set-up a new business gets for its country.
struct LCountryTaxDefaults {
  const char* pszCountry;  // two letters; null for the row of every other country
  i32 iTaxSystem;
  const char* pszName1;
  double dRate1;
  const char* pszName2;
  double dRate2;
  const char* pszName3;
  double dRate3;
  i32 iDefaultRate;
  const char* pszInclusive;  // "1" or "0"
};

// The row for a country (compared by its first two characters); the row of
// every other country when it has none of its own.
const LCountryTaxDefaults& FindCountryTaxDefaults(const char* country);
// Letter (1) for the United States and Canada, A4 (0) elsewhere.
i32 FirstRunPaperSize(const char* country);

// Opens the settings record of that key in the business's `Misc` table; the
// record is bound under the key whether or not the file exists yet.
void OpenMiscRecord(const LProfile* pProfile, const char* key, LRecord* pRecord);

// The settings records as read with their defaults. Multi-line texts are cut
// to 259 bytes here; read them with LRecord::GetStringLong where whole texts matter.
struct LOptionsSettings {
  i32 iPaperSize = 0;         // 0 A4, 1 Letter, 2 Legal
  i32 iMeasurementUnits = 0;  // 0 millimetres, 1 inches
  i32 iPrintedDateFormat = kDefaultPrintedDateFormat;
  i32 iPrintedDateOrder = 0;
  char szPrintedDateSeparator[kLTextSize] = {};
  double dMarginTopBottom = kDefaultMargin;
  double dMarginSides = kDefaultMargin;
  double dSupplierAddressMarginLeft = kDefaultSupplierAddressMarginLeft;
  double dSupplierAddressMarginTop = kDefaultSupplierAddressMarginTop;
  double dSupplierShippingMarginLeft = kDefaultSupplierShippingMarginLeft;
  double dSupplierShippingMarginTop = kDefaultSupplierShippingMarginTop;
  char szCustomField1[kLTextSize] = {};
  char szCustomField2[kLTextSize] = {};
  bool bCsvByteOrderMark = false;
  char szSyncAuthKey[kLTextSize] = {};
  bool bShowTransferConfirmation = true;
  bool bShowDeletedBusinesses = false;
  i32 iDatabaseVersion = 0;
};
// bMetricLocale and localeDateOrder give the defaults of MeasurementUnits and
// PrintedDateOrder.
void ReadOptionsSettings(const LRecord& options, bool bMetricLocale, i32 localeDateOrder, LOptionsSettings* pSettings);

struct LCompanySettings {
  char szName[kLTextSize] = {};
  char szNumber[kLTextSize] = {};
  char szAddress[kLTextSize] = {};
  char szShippingAddress[kLTextSize] = {};
  char szContact[kLTextSize] = {};
  char szLogoJpeg[kLTextSize] = {};
  double dLogoHeight = kDefaultLogoHeight;
  bool bDeleted = false;
};
void ReadCompanySettings(const LRecord& company, LCompanySettings* pSettings);

struct LOrderSettings {
  char szTitle[kLTextSize] = {};
  char szSalesOrderTitle[kLTextSize] = {};
  i32 iNumber = kDefaultOrderNumber;
  char szNumberPrefix[kLTextSize] = {};
  i32 iDraftNumber = kDefaultDraftNumber;
  i32 iRecurringNumber = kDefaultRecurringNumber;
  double dLogoHeight = kDefaultLogoHeight;
  char szNotesText[kLTextSize] = {};
  i32 iNotesAlign = 0;     // 0 left, 1 centre, 2 right
  i32 iNotesFontSize = 0;  // 0 normal, 1 small
  char szFooterText[kLTextSize] = {};
  i32 iFooterAlign = 0;
  i32 iFooterFontSize = 0;
  char szQuantityTitle[kLTextSize] = {};
  char szUnitPriceTitle[kLTextSize] = {};
  i32 iPreferredMethod = 0;
};
void ReadOrderSettings(const LRecord& order, LOrderSettings* pSettings);

// The next transfer number of the Transfer record.
[[nodiscard]] i32 ReadNextTransferNumber(const LRecord& transfer);

struct LTaxSettings {
  i32 iTaxSystem = 0;
  char szName[3][kLTextSize] = {};
  double dRate[3] = {};
  i32 iDefaultRate = 0;
  bool bInclusive = false;
  bool bDefaultExempt = false;
};
void ReadTaxSettings(const LRecord& tax, LTaxSettings* pSettings);

// The text of an item's own tax choice: "None" when the business uses no tax;
// otherwise by the item's `TaxRate`: 0 "Default", 1 "None", 2 to 4 the name
// of the first to third tax when the business uses that many; anything else
// gives "". An item that cannot be loaded reads as choice 0.
void GetItemTaxName(const LProfile* pProfile, const char* itemKey, char out[kLTextSize]);
// The same text for an item's `TaxRate` choice under tax settings already read.
void ItemTaxChoiceName(const LTaxSettings& settings, i32 choice, char out[kLTextSize]);
