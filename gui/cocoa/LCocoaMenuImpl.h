#pragma once

#include <QString>

#include <vector>

#include "foundation/LTypes.h"
#include "gui/LKey.h"

class QAction;
class QMenu;
class QWidget;
class LWindow;

// Menus and their items by command id. A menu is a QMenu, or the QMenuBar of
// a window (every operation takes either). Each item carries its command id
// (-1: none, for the items that hold submenus); choosing it sends the command
// to the window the menu is bound to (or to the window showing it as a
// pop-up). Menus enable nothing by themselves. Titles pass the menu-title
// rule: a single "&" is dropped, "&&" becomes "&", and the text ends at its
// first tab. A key shown beside an item is only shown: the keys themselves
// reach the window's key handler and its table.
namespace LCocoaMenuImpl {

// A new menu (the caller owns it).
QMenu* createMenu(const char* title);
// The menu's owner: the window that receives the commands of its items.
void bindMenu(QWidget* menu, LWindow* window);
LWindow* boundWindow(const QWidget* menu);
// A new item (owned by menu); a negative command gives an item without one.
QAction* createItem(QWidget* menu, i32 command, const char* title);
i32 itemCommand(const QAction* item);

// All items with the command at any depth, an item before its submenu's.
void findItems(QWidget* menu, i32 command, std::vector<QAction*>* items);
QAction* findFirstItem(QWidget* menu, i32 command);

QAction* addSubmenu(QWidget* menu, const char* title, QMenu* submenu);
// Attaches the submenu to the first item of the command, titled like it.
QAction* addSubmenuToCommand(QWidget* menu, i32 command, QMenu* submenu);
void removeSubmenu(QWidget* menu, QMenu* submenu);
QAction* addItem(QWidget* menu, i32 command, const char* title);
QAction* addItemWithShortcut(QWidget* menu, i32 command, const char* title, LKey key);
QAction* insertItemAtIndex(QWidget* menu, i32 command, i32 index, const char* title);
QAction* insertItemBeforeCommand(QWidget* menu, i32 command, i32 otherCommand, const char* title);
QAction* insertItemAfterCommand(QWidget* menu, i32 command, i32 otherCommand, const char* title);
// Removes every item with the command; true when there was one.
bool removeItem(QWidget* menu, i32 command);
void addSeparator(QWidget* menu);
void insertSeparatorAtIndex(QWidget* menu, i32 index);
void insertSeparatorBeforeCommand(QWidget* menu, i32 command);
u64 getItemCount(const QWidget* menu);
void clearMenu(QWidget* menu);
void setItemTitle(QWidget* menu, i32 command, const char* title);
// The title into a 260-byte buffer; false ("") when there is no item.
bool getItemTitle(QWidget* menu, i32 command, char* out);
bool getItemTitleAtIndex(QWidget* menu, i32 index, char* out);
void setItemToolTip(QWidget* menu, i32 command, const char* text);
void setItemShortcut(QWidget* menu, i32 command, LKey key);
void enableItem(QWidget* menu, i32 command, bool bEnable);
bool isItemEnabled(QWidget* menu, i32 command);
// Every top-level item (a null menu: nothing).
void enableItems(QWidget* menu, bool bEnable);
void showItem(QWidget* menu, i32 command, bool bVisible);
// Only the first item of the command.
void checkItem(QWidget* menu, i32 command, bool bCheck);
bool isItemChecked(QWidget* menu, i32 command);
QMenu* getSubmenuAtIndex(QWidget* menu, i32 index);
i32 getSubmenuIndex(QWidget* menu, i32 command);
// The submenu of the first top-level item with exactly that title.
QMenu* getSubmenuByTitle(QWidget* menu, const char* title);

// What a chosen item does: its command to the window showing the menu as a
// pop-up, else to the menu's owner, unless that window is gone or ending;
// text being edited in the window is stored first.
void handleItemClick(QAction* item);
// The window showing a pop-up menu just now (null outside that).
void setCurrentPopupMenuWindow(LWindow* window);
LWindow* currentPopupMenuWindow();

}  // namespace LCocoaMenuImpl
