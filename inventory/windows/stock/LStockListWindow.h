#pragma once

#include <memory>

#include "gui/LFrameWindow.h"
#include "gui/LShortcuts.h"
#include "gui/views/lists/LListViewTypes.h"

class LProfile;
class LStockListSorter;

// One button of a list window's command row; a null label is a gap.
struct LStockToolItem {
  u32 command;
  const char* label;
  const char* tooltip;
};

// The list windows of the stock (the transfer list, the two history
// windows): a row of command buttons at the top, an optional filter bar, the
// list filling the rest and the status bar (control 800) with the program's
// name. Escape and Ctrl+W close the window; the derived window's key table
// maps the other shortcuts to its commands.
class LStockListWindow : public LFrameWindow {
 public:
  static constexpr i32 kListId = 101;
  static constexpr i32 kStatusId = 800;

  LStockListWindow(LProfile* pProfile, const LStockToolItem* tools, i32 toolCount);
  ~LStockListWindow() override;

  void OnResize(i32 width, i32 height) override;
  bool OnKeyDown(LKey key) override;
  void OnDestroy() override;

  LProfile* Profile() const { return pProfile_; }
  // The command button of a command (for its enabled state).
  void EnableCommand(u32 command, bool bEnable);
  [[nodiscard]] bool IsCommandEnabled(u32 command);

 protected:
  // Makes the buttons, the list with its columns and sorter and the status bar.
  void CreateListWindow(const LVColDynamicGlobal* columns, const char* settingsName, std::vector<i32> amountColumns);
  // The filter bar's height in device pixels (0 for none) and its layout.
  virtual i32 FilterBarHeight() const { return 0; }
  virtual void LayoutFilterBar(i32 top, i32 width) {}
  // Shortcuts tried before the window's own (Escape and Ctrl+W).
  virtual bool OnListShortcut(LKey key) { return false; }

  std::unique_ptr<LStockListSorter> sorter;
  const char* pszSettingsName = nullptr;

 private:
  LProfile* pProfile_;
  const LStockToolItem* tools_;
  i32 toolCount_;
};
