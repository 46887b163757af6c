/*
 * Turns the settings records of a business into plain structs, putting a default where a field is
 * not stored, and supplies tax and paper defaults by country. The readers take a record that is
 * already open and do not write to it; OpenMiscRecord is the way to get one from the `Misc` table.
 * Naming an item's tax joins both sides: the item gives a choice number and the tax settings give
 * the names it points to.
 */
#include "inventory/LMiscRecords.h"

#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LItemRecord.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LTaxSettingsRecord.h"

namespace {

// Rates are in percent. Some rows keep the rate the business has always been
// set up with even where the name shows another one (ES third tax, GB first).
constexpr LCountryTaxDefaults kCountryTaxes[] = {
    {"AT", 3, "USt.(20%)", 20, "USt.(12%)", 12, "USt.(10%)", 10, 1, "0"},
    {"AU", 1, "GST", 10, kDefaultTaxName2, 0, kDefaultTaxName3, 0, 1, "1"},
    {"CA", 1, "GST+PST", 14, kDefaultTaxName2, 0, kDefaultTaxName3, 0, 1, "0"},
    {"CH", 3, "MWST(7,6%)", 7.6, "MWST(3,6%)", 3.6, "MWST(2,4%)", 2.4, 1, "0"},
    {"DE", 1, "MwSt(19%)", 19, "MwSt(7%)", 7, kDefaultTaxName3, 0, 1, "0"},
    {"ES", 2, "IVA(16%)", 16, "IVA(7%)", 7, "IVA(4%)", 7, 1, "0"},
    {"FR", 3, "TVA(19,6%)", 19.6, "TVA(5,5%)", 5.5, "TVA(2,1%)", 2.1, 1, "0"},
    {"GB", 2, "VAT(15%)", 17.5, "VAT(5%)", 5, kDefaultTaxName3, 0, 1, "0"},
    {"IE", 3, "VAT(21%)", 21, "VAT(13.5%)", 13.5, "VAT(4.8%)", 4.8, 1, "0"},
    {"NL", 2, "BTW(19%)", 19, "BTW(6%)", 6, kDefaultTaxName3, 0, 1, "0"},
    {"NZ", 1, "GST", 12.5, kDefaultTaxName2, 0, kDefaultTaxName3, 0, 1, "1"},
    {"SE", 3, "Moms(25%)", 25, "Moms(12%)", 12, "Moms(6%)", 6, 1, "0"},
    {"US", 0, kDefaultTaxName1, 0, kDefaultTaxName2, 0, kDefaultTaxName3, 0, 0, "0"},
    {"ZA", 1, "VAT", 14, kDefaultTaxName2, 0, kDefaultTaxName3, 0, 1, "0"},
};
// The row for a country that is not in the table. Its null country code can never match, since
// SameCountry refuses null.
constexpr LCountryTaxDefaults kOtherCountryTaxes = {
    nullptr, 0, kDefaultTaxName1, 0, kDefaultTaxName2, 0, kDefaultTaxName3, 0, 0, "0"};

// Compares the first two characters, with case: "USA" matches "US", but "us" does not. Null or
// empty matches nothing, not even another empty text. Reading the second character stays within
// the text because the first is known not to be the terminator.
bool SameCountry(const char* a, const char* b) {
  return a && b && a[0] && a[0] == b[0] && a[1] == b[1];
}

}  // namespace

// The result refers to a constant table, so it stays valid and the caller must not free it.
const LCountryTaxDefaults& FindCountryTaxDefaults(const char* country) {
  for (const LCountryTaxDefaults& row : kCountryTaxes) {
    if (SameCountry(row.pszCountry, country)) return row;
  }
  return kOtherCountryTaxes;
}

i32 FirstRunPaperSize(const char* country) {
  // The conditional applies to the whole "or": either country gives 1, and anything else, null
  // included, gives 0.
  return SameCountry(country, "US") || SameCountry(country, "CA") ? 1 : 0;
}

// Creates the record when the table has none, so a first run can go on to the readers below and
// get their defaults.
void OpenMiscRecord(const LProfile* pProfile, const char* key, LRecord* pRecord) {
  pRecord->OpenOrCreate(pProfile->TablePath(kTableMisc), key);
}

// The two locale arguments serve as defaults only; a stored unit or date order wins over them.
void ReadOptionsSettings(const LRecord& options, bool bMetricLocale, i32 localeDateOrder, LOptionsSettings* pSettings) {
  pSettings->iPaperSize = options.GetInt(kOptionsPaperSize, 0);
  pSettings->iMeasurementUnits = options.GetInt(kOptionsMeasurementUnits, bMetricLocale ? 0 : 1);
  pSettings->iPrintedDateFormat = options.GetInt(kOptionsPrintedDateFormat, kDefaultPrintedDateFormat);
  pSettings->iPrintedDateOrder = options.GetInt(kOptionsPrintedDateOrder, localeDateOrder);
  options.GetString(kOptionsPrintedDateSeparator, "", pSettings->szPrintedDateSeparator);
  // Must follow the reading of the date format, because the fallback depends on it: formats 0 and
  // 1 get a blank, the others "/". A separator stored as empty text is treated like a missing one.
  if (!pSettings->szPrintedDateSeparator[0]) {
    const bool bNames = pSettings->iPrintedDateFormat == 0 || pSettings->iPrintedDateFormat == 1;
    LStrCopyN(pSettings->szPrintedDateSeparator, bNames ? " " : "/", kLTextSize);
  }
  pSettings->dMarginTopBottom = options.GetDoubleOr(kOptionsMarginTopBottom, kDefaultMargin);
  pSettings->dMarginSides = options.GetDoubleOr(kOptionsMarginSides, kDefaultMargin);
  pSettings->dSupplierAddressMarginLeft =
      options.GetDoubleOr(kOptionsSupplierAddressMarginLeft, kDefaultSupplierAddressMarginLeft);
  pSettings->dSupplierAddressMarginTop =
      options.GetDoubleOr(kOptionsSupplierAddressMarginTop, kDefaultSupplierAddressMarginTop);
  pSettings->dSupplierShippingMarginLeft =
      options.GetDoubleOr(kOptionsSupplierShippingMarginLeft, kDefaultSupplierShippingMarginLeft);
  pSettings->dSupplierShippingMarginTop =
      options.GetDoubleOr(kOptionsSupplierShippingMarginTop, kDefaultSupplierShippingMarginTop);
  options.GetString(kOptionsCustomField1, "", pSettings->szCustomField1);
  options.GetString(kOptionsCustomField2, "", pSettings->szCustomField2);
  pSettings->bCsvByteOrderMark = options.GetBool(kOptionsCsvByteOrderMark, false);
  options.GetString(kOptionsSyncAuthKey, "", pSettings->szSyncAuthKey);
  // The one switch here that is on when nothing is stored; the other flags default to off.
  pSettings->bShowTransferConfirmation = options.GetBool(kOptionsShowTransferConfirmation, true);
  pSettings->bShowDeletedBusinesses = options.GetBool(kOptionsShowDeletedBusinesses, false);
  // A record without a stored version reads as version 0.
  pSettings->iDatabaseVersion = options.GetInt(kOptionsDatabaseVersion, 0);
}

void ReadCompanySettings(const LRecord& company, LCompanySettings* pSettings) {
  // The view reads through the caller's record, and the struct is filled before the function
  // returns, so nothing here depends on the view afterwards.
  const LCompanyView view(company);
  view.Name(pSettings->szName);
  view.Number(pSettings->szNumber);
  view.Address(pSettings->szAddress);
  view.ShippingAddress(pSettings->szShippingAddress);
  view.Contact(pSettings->szContact);
  view.Logo(pSettings->szLogoJpeg);
  pSettings->dLogoHeight = view.LogoHeight(kDefaultLogoHeight);
  pSettings->bDeleted = view.IsDeleted();
}

// Titles, numbers and the logo height get their defaults from here; for the remaining fields the
// view is asked without one.
void ReadOrderSettings(const LRecord& order, LOrderSettings* pSettings) {
  const LOrderSettingsView view(order);
  view.Title(kDefaultOrderTitle, pSettings->szTitle);
  view.SalesOrderTitle(kDefaultSalesOrderTitle, pSettings->szSalesOrderTitle);
  pSettings->iNumber = view.Number(kDefaultOrderNumber);
  view.NumberPrefix(pSettings->szNumberPrefix);
  pSettings->iDraftNumber = view.DraftNumber(kDefaultDraftNumber);
  pSettings->iRecurringNumber = view.RecurringNumber(kDefaultRecurringNumber);
  pSettings->dLogoHeight = view.LogoHeight(kDefaultLogoHeight);
  view.NotesText(pSettings->szNotesText);
  pSettings->iNotesAlign = view.NotesAlign();
  pSettings->iNotesFontSize = view.NotesFontSize();
  view.FooterText(pSettings->szFooterText);
  pSettings->iFooterAlign = view.FooterAlign();
  pSettings->iFooterFontSize = view.FooterFontSize();
  view.QuantityTitle(kDefaultQuantityTitle, pSettings->szQuantityTitle);
  view.UnitPriceTitle(kDefaultUnitPriceTitle, pSettings->szUnitPriceTitle);
  pSettings->iPreferredMethod = view.PreferredMethod();
}

// Only reads the number. Repeated calls give the same result until the record itself is changed,
// so advancing it is up to the caller.
i32 ReadNextTransferNumber(const LRecord& transfer) {
  return transfer.GetInt(kTransferNextNumber, kDefaultTransferNumber);
}

void ReadTaxSettings(const LRecord& tax, LTaxSettings* pSettings) {
  static constexpr const char* kNameDefaults[3] = {kDefaultTaxName1, kDefaultTaxName2, kDefaultTaxName3};
  const LTaxSettingsView view(tax);
  pSettings->iTaxSystem = view.System();
  // Index 0 to 2 stands for tax 1 to 3, in the names and the rates alike; ItemTaxChoiceName relies
  // on this offset.
  for (int i = 0; i < 3; ++i) {
    view.Name(i, kNameDefaults[i], pSettings->szName[i]);
    pSettings->dRate[i] = view.Rate(i);
  }
  pSettings->iDefaultRate = view.DefaultRate();
  pSettings->bInclusive = view.IsInclusive();
  pSettings->bDefaultExempt = view.IsDefaultExempt();
}

// Choice 0 is the business's default, 1 is no tax, and 2 to 4 are taxes 1 to 3. With two taxes in
// use, choice 3 is tax 2 and gives szName[1], while choice 4 is tax 3 and leaves out empty.
void ItemTaxChoiceName(const LTaxSettings& settings, i32 choice, char out[kLTextSize]) {
  out[0] = 0;
  // Tested before the default choice, so a business without taxes shows "None" for choice 0 too.
  if (settings.iTaxSystem <= 0 || choice == 1) {
    LStrCopyN(out, "None", kLTextSize);
    return;
  }
  if (choice == 0) {
    LStrCopyN(out, "Default", kLTextSize);
    return;
  }
  const i32 iTaxNumber = choice - 1;  // 1 to 3
  // The limit of 3 guards the array of three names even if the stored tax system is a larger
  // number. Choices out of range, negative ones included, return with the empty text set at the
  // start.
  if (iTaxNumber < 1 || iTaxNumber > 3 || iTaxNumber > settings.iTaxSystem) return;
  LStrCopyN(out, settings.szName[iTaxNumber - 1], kLTextSize);
}

void GetItemTaxName(const LProfile* pProfile, const char* itemKey, char out[kLTextSize]) {
  LRecord item;
  // An item that cannot be opened does not end the function; the tax settings are still read and a
  // name is still looked up.
  if (!item.Open(pProfile->pItems->Path(), itemKey)) item.Release();
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  LTaxSettings settings;
  ReadTaxSettings(tax, &settings);
  // An item with no stored choice counts as 0, which gives "Default", or "None" when the business
  // has no taxes.
  ItemTaxChoiceName(settings, item.GetInt(kItemTaxRate, 0), out);
}
