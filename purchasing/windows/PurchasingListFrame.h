#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "gui/LFrameWindow.h"
#include "gui/views/lists/LListViewSorter.h"

class LProfile;
class QWidget;
struct LKeyToCommandMap;
struct LVColDynamicGlobal;

// One command of a list window's tool strip: the command is also the id of
// its button; a row with command 0 leaves a gap.
struct LToolStripButton {
  i32 command = 0;
  const char* label = nullptr;
  const char* tip = nullptr;
};

// When a command is offered or enabled. The windows add their own rules
// from kListRuleOwn on and answer them in RuleHolds.
enum LListRule : u8 {
  kListRuleAlways,
  kListRuleSelection,  // at least one row selected
  kListRuleOneRow,     // exactly one row selected
  kListRuleRows,       // the list has rows
  kListRuleChooser,    // the window chooses for its caller
  kListRuleChooserOneRow,
  kListRuleOwn = 32,
};

// A strip command enabled while its rule holds.
struct LListCommandRule {
  i32 command = 0;
  u8 rule = kListRuleAlways;
};

// One item of the context menu: listed while `shown` holds, enabled while
// `enabled` holds; command 0 is a separator. The title's '&' marks its
// access letter.
struct LListMenuRow {
  i32 command = 0;
  const char* title = nullptr;
  u8 shown = kListRuleAlways;
  u8 enabled = kListRuleAlways;
};

// Where a list window opens: its placement name and sizes in characters.
struct LListPlacement {
  const char* name = "";
  i32 width = 0, height = 0, minWidth = 0, minHeight = 0;
};

// Everything that tells one purchasing list window from another, in the
// order the windows' tables give it.
struct LPurchasingListSpec {
  LListPlacement place;
  const char* title = "";  // a "%s" in it takes the product's name
  const char* helpTopic = "index";
  const LVColDynamicGlobal* columns = nullptr;
  std::span<const LToolStripButton> strip;
  std::span<const LKeyToCommandMap> keys;
  std::span<const LListCommandRule> rules;  // when the strip's commands are enabled
  std::span<const LListMenuRow> menu;
  i32 doubleClickCommand = 0;
  i32 selectCommand = 0;  // the chooser's "Select", shown in chooser mode only
  i32 selectionCommand = 1022;
  bool fillOnTimer = false;   // the first fill waits for the first turn of the main loop
  bool keysNeedRows = false;  // the key table does nothing while the list is empty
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
// area, and a status line (control 800) along the bottom. The spec gives its
// placement, title, strip, columns, keys, help topic and when its commands
// and menu items are offered; the window fills the list and runs its
// commands. Right click shows the context menu; Escape and Ctrl+W close it;
// the key table is tried first. Runs modally under its placement name; timer
// 1 refills the list and brings the controls up to date.
class LPurchasingListFrame : public LFrameWindow, public LTimerOwner {
 public:
  static constexpr i32 kListId = 101;
  static constexpr i32 kStatusId = 800;
  static constexpr i32 kCmdContextMenu = 1021;

  // The sorter compares the amount columns by their value.
  LPurchasingListFrame(LProfile* profile, const LPurchasingListSpec& spec, std::initializer_list<i32> amountColumns)
      : profile_(profile), spec_(spec), sorter_(profile, amountColumns) {}
  ~LPurchasingListFrame() override;

  void Run(QWidget* parentView);

  // Chooser mode: the "Select" command is shown and hands a row back.
  bool selectMode = false;

  void OnCreate() override;
  void OnDestroy() override;
  // The strip commands as their rules say (nothing before the window is up).
  void UpdateControls() override;
  // The context menu, then the frame's commands.
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnTimer(int id) override;

 protected:
  // Fills list 101 from the records.
  virtual void Fill() = 0;
  // After the frame is built, before the first fill: a window's own controls.
  virtual void OnCreated() {}
  // Answers a window's own rules; called after PrepareRules.
  virtual bool OwnRuleHolds(u8 rule) {
    (void)rule;
    return false;
  }
  // Reads once what a window's own rules look at, before they are asked.
  virtual void PrepareRules() {}
  bool RuleHolds(u8 rule);

  // Fills: the first selected row (to select again) and the list emptied.
  i32 BeginFill();
  // Sorts and selects the remembered row again (before sorting when asked).
  void EndFill(i32 remembered, bool bSelectBeforeSort = false);

  void SetStatus(const char* text);
  // The buttons of the strip show or hide (a hidden command is not offered).
  void ShowCommand(i32 command, bool bShow);
  void EnableCommand(i32 command, bool bEnable);
  // A window's own controls right of the strip: the row's top and height.
  virtual void LayoutStripExtra(i32 stripRight, i32 top, i32 height, i32 width) {}
  void OnResize(i32 width, i32 height) override;
  bool OnKeyDown(LKey key) override;
  i32 RowCount();
  i32 SelectedCount();
  i32 FirstSelectedRow();
  // Column text of a row.
  void RowText(i32 row, i32 column, char out[kLTextSize]);
  // The text of a column in the one selected row; false unless exactly one
  // row is selected.
  bool OneSelectedText(i32 column, char out[kLTextSize]);
  // The keys (column keyColumn) of the selected rows, in row order.
  std::vector<std::string> SelectedTexts(i32 keyColumn);
  // Selects the first row whose column holds the text.
  void SelectRowWithText(i32 column, const char* text);
  // After the question (buttons "Delete" and "Cancel") is answered
  // "Delete": the keys of the selected rows; empty otherwise.
  std::vector<std::string> ConfirmDeleteSelected(i32 keyColumn, const char* question, const char* title);
  void ShowContextMenu();

  LProfile* profile_;

 private:
  const LPurchasingListSpec& spec_;
  LAmountListSorter sorter_;
  std::vector<i32> commands_;
  std::vector<bool> shown_;
  bool ready_ = false;
};

// Pointers to the texts, for the engine's key lists.
std::vector<const char*> TextPointers(const std::vector<std::string>& texts);
