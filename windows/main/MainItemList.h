#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemListRows.h"
#include "inventory/LTableChanges.h"
#include "windows/inventory/ItemListSorter.h"
#include "windows/main/MainItemListRows.h"

class LProfile;
class LWindow;

// Control ids and commands of the main window's item list and filter bar.
inline constexpr i32 kMainListId = 1001;
inline constexpr i32 kCategoryFilterId = 1002;
inline constexpr i32 kCategoryLabelId = 1003;
inline constexpr i32 kLocationLabelId = 1004;
inline constexpr i32 kLocationFilterId = 1005;
inline constexpr i32 kLevelLabelId = 1006;
inline constexpr i32 kLevelFilterId = 1007;
inline constexpr i32 kSubcategoryFilterId = 1008;
inline constexpr i32 kSubcategoryLabelId = 1009;
inline constexpr i32 kSearchBoxId = 1012;
inline constexpr i32 kShowAllButtonId = 1015;
inline constexpr u32 kCmdCategoryFilterChanged = 6002;
inline constexpr u32 kCmdLocationFilterChanged = 6005;
inline constexpr u32 kCmdLevelFilterChanged = 6007;
inline constexpr u32 kCmdSubcategoryFilterChanged = 6008;
inline constexpr u32 kCmdShowAll = 1015;
inline constexpr u32 kCmdEditItem = 2004;
inline constexpr u32 kCmdListRightClick = 2007;
inline constexpr u32 kCmdListSelectionChanged = 2008;

// Where the filter pull-downs' indexes are kept from one run to the next.
inline constexpr char kFiltersSettingsPath[] = "MainDialogItemsFilters";
inline constexpr char kMainListSettingsName[] = "MainDialogList";

// The stock of the business as one list on a host window: one row per item
// and location under five filters (category, sub-category, location, level,
// search), with the filter bar above it. The rows stay here
// (MainItemListRows), sharing their items' texts with the item catalogue; the
// list only orders and shows them.
//
// The list is brought up to date by Refresh, which does the least that shows
// the records as they are now: a whole fill when the filters changed or a
// location, category or business setting did (their names and formats are in
// many rows), otherwise only the rows of the item records that were saved,
// added or deleted since the last look. A whole fill shows its first rows at
// once and reads the rest in slices on the main loop, so the window stays
// responsive on a large business; the rows are sorted by the user's column
// when the last slice is in.
//
// The pull-down indexes are kept under MainDialogItemsFilters by SaveFilters
// and restored by CreateFilterBar; the search text is not kept. Main thread.
class MainItemList : private LTimerOwner {
 public:
  MainItemList(LWindow* pWindow, const LProfile* pProfile);
  ~MainItemList() override;
  MainItemList(const MainItemList&) = delete;
  MainItemList& operator=(const MainItemList&) = delete;

  // The list control and the filter controls, the indexes restored.
  void CreateFilterBar();
  // Columns, saved widths, commands, sorter and amount columns; the rows come
  // with the first Refresh.
  void SetUpList();
  // Saves the filters and the column widths and drops the list.
  void DestroyList();
  // Writes the four pull-down indexes (the key is emptied first).
  void SaveFilters() const;

  void FillCategoryFilter();
  void FillLocationFilter();
  void FillSubcategoryFilter();
  [[nodiscard]] bool IsAnyFilterSet() const;
  void ClearFilters();
  // The filter commands and the "Show All" button; false for any other command.
  bool HandleFilterCommand(u32 command);
  // Enables the sub-category pull-down and "Show All" as the filters ask.
  void UpdateFilterStates();

  // Arms the 100 ms refresh timer; the changes of a burst give one Refresh.
  void RequestRefresh();
  // Brings the rows up to date (see the class comment).
  void Refresh();
  // A whole fill, whatever changed.
  void FillAll();
  // The refresh timer is armed.
  bool IsRefreshPending() const { return bRefreshPending_; }
  // A whole fill is still reading its slices.
  bool IsFilling() const { return pReader_ != nullptr; }
  // The business moved to another data folder: everything is read again.
  void BusinessChanged();

  // Places the filter bar and the list in the rectangle (device pixels).
  void Layout(i32 left, i32 top, i32 width, i32 height);

  LItemListFilter CurrentFilter() const;
  // Whole fills so far (a refresh that updated single items adds none).
  u64 WholeFills() const { return wholeFills_; }
  ItemListSorter* Sorter() { return &sorter_; }

 private:
  void OnTimer(int iId) override;
  void FillNameFilter(i32 id, const char* tableName);
  // Lays the filter bar out again in the last rectangle (after a pull-down
  // was filled: its width follows its names).
  void Relayout();
  void ReadSlice();
  void FinishFill();
  void MakeRoomForRows();
  void AddRows(const std::vector<LItemListCells>& rows, bool bSorted);
  void RemoveRowsOfItem(const std::string& key);
  void UpdateItems(const std::vector<std::string>& changed, const std::vector<std::string>& removed);
  // Keeps (or forgets) the part codes of a built item.
  void NoteKit(const LCatalogueItem& item);
  // The rows of one item read again.
  void ReadRowsOfItem(const std::string& key);
  void ShowEmptyBackground();
  // Looks at the tables behind the rows' texts; true when one changed.
  bool SettingsTablesChanged();

  LWindow* pWindow_;
  const LProfile* pProfile_;
  ItemListSorter sorter_;
  std::unique_ptr<LItemListContext> pContext_;
  std::unique_ptr<LItemRowReader> pReader_;
  LItemListFilter filledFilter_;
  bool bCreated_ = false;
  bool bFilled_ = false;
  bool bRefreshAfterFill_ = false;
  bool bRefreshPending_ = false;
  i32 selectedBeforeFill_ = -1;
  u64 slices_ = 0;                    // of the whole fill under way
  u64 itemsRead_ = 0;                 // by the whole fill under way
  bool bRoomMade_ = false;            // for the rows the fill foresees
  u64 itemsMark_ = 0;                 // the item catalogue's change mark of the rows shown
  LTableChanges settingsChanges_[3];  // Locations, Categories, Misc
  MainItemListRows rows_;
  // Every built item of the business (listed or not) with the codes of its
  // parts: its rows count the parts' stock, so a part's change redoes them.
  std::unordered_map<std::string, std::vector<std::string>> kitParts_;
  u64 wholeFills_ = 0;
  std::array<i32, 4> placed_ = {};  // the last Layout's left, top, width, height
  bool bPlaced_ = false;
};
