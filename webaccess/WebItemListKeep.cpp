#include "webaccess/WebItemListKeep.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "foundation/LRunInParts.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LItemCatalogue.h"

namespace {

// How many items are read between two looks whether to stop.
constexpr u64 kItemsBetweenLooks = 256;

// The columns whose cells are the same for a viewer's rows and other rows.
constexpr i64 kTextColumns = 9;

struct Keeps {
  LLockObject lock;
  std::map<std::string, std::unique_ptr<WebItemListKeep>> byPath;
};

Keeps& TheKeeps() {
  static Keeps* pKeeps = new Keeps;
  return *pKeeps;
}

// True when row a (of key szKeyA) comes before row b in a sort.
bool Before(bool bAscending, const WebItemListKeep::RowRef& a, const char* szKeyA, const WebItemListKeep::RowRef& b,
            const char* szKeyB) {
  const int order = strcasecmp(szKeyA, szKeyB);
  if (order != 0) return bAscending ? order < 0 : order > 0;
  // Equal keys: the table's order, the last item first and its last row first.
  if (a.iItem != b.iItem) return a.iItem > b.iItem;
  return a.iRow > b.iRow;
}

// Runs work(first, last) over [0, count) in parts of part places (the last
// may be shorter), on up to kMostThreads threads with this one among them:
// making a large business's rows and their order takes seconds on one.
// False when stop said so (LRunInParts).
constexpr u64 kMostThreads = 8;
bool InParts(u64 count, u64 part, const std::function<bool()>& stop, const std::function<void(u64, u64)>& work) {
  return LRunInParts((count + part - 1) / part, kMostThreads,
                     [&](u64 i) { work(i * part, std::min(count, (i + 1) * part)); }, stop);
}

}  // namespace

WebItemListKeep& WebItemListKeep::For(const char* itemsPath) {
  Keeps& keeps = TheKeeps();
  LLockHolder hold(keeps.lock);
  std::unique_ptr<WebItemListKeep>& keep = keeps.byPath[itemsPath];
  if (!keep) keep = std::make_unique<WebItemListKeep>(itemsPath);
  return *keep;
}

WebItemListKeep::Order WebItemListKeep::SortRows(const Snapshot& snapshot, const SortId& sort,
                                                 const std::vector<u32>& items) {
  const u32 iColumn = static_cast<u32>(std::get<0>(sort));
  const bool bViewer = std::get<2>(sort);
  const LProfileNumberFormat* pFormat = &snapshot.settings->Format();
  // The rows in the table's order, their keys made in parts on several
  // threads, each part's in one text.
  Order rows;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const WebItemListItem& item = *snapshot.items[*it];
    for (u32 iRow = item.RowCount(); iRow-- > 0;) rows.push_back({*it, iRow});
  }
  constexpr u64 kRowsPerPart = 16384;
  const u64 iRows = rows.size();
  const u64 parts = (iRows + kRowsPerPart - 1) / kRowsPerPart;
  std::vector<std::string> keys(parts);
  std::vector<const char*> keyOf(iRows);
  (void)InParts(iRows, kRowsPerPart, nullptr, [&](u64 first, u64 last) {
    LStringLong key;
    std::string& text = keys[first / kRowsPerPart];
    std::vector<u64> at;
    at.reserve(last - first);
    for (u64 i = first; i < last; ++i) {
      snapshot.items[rows[i].iItem]->SortKey(pFormat, rows[i].iRow, iColumn, bViewer, &key);
      at.push_back(text.size());
      text.append(key.c_str(), key.length + 1);
    }
    for (u64 i = first; i < last; ++i) keyOf[i] = text.data() + at[i - first];
  });
  std::vector<u32> order(iRows);
  for (u32 i = 0; i < order.size(); ++i) order[i] = i;
  const bool bAscending = std::get<1>(sort);
  // Equal keys keep the table's order (the places' order): a strict order
  // of its own, so the parts sorted alone and merged come out as one sort.
  const auto before = [&](u32 a, u32 b) {
    const int compared = strcasecmp(keyOf[a], keyOf[b]);
    if (compared != 0) return bAscending ? compared < 0 : compared > 0;
    return a < b;
  };
  (void)InParts(iRows, kRowsPerPart, nullptr, [&](u64 first, u64 last) {
    std::sort(order.begin() + static_cast<i64>(first), order.begin() + static_cast<i64>(last), before);
  });
  for (u64 width = kRowsPerPart; width < iRows; width *= 2) {
    (void)InParts(iRows, 2 * width, nullptr, [&](u64 first, u64 last) {
      const u64 middle = std::min(first + width, last);
      std::inplace_merge(order.begin() + static_cast<i64>(first), order.begin() + static_cast<i64>(middle),
                         order.begin() + static_cast<i64>(last), before);
    });
  }
  Order sorted;
  sorted.reserve(order.size());
  for (const u32 i : order) sorted.push_back(rows[i]);
  return sorted;
}

std::shared_ptr<const WebItemListKeep::Order> WebItemListKeep::OrderFor(const SortId& sort) {
  std::shared_ptr<const Order>& order = orders_[sort];
  if (!order) {
    std::vector<u32> all(current_->items.size());
    for (u32 i = 0; i < all.size(); ++i) all[i] = i;
    order = std::make_shared<const Order>(SortRows(*current_, sort, all));
  }
  return order;
}

bool WebItemListKeep::Refresh(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
                              const std::function<bool()>& stop) {
  if (current_ && mark_ != 0 && *current_->settings == *settings) {
    std::vector<std::string> changed;
    std::vector<std::string> removed;
    u64 next = 0;
    const bool bTold = LItemCatalogue::For(path_.c_str()).ChangesSince(mark_, &changed, &removed, &next);
    if (bTold && ((changed.empty() && removed.empty()) || TakeChanges(profile, changed, removed))) {
      mark_ = next;
      return true;
    }
  }
  return ReadAll(profile, settings, stop);
}

bool WebItemListKeep::TakeChanges(const LProfile& profile, const std::vector<std::string>& changed,
                                  const std::vector<std::string>& removed) {
  WaitForPlaces();
  for (const std::string& key : changed) {
    if (!places_.count(key)) return false;
  }
  LItemCatalogue& catalogue = LItemCatalogue::For(path_.c_str());
  const u64 iCount = current_->items.size();
  std::vector<bool> gone(iCount, false);
  std::vector<WebItemListItemRef> items = current_->items;
  std::vector<u32> madeAt;
  for (const std::string& key : changed) {
    const u32 iPlace = places_[key];
    LCatalogueItemRef source = catalogue.Item(key.c_str());
    if (!source) {
      gone[iPlace] = true;
      continue;
    }
    items[iPlace] = WebItemListItem::Make(std::move(source), *current_->settings, &profile);
    madeAt.push_back(iPlace);
  }
  for (const std::string& key : removed) {
    const auto found = places_.find(key);
    if (found != places_.end()) gone[found->second] = true;
  }
  auto next = std::make_shared<Snapshot>();
  next->settings = current_->settings;
  std::vector<i64> oldPlaces;
  std::vector<u32> made;
  std::sort(madeAt.begin(), madeAt.end());
  auto nextMade = madeAt.begin();
  for (u32 i = 0; i < iCount; ++i) {
    while (nextMade != madeAt.end() && *nextMade < i) ++nextMade;
    if (gone[i]) continue;
    const bool bMade = nextMade != madeAt.end() && *nextMade == i;
    if (bMade) made.push_back(static_cast<u32>(next->items.size()));
    oldPlaces.push_back(bMade ? -1 : static_cast<i64>(i));
    next->items.push_back(std::move(items[i]));
  }
  Keep(profile, std::move(next), std::move(oldPlaces), std::move(made));
  return true;
}

bool WebItemListKeep::ReadAll(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
                              const std::function<bool()>& stop) {
  WaitForPlaces();
  const bool bSameSettings = current_ && *current_->settings == *settings;
  auto next = std::make_shared<Snapshot>();
  next->settings = bSameSettings ? current_->settings : settings;
  // Per place of the new rows, the place the item had in the current ones
  // (-1: made anew).
  std::vector<i64> oldPlaces;
  std::vector<u32> made;
  std::vector<LCatalogueItemRef> sources;  // of the items to make, as made
  LItemCatalogue::Walk walk(LItemCatalogue::For(path_.c_str()));
  std::vector<LCatalogueItemRef> batch;
  while (walk.Next(kItemsBetweenLooks, &batch)) {
    for (LCatalogueItemRef& source : batch) {
      const u32 iPlace = static_cast<u32>(next->items.size());
      if (bSameSettings) {
        // The catalogue hands out the same item while its file is unchanged.
        const auto found = places_.find(source->Key());
        if (found != places_.end() && current_->items[found->second]->Source() == source) {
          next->items.push_back(current_->items[found->second]);
          oldPlaces.push_back(found->second);
          continue;
        }
      }
      next->items.emplace_back();
      oldPlaces.push_back(-1);
      made.push_back(iPlace);
      sources.push_back(std::move(source));
    }
    batch.clear();
    if (stop()) return false;
  }
  // The items are made on several threads, but for the built ones, whose
  // rows read their parts' records through the business's profile: made
  // here, after.
  const WebItemListSettings& settingsMade = *next->settings;
  const bool bMade = InParts(made.size(), kItemsBetweenLooks, stop, [&](u64 first, u64 last) {
    for (u64 k = first; k < last; ++k) {
      if (!sources[k]->HasBillOfMaterials()) {
        next->items[made[k]] = WebItemListItem::Make(sources[k], settingsMade, nullptr);
      }
    }
  });
  if (!bMade) return false;
  for (u64 k = 0; k < made.size(); ++k) {
    if (sources[k]->HasBillOfMaterials())
      next->items[made[k]] = WebItemListItem::Make(sources[k], settingsMade, &profile);
  }
  mark_ = walk.Mark();
  const u64 iCount = next->items.size();
  bool bChanged = !bSameSettings || !made.empty() || iCount != current_->items.size();
  for (u64 i = 0; !bChanged && i < iCount; ++i) bChanged = oldPlaces[i] != static_cast<i64>(i);
  if (bChanged) Keep(profile, std::move(next), std::move(oldPlaces), std::move(made));
  return true;
}

void WebItemListKeep::Keep(const LProfile& profile, std::shared_ptr<Snapshot> next, std::vector<i64> oldPlaces,
                           std::vector<u32> made) {
  const u64 iCount = next->items.size();
  // Built items count their parts' stock, which may be what changed.
  for (u32 i = 0; i < iCount; ++i) {
    if (oldPlaces[i] < 0 || !next->items[i]->IsBuilt()) continue;
    next->items[i] = WebItemListItem::Make(next->items[i]->Source(), *next->settings, &profile);
    oldPlaces[i] = -1;
    made.push_back(i);
  }
  std::sort(made.begin(), made.end());
  for (const WebItemListItemRef& item : next->items) next->rows += item->RowCount();

  // The kept orders take the new rows in, while the items that stayed keep
  // their order in the store (they always do in a hashed folder listing);
  // when most items are new, sorting afresh costs less.
  const bool bSameSettings = current_ && current_->settings == next->settings;
  std::map<SortId, std::shared_ptr<const Order>> orders;
  bool bKeepOrders = bSameSettings && made.size() * 4 <= iCount;
  std::vector<i64> newPlaces(current_ ? current_->items.size() : 0, -1);
  bool bSamePlaces = current_ && iCount == current_->items.size();
  i64 iLast = -1;
  for (u32 i = 0; i < iCount; ++i) {
    if (oldPlaces[i] < 0) {
      // An item made anew: the places stay only if it is the same item's.
      bSamePlaces =
          bSamePlaces && std::strcmp(next->items[i]->Source()->Key(), current_->items[i]->Source()->Key()) == 0;
      continue;
    }
    bKeepOrders = bKeepOrders && oldPlaces[i] > iLast;
    bSamePlaces = bSamePlaces && oldPlaces[i] == i;
    iLast = oldPlaces[i];
    newPlaces[static_cast<u64>(oldPlaces[i])] = i;
  }
  if (bKeepOrders) {
    LStringLong keyA;
    LStringLong keyB;
    const LProfileNumberFormat* pFormat = &next->settings->Format();
    for (const auto& [sort, kept] : orders_) {
      const u32 iColumn = static_cast<u32>(std::get<0>(sort));
      const bool bViewer = std::get<2>(sort);
      const bool bAscending = std::get<1>(sort);
      // The kept rows of the items that stayed, at their new places.
      Order stayed;
      stayed.reserve(kept->size());
      for (const RowRef& row : *kept) {
        const i64 iPlace = newPlaces[row.iItem];
        if (iPlace >= 0) stayed.push_back({static_cast<u32>(iPlace), row.iRow});
      }
      Order merged;
      merged.reserve(next->rows);
      auto from = stayed.begin();
      for (const RowRef& row : SortRows(*next, sort, made)) {
        next->items[row.iItem]->SortKey(pFormat, row.iRow, iColumn, bViewer, &keyB);
        const auto at = std::partition_point(from, stayed.end(), [&](const RowRef& other) {
          next->items[other.iItem]->SortKey(pFormat, other.iRow, iColumn, bViewer, &keyA);
          return Before(bAscending, other, keyA.c_str(), row, keyB.c_str());
        });
        merged.insert(merged.end(), from, at);
        merged.push_back(row);
        from = at;
      }
      merged.insert(merged.end(), from, stayed.end());
      orders[sort] = std::make_shared<const Order>(std::move(merged));
    }
  }
  orders_ = std::move(orders);
  current_ = std::move(next);
  // The places by key are needed from the next change on: Get has them
  // made on a thread of their own, so that no page waits for them.
  if (!bSamePlaces) bPlacesStale_ = true;
}

void WebItemListKeep::MakePlaces(const Snapshot& snapshot) {
  const u64 iCount = snapshot.items.size();
  places_.clear();
  places_.reserve(iCount);
  for (u32 i = 0; i < iCount; ++i) places_[snapshot.items[i]->Source()->Key()] = i;
  bPlacesStale_ = false;
}

void WebItemListKeep::WaitForPlaces() {
  if (placer_.joinable()) placer_.join();
  if (bPlacesStale_) MakePlaces(*current_);  // no thread was to be had
}

bool WebItemListKeep::Get(const LProfile& profile, std::shared_ptr<const WebItemListSettings> settings, i64 iSortColumn,
                          bool bAscending, bool bViewer, const std::function<bool()>& stop, Rows* out) {
  LLockHolder hold(lock_);
  if (!Refresh(profile, settings, stop)) return false;
  // The places of new rows are made on a thread of their own, from these
  // rows; whatever reads them next waits for it (WaitForPlaces). While it
  // runs, only it touches them.
  if (!placer_.joinable() && bPlacesStale_) {
    try {
      placer_ = std::jthread([this, snapshot = current_] { MakePlaces(*snapshot); });
    } catch (const std::system_error&) {
      // No thread to be had: made when they are needed.
    }
  }
  out->snapshot = current_;
  out->order = nullptr;
  if (iSortColumn < 0 || iSortColumn >= WebItemListItem::CellCount(bViewer)) return true;
  // The text columns sort alike for everybody.
  out->order = OrderFor({iSortColumn, bAscending, iSortColumn >= kTextColumns && bViewer});
  return true;
}

std::shared_ptr<const WebItemListSearch> WebItemListKeep::SearchOf(const std::shared_ptr<const Snapshot>& snapshot) {
  LLockHolder hold(lock_);
  if (!search_ || searchOf_.lock() != snapshot) {
    search_ = WebItemListSearch::Make(snapshot->items, search_.get());
    searchOf_ = snapshot;
  }
  return search_;
}

void WebItemListKeep::Footprint(u64* items, u64* rows, u64* bytes) {
  LLockHolder hold(lock_);
  WaitForPlaces();
  *items = current_ ? current_->items.size() : 0;
  *rows = current_ ? current_->rows : 0;
  u64 total = 0;
  if (current_) {
    total += current_->items.capacity() * sizeof(WebItemListItemRef);
    for (const WebItemListItemRef& item : current_->items) total += item->Footprint();
  }
  for (const auto& [sort, order] : orders_) total += sizeof(Order) + order->capacity() * sizeof(RowRef);
  // A hash node holds the key and the place.
  total += places_.bucket_count() * sizeof(void*);
  for (const auto& [key, place] : places_) {
    total +=
        sizeof(std::pair<const std::string, u32>) + 2 * sizeof(void*) + (key.size() >= 16 ? key.capacity() + 1 : 0);
  }
  *bytes = total;
}
