#pragma once

#include "gui/frame/LListFrameWindow.h"
#include "windows/inventory/ItemListSorter.h"

class LProfile;

// The items list window: one row per item and location. Managing, it adds,
// deletes (one location's row at a time) and edits items; choosing, its
// "Select" hands the chosen row's item code back and closes the window.
class ItemListWindow : public LListFrameWindow {
 public:
  ItemListWindow(const LProfile* pProfile, bool bChoose);

  void UpdateControls() override;

  static constexpr i32 kListId = 101;
  static constexpr u32 kCmdAdd = 1001;
  static constexpr u32 kCmdDelete = 1002;
  static constexpr u32 kCmdEdit = 1003;
  static constexpr u32 kCmdOpen = 1004;  // double click, Return
  static constexpr u32 kCmdSelect = 1005;
  static constexpr u32 kCmdContextMenu = 1021;
  static constexpr u32 kCmdSelectionChanged = 1022;

 private:
  void Fill() override;
  void OnResize(i32 width, i32 height) override;
  // Once the list has its place and rows: the declared widths run past the
  // window's list, so the columns share its width, each showing its title and
  // texts where there is room. Later fills keep the widths the user leaves.
  void FitColumnsOnce();
  LListViewSorter* Sorter() override { return &sorter; }
  void AddEntry() override;
  void EditEntry() override;
  void DeleteSelected() override;

  const LProfile* pProfile;
  ItemListSorter sorter;
  bool bListPlaced = false;
  bool bColumnsFitted = false;
};
