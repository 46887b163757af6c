#include "webaccess/WebItemListKeep.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "foundation/LRunInParts.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LItemCatalogue.h"

namespace {

// How many items are read between two looks whether to stop.
constexpr u64 kItemsBetweenLooks = 256;

// The items whose rows a first reading by code gives ahead, and the rows a
// new order gives ahead: a screenful and more.
constexpr u64 kFirstItems = 64;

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

std::vector<WebItemListKeep::RowRef> WebItemListKeep::SortRows(const Snapshot& snapshot, const SortId& sort,
                                                               const std::vector<u32>& items, FirstAsked* pFirst) {
  const u32 iColumn = static_cast<u32>(std::get<0>(sort));
  const bool bViewer = std::get<2>(sort);
  const LProfileNumberFormat* pFormat = &snapshot.settings->Format();
  // The rows in the table's order, their keys made in parts on several
  // threads, each part's in one text.
  std::vector<RowRef> rows;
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
  if (pFirst != nullptr && pFirst->pFirst != nullptr && iRows > 0) {
    // The first rows: each part's first, then the first of those, each
    // part's found on a thread of its own.
    const u64 iFirstRows = std::min(kFirstItems, iRows);
    std::vector<std::vector<u32>> firstOfPart(parts);
    (void)InParts(iRows, kRowsPerPart, nullptr, [&](u64 first, u64 last) {
      std::vector<u32>& firsts = firstOfPart[first / kRowsPerPart];
      firsts.assign(order.begin() + static_cast<i64>(first), order.begin() + static_cast<i64>(last));
      const u64 kept = std::min(iFirstRows, firsts.size());
      std::partial_sort(firsts.begin(), firsts.begin() + static_cast<i64>(kept), firsts.end(), before);
      firsts.resize(kept);
    });
    std::vector<u32> firsts;
    for (const std::vector<u32>& part : firstOfPart) firsts.insert(firsts.end(), part.begin(), part.end());
    std::partial_sort(firsts.begin(), firsts.begin() + static_cast<i64>(iFirstRows), firsts.end(), before);
    std::vector<FirstRow> given;
    for (u64 k = 0; k < iFirstRows; ++k) given.push_back({snapshot.items[rows[firsts[k]].iItem], rows[firsts[k]].iRow});
    (*pFirst->pFirst)(*snapshot.settings, given);
    pFirst->iGiven = given.size();
  }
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
  std::vector<RowRef> sorted;
  sorted.reserve(order.size());
  for (const u32 i : order) sorted.push_back(rows[i]);
  return sorted;
}

WebItemListKeep::SortId WebItemListKeep::SortOf(i64 iSortColumn, bool bAscending, bool bViewer) {
  // The text columns sort alike for everybody.
  return {iSortColumn, bAscending, iSortColumn >= kTextColumns && bViewer};
}

std::vector<WebItemListKeep::RowRef> WebItemListKeep::RowsInOrder(const Snapshot& snapshot, i64 iSortColumn,
                                                                  bool bAscending, bool bViewer,
                                                                  const std::vector<u32>& places) {
  std::vector<u32> sorted = places;
  std::sort(sorted.begin(), sorted.end());
  if (iSortColumn >= 0 && iSortColumn < WebItemListItem::CellCount(bViewer)) {
    return SortRows(snapshot, SortOf(iSortColumn, bAscending, bViewer), sorted);
  }
  std::vector<RowRef> rows;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    for (u32 iRow = snapshot.items[*it]->RowCount(); iRow-- > 0;) rows.push_back({*it, iRow});
  }
  return rows;
}

std::shared_ptr<const WebItemListKeep::Order> WebItemListKeep::OrderFor(const SortId& sort, FirstAsked* pFirst) {
  std::shared_ptr<const Order>& order = orders_[sort];
  if (!order) {
    std::vector<u32> all(current_->items.size());
    for (u32 i = 0; i < all.size(); ++i) all[i] = i;
    // Rows given already (a first reading's) are not given again.
    order = std::make_shared<const Order>(
        Order::FromVector(SortRows(*current_, sort, all, pFirst != nullptr && pFirst->iGiven == 0 ? pFirst : nullptr)));
  }
  return order;
}

bool WebItemListKeep::Refresh(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
                              const std::function<bool()>& stop, FirstAsked* pFirst) {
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
  return ReadAll(profile, settings, stop, pFirst);
}

namespace {

// The place in order of the first row that does not come before row (of
// the snapshot's items), as the sort orders them: a binary search.
u64 PlaceInOrder(const WebItemListKeep::Order& order, const WebItemListKeep::Snapshot& snapshot, u32 iColumn,
                 bool bAscending, bool bViewer, const WebItemListKeep::RowRef& row) {
  const LProfileNumberFormat* pFormat = &snapshot.settings->Format();
  LStringLong key;
  snapshot.items[row.iItem]->SortKey(pFormat, row.iRow, iColumn, bViewer, &key);
  LStringLong other;
  u64 first = 0;
  u64 count = order.size();
  while (count > 0) {
    const u64 half = count / 2;
    const WebItemListKeep::RowRef& probe = order[first + half];
    snapshot.items[probe.iItem]->SortKey(pFormat, probe.iRow, iColumn, bViewer, &other);
    if (Before(bAscending, probe, other.c_str(), row, key.c_str())) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return first;
}

}  // namespace

bool WebItemListKeep::TakeChanges(const LProfile& profile, const std::vector<std::string>& changed,
                                  const std::vector<std::string>& removed) {
  WaitForPlaces();
  for (const std::string& key : changed) {
    if (!places_.count(key)) return false;
  }
  LItemCatalogue& catalogue = LItemCatalogue::For(path_.c_str());
  const Snapshot& old = *current_;
  auto next = std::make_shared<Snapshot>(old);  // shares every chunk until one changes
  std::vector<u32> touched;
  std::vector<std::string> goneKeys;
  for (const std::string& key : changed) {
    const u32 iPlace = places_[key];
    LCatalogueItemRef source = catalogue.Item(key.c_str());
    touched.push_back(iPlace);
    if (!source) {
      next->items.Set(iPlace, WebItemListItem::Gone());
      goneKeys.push_back(key);
      continue;
    }
    next->items.Set(iPlace, WebItemListItem::Make(std::move(source), *old.settings, &profile));
  }
  for (const std::string& key : removed) {
    const auto found = places_.find(key);
    if (found == places_.end()) continue;
    touched.push_back(found->second);
    next->items.Set(found->second, WebItemListItem::Gone());
    goneKeys.push_back(key);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  // Built items count their parts' stock, which may be what changed.
  std::vector<u32> remade;
  for (const u32 iPlace : built_) {
    if (std::binary_search(touched.begin(), touched.end(), iPlace)) continue;
    next->items.Set(iPlace, WebItemListItem::Make(old.items[iPlace]->Source(), *old.settings, &profile));
    remade.push_back(iPlace);
  }
  touched.insert(touched.end(), remade.begin(), remade.end());
  std::sort(touched.begin(), touched.end());
  std::vector<u32> built;
  for (const u32 iPlace : built_) {
    if (!std::binary_search(touched.begin(), touched.end(), iPlace) || next->items[iPlace]->IsBuilt()) {
      built.push_back(iPlace);
    }
  }
  for (const u32 iPlace : touched) {
    next->rows += next->items[iPlace]->RowCount();
    next->rows -= old.items[iPlace]->RowCount();
    if (next->items[iPlace]->IsBuilt() && !old.items[iPlace]->IsBuilt()) built.push_back(iPlace);
  }
  std::sort(built.begin(), built.end());

  // Each kept order: the touched items' old rows out (found by the old
  // items' keys), then their new rows in.
  std::map<SortId, std::shared_ptr<const Order>> orders;
  for (const auto& [sort, kept] : orders_) {
    const u32 iColumn = static_cast<u32>(std::get<0>(sort));
    const bool bAscending = std::get<1>(sort);
    const bool bViewer = std::get<2>(sort);
    Order order = *kept;
    for (const u32 iPlace : touched) {
      for (u32 iRow = old.items[iPlace]->RowCount(); iRow-- > 0;) {
        const RowRef row{iPlace, iRow};
        const u64 at = PlaceInOrder(order, old, iColumn, bAscending, bViewer, row);
        if (at < order.size() && order[at].iItem == iPlace && order[at].iRow == iRow) order.Erase(at);
      }
    }
    for (const u32 iPlace : touched) {
      for (u32 iRow = next->items[iPlace]->RowCount(); iRow-- > 0;) {
        const RowRef row{iPlace, iRow};
        order.Insert(PlaceInOrder(order, *next, iColumn, bAscending, bViewer, row), row);
      }
    }
    orders[sort] = std::make_shared<const Order>(std::move(order));
  }
  for (const std::string& key : goneKeys) places_.erase(key);
  built_ = std::move(built);
  orders_ = std::move(orders);
  current_ = std::move(next);
  return true;
}

void WebItemListKeep::GiveFirstRows(const LProfile& profile, const WebItemListSettings& settings,
                                    std::vector<LCatalogueItemRef>* pSources, std::vector<WebItemListItemRef>* items,
                                    FirstAsked* pFirst, const std::function<LCatalogueItemRef(u32)>& confirm) {
  std::vector<LCatalogueItemRef>& sources = *pSources;
  const u64 iCount = sources.size();
  const LProfileNumberFormat* pFormat = &settings.Format();
  const bool bAscending = pFirst->bAscending;
  // Every item's code key, made in parts on several threads, each part's
  // in one text; each part keeps its own first items, and the first of
  // those are the first of all. Equal keys: the last of the store first.
  // An item confirmed otherwise takes a key of its own; one gone has none
  // and comes after all.
  constexpr u64 kPerPart = 16384;
  const u64 parts = (iCount + kPerPart - 1) / kPerPart;
  std::vector<std::string> texts(parts);
  std::vector<const char*> keyOf(iCount);
  std::vector<std::string> confirmedKeys;
  confirmedKeys.reserve(kFirstItems * 4);
  const auto before = [&](u32 a, u32 b) {
    if (keyOf[a] == nullptr || keyOf[b] == nullptr) return keyOf[b] == nullptr && keyOf[a] != nullptr;
    const int compared = strcasecmp(keyOf[a], keyOf[b]);
    if (compared != 0) return bAscending ? compared < 0 : compared > 0;
    return a > b;
  };
  (void)InParts(iCount, kPerPart, nullptr, [&](u64 first, u64 last) {
    LStringLong key;
    std::string& text = texts[first / kPerPart];
    std::vector<u64> at(last - first);
    for (u64 i = first; i < last; ++i) {
      WebItemListItem::CodeSortKey(pFormat, *sources[i], &key);
      at[i - first] = text.size();
      text.append(key.c_str(), key.length + 1);
    }
    for (u64 i = first; i < last; ++i) keyOf[i] = text.data() + at[i - first];
  });
  std::vector<u32> places;
  std::unordered_set<u32> confirmed;
  for (;;) {
    std::vector<std::vector<u32>> firstOfPart(parts);
    (void)InParts(iCount, kPerPart, nullptr, [&](u64 first, u64 last) {
      std::vector<u32>& part = firstOfPart[first / kPerPart];
      for (u64 i = first; i < last; ++i) part.push_back(static_cast<u32>(i));
      const u64 kept = std::min<u64>(kFirstItems, part.size());
      std::partial_sort(part.begin(), part.begin() + static_cast<i64>(kept), part.end(), before);
      part.resize(kept);
    });
    places.clear();
    for (const std::vector<u32>& part : firstOfPart) places.insert(places.end(), part.begin(), part.end());
    const u64 iFirstItems = std::min<u64>(kFirstItems, places.size());
    std::partial_sort(places.begin(), places.begin() + static_cast<i64>(iFirstItems), places.end(), before);
    places.resize(iFirstItems);
    while (!places.empty() && keyOf[places.back()] == nullptr) places.pop_back();
    // Items believed without their file's status: each shown is confirmed
    // (once), and the first items are found again while one of them was not
    // as it was believed.
    bool bAllConfirmed = true;
    for (const u32 iPlace : places) {
      if (!confirm || !confirmed.insert(iPlace).second) continue;
      LCatalogueItemRef now = confirm(iPlace);
      if (now == sources[iPlace]) continue;
      bAllConfirmed = false;
      sources[iPlace] = std::move(now);
      keyOf[iPlace] = nullptr;
      if (!sources[iPlace]) continue;
      LStringLong key;
      WebItemListItem::CodeSortKey(pFormat, *sources[iPlace], &key);
      confirmedKeys.emplace_back(key.c_str());
      keyOf[iPlace] = confirmedKeys.back().c_str();
    }
    if (bAllConfirmed) break;
  }
  std::vector<FirstRow> rows;
  for (const u32 iPlace : places) {
    WebItemListItemRef item = WebItemListItem::Make(sources[iPlace], settings, &profile);
    for (u32 iRow = item->RowCount(); iRow-- > 0;) {
      rows.push_back({item, iRow});
      pFirst->given.emplace_back(sources[iPlace]->Key(), iRow);
    }
    if (items != nullptr) (*items)[iPlace] = std::move(item);
  }
  (*pFirst->pFirst)(settings, rows);
  pFirst->iGiven = rows.size();
}

bool WebItemListKeep::ReadAll(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
                              const std::function<bool()>& stop, FirstAsked* pFirst) {
  WaitForPlaces();
  const bool bSameSettings = current_ && *current_->settings == *settings;
  const std::shared_ptr<const WebItemListSettings> settingsKept = bSameSettings ? current_->settings : settings;
  std::vector<WebItemListItemRef> items;  // in store order
  // Per place of the new rows, the place the item had in the current ones
  // (-1: made anew).
  std::vector<i64> oldPlaces;
  std::vector<u32> made;
  std::vector<LCatalogueItemRef> sources;  // of the items to make, as made
  LItemCatalogue& catalogue = LItemCatalogue::For(path_.c_str());
  // A first reading by code: its first rows are given from every item as
  // the items folder's listing and the catalogue file tell them, before
  // the catalogue has compared each file's status, while that goes on.
  const bool bFirstByCode = pFirst != nullptr && pFirst->pFirst != nullptr && pFirst->iColumn == 0 && !current_;
  if (bFirstByCode) {
    if (const std::shared_ptr<const LItemCatalogueEarly> early = catalogue.EarlyItems();
        early && !early->items.empty()) {
      std::vector<LCatalogueItemRef> believed = early->items;
      GiveFirstRows(profile, *settingsKept, &believed, nullptr, pFirst,
                    [&early](u32 iPlace) { return early->Confirmed(iPlace); });
    }
  }
  LItemCatalogue::Walk walk(catalogue);
  std::vector<LCatalogueItemRef> batch;
  while (walk.Next(kItemsBetweenLooks, &batch)) {
    for (LCatalogueItemRef& source : batch) {
      const u32 iPlace = static_cast<u32>(items.size());
      if (bSameSettings) {
        // The catalogue hands out the same item while its file is unchanged.
        const auto found = places_.find(source->Key());
        if (found != places_.end() && current_->items[found->second]->Source() == source) {
          items.push_back(current_->items[found->second]);
          oldPlaces.push_back(found->second);
          continue;
        }
      }
      items.emplace_back();
      oldPlaces.push_back(-1);
      made.push_back(iPlace);
      sources.push_back(std::move(source));
    }
    batch.clear();
    if (stop()) return false;
  }
  const WebItemListSettings& settingsMade = *settingsKept;
  // A first reading sorted by code gives its first rows before it makes the
  // others: the first items by code are found from the codes alone (every
  // item is made anew, in its place: sources are by place).
  if (bFirstByCode && pFirst->iGiven == 0 && made.size() == items.size() && !items.empty()) {
    GiveFirstRows(profile, settingsMade, &sources, &items, pFirst);
  }
  // The items are made on several threads, but for the built ones, whose
  // rows read their parts' records through the business's profile: made
  // here, after.
  const bool bMade = InParts(made.size(), kItemsBetweenLooks, stop, [&](u64 first, u64 last) {
    for (u64 k = first; k < last; ++k) {
      if (!items[made[k]] && !sources[k]->HasBillOfMaterials()) {
        items[made[k]] = WebItemListItem::Make(sources[k], settingsMade, nullptr);
      }
    }
  });
  if (!bMade) return false;
  for (u64 k = 0; k < made.size(); ++k) {
    if (!items[made[k]] && sources[k]->HasBillOfMaterials())
      items[made[k]] = WebItemListItem::Make(sources[k], settingsMade, &profile);
  }
  mark_ = walk.Mark();
  const u64 iCount = items.size();
  bool bChanged = !bSameSettings || !made.empty() || iCount != current_->items.size();
  for (u64 i = 0; !bChanged && i < iCount; ++i) bChanged = oldPlaces[i] != static_cast<i64>(i);
  if (bChanged) Keep(profile, settingsKept, std::move(items), std::move(oldPlaces), std::move(made));
  return true;
}

void WebItemListKeep::Keep(const LProfile& profile, const std::shared_ptr<const WebItemListSettings>& settings,
                           std::vector<WebItemListItemRef> items, std::vector<i64> oldPlaces, std::vector<u32> made) {
  const u64 iCount = items.size();
  // Built items count their parts' stock, which may be what changed.
  std::vector<u32> built;
  for (u32 i = 0; i < iCount; ++i) {
    if (!items[i]->IsBuilt()) continue;
    built.push_back(i);
    if (oldPlaces[i] < 0) continue;
    items[i] = WebItemListItem::Make(items[i]->Source(), *settings, &profile);
    oldPlaces[i] = -1;
    made.push_back(i);
  }
  std::sort(made.begin(), made.end());
  auto next = std::make_shared<Snapshot>();
  next->settings = settings;
  for (const WebItemListItemRef& item : items) next->rows += item->RowCount();
  next->items = Items::FromVector(std::move(items));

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
      const LCatalogueItemRef& was = bSamePlaces ? current_->items[i]->Source() : nullptr;
      bSamePlaces = bSamePlaces && was && std::strcmp(next->items[i]->Source()->Key(), was->Key()) == 0;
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
      std::vector<RowRef> stayed;
      stayed.reserve(kept->size());
      for (const RowRef& row : *kept) {
        const i64 iPlace = newPlaces[row.iItem];
        if (iPlace >= 0) stayed.push_back({static_cast<u32>(iPlace), row.iRow});
      }
      std::vector<RowRef> merged;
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
      orders[sort] = std::make_shared<const Order>(Order::FromVector(std::move(merged)));
    }
  }
  orders_ = std::move(orders);
  built_ = std::move(built);
  current_ = std::move(next);
  // The places by key are needed from the next change on: Get has them
  // made on a thread of their own, so that no page waits for them.
  if (!bSamePlaces) bPlacesStale_ = true;
}

void WebItemListKeep::MakePlaces(const Snapshot& snapshot) {
  const u64 iCount = snapshot.items.size();
  places_.clear();
  places_.reserve(iCount);
  u32 i = 0;
  for (const WebItemListItemRef& item : snapshot.items) {
    if (item->Source()) places_[item->Source()->Key()] = i;
    ++i;
  }
  bPlacesStale_ = false;
}

void WebItemListKeep::WaitForPlaces() {
  if (placer_.joinable()) placer_.join();
  if (bPlacesStale_) MakePlaces(*current_);  // no thread was to be had
}

bool WebItemListKeep::Get(const LProfile& profile, std::shared_ptr<const WebItemListSettings> settings, i64 iSortColumn,
                          bool bAscending, bool bViewer, const std::function<bool()>& stop, Rows* out,
                          const FirstRows* pFirst) {
  waiting_.fetch_add(1);
  LLockHolder hold(lock_);
  waiting_.fetch_sub(1);
  FirstAsked first{pFirst, iSortColumn, bAscending};
  out->iFirst = 0;
  out->given.clear();
  if (!Refresh(profile, settings, stop, &first)) return false;
  out->iFirst = first.iGiven;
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
  out->order = OrderFor(SortOf(iSortColumn, bAscending, bViewer), &first);
  TakeGiven(first, out);
  return true;
}

void WebItemListKeep::TakeGiven(const FirstAsked& first, Rows* out) {
  out->iFirst = first.iGiven;
  out->given.clear();
  if (first.given.empty()) return;
  // The rows given ahead lead the order as a rule; a file that another
  // program wrote in place before the catalogue had compared its status
  // may put one of its rows among them, after the rows given: the rows
  // given past the first that differs are left out where the order has them.
  const Snapshot& snapshot = *current_;
  const Order& order = *out->order;
  u64 iSame = 0;
  while (iSame < first.given.size() && iSame < order.size()) {
    const RowRef& row = order[iSame];
    const LCatalogueItemRef& source = snapshot.items[row.iItem]->Source();
    if (!source || first.given[iSame].first != source->Key() || first.given[iSame].second != row.iRow) break;
    ++iSame;
  }
  out->iFirst = iSame;
  if (iSame == first.given.size()) return;
  std::unordered_map<std::string, std::vector<u32>> rest;
  for (u64 k = iSame; k < first.given.size(); ++k) rest[first.given[k].first].push_back(first.given[k].second);
  u32 iPlace = 0;
  for (const WebItemListItemRef& item : snapshot.items) {
    const auto found = item->Source() ? rest.find(item->Source()->Key()) : rest.end();
    if (found != rest.end()) {
      for (const u32 iRow : found->second) {
        if (iRow < item->RowCount()) out->given.push_back({iPlace, iRow});
      }
    }
    ++iPlace;
  }
  std::sort(out->given.begin(), out->given.end(),
            [](const RowRef& a, const RowRef& b) { return a.iItem != b.iItem ? a.iItem < b.iItem : a.iRow < b.iRow; });
}

void WebItemListKeep::Prepare(const LProfile& profile, std::shared_ptr<const WebItemListSettings> settings,
                              const std::function<bool()>& stop) {
  Rows rows;
  (void)Get(
      profile, std::move(settings), 0, true, false, [this, &stop] { return waiting_.load() > 0 || stop(); }, &rows);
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
  *items = 0;
  *rows = current_ ? current_->rows : 0;
  u64 total = 0;
  if (current_) {
    total += current_->items.Footprint();
    for (const WebItemListItemRef& item : current_->items) {
      if (item->Source()) ++*items;
      total += item->Footprint();
    }
  }
  for (const auto& [sort, order] : orders_) total += sizeof(Order) + order->Footprint();
  // A hash node holds the key and the place.
  total += places_.bucket_count() * sizeof(void*);
  for (const auto& [key, place] : places_) {
    total +=
        sizeof(std::pair<const std::string, u32>) + 2 * sizeof(void*) + (key.size() >= 16 ? key.capacity() + 1 : 0);
  }
  *bytes = total;
}
