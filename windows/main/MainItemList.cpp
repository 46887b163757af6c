#include "windows/main/MainItemList.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_set>

#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LWindow.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LWindowLists.h"

namespace {

// The most width (points) a pull-down of the filter bar takes.
constexpr i32 kMostPullDownWidth = 280;

using LWindowLists::GetListManager;

constexpr int kSliceTimer = 1;
constexpr int kRefreshTimer = 12;
// Items read between two looks at the clock while a whole fill runs.
constexpr u64 kItemsPerBatch = 128;
// A slice of a whole fill gives the main loop back after this long.
constexpr auto kSliceTime = std::chrono::milliseconds(40);
// More changed records than this are read by a whole fill instead.
constexpr u64 kMaxSingleUpdates = 2000;
constexpr i32 kEmptyListImage = 365;

const char* const kLevels[] = {kItemLevelAll, kItemLevelBelowWarning, kItemLevelAboveWarning, kItemLevelAboveZero,
                               nullptr};

const LVColDynamicGlobal kColumns[] = {
    {"Item", 13, 0, true},    {"Description", 12, 0, false}, {"Category", 8, 0, false}, {"Tax", 6, 0, false},
    {"Cost", 9, 1, false},    {"Price", 9, 1, false},        {"Location", 8, 0, false}, {"Quantity", 8, 1, false},
    {"Measure", 8, 0, false}, {nullptr, 0, 0, false}};

// The saved index of each pull-down, by value name.
struct SavedFilter {
  i32 id;
  const char* name;
};
constexpr SavedFilter kSavedFilters[] = {{kCategoryFilterId, "Category"},
                                         {kSubcategoryFilterId, "Subcategory"},
                                         {kLocationFilterId, "Location"},
                                         {kLevelFilterId, "Item"}};

bool SameFilter(const LItemListFilter& a, const LItemListFilter& b) {
  return a.category == b.category && a.subcategory == b.subcategory && a.location == b.location && a.level == b.level &&
         a.search == b.search;
}

}  // namespace

MainItemList::MainItemList(LWindow* pWindow, const LProfile* pProfile)
    : pWindow_(pWindow), pProfile_(pProfile), sorter_(pProfile) {}

MainItemList::~MainItemList() {
  RemoveAll();
}

void MainItemList::CreateFilterBar() {
  bCreated_ = true;
  LListFlags flags;
  flags.bytes[0] = 1;  // the headers sort
  flags.bytes[1] = 1;
  LWindowLists::CreateListView(pWindow_, kMainListId, &flags);
  const LStaticTextFormat label{/*truncation=*/0, /*alignment=*/2};
  struct Filter {
    i32 labelId;
    const char* label;
    i32 id;
    u32 command;
  };
  const Filter filters[] = {{kCategoryLabelId, "Category:", kCategoryFilterId, kCmdCategoryFilterChanged},
                            {kSubcategoryLabelId, "Subcategory:", kSubcategoryFilterId, kCmdSubcategoryFilterChanged},
                            {kLocationLabelId, "Location:", kLocationFilterId, kCmdLocationFilterChanged},
                            {kLevelLabelId, "Items:", kLevelFilterId, kCmdLevelFilterChanged}};
  for (const Filter& filter : filters) {
    pWindow_->AddStaticText(filter.labelId, filter.label, &label, 0, 0, 10, 10);
    pWindow_->AddPullDownList(filter.id, 0, 0, 10, 10);
    // The filter bar gives a pull-down at most 280 points, a longer name
    // shows shortened (and whole in the open list).
    pWindow_->CapPullDownLeastWidth(filter.id, i32(kMostPullDownWidth * pWindow_->GetScale()));
    if (filter.id == kCategoryFilterId) FillCategoryFilter();
    // Filled after the category was restored, so it offers that category's own.
    if (filter.id == kSubcategoryFilterId) FillSubcategoryFilter();
    if (filter.id == kLocationFilterId) FillLocationFilter();
    if (filter.id == kLevelFilterId) pWindow_->AddPullDownListItems(kLevelFilterId, kLevels);
    for (const SavedFilter& saved : kSavedFilters) {
      if (saved.id == filter.id) {
        pWindow_->SetPullDownListSelection(filter.id,
                                           LPreferencesStore::ReadUserInt(kFiltersSettingsPath, saved.name, 0));
      }
    }
    pWindow_->SetPullDownListChangeCommand(filter.id, i32(filter.command));
  }
  const LTextInputFormat search;
  pWindow_->AddTextInput(kSearchBoxId, &search, 0, 0, 10);
  pWindow_->SetTextInputPrompt(kSearchBoxId, "Search");
  pWindow_->SetLostFocusCommand(kSearchBoxId, i32(kCmdLevelFilterChanged));
  pWindow_->AddPushButton(kShowAllButtonId, "Show All", 0, 0, 10, 10);
  UpdateFilterStates();
}

void MainItemList::SetUpList() {
  LWindowLists::InitListViewWithSettings(pWindow_, kMainListId, kColumns, kMainListSettingsName);
  if (LCocoaListViewManager* manager = GetListManager(pWindow_, kMainListId)) manager->setRowSource(&rows_);
  LWindowLists::SetListDoubleClickCommand(pWindow_, kMainListId, i32(kCmdEditItem));
  LWindowLists::SetRightClickCommand(pWindow_, kMainListId, i32(kCmdListRightClick));
  LWindowLists::SetListSelectionChangeCommand(pWindow_, kMainListId, i32(kCmdListSelectionChanged));
  // The sorter compares quantity, price and cost as amounts.
  sorter_.Attach(pWindow_, kMainListId);
}

void MainItemList::DestroyList() {
  if (!bCreated_) return;
  SaveFilters();
  bCreated_ = false;
  RemoveAll();
  pReader_.reset();
  LWindowLists::DestroyListView(pWindow_, kMainListId, kMainListSettingsName);
}

void MainItemList::SaveFilters() const {
  if (!bCreated_) return;
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, kFiltersSettingsPath);
  char text[32];
  for (const SavedFilter& saved : kSavedFilters) {
    std::snprintf(text, sizeof text, "%d", pWindow_->GetPullDownListSelection(saved.id));
    (void)LPreferencesStore::WriteString(kLCurrentUser, kFiltersSettingsPath, saved.name, text);
  }
}

void MainItemList::FillNameFilter(i32 id, const char* tableName) {
  char selected[kLTextSize];
  pWindow_->GetPullDownListSelectedText(id, selected);
  pWindow_->ClearPullDownList(id);
  std::vector<std::string> names;
  ListSortedRecordNames(pProfile_, tableName, &names);
  pWindow_->AddPullDownListItem(id, "All");
  for (const std::string& name : names) pWindow_->AddPullDownListItem(id, name.c_str());
  pWindow_->SetPullDownListSelection(id, std::max(0, pWindow_->FindPullDownListItem(id, selected)));
  Relayout();
}

void MainItemList::Relayout() {
  if (bPlaced_) Layout(placed_[0], placed_[1], placed_[2], placed_[3]);
}

void MainItemList::FillCategoryFilter() {
  FillNameFilter(kCategoryFilterId, kTableCategories);
}

void MainItemList::FillLocationFilter() {
  FillNameFilter(kLocationFilterId, kTableLocations);
}

void MainItemList::FillSubcategoryFilter() {
  char selected[kLTextSize];
  pWindow_->GetPullDownListSelectedText(kSubcategoryFilterId, selected);
  pWindow_->ClearPullDownList(kSubcategoryFilterId);
  pWindow_->AddPullDownListItem(kSubcategoryFilterId, "All");
  std::vector<std::string> names;
  if (pWindow_->GetPullDownListSelection(kCategoryFilterId) > 0) {
    char category[kLTextSize];
    pWindow_->GetPullDownListSelectedText(kCategoryFilterId, category);
    ListSortedSubcategories(pProfile_, category, &names);
  }
  for (const std::string& name : names) pWindow_->AddPullDownListItem(kSubcategoryFilterId, name.c_str());
  i32 index = names.empty() ? 0 : pWindow_->FindPullDownListItem(kSubcategoryFilterId, selected);
  pWindow_->SetPullDownListSelection(kSubcategoryFilterId, std::max(0, index));
  Relayout();
}

bool MainItemList::IsAnyFilterSet() const {
  for (const i32 id : {kCategoryFilterId, kSubcategoryFilterId, kLocationFilterId, kLevelFilterId}) {
    if (pWindow_->GetPullDownListSelection(id) != 0) return true;
  }
  char search[kLTextSize];
  pWindow_->GetItemText(kSearchBoxId, search);
  return search[0] != 0;
}

void MainItemList::ClearFilters() {
  pWindow_->SetPullDownListSelection(kCategoryFilterId, 0);
  FillSubcategoryFilter();
  pWindow_->SetPullDownListSelection(kSubcategoryFilterId, 0);
  pWindow_->SetPullDownListSelection(kLocationFilterId, 0);
  pWindow_->SetPullDownListSelection(kLevelFilterId, 0);
  pWindow_->SetItemText(kSearchBoxId, "");
}

void MainItemList::UpdateFilterStates() {
  LWindow::EnableView(pWindow_->GetCommandTarget(kSubcategoryFilterId),
                      pWindow_->GetPullDownListSelection(kCategoryFilterId) != 0);
  LWindow::EnableView(pWindow_->GetCommandTarget(kShowAllButtonId), IsAnyFilterSet());
}

bool MainItemList::HandleFilterCommand(u32 command) {
  switch (command) {
    case kCmdCategoryFilterChanged:
      FillSubcategoryFilter();
      break;
    case kCmdLocationFilterChanged:
    case kCmdLevelFilterChanged:
    case kCmdSubcategoryFilterChanged:
      break;
    case kCmdShowAll:
      if (!IsAnyFilterSet()) return true;
      ClearFilters();
      break;
    default:
      return false;
  }
  UpdateFilterStates();
  RequestRefresh();
  return true;
}

LItemListFilter MainItemList::CurrentFilter() const {
  LItemListFilter filter;
  char text[kLTextSize];
  const auto textUnlessAll = [&](i32 id, std::string* out) {
    if (pWindow_->GetPullDownListSelection(id) == 0) return;
    pWindow_->GetPullDownListSelectedText(id, text);
    *out = text;
  };
  textUnlessAll(kCategoryFilterId, &filter.category);
  textUnlessAll(kSubcategoryFilterId, &filter.subcategory);
  textUnlessAll(kLocationFilterId, &filter.location);
  pWindow_->GetPullDownListSelectedText(kLevelFilterId, text);
  filter.level = text;
  pWindow_->GetItemText(kSearchBoxId, text);
  LTrimSpaces(text);
  filter.search = text;
  return filter;
}

void MainItemList::RequestRefresh() {
  bRefreshPending_ = true;
  SetTimer(kRefreshTimer, 100);
}

void MainItemList::OnTimer(int iId) {
  if (iId == kSliceTimer && pReader_) ReadSlice();
  if (iId != kRefreshTimer) return;
  bRefreshPending_ = false;
  Refresh();
}

bool MainItemList::SettingsTablesChanged() {
  const char* const tables[] = {kTableLocations, kTableCategories, kTableMisc};
  bool bChanged = false;
  for (u64 i = 0; i < 3; i++) {
    std::vector<std::string> changed, removed;
    settingsChanges_[i].Scan(pProfile_->TablePath(tables[i]), &changed, &removed);
    bChanged = bChanged || !changed.empty() || !removed.empty();
  }
  return bChanged;
}

void MainItemList::Refresh() {
  const LItemListFilter filter = CurrentFilter();
  if (pReader_) {
    if (!SameFilter(filter, filledFilter_)) {
      FillAll();
    } else {
      bRefreshAfterFill_ = true;
    }
    return;
  }
  const bool bSettingsChanged = SettingsTablesChanged();
  if (!bFilled_ || bSettingsChanged || !SameFilter(filter, filledFilter_)) {
    FillAll();
    return;
  }
  // The catalogue tells which items changed since the rows were read.
  std::vector<std::string> changed, removed;
  LItemCatalogue& catalogue = LItemCatalogue::For(pProfile_->TablePath(kTableItems));
  if (!catalogue.ChangesSince(itemsMark_, &changed, &removed, &itemsMark_) ||
      changed.size() + removed.size() > kMaxSingleUpdates) {
    FillAll();
    return;
  }
  UpdateItems(changed, removed);
}

void MainItemList::BusinessChanged() {
  for (LTableChanges& changes : settingsChanges_) changes.Reset();
  itemsMark_ = 0;
  bFilled_ = false;
  FillAll();
}

void MainItemList::FillAll() {
  ++wholeFills_;
  (void)SettingsTablesChanged();
  if (!pContext_) {
    pContext_ = std::make_unique<LItemListContext>(pProfile_);
  } else {
    pContext_->Reload();
  }
  if (!pReader_) selectedBeforeFill_ = LWindowLists::GetListFirstSelectedRow(pWindow_, kMainListId);
  filledFilter_ = CurrentFilter();
  LWindowLists::DeleteAllListRows(pWindow_, kMainListId);
  rows_.Clear();
  kitParts_.clear();
  pReader_ = std::make_unique<LItemRowReader>(pContext_.get(), filledFilter_);
  slices_ = 0;
  itemsRead_ = 0;
  bRoomMade_ = false;
  bRefreshAfterFill_ = false;
  Remove(kSliceTimer);
  ReadSlice();
}

void MainItemList::ReadSlice() {
  const auto start = std::chrono::steady_clock::now();
  // Each slice may take twice as long as the one before: the first rows show
  // at once, and the list (which shows what it holds once per slice) is
  // shown a few times rather than once per few thousand rows.
  const auto sliceTime = kSliceTime * (u64(1) << std::min<u64>(slices_++, 8));
  std::vector<LItemListCells> rows;
  bool bMore = true;
  while (bMore && std::chrono::steady_clock::now() - start < sliceTime) {
    rows.clear();
    bMore = pReader_->ReadBatch(kItemsPerBatch, rows_.Texts(), &rows);
    for (const LCatalogueItemRef& item : pReader_->LastBatch()) NoteKit(*item);
    itemsRead_ += pReader_->LastBatch().size();
    AddRows(rows, /*bSorted=*/false);
    if (bMore && !bRoomMade_ && itemsRead_ >= 8 * kItemsPerBatch) MakeRoomForRows();
  }
  if (bMore) {
    SetTimer(kSliceTimer, 0);
    return;
  }
  FinishFill();
}

// Once the catalogue holds the folder, the rows of the rest are foreseen from
// those of the first items: the row store grown as rows come would hold up to
// twice the room its rows need, and room reserved but never filled costs no
// memory.
void MainItemList::MakeRoomForRows() {
  bRoomMade_ = true;
  u64 items = 0;
  u64 bytes = 0;
  LItemCatalogue::For(pProfile_->TablePath(kTableItems)).Footprint(&items, &bytes);
  const u64 rows = rows_.Count();
  if (items <= itemsRead_) return;
  const u64 foreseen = rows * items / itemsRead_ + rows / 8;
  rows_.Reserve(foreseen, items);
  if (LCocoaListViewManager* manager = GetListManager(pWindow_, kMainListId)) manager->reserveSourceRows(foreseen);
}

void MainItemList::FinishFill() {
  // A record saved while the fill read is told by the next refresh.
  itemsMark_ = pReader_->ChangeMark();
  pReader_.reset();
  bFilled_ = true;
  sorter_.Sort();
  const i32 count = LWindowLists::GetListRowCount(pWindow_, kMainListId);
  if (selectedBeforeFill_ >= 0 && selectedBeforeFill_ < count) {
    LWindowLists::SelectListRow(pWindow_, kMainListId, selectedBeforeFill_);
    LWindowLists::EnsureListRowVisible(pWindow_, kMainListId, selectedBeforeFill_);
  }
  // The declared widths cut short titles ("Quantity") and texts: every fill
  // sizes the columns to show them where the list has room, an empty one its
  // titles (until the user sizes a column himself).
  LWindowLists::FitListColumns(pWindow_, kMainListId);
  ShowEmptyBackground();
  if (bRefreshAfterFill_) Refresh();
}

void MainItemList::AddRows(const std::vector<LItemListCells>& rows, bool bSorted) {
  LCocoaListViewManager* manager = GetListManager(pWindow_, kMainListId);
  if (!manager) return;
  std::vector<u32> added;
  added.reserve(rows.size());
  for (const LItemListCells& row : rows) added.push_back(rows_.Add(row));
  if (!bSorted) {
    manager->appendSourceRows(added);
    return;
  }
  for (const u32 slot : added) (void)manager->insertSourceRowSorted(slot);
}

void MainItemList::RemoveRowsOfItem(const std::string& key) {
  if (LCocoaListViewManager* manager = GetListManager(pWindow_, kMainListId)) {
    for (const u32 slot : rows_.SlotsOfItem(key)) manager->removeSourceRow(slot);
  }
  rows_.RemoveItem(key);
}

void MainItemList::NoteKit(const LCatalogueItem& item) {
  if (!item.HasBillOfMaterials()) {
    if (!kitParts_.empty()) kitParts_.erase(item.Key());
    return;
  }
  LStringLong bill;
  item.BillOfMaterials(&bill);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, bill.c_str());
  std::vector<std::string>& codes = kitParts_[item.Key()];
  codes.clear();
  for (const BomEntry* part = parts.first; part; part = part->next) codes.emplace_back(part->itemCode);
}

void MainItemList::ReadRowsOfItem(const std::string& key) {
  RemoveRowsOfItem(key);
  std::vector<LItemListCells> rows;
  (void)ListRowsOfItem(*pContext_, filledFilter_, key.c_str(), rows_.Texts(), &rows);
  AddRows(rows, /*bSorted=*/true);
}

void MainItemList::UpdateItems(const std::vector<std::string>& changed, const std::vector<std::string>& removed) {
  // The codes the changed items had and have now: a built item naming one of
  // them as a part is listed again too. An item the list did not show may
  // have had another code (renamed or deleted since): then every built item is.
  std::unordered_set<std::string> codes;
  bool bEveryKit = false;
  const auto noteShownCode = [&](const std::string& key) {
    const std::vector<u32> shown = rows_.SlotsOfItem(key);
    if (shown.empty()) {
      bEveryKit = true;
    } else {
      codes.insert(rows_.CellText(shown.front(), kItemColumnCode));
    }
  };
  LItemCatalogue& catalogue = LItemCatalogue::For(pProfile_->TablePath(kTableItems));
  for (const std::string& key : removed) {
    noteShownCode(key);
    kitParts_.erase(key);
    RemoveRowsOfItem(key);
  }
  const std::unordered_set<std::string> changedKeys(changed.begin(), changed.end());
  for (const std::string& key : changed) {
    noteShownCode(key);
    if (const LCatalogueItemRef item = catalogue.Item(key.c_str())) {
      NoteKit(*item);
      char code[kLTextSize];
      item->Code(code);
      codes.insert(code);
    } else {
      kitParts_.erase(key);
    }
    ReadRowsOfItem(key);
  }
  for (const auto& [kitKey, partCodes] : kitParts_) {
    if (changedKeys.count(kitKey)) continue;
    const bool bTouched = bEveryKit || std::any_of(partCodes.begin(), partCodes.end(),
                                                   [&](const std::string& code) { return codes.count(code) > 0; });
    if (bTouched) ReadRowsOfItem(kitKey);
  }
  LWindowLists::FitListColumns(pWindow_, kMainListId);
  ShowEmptyBackground();
}

void MainItemList::ShowEmptyBackground() {
  const bool bEmpty = LWindowLists::GetListRowCount(pWindow_, kMainListId) == 0;
  LWindowLists::SetListBackgroundImage(pWindow_, kMainListId, bEmpty ? kEmptyListImage : 0);
}

void MainItemList::Layout(i32 left, i32 top, i32 width, i32 height) {
  placed_ = {left, top, width, height};
  bPlaced_ = true;
  const double scale = pWindow_->GetScale();
  const i32 rowHeight = i32(32 * scale);
  const i32 gap = i32(6 * scale);
  const i32 controlHeight = i32(20 * scale);
  const i32 labelHeight = i32(17 * scale);
  const auto pullDownWidth = [&](i32 id) {
    i32 widest = 0;
    char text[kLTextSize];
    const i32 count = std::min(15, pWindow_->GetPullDownListCount(id));
    for (i32 i = 0; i < count; i++) {
      pWindow_->GetPullDownListItemText(id, i, text);
      widest = std::max(widest, pWindow_->MeasureTextWidth(id, text));
    }
    // A pull-down never draws narrower than its longest name needs, so the
    // controls after it make room for that much.
    return std::max(std::min(widest + i32(40 * scale), i32(kMostPullDownWidth * scale)),
                    pWindow_->GetPullDownLeastWidth(id));
  };
  const i32 upper = top + (rowHeight - controlHeight) / 2;
  const i32 lower = upper + rowHeight;
  const i32 firstLabels = std::max(pWindow_->MeasureTextWidth(kCategoryLabelId, "Category:"),
                                   pWindow_->MeasureTextWidth(kSubcategoryLabelId, "Subcategory:")) +
                          gap;
  const i32 secondLabels = std::max(pWindow_->MeasureTextWidth(kLocationLabelId, "Location:"),
                                    pWindow_->MeasureTextWidth(kLevelLabelId, "Items:")) +
                           gap;
  // The search box takes 25 average characters while the window has room
  // for that, never under ten; the Show All button below it its caption.
  const double charWidth = pWindow_->CharWidth();
  const i32 buttonWidth = std::max(pWindow_->GetButtonIdealWidth(kShowAllButtonId), i32(80 * scale));
  const i32 lastColumn = std::max(i32(10 * charWidth), buttonWidth);
  // The pull-downs are as wide as their longest names while the bar has
  // room beside the search box and its button; where it has not, they give
  // way (the wider one first, each keeping at least half the room) and show
  // a long name shortened (whole in the open list), so the search box and
  // Show All stay whole inside the window.
  i32 firstWidth = std::max(pullDownWidth(kCategoryFilterId), pullDownWidth(kSubcategoryFilterId));
  i32 secondWidth = std::max(pullDownWidth(kLocationFilterId), pullDownWidth(kLevelFilterId));
  const i32 room = std::max(0, width - 6 * gap - firstLabels - secondLabels - lastColumn);
  if (firstWidth + secondWidth > room) {
    const i32 half = room / 2;
    const i32 first = std::min(firstWidth, std::max(half, room - secondWidth));
    secondWidth = std::min(secondWidth, room - first);
    firstWidth = first;
  }
  for (const i32 id : {kCategoryFilterId, kSubcategoryFilterId}) pWindow_->CapPullDownLeastWidth(id, firstWidth);
  for (const i32 id : {kLocationFilterId, kLevelFilterId}) pWindow_->CapPullDownLeastWidth(id, secondWidth);
  i32 x = left + gap;
  const auto placePair = [&](i32 upperId, i32 lowerId, i32 w, i32 h) {
    pWindow_->SetItemRect(upperId, x, upper + (controlHeight - h) / 2, w, h);
    pWindow_->SetItemRect(lowerId, x, lower + (controlHeight - h) / 2, w, h);
    x += w + gap;
  };
  placePair(kCategoryLabelId, kSubcategoryLabelId, firstLabels, labelHeight);
  placePair(kCategoryFilterId, kSubcategoryFilterId, firstWidth, controlHeight);
  placePair(kLocationLabelId, kLevelLabelId, secondLabels, labelHeight);
  placePair(kLocationFilterId, kLevelFilterId, secondWidth, controlHeight);
  const i32 searchWidth = std::max(i32(10 * charWidth), std::min(i32(25 * charWidth), left + width - gap - x));
  pWindow_->SetItemRect(kSearchBoxId, x, upper, searchWidth, controlHeight);
  pWindow_->SetItemRect(kShowAllButtonId, x, lower - i32(2 * scale), buttonWidth, controlHeight + i32(4 * scale));
  const i32 listTop = top + 2 * rowHeight;
  LWindowLists::SetListViewRect(pWindow_, kMainListId, 0, left, listTop, width, std::max(0, top + height - listTop));
}
