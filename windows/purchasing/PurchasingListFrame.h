#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "gui/frame/LListFrameWindow.h"
#include "inventory/LProfile.h"
#include "views/lists/LListViewSorter.h"
#include "windows/inventory/AppListSorter.h"

class QWidget;
struct LVColDynamicGlobal;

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

// Everything that tells one purchasing list window from another: where it
// opens, its frame (title, toolbar, keys, columns, help topic), when its
// toolbar items are enabled, its context menu, and whether the first fill
// waits for the first turn of the main loop.
struct LPurchasingListTables {
  LListPlacement place;
  LListFrameLayout layout;
  std::span<const LListCommandRule> rules;
  std::span<const LListMenuRow> menu;
  bool fillOnTimer = false;
};

// The frame of a purchasing list: its toolbar's state and its column widths
// are kept under the placement name; a double click sends doubleClick, a
// change of the selection selectionChanged; the right click is the window's.
constexpr LListFrameLayout PurchasingListLayout(const char* placement, const char* title, const char* helpTopic,
                                                std::span<const LListTool> tools,
                                                std::span<const LKeyToCommandMap> keys,
                                                const LVColDynamicGlobal* columns, u32 doubleClick,
                                                u32 selectionChanged = 1022) {
  LListFrameLayout layout;
  layout.title = title;
  layout.toolBarName = placement;
  layout.helpTopic = helpTopic;
  layout.tools = tools.data();
  layout.toolCount = tools.size();
  layout.keys = keys.data();
  layout.keyCount = keys.size();
  layout.chooseKeys = keys.data();
  layout.chooseKeyCount = keys.size();
  layout.columns = columns;
  layout.columnSettings = placement;
  layout.commands.selectionChanged = selectionChanged;
  layout.commands.doubleClick = doubleClick;
  return layout;
}

// A purchasing list window on the program's list frame (toolbar, list 101,
// status bar, keys, Escape, help). Its tables say what it shows; the window
// fills the list and runs its commands. Its toolbar items are enabled and
// its context menu (right click) offered by the rules of its tables, which may
// look at the window's own state. Runs modally under its placement name;
// timer 1 refills the list and brings the controls up to date.
class LPurchasingListFrame : public LListFrameWindow, public LTimerOwner {
 public:
  static constexpr i32 kListId = 101;
  static constexpr i32 kCmdContextMenu = 1021;

  // The sorter compares the amount columns by their value.
  LPurchasingListFrame(LProfile* profile, const LPurchasingListTables& tables, std::initializer_list<i32> amountColumns,
                       bool bChoose = false)
      : LListFrameWindow(&tables.layout, bChoose), profile_(profile), tables_(tables), sorter_(profile) {
    for (const i32 column : amountColumns) sorter_.AddAmountColumn(column);
  }
  ~LPurchasingListFrame() override;

  void Run(QWidget* parentView);

  // The frame, then the first fill (now or on the first turn of the main
  // loop) and the controls.
  void OnCreate() override;
  void OnDestroy() override;
  // The toolbar items as their rules say (nothing before the window is up).
  void UpdateControls() override;
  // The context menu, then the frame's commands.
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnTimer(int id) override;

 protected:
  // Fills list 101 from the records.
  virtual void FillList() = 0;
  // The frame's fill: the first one may wait for the timer.
  void Fill() final;
  // After the frame is built, before the first fill: a window's own controls.
  virtual void OnCreated() {}
  void OnListCreated() final;
  LListViewSorter* Sorter() final { return &sorter_; }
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

  // The first part of the status bar.
  void SetStatus(const char* text);
  i32 FirstSelectedRow();
  // Column text of a row.
  void RowText(i32 row, i32 column, char out[kLTextSize]);
  // The text of a column in the one selected row; false unless exactly one
  // row is selected.
  bool OneSelectedText(i32 column, char out[kLTextSize]);
  // Selects the first row whose column holds the text.
  void SelectRowWithText(i32 column, const char* text);
  // After the question (buttons "Delete" and "Cancel") is answered
  // "Delete": the keys of the selected rows; empty otherwise.
  std::vector<std::string> ConfirmDeleteSelected(i32 keyColumn, const char* question, const char* title);
  // The context menu of the tables' rows, for the current selection.
  void ShowRuleMenu();

  LProfile* profile_;

 private:
  const LPurchasingListTables& tables_;
  AppListSorter sorter_;
  bool ready_ = false;
};

// Pointers to the texts, for the engine's key lists.
std::vector<const char*> TextPointers(const std::vector<std::string>& texts);
