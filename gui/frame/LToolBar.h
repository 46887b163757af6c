#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LCocoaToolbarImpl;
class LPopupMenu;
class LWindow;
struct LKeyToCommandMap;

// Kinds of toolbar records (the program's tables use these four).
inline constexpr u8 kLToolBarButton = 0;
inline constexpr u8 kLToolBarFlexibleSpace = 5;
inline constexpr u8 kLToolBarSeparator = 6;  // takes no place: no item is made for it
inline constexpr u8 kLToolBarDropDown = 16;  // a click anywhere on it opens its drop-down

// Control id of every window's toolbar.
inline constexpr i32 kLToolBarControlId = 801;
// The main toolbar's Share drop-down and its menu's commands.
inline constexpr u32 kLCmdShareDropDown = 9303;
inline constexpr u32 kLCmdLikeMakerFacebook = 9320;
inline constexpr u32 kLCmdShareFacebook = 9310;
inline constexpr u32 kLCmdShareTwitter = 9311;
inline constexpr u32 kLCmdShareLinkedIn = 9316;

// The toolbar of a window, built from a static table of records. The table
// is copied (with a standard tail: a flexible space and Help, for the main
// window also Share and the suite button), each command's shortcut goes into
// its tooltip, and the items are shown in the band above the window's
// content view. Visibility is remembered per toolbar name under
// "ToolBarState"; the names of the items under "ToolBar", so that a changed
// table starts from a fresh toolbar. Main thread only.
class LToolBar {
 public:
  // One record of a toolbar table.
  struct ToolBarItem {
    u8 kind = kLToolBarButton;
    i32 command = 0;              // sent on click; also the item's tag
    i32 iconId = 0;               // image resource
    const char* name = nullptr;   // word of the item-set signature
    const char* label = nullptr;  // text under the icon
    const char* tooltip = nullptr;
  };
  // The toolbar's own copy of a record.
  struct Item {
    u8 kind = kLToolBarButton;
    i32 command = 0;
    i32 iconId = 0;
    std::string name;
    bool hasName = false;
    std::string label;
    std::string tooltip;
  };

  LToolBar();
  virtual ~LToolBar();
  LToolBar(const LToolBar&) = delete;
  LToolBar& operator=(const LToolBar&) = delete;

  // The name the preferences keep the toolbar under; the platform identity
  // is the name with a text unique to this process and toolbar.
  void SetName(const char* name);
  const char* Name() const { return szName; }
  const char* ToolbarId() const { return szToolbarId; }

  // The caller's items and the Help tail.
  void Create(LWindow* window, const ToolBarItem* items, u64 count, const LKeyToCommandMap* map, u64 mapCount);
  // The caller's items and the main window's tail, then the Share menu.
  void CreateMainToolBar(LWindow* window, const ToolBarItem* items, u64 count, const LKeyToCommandMap* map,
                         u64 mapCount);
  // The caller's items only.
  void CreatePlain(LWindow* window, const ToolBarItem* items, u64 count, const LKeyToCommandMap* map, u64 mapCount);
  void AddItems(const ToolBarItem* items, u64 count, const LKeyToCommandMap* map, u64 mapCount);
  // Resets the shown items when the item set changed since it was last
  // applied, remembers it and shows the items.
  void ApplyItemSet();

  // Shows or hides the whole toolbar and remembers it.
  void Show(bool bShow);
  bool IsShown() const;
  // Operations on the first item of a command; nothing when none shows it.
  void HideItem(i32 command, bool bHide);
  void EnableItem(i32 command, bool bEnable);
  void SetDropDownCommand(i32 command, i32 dropDownCommand);
  // The command a right click on the toolbar sends to its window (0: none).
  void SetRightClickCommand(i32 command);
  // The drop-down item's rectangle in device pixels of the window's
  // content view, y 0 and the height of the toolbar band.
  bool GetDropDownItemRect(i32 command, i32 rect[4]) const;

  // The item set's signature: the names, in order, joined by single spaces.
  std::string Signature() const;
  const std::vector<std::unique_ptr<Item>>& Items() const { return items; }
  LCocoaToolbarImpl* Impl() const { return impl.get(); }
  LPopupMenu* DropDownMenu() const { return dropDownMenu.get(); }
  LWindow* Window() const { return window; }

  i32 controlId = kLToolBarControlId;

 private:
  void CreateWithTail(LWindow* owner, const ToolBarItem* items, u64 count, const LKeyToCommandMap* map, u64 mapCount,
                      const ToolBarItem* tail, u64 tailCount);

  LWindow* window = nullptr;
  std::vector<std::unique_ptr<Item>> items;
  char szName[kLTextSize] = {};
  char szToolbarId[kLTextSize] = {};
  std::unique_ptr<LCocoaToolbarImpl> impl;
  std::unique_ptr<LPopupMenu> dropDownMenu;
};
