#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/LLockObject.h"
#include "foundation/LTypes.h"
#include "webaccess/WebItemListItem.h"
#include "webaccess/WebItemListSearch.h"
#include "webaccess/WebItemListSettings.h"
#include "webaccess/WebSharedSequence.h"

class LProfile;

// The rows of the browser's item list of one items folder, kept in the
// service's memory between pages: every item's rows formatted (for the
// settings they were made with) in the folder's store order, and the order
// of the rows for each sort a page asked for, so that a page writes its first
// rows as soon as it has looked for changes.
//
// Each page brings the rows up to the folder as it is now, whoever changed
// it: the items come from the business's item catalogue, which hands out the
// same item while its file is unchanged; only new or changed items are made
// again, and the kept orders take their rows in. Rows of built items follow
// their parts' stock: they are made again whenever anything changed. Other
// settings (formats, tax, category or location names) make every row again.
//
// The order is the table's: the sort column's keys compared ignoring case,
// rows with equal keys in the order the table holds them (the last item of
// the store first, an item's last row first). Filters do not change it: a
// filtered page shows the same rows in the same order, fewer of them.
//
// A change to a few items (a sale, an edit, a deletion) changes the kept
// rows in place of those items: the item keeps its place (a deleted one
// leaves a place without rows, until the next reading of every item), and
// each kept order takes out the item's old rows and puts its new ones where
// they sort, each found by a binary search. Snapshots and orders are chunked
// sequences that share what did not change, so such a change costs about
// the same in a business of any size. A new item, whose place in the store
// order only the folder's listing tells, reads every item again.
//
// Thread-safe: pages share a snapshot that no later change alters, and write
// from it without a lock.
class WebItemListKeep {
 public:
  static WebItemListKeep& For(const char* itemsPath);

  // A row: the item's place in the store order and the row of that item.
  struct RowRef {
    u32 iItem;
    u32 iRow;
  };
  using Order = WebSharedSequence<RowRef, 4096>;
  using Items = WebItemListItems;

  // The rows as they were at one moment.
  struct Snapshot {
    std::shared_ptr<const WebItemListSettings> settings;
    Items items;  // in store order; a deleted item's place holds an item without rows
    u64 rows = 0;
  };

  // What a page writes: the snapshot and its rows in the order of the sort;
  // no order for a sort column the rows have no cell in (the table's own
  // order: the items backwards, each item's rows backwards).
  struct Rows {
    std::shared_ptr<const Snapshot> snapshot;
    std::shared_ptr<const Order> order;
    // The first rows of the order, given to Get's first rows already.
    u64 iFirst = 0;
    // Rows given to Get's first rows besides those (sorted by item, then
    // row): where the order has them, they are not written again.
    std::vector<RowRef> given;
  };

  // A row given ahead of the others: its item and the row's place in it.
  struct FirstRow {
    WebItemListItemRef item;
    u32 iRow;
  };
  // Given the first rows of the order, with the settings they were made
  // with, as soon as they are known, while the others are still being made.
  using FirstRows = std::function<void(const WebItemListSettings& settings, const std::vector<FirstRow>& rows)>;

  // Brings the rows up to the folder and settings as they are now and gives
  // them sorted by the column; false when stop said so first (nothing kept
  // changed then). profile is the business's (built items read their parts).
  // When the order has to be made (every item read, nothing kept yet, or a
  // sort not asked for before), pFirst (may be null) is given the first rows
  // of the order before the others are sorted (and, for a first reading by
  // code, before the others are made): the order's first out->iFirst rows.
  [[nodiscard]] bool Get(const LProfile& profile, std::shared_ptr<const WebItemListSettings> settings, i64 iSortColumn,
                         bool bAscending, bool bViewer, const std::function<bool()>& stop, Rows* out,
                         const FirstRows* pFirst = nullptr);

  // Makes the rows and their first order (by code) ahead, for the pages to
  // come; gives way (keeping nothing) as soon as a page asks for rows, so
  // that the page, which writes its first rows before it has made the
  // others, never waits for this; and as soon as stop says so.
  void Prepare(const LProfile& profile, std::shared_ptr<const WebItemListSettings> settings,
               const std::function<bool()>& stop);

  // The rows of the items at places (in the snapshot), in the order of the
  // sort Get gives for the column (the table's own order for a column the
  // rows have no cell in): a page that shows a few items sorts their rows
  // alone, as they stand in the whole order.
  static std::vector<RowRef> RowsInOrder(const Snapshot& snapshot, i64 iSortColumn, bool bAscending, bool bViewer,
                                         const std::vector<u32>& places);

  // The lower-cased texts a search looks through, for a snapshot Get gave;
  // made once per snapshot from the texts made for the one before.
  std::shared_ptr<const WebItemListSearch> SearchOf(const std::shared_ptr<const Snapshot>& snapshot);

  // Rows kept and the bytes they take, orders included (the catalogue's
  // items, which it keeps anyway, not counted).
  void Footprint(u64* items, u64* rows, u64* bytes);

  explicit WebItemListKeep(const char* itemsPath) : path_(itemsPath) {}
  WebItemListKeep(const WebItemListKeep&) = delete;
  WebItemListKeep& operator=(const WebItemListKeep&) = delete;

 private:
  // A sort: column, ascending, and for the link columns whether a viewer's.
  using SortId = std::tuple<i64, bool, bool>;

  // The first rows of a sort, for a reading of every item.
  struct FirstAsked {
    const FirstRows* pFirst = nullptr;
    i64 iColumn = 0;
    bool bAscending = true;
    u64 iGiven = 0;  // rows given
    // The rows given: their item's key and the row's place in it.
    std::vector<std::pair<std::string, u32>> given;
  };
  bool Refresh(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
               const std::function<bool()>& stop, FirstAsked* pFirst);
  // Takes in the items the catalogue reported changed or removed, each in
  // its place; false (nothing done) when one is new, whose place in the
  // store order only the folder's listing tells.
  bool TakeChanges(const LProfile& profile, const std::vector<std::string>& changed,
                   const std::vector<std::string>& removed);
  // Reads every item through the catalogue, keeping the rows of those the
  // catalogue hands out unchanged; false when stop said so.
  bool ReadAll(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
               const std::function<bool()>& stop, FirstAsked* pFirst);
  // Gives the first rows by code asked for, of the items of sources (in
  // store order) made with settings; the items made for them are set in
  // items (may be null). With confirm, the sources are believed only until
  // shown: each shown is confirmed first (confirm(place) gives it as its
  // file is now, null when gone), and set in sources when it differs.
  static void GiveFirstRows(const LProfile& profile, const WebItemListSettings& settings,
                            std::vector<LCatalogueItemRef>* pSources, std::vector<WebItemListItemRef>* items,
                            FirstAsked* pFirst, const std::function<LCatalogueItemRef(u32)>& confirm = nullptr);
  // Sets out's iFirst and given from the rows given ahead (first), for
  // the order out has.
  void TakeGiven(const FirstAsked& first, Rows* out);
  // Makes items (in store order, with settings) the kept rows: oldPlaces
  // holds each item's place in the current rows (-1 for one made anew,
  // listed in made).
  void Keep(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
            std::vector<WebItemListItemRef> items, std::vector<i64> oldPlaces, std::vector<u32> made);
  // The kept order of the sort, made when there is none; then the first
  // rows asked for (pFirst may be null) are given as soon as they are known.
  std::shared_ptr<const Order> OrderFor(const SortId& sort, FirstAsked* pFirst);
  // Makes places_ those of the snapshot's rows.
  void MakePlaces(const Snapshot& snapshot);
  // Waits until places_ are those of current_ (made on placer_ or here).
  void WaitForPlaces();
  // The rows of items (places in snapshot) sorted alone.
  // pFirst (may be null) is given the first rows before the others are sorted.
  static std::vector<RowRef> SortRows(const Snapshot& snapshot, const SortId& sort, const std::vector<u32>& items,
                                      FirstAsked* pFirst = nullptr);
  // The sort of a column as orders_ keeps it.
  static SortId SortOf(i64 iSortColumn, bool bAscending, bool bViewer);

  LLockObject lock_;
  std::atomic<u32> waiting_{0};  // Get calls waiting for the lock
  std::string path_;
  std::shared_ptr<const Snapshot> current_;
  std::map<SortId, std::shared_ptr<const Order>> orders_;  // of current_
  // current_'s places by item key.
  std::unordered_map<std::string, u32> places_;
  bool bPlacesStale_ = false;  // places_ are not yet those of current_
  // current_'s places of built items, whose rows follow their parts' stock.
  std::vector<u32> built_;
  std::jthread placer_;  // makes them; while it runs, nothing else touches them
  // The texts of the last search and the snapshot they were made for.
  std::shared_ptr<const WebItemListSearch> search_;
  std::weak_ptr<const Snapshot> searchOf_;
  // The catalogue's mark for what current_ holds; 0 for none.
  u64 mark_ = 0;
};
