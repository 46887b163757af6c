/*
 * Builds Qt menus for a window, item by item or from a flat table of rows, and leaves the widget
 * work to LCocoaMenuImpl. Nested submenus come from AddSubmenuFromTable and AddItemsFromTable
 * calling each other, with a temporary LPopupMenu around each new submenu. One LPopupMenu can be
 * registered as the main menu; the LMainMenu functions reach it through a file-wide pointer and do
 * nothing while that is null.
 */
#include "gui/LPopupMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include "foundation/LFormat.h"
#include "gui/LAppModal.h"
#include "gui/LShortcuts.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "views/LGuiImage.h"

namespace {

LPopupMenu* gMainMenu = nullptr;

// The first entry wins when a command has several keys. A null map finds nothing, whatever the
// count.
const LKeyToCommandMap* FindShortcut(const LKeyToCommandMap* map, u64 count, i32 command) {
  for (u64 i = 0; map && i < count; ++i) {
    if (i32(map[i].command) == command) return &map[i];
  }
  return nullptr;
}

void EnableMainMenu(bool bEnable) {
  if (gMainMenu) LCocoaMenuImpl::enableItems(gMainMenu->Menu(), bEnable);
}

}  // namespace

LPopupMenu::LPopupMenu(LWindow* owner, const char* title, const LKeyToCommandMap* map, u64 mapCount)
    : LPopupMenu(owner, LCocoaMenuImpl::createMenu(title), /*bOwned=*/true, map, mapCount) {}

LPopupMenu::LPopupMenu(LWindow* owner, QWidget* menu, bool bOwned, const LKeyToCommandMap* map, u64 mapCount)
    : pOwner(owner), pMenu(menu), pMap(map), uMapCount(mapCount) {
  // Only a menu handed over as owned is kept for deletion; a submenu wrapped by the table builder
  // is merely borrowed.
  if (bOwned) pOwnedMenu.reset(menu);
  LCocoaMenuImpl::bindMenu(menu, owner);
}

LPopupMenu::~LPopupMenu() {
  // Clears the registration, so that neither the main-menu functions nor the modal enabler reach a
  // destroyed menu.
  if (gMainMenu == this) LSetMainMenu(nullptr);
}

std::unique_ptr<LPopupMenu> LPopupMenu::CreateMenuBar(LWindow* owner, const LKeyToCommandMap* map, u64 mapCount) {
  LCocoaWindowImpl* window = owner ? owner->PlatformWindow() : nullptr;
  if (!window) return nullptr;
  auto* bar = new QMenuBar(window);
  // The bar is the window's: it goes with the platform window.
  window->setMenuBar(bar);
  return std::unique_ptr<LPopupMenu>(new LPopupMenu(owner, bar, /*bOwned=*/false, map, mapCount));
}

void LPopupMenu::AddItem(i32 command, const char* title) {
  if (const LKeyToCommandMap* entry = FindShortcut(pMap, uMapCount, command)) {
    (void)LCocoaMenuImpl::addItemWithShortcut(pMenu, command, title, entry->key);
    return;
  }
  (void)LCocoaMenuImpl::addItem(pMenu, command, title);
}

void LPopupMenu::AddItemWithShortcut(i32 command, const char* title, LKey key) {
  if (key.code == 0) {
    AddItem(command, title);
    return;
  }
  (void)LCocoaMenuImpl::addItemWithShortcut(pMenu, command, title, key);
}

void LPopupMenu::AddSeparator() {
  LCocoaMenuImpl::addSeparator(pMenu);
}

void LPopupMenu::EnableItem(i32 command, bool bEnable) {
  LCocoaMenuImpl::enableItem(pMenu, command, bEnable);
}

void LPopupMenu::CheckItem(i32 command, bool bCheck) {
  LCocoaMenuImpl::checkItem(pMenu, command, bCheck);
}

void LPopupMenu::AddTableItem(i32 command, const char* text, i32 image) {
  // A command with a key in the shortcut map gets no picture: this branch returns before the image
  // is looked at.
  if (const LKeyToCommandMap* entry = FindShortcut(pMap, uMapCount, command)) {
    AddItemWithShortcut(command, text, entry->key);
    return;
  }
  if (image < 1) {
    AddItem(command, text);
    return;
  }
  QAction* item = LCocoaMenuImpl::addItem(pMenu, command, text);
  // The resource name is the image number in decimal, so image 12 loads "12". If loading fails,
  // the item stays, without an icon.
  char name[32];
  LFormatToBuffer(name, sizeof(name), "%d", image);
  LGuiCocoaImage picture;
  if (item && picture.LoadResourceAnyType(name) && picture.pImage)
    item->setIcon(QIcon(QPixmap::fromImage(*picture.pImage)));
}

i32 LPopupMenu::AddSubmenuFromTable(const LMenuTableRow* rows, i32 index, i32 count) {
  // Answering count for a bad index or null table ends the loop of a caller that steps by the
  // result.
  if (!rows || index < 0 || index >= count) return count;
  const LMenuTableRow& row = rows[index];
  if (iDepth == 0 && row.text) {
    // A top-level row replaces the menu of the same title.
    if (QMenu* existing = LCocoaMenuImpl::getSubmenuByTitle(pMenu, row.text)) {
      LCocoaMenuImpl::removeSubmenu(pMenu, existing);
    }
  }
  if (row.id == -1 && row.text) {
    QMenu* submenu = LCocoaMenuImpl::createMenu(row.text);
    LCocoaMenuImpl::bindMenu(submenu, pOwner);
    (void)LCocoaMenuImpl::addSubmenu(pMenu, row.text, submenu);
    // The wrapper passes on the owner, the shortcut map and a depth one greater. It can go at the
    // end of this block because it does not own the submenu.
    LPopupMenu level(pOwner, submenu, /*bOwned=*/false, pMap, uMapCount);
    level.iDepth = iDepth + 1;
    i32 next = index + 1;
    // Takes the rows up to and including the matching end row. With rows (-1, "File"), (5,
    // "Open"), (-1, null), (0, null) and index 0, next starts at 1, the end row at 2 moves it to
    // 3, and the caller goes on with the separator.
    level.AddItemsFromTable(rows, &next, count);
    return next;
  }
  // An id below -1 loses its sign and its image: -7 adds command 7 with image 0.
  if ((row.id >= 1 || row.id < -1) && row.text)
    AddTableItem(row.id >= 1 ? row.id : -row.id, row.text, row.id >= 1 ? row.image : 0);
  if (row.id == 0 && !row.text) AddSeparator();
  // A row that adds nothing, such as an end row without an open submenu, is still stepped over, so
  // AddTable cannot stall on it.
  return index + 1;
}

void LPopupMenu::AddItemsFromTable(const LMenuTableRow* rows, i32* index, i32 count) {
  while (rows && *index < count) {
    const LMenuTableRow& row = rows[*index];
    if (row.id == -1 && !row.text) {
      ++*index;  // the end of this level
      return;
    }
    if (row.id == -1) {
      // The depth is raised around the call so that a submenu met here never counts as top-level,
      // where it would replace a menu of the same title.
      ++iDepth;
      *index = AddSubmenuFromTable(rows, *index, count);
      --iDepth;
      continue;
    }
    if ((row.id >= 1 || row.id < -1) && row.text)
      AddTableItem(row.id >= 1 ? row.id : -row.id, row.text, row.id >= 1 ? row.image : 0);
    if (row.id == 0 && !row.text) AddSeparator();
    ++*index;
  }
}

void LPopupMenu::AddTable(const LMenuTableRow* rows, i32 count) {
  iDepth = 0;
  for (i32 index = 0; index < count;) index = AddSubmenuFromTable(rows, index, count);
}

// --- The main menu ---

void LSetMainMenu(LPopupMenu* menu) {
  gMainMenu = menu;
  // The enabler is set and cleared together with the pointer, so nothing is called for an absent
  // main menu.
  LSetMainMenuEnabler(menu ? &EnableMainMenu : nullptr);
}

LPopupMenu* LGetMainMenu() {
  return gMainMenu;
}

void LMainMenuEnableItem(i32 command, bool bEnable) {
  if (gMainMenu) LCocoaMenuImpl::enableItem(gMainMenu->Menu(), command, bEnable);
}

void LMainMenuEnableItems(const i32* commands, bool bEnable) {
  // Since 0 ends the list, command 0 cannot be switched through it.
  for (; commands && *commands; ++commands) LMainMenuEnableItem(*commands, bEnable);
}

void LMainMenuEnableItemRange(i32 first, i32 last, bool bEnable) {
  // Both ends are included; nothing happens when last is below first.
  for (i32 command = first; command <= last; ++command) LMainMenuEnableItem(command, bEnable);
}

void LMainMenuCheckRadioItem(i32 first, i32 last, i32 checked) {
  if (!gMainMenu) return;
  // The whole range is cleared before the one check is set, so an item inside the range ends up
  // checked.
  for (i32 command = first; command <= last; ++command) LCocoaMenuImpl::checkItem(gMainMenu->Menu(), command, false);
  LCocoaMenuImpl::checkItem(gMainMenu->Menu(), checked, true);
}

void LMainMenuRemoveItem(i32 command) {
  if (gMainMenu) (void)LCocoaMenuImpl::removeItem(gMainMenu->Menu(), command);
}

void LMainMenuSetItemToolTip(i32 command, const char* text) {
  if (gMainMenu) LCocoaMenuImpl::setItemToolTip(gMainMenu->Menu(), command, text);
}

void LMainMenuInsertItemBefore(i32 command, i32 otherCommand, const char* title) {
  if (gMainMenu) (void)LCocoaMenuImpl::insertItemBeforeCommand(gMainMenu->Menu(), command, otherCommand, title);
}

void LMainMenuInsertItemAfter(i32 command, i32 otherCommand, const char* title) {
  if (gMainMenu) (void)LCocoaMenuImpl::insertItemAfterCommand(gMainMenu->Menu(), command, otherCommand, title);
}

void LMainMenuInsertSeparatorBefore(i32 command) {
  if (gMainMenu) LCocoaMenuImpl::insertSeparatorBeforeCommand(gMainMenu->Menu(), command);
}
