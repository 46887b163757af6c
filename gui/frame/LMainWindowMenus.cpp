// The main window's menu bar: the application menu first, the application's
// own menus from its table, then the Window and Help menus, always last.

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "gui/LCommandIds.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"
#include "gui/frame/LMainWindow.h"

namespace {

// The application menu's title: the program's name, as the desktop shows it
// in the window's menu bar.
constexpr char kAppMenuTitle[] = "Kestrova";

// A row of the fixed tables below. When command is 0, AddRows reads none of the other fields.
struct MenuRow {
  u32 command;  // 0: a separator
  const char* title;
  u32 key;  // shortcut code; 0 none
  i32 image;
};

const MenuRow kAppMenu[] = {
    {kLCmdAbout, "About Kestrova", 0, 0},
    {0, nullptr, 0, 0},
    {kLCmdPreferences, "Preferences...", 0x1002C, 0},
    {0, nullptr, 0, 0},
    {kLCmdHideApp, "Hide Kestrova", 0x10048, 0},
    {kLCmdHideOthers, "Hide Others", 0x90048, 0},
    {kLCmdShowAll, "Show All", 0, 0},
    {0, nullptr, 0, 0},
    {kLCmdQuit, "Quit Kestrova", 0x10051, 0},
};

// The closing separator sets off the toolbar item that BuildWindowAndHelpMenus appends; that item
// is not in the table because its title depends on the toolbar's state.
const MenuRow kWindowMenu[] = {
    {0, nullptr, 0, 0},
    {kLCmdMaximize, "Maximize", 0, 0},
    {kLCmdMinimize, "Minimize", 0x1004D, 0},
    {kLCmdMinimizeAll, "Minimize All", 0x9004D, 0},
    {0, nullptr, 0, 0},
    {kLCmdBringAllToFront, "Bring All to Front", 0, 0},
    {kLCmdArrangeInFront, "Arrange in Front", 0, 0},
    {0, nullptr, 0, 0},
};

// Follows the manual's item and a separator, which BuildWindowAndHelpMenus adds first.
const MenuRow kHelpMenuTail[] = {
    {kLCmdHomePageMain, "Kestrova Home Page", 0, 0},
    {kLCmdSupportPageMain, "Technical Support Page", 0, 0},
    {kLCmdSuggestionMain, "Send Improvement Suggestion or Feedback", 0, 0},
    {kLCmdBugReport, "Send Bug Report", 0, 0},
    {kLCmdNewsletter, "Sign up to Newsletter", 0, 0},
    {0, nullptr, 0, 0},
    {kLCmdFacebookPage, "Like Orrindale Software on Facebook", 0, 306},
    {kLCmdTwitterPage, "Follow Orrindale Software on Twitter", 0, 307},
    {0, nullptr, 0, 0},
    {kLCmdMakerHomePage, "Orrindale Software Home Page", 0, 0},
    {0, nullptr, 0, 0},
    {kLCmdCheckForUpdates, "Check for New Version", 0, 0},
};

constexpr u32 kHelpKey = 0x3002F;
constexpr u32 kCloseKey = 0x10057;

// Appends the rows to the menu in table order. The length comes from the array type, so a row with
// command 0 is a separator and never ends the table.
template <u64 N>
void AddRows(QMenu* menu, const MenuRow (&rows)[N]) {
  for (const MenuRow& row : rows) {
    if (row.command == 0) {
      LCocoaMenuImpl::addSeparator(menu);
      continue;
    }
    QAction* item = row.key ? LCocoaMenuImpl::addItemWithShortcut(menu, i32(row.command), row.title, LKey{row.key})
                            : LCocoaMenuImpl::addItem(menu, i32(row.command), row.title);
    // An image that cannot be loaded leaves the item in place without an icon.
    if (item && row.image > 0) {
      const QImage image = LToolbarResourceImage(row.image);
      if (!image.isNull()) item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
  }
}

}  // namespace

// Must run before CreateMainMenu, which does nothing without a menu bar. The window owns the bar
// through pMainMenu; if none can be made, pMainMenu stays null and the other menu functions here
// return early.
void BuildAppMenu(LMainWindow* window) {
  window->pMainMenu = LPopupMenu::CreateMenuBar(window);
  if (!window->pMainMenu) return;
  LSetMainMenu(window->pMainMenu.get());
  QWidget* bar = window->pMainMenu->Menu();
  LCocoaMenuImpl::bindMenu(bar, window);
  QMenu* app = LCocoaMenuImpl::createMenu(kAppMenuTitle);
  AddRows(app, kAppMenu);
  (void)LCocoaMenuImpl::addSubmenu(bar, kAppMenuTitle, app);
}

void LMainWindow::RemoveWindowAndHelpMenus() {
  QWidget* bar = pMainMenu ? pMainMenu->Menu() : nullptr;
  if (!bar) return;
  for (const char* title : {"Window", "Help"}) {
    // Repeats until no submenu has the title, so duplicates go too, as does a menu of the
    // application's own table titled "Window" or "Help". Each menu is taken off the bar before it
    // is deleted, so the next lookup cannot find it again.
    while (QMenu* menu = LCocoaMenuImpl::getSubmenuByTitle(bar, title)) {
      LCocoaMenuImpl::removeSubmenu(bar, menu);
      delete menu;
    }
  }
}

// Appends both menus at the end of the bar without looking for existing ones, so a rebuild has to
// call RemoveWindowAndHelpMenus first, as CreateMainMenu does.
void BuildWindowAndHelpMenus(LMainWindow* window) {
  QWidget* bar = window->MainMenu() ? window->MainMenu()->Menu() : nullptr;
  if (!bar) return;
  QMenu* windows = LCocoaMenuImpl::createMenu("Window");
  AddRows(windows, kWindowMenu);
  // The title names what the command will do and reflects the toolbar at this moment;
  // CreateMainWindow sets it again once the window has been shown.
  LCocoaMenuImpl::addItem(windows, i32(kLCmdToggleToolbar), window->IsShown() ? "Hide Toolbar" : "Show Toolbar");
  (void)LCocoaMenuImpl::addSubmenu(bar, "Window", windows);

  QMenu* help = LCocoaMenuImpl::createMenu("Help");
  LCocoaMenuImpl::addItemWithShortcut(help, i32(kLCmdManual), "Kestrova Stock Manager Help", LKey{kHelpKey});
  LCocoaMenuImpl::addSeparator(help);
  AddRows(help, kHelpMenuTail);
  (void)LCocoaMenuImpl::addSubmenu(bar, "Help", help);

  // Close Window goes into the application's File menu, or into the submenu at index 1 when none
  // has that title.
  QMenu* file = LCocoaMenuImpl::getSubmenuByTitle(bar, "File");
  if (!file) file = LCocoaMenuImpl::getSubmenuAtIndex(bar, 1);
  // The File menu outlives a rebuild of the Window and Help menus, so without this check each
  // rebuild would add another separator and Close Window item.
  if (file && !LCocoaMenuImpl::findFirstItem(file, i32(kLCmdCloseWindow))) {
    LCocoaMenuImpl::addSeparator(file);
    LCocoaMenuImpl::addItemWithShortcut(file, i32(kLCmdCloseWindow), "Close Window", LKey{kCloseKey});
  }
}

void LMainWindow::CreateMainMenu(const LMenuTableRow* rows, i32 count, const LKeyToCommandMap* map, u64 mapCount) {
  if (!pMainMenu) return;
  if (count > 0) {
    // Each call builds from the row at index and returns where the next call continues; the loop
    // ends once that reaches count.
    i32 index = 0;
    while (index < count) index = pMainMenu->AddSubmenuFromTable(rows, index, count);
    // The shortcut table shows the keys beside the application's items.
    for (u64 i = 0; map && i < mapCount; ++i)
      LCocoaMenuImpl::setItemShortcut(pMainMenu->Menu(), i32(map[i].command), map[i].key);
  }
  // Runs even when count is 0, so an empty table still gets fresh Window and Help menus. It comes
  // after the table's menus because new submenus are appended to the bar.
  RemoveWindowAndHelpMenus();
  BuildWindowAndHelpMenus(this);
}
