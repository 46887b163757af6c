#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/frame/LCocoaToolbarImpl.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"
#include "gui/frame/LListFrameWindow.h"
#include "gui/tests/WindowTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"

// Driving a list window as a person does: its toolbar items by command, its
// context menu, and keys typed into its list.
namespace KListFrameTest {

// The toolbar item of the command (null when the toolbar does not show it).
inline LCocoaToolbarItemImpl* Tool(const LListFrameWindow* window, u32 command) {
  const LCocoaToolbarImpl* impl = window ? window->ToolBar().Impl() : nullptr;
  return impl ? impl->findItem(i32(command)) : nullptr;
}

inline bool ToolShown(const LListFrameWindow* window, u32 command) {
  return Tool(window, command) != nullptr;
}

inline bool ToolEnabled(const LListFrameWindow* window, u32 command) {
  const LCocoaToolbarItemImpl* item = Tool(window, command);
  return item && item->isItemEnabled();
}

// A mouse click on the toolbar item; false when the toolbar does not show it.
inline bool ClickTool(const LListFrameWindow* window, u32 command) {
  LCocoaToolbarItemImpl* item = Tool(window, command);
  if (!item) return false;
  item->button()->click();
  return true;
}

// The labels of the shown toolbar items, in order, as "label|tooltip".
inline std::vector<std::string> ToolItems(const LListFrameWindow* window) {
  std::vector<std::string> items;
  const LCocoaToolbarImpl* impl = window ? window->ToolBar().Impl() : nullptr;
  if (!impl) return items;
  for (LCocoaToolbarItemImpl* item : impl->currentItems()) {
    items.push_back(item->item()->label + "|" + item->toolTip().toStdString());
  }
  return items;
}

// The labels of the toolbar's shown items whose picture is missing from the
// image resources (they would show a blank button over their label).
inline std::vector<std::string> ToolsWithoutPicture(const LToolBar& toolBar) {
  std::vector<std::string> missing;
  const LCocoaToolbarImpl* impl = toolBar.Impl();
  if (!impl) return missing;
  for (LCocoaToolbarItemImpl* item : impl->currentItems()) {
    if (LToolbarResourceImage(item->item()->iconId).isNull()) missing.push_back(item->item()->label);
  }
  return missing;
}

inline std::vector<std::string> ToolsWithoutPicture(const LListFrameWindow* window) {
  if (!window) return {};
  return ToolsWithoutPicture(window->ToolBar());
}

// A key typed into the window's list.
inline void PressKey(LListFrameWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* list = LWindowLists::GetListView(window, window->ListId());
  list->setFocus();
  QTest::keyClick(list, key, modifiers);
}

// Opens the window's context menu (its right-click command) and answers
// its entries, "title|shortcut|on" or "title|shortcut|off", separators as
// "-". With choose set, the entry of that command is then chosen with the
// keyboard (a disabled entry cannot be); else the menu is closed. Empty
// when no menu came up.
inline std::vector<std::string> ContextMenu(LListFrameWindow* window, u32 choose = 0) {
  auto entries = std::make_shared<std::vector<std::string>>();
  auto bDone = std::make_shared<bool>(false);  // a menu that never came is not looked for later
  KWindowTest::After(50, [entries, choose, bDone] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (*bDone || !menu) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        entries->push_back("-");
        continue;
      }
      // The shortcut shows after a tab in the entry's text.
      const std::string text = action->text().toStdString();
      const size_t tab = text.find('\t');
      const std::string keys = tab == std::string::npos ? "" : text.substr(tab + 1);
      entries->push_back(text.substr(0, tab) + "|" + keys + (action->isEnabled() ? "|on" : "|off"));
      if (choose && LCocoaMenuImpl::itemCommand(action) == i32(choose)) chosen = action;
    }
    if (!chosen || !chosen->isEnabled()) {
      menu->close();
      return;
    }
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  window->SendCommand(window->Layout().commands.rightClick);
  *bDone = true;
  QApplication::processEvents();
  return *entries;
}

}  // namespace KListFrameTest
