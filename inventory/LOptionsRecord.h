#pragma once

// The field names of the business's settings records in `Misc` that the
// inventory side reads and writes: "Options" (formats, page set-up, the
// synchronisation code and the inventory switches), "Transfer" (the next
// transfer number) and "Upgrade" (the journal of an interrupted data
// upgrade, LUpgradeJournal.h). The encodings and defaults of the settings are
// in LMiscRecords.h.

// Options.
inline constexpr char kOptionsInit[] = "Init";
inline constexpr char kOptionsDatabaseVersion[] = "DatabaseVersion";
inline constexpr char kOptionsCurrencySymbol[] = "CurrencySymbol";
inline constexpr char kOptionsCurrencyOrder[] = "CurrencyOrder";
inline constexpr char kOptionsCurrencyDigits[] = "CurrencyDigits";
inline constexpr char kOptionsDecimalSymbol[] = "DecimalSymbol";
inline constexpr char kOptionsThousandsSymbol[] = "ThousandsSymbol";
inline constexpr char kOptionsQuantityDigits[] = "NumberOfDigitsAfterDecimalPoint";
inline constexpr char kOptionsPaperSize[] = "PaperSize";
inline constexpr char kOptionsMeasurementUnits[] = "MeasurementUnits";
inline constexpr char kOptionsPrintedDateFormat[] = "PrintedDateFormat";
inline constexpr char kOptionsPrintedDateOrder[] = "PrintedDateOrder";
inline constexpr char kOptionsPrintedDateSeparator[] = "PrintedDateSeparator";
inline constexpr char kOptionsMarginTopBottom[] = "MarginTopBottom";
inline constexpr char kOptionsMarginSides[] = "MarginSides";
inline constexpr char kOptionsSupplierAddressMarginLeft[] = "SupplierAddressMarginLeft";
inline constexpr char kOptionsSupplierAddressMarginTop[] = "SupplierAddressMarginTop";
inline constexpr char kOptionsSupplierShippingMarginLeft[] = "SupplierShippingMarginLeft";
inline constexpr char kOptionsSupplierShippingMarginTop[] = "SupplierShippingMarginTop";
// The captions of the items' two custom fields (lower-case "c" as stored).
inline constexpr char kOptionsCustomField1[] = "customField1";
inline constexpr char kOptionsCustomField2[] = "customField2";
inline constexpr char kOptionsCsvByteOrderMark[] = "CSVBOMInclued";
inline constexpr char kOptionsSyncAuthKey[] = "SyncAuthKey";
inline constexpr char kOptionsShowTransferConfirmation[] = "ShowTransferConfirmation";
inline constexpr char kOptionsShowDeletedBusinesses[] = "ShowDeletedBusinesses";

// Transfer.
inline constexpr char kTransferNextNumber[] = "TransferNumber";

// Upgrade: the step under way, the parts done, the part being converted and
// its phase, the keys it read and the keys it may delete (one a line), and
// when the step began.
inline constexpr char kUpgradeStep[] = "Step";
inline constexpr char kUpgradeDone[] = "Done";
inline constexpr char kUpgradePart[] = "Table";
inline constexpr char kUpgradePhase[] = "Phase";
inline constexpr char kUpgradeOldKeys[] = "OldKeys";
inline constexpr char kUpgradeDeleteKeys[] = "DeleteKeys";
inline constexpr char kUpgradeSince[] = "Since";
