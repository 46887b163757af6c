#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/LFrameWindow.h"
#include "gui/views/lists/LListViewSorter.h"

class LProfile;
class LPopupMenu;
struct LVColDynamicGlobal;

// One command of a list window's tool strip: the command is also the id of
// its button; a row with command 0 leaves a gap.
struct LToolStripButton {
  i32 command = 0;
  const char* label = nullptr;
  const char* tip = nullptr;
};

// Compares the cells of the amount columns by their value in the business's
// currency format, every other column as text ignoring case.
class LAmountListSorter : public LListViewSorter {
 public:
  LAmountListSorter(const LProfile* profile, std::initializer_list<i32> amountColumns)
      : profile_(profile), amountColumns_(amountColumns) {}
  int Compare(LListViewSorter* sorter, const char* textA, const char* textB) override;

 private:
  const LProfile* profile_;
  std::vector<i32> amountColumns_;
};

// A purchasing list window: a strip of command buttons along the top (room
// on its right for a window's own controls), list 101 filling the client
// area, and a status line (control 800) along the bottom. Escape and Ctrl+W
// close it; the window's key table is tried first. Runs modally under its
// placement name.
class LPurchasingListFrame : public LFrameWindow {
 public:
  static constexpr i32 kListId = 101;
  static constexpr i32 kStatusId = 800;

  explicit LPurchasingListFrame(LProfile* profile) : profile_(profile) {}

 protected:
  // The title (a "%s" in it takes the product's name), the strip, the list
  // with its columns (widths kept under settingsName) and sorter, the row
  // commands (selection 1022, double click, right click 1021) and the status
  // line showing the product's name.
  void BuildFrame(const char* title, const LToolStripButton* buttons, i32 count, const LVColDynamicGlobal* columns,
                  const char* settingsName, i32 doubleClickCommand, LListViewSorter* sorter);
  void SaveColumns(const char* settingsName);
  void SetStatus(const char* text);
  // The buttons of the strip show or hide (a hidden command is not offered).
  void ShowCommand(i32 command, bool bShow);
  void EnableCommand(i32 command, bool bEnable);
  // A window's own controls right of the strip: the row's top and height.
  virtual void LayoutStripExtra(i32 stripRight, i32 top, i32 height, i32 width) {}
  void OnResize(i32 width, i32 height) override;
  bool OnKeyDown(LKey key) override;
  // The window's key table (null for none).
  virtual const LKeyToCommandMap* KeyMap(u64* count) const {
    *count = 0;
    return nullptr;
  }
  i32 SelectedCount();
  i32 FirstSelectedRow();
  // Column text of a row.
  void RowText(i32 row, i32 column, char out[kLTextSize]);
  // The keys (column keyColumn) of the selected rows, in row order.
  std::vector<std::string> SelectedTexts(i32 keyColumn);

  LProfile* profile_;

 private:
  std::vector<i32> commands_;
  std::vector<bool> shown_;
};
