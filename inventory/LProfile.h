#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/LFileStoreDataStore.h"
#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"
#include "inventory/LBusinessTables.h"

// The context of one business: its data folder, how it writes numbers,
// amounts and dates, and the paths of the tables nearly every operation uses.
//
// The number and currency members (inherited) come from the business's
// Options record; the first use of a data folder writes the business's
// first-run settings there (currency, separators, paper size, taxes of the
// user's country, the default location). A context belongs to one thread,
// which may lend it to helper threads that only read through it while it
// waits for them (a report's readers of item files): its const members are
// safe to use on several threads at once. Contexts on the same folder, in
// any process, meet only through the record store's file locks. Nothing
// here reports an error: a first run whose records cannot be saved runs
// again at the next open.
class LProfile : public LProfileNumberFormat {
 public:
  // The user's locale date order: 0 month-day-year, 1 day-month-year, 2 year-month-day.
  i32 dateOrder = 0;
  // 0 lengths shown in millimetres, 1 in inches.
  i32 MeasurementUnits = 0;

  // Table paths, rebuilt together whenever the data folder changes (the old
  // texts stay valid, see TablePath).
  std::unique_ptr<LRecordedPOrderList> pOrders;
  std::unique_ptr<LRecurringPOrderList> pRecurringOrders;
  std::unique_ptr<LDraftPOrderList> pDraftOrders;
  std::unique_ptr<LItemList> pItems;
  std::unique_ptr<LRecordedTransferList> pTransfers;
  std::unique_ptr<LFileStoreDataStore> pStore;
  char szDataFolder[kLTextSize] = {};

  // The main business: the shared data folder.
  LProfile();
  // The business in that folder (cut to 259 bytes).
  explicit LProfile(const char* dataFolder);
  LProfile(const LProfile&) = delete;
  LProfile& operator=(const LProfile&) = delete;
  ~LProfile();

  // Moves the context to another business (null or "" is the main one) and
  // loads its options. A folder set up for the first time by this move takes
  // the first-run formats of the user's locale, not those of the business the
  // context leaves.
  void SetDataFolder(const char* folder);
  // Runs the first-run set-up when the folder has not had it, then reloads
  // the format members from the Options record.
  void LoadOptions();
  // The format members from the user's locale.
  void SetLocaleDefaults();

  const char* DataFolder() const { return szDataFolder; }
  // The path of a table of this business (one of the kTable... names); its
  // folder is created on first use. Records bind to this text without copying
  // it; it stays valid for the life of the context, also after a move to
  // another business, so a record still bound then saves into its own business.
  // Threads asking for the same table at once are all given that one text.
  const char* TablePath(const char* tableName) const;

 private:
  void BuildTables();
  // The tables made on first use, owned under onDemandLock; each is also
  // published in apOnDemandMade once made, so that the threads reading
  // through the context look a made table up without the lock and a second
  // thread never makes (and frees under the first) a table of its own.
  mutable std::mutex onDemandLock;
  mutable std::unique_ptr<LBusinessTable> apOnDemand[kBusinessTableCount];
  mutable std::atomic<const LBusinessTable*> apOnDemandMade[kBusinessTableCount] = {};
  // Table paths of businesses the context has left, kept for records still bound to them.
  std::vector<std::unique_ptr<LBusinessTable>> retiredTables;
  // Writes the first-run settings; false when a record could not be saved.
  bool RunFirstRunSetup(class LRecord* pOptions, const char* country);
};

// Adds the built-in locations ("Main Warehouse") to the business; a location
// of that name that is already there is not added twice.
void CreateDefaultLocations(const LProfile* pProfile);

// Moves two lists of an older release out of the per-user settings: the
// ship-by list into "ShipBy.csv" of the shared folder and the salespeople into
// the `SalesPerson` table of every business. The context ends on the business
// it was on.
void MigratePreferenceLists(LProfile* pProfile);
