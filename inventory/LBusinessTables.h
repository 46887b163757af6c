#pragma once

#include "foundation/LTypes.h"

// The tables of a business's data folder (one sub-folder each) and the fixed
// keys of its settings records in `Misc`.

inline constexpr char kTableItems[] = "Items";
inline constexpr char kTableCategories[] = "Categories";
inline constexpr char kTableLocations[] = "Locations";
inline constexpr char kTableSuppliers[] = "Suppliers";
inline constexpr char kTableCustomers[] = "Customers";
inline constexpr char kTableSalesPerson[] = "SalesPerson";
inline constexpr char kTableShipBy[] = "ShipBy";
inline constexpr char kTableUnitMeasure[] = "UnitMeasure";
inline constexpr char kTableOrders[] = "Orders";
inline constexpr char kTableOrdersDrafts[] = "OrdersDrafts";
inline constexpr char kTableOrdersRecurring[] = "OrdersRecurring";
inline constexpr char kTableTransfers[] = "Transfers";
inline constexpr char kTableMisc[] = "Misc";

// Every table of a business, for look-ups by name.
inline constexpr const char* kBusinessTableNames[] = {
    kTableItems,           kTableCategories, kTableLocations,   kTableSuppliers, kTableCustomers,
    kTableSalesPerson,     kTableShipBy,     kTableUnitMeasure, kTableOrders,    kTableOrdersDrafts,
    kTableOrdersRecurring, kTableTransfers,  kTableMisc};
inline constexpr int kBusinessTableCount = sizeof kBusinessTableNames / sizeof kBusinessTableNames[0];
// The tables whose every record has fields: in them an empty file is a record
// being made or one a process left unwritten, never a record (no list or
// look-up shows it). The name lists keep their entries as records without
// fields, the settings records of `Misc` may have none, and the locations and
// categories of the oldest layouts were keyed by their names and may have no
// field until the data upgrade numbers them.
inline constexpr const char* kFilledRecordTables[] = {kTableItems,    kTableSuppliers,    kTableCustomers,
                                                      kTableOrders,   kTableOrdersDrafts, kTableOrdersRecurring,
                                                      kTableTransfers};
// The index of a table name in kBusinessTableNames; -1 for no table of a business.
int FindBusinessTableIndex(const char* tableName);

// Folders of the data folder that hold the history day files.
inline constexpr char kFolderSellHistory[] = "Sellhistory";
inline constexpr char kFolderReceiveHistory[] = "ReceiveHistory";

// Keys of the settings records in `Misc`.
inline constexpr char kMiscOptions[] = "Options";
inline constexpr char kMiscCompany[] = "Company";
inline constexpr char kMiscOrder[] = "Order";
inline constexpr char kMiscTax[] = "Tax";
inline constexpr char kMiscTransfer[] = "Transfer";

// The path of one table of a business: its folder, created (mode 0777, umask
// applied) when the path is built. The business context keeps one of these
// per table that nearly every operation needs.
class LBusinessTable {
 public:
  LBusinessTable(const char* dataFolder, const char* tableName);
  LBusinessTable(const LBusinessTable&) = delete;
  LBusinessTable& operator=(const LBusinessTable&) = delete;

  const char* Path() const { return szPath; }

 private:
  char szPath[kLTextSize] = {};
};

// The tables the business context holds, named for what they keep.
class LItemList : public LBusinessTable {
 public:
  explicit LItemList(const char* dataFolder) : LBusinessTable(dataFolder, kTableItems) {}
};
class LRecordedTransferList : public LBusinessTable {
 public:
  explicit LRecordedTransferList(const char* dataFolder) : LBusinessTable(dataFolder, kTableTransfers) {}
};
class LRecordedPOrderList : public LBusinessTable {
 public:
  explicit LRecordedPOrderList(const char* dataFolder) : LBusinessTable(dataFolder, kTableOrders) {}
};
class LRecurringPOrderList : public LBusinessTable {
 public:
  explicit LRecurringPOrderList(const char* dataFolder) : LBusinessTable(dataFolder, kTableOrdersRecurring) {}
};
class LDraftPOrderList : public LBusinessTable {
 public:
  explicit LDraftPOrderList(const char* dataFolder) : LBusinessTable(dataFolder, kTableOrdersDrafts) {}
};
