#pragma once

#include <memory>

#include "foundation/LTypes.h"
#include "gui/LKey.h"

class QMenu;
class QMenuBar;
class QWidget;
class LWindow;
struct LKeyToCommandMap;

// One row of a menu table: id >= 1 with a text is an item for that command
// (image >= 1 names its image resource); id < -1 with a text an item for
// command -id; id -1 with a text opens a submenu titled by it, id -1 without
// text ends it; id 0 without text is a separator; any other row adds
// nothing.
struct LMenuTableRow {
  i32 id = 0;
  const char* text = nullptr;
  i32 image = 0;
};

// A menu that a window builds: a pop-up (context or drop-down) menu, or the
// window's menu bar. Its items send their commands to the owner window; keys
// of the shortcut table are shown beside the items of their commands.
class LPopupMenu {
 public:
  // A pop-up menu of owner.
  LPopupMenu(LWindow* owner, const char* title, const LKeyToCommandMap* map = nullptr, u64 mapCount = 0);
  ~LPopupMenu();
  LPopupMenu(const LPopupMenu&) = delete;
  LPopupMenu& operator=(const LPopupMenu&) = delete;

  // The menu bar of a top-level window (shown above its client area);
  // null when the window has no platform window.
  static std::unique_ptr<LPopupMenu> CreateMenuBar(LWindow* owner, const LKeyToCommandMap* map = nullptr,
                                                   u64 mapCount = 0);

  void AddItem(i32 command, const char* title);
  // Key 0 means AddItem.
  void AddItemWithShortcut(i32 command, const char* title, LKey key);
  void AddSeparator();
  void EnableItem(i32 command, bool bEnable);
  void CheckItem(i32 command, bool bCheck);
  void CheckItemOn(i32 command) { CheckItem(command, true); }
  // The table builder. AddSubmenuFromTable adds the row at index (a
  // submenu with its rows, or one item) and answers the row after it; at
  // the top level a submenu replaces one of the same title.
  i32 AddSubmenuFromTable(const LMenuTableRow* rows, i32 index, i32 count);
  // Adds rows from *index until an end row (or count); *index ends after it.
  void AddItemsFromTable(const LMenuTableRow* rows, i32* index, i32 count);
  // Builds every row of the table at the top level.
  void AddTable(const LMenuTableRow* rows, i32 count);

  // The QMenu or QMenuBar.
  QWidget* Menu() const { return pMenu; }
  LWindow* Owner() const { return pOwner; }

 private:
  LPopupMenu(LWindow* owner, QWidget* menu, bool bOwned, const LKeyToCommandMap* map, u64 mapCount);
  void AddTableItem(i32 command, const char* text, i32 image);

  LWindow* pOwner;
  QWidget* pMenu;
  // Pop-up menus are owned here; a menu bar belongs to its window.
  std::unique_ptr<QWidget> pOwnedMenu;
  const LKeyToCommandMap* pMap;
  u64 uMapCount;
  i32 iDepth = 0;
};

// The main menu: the menu bar whose top-level items go off while any modal
// window or message box is up (the modal counter). Null when none is set.
void LSetMainMenu(LPopupMenu* menu);
LPopupMenu* LGetMainMenu();
// The main-menu functions of the main window; nothing without a main menu.
void LMainMenuEnableItem(i32 command, bool bEnable);
// commands ends with 0.
void LMainMenuEnableItems(const i32* commands, bool bEnable);
void LMainMenuEnableItemRange(i32 first, i32 last, bool bEnable);
// first..last off, then checked on (also outside the range).
void LMainMenuCheckRadioItem(i32 first, i32 last, i32 checked);
void LMainMenuRemoveItem(i32 command);
void LMainMenuSetItemToolTip(i32 command, const char* text);
void LMainMenuInsertItemBefore(i32 command, i32 otherCommand, const char* title);
void LMainMenuInsertItemAfter(i32 command, i32 otherCommand, const char* title);
void LMainMenuInsertSeparatorBefore(i32 command);
