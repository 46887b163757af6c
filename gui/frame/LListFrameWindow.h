#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/LFrameWindow.h"
#include "gui/LKey.h"
#include "gui/LShortcuts.h"
#include "gui/frame/LStatusBar.h"
#include "gui/frame/LToolBar.h"

class LListViewSorter;
struct LVColDynamicGlobal;

// In which mode of a list window a toolbar item or menu entry is offered.
inline constexpr u8 kLListBothModes = 0;
inline constexpr u8 kLListChoosingOnly = 1;
inline constexpr u8 kLListManagingOnly = 2;

// One item of a list window's toolbar and the mode that shows it.
struct LListTool {
  LToolBar::ToolBarItem item;
  u8 modes = kLListBothModes;
};

// One entry of a list window's context menu (command 0: a separator). The
// entry is offered while the number of selected rows lies in [showMin,
// showMax] and enabled while it lies in [enableMin, enableMax] (a maximum of
// -1: no upper bound); bLikeToolBar enables it as its toolbar item is.
struct LListMenuEntry {
  u32 command = 0;
  const char* title = nullptr;
  LKey key;
  i32 showMin = 0;
  i32 showMax = -1;
  i32 enableMin = 0;
  i32 enableMax = -1;
  u8 modes = kLListBothModes;
  bool bLikeToolBar = false;
};

// The commands the list itself sends and the list window's own commands
// (0: the window has none).
struct LListCommands {
  u32 selectionChanged = 0;
  u32 rightClick = 0;
  u32 doubleClick = 0;
  // A double click or Return: Select while choosing, else Edit.
  u32 open = 0;
  u32 select = 0;
  u32 add = 0;
  u32 remove = 0;
  u32 edit = 0;
};

// What one list window is made of. Every pointer is the window's static
// table (it must outlive the window).
struct LListFrameLayout {
  const char* title = "";        // a "%s" in it gets the program's name
  const char* toolBarName = "";  // the toolbar's state is kept under it
  const char* helpTopic = "";
  const LListTool* tools = nullptr;
  u64 toolCount = 0;
  const LKeyToCommandMap* keys = nullptr;  // managing
  u64 keyCount = 0;
  const LKeyToCommandMap* chooseKeys = nullptr;  // choosing
  u64 chooseKeyCount = 0;
  const LListMenuEntry* menu = nullptr;
  u64 menuCount = 0;
  i32 listId = 101;
  const LVColDynamicGlobal* columns = nullptr;  // ends with a null title
  const char* columnSettings = nullptr;         // widths kept under it; null: not kept
  bool bSortable = true;                        // a click on a header sorts
  bool bKeysNeedRows = false;                   // the key table only works while the list has rows
  LListCommands commands;
  // Delete: the question (heading, text) and whether a refused row ends it.
  const char* deleteHeading = "";
  const char* deleteQuestion = "";
  bool bStopAtRefusal = true;
};

// A layout from the window's tables (a window that never chooses passes its
// managing keys twice); the rest keeps its defaults for the caller to set.
template <u64 K, u64 CK, u64 M>
constexpr LListFrameLayout MakeListFrameLayout(const char* title, const char* toolBarName, const char* helpTopic,
                                               const LListTool* tools, u64 toolCount, const LKeyToCommandMap (&keys)[K],
                                               const LKeyToCommandMap (&chooseKeys)[CK],
                                               const LListMenuEntry (&menu)[M], i32 listId,
                                               const LVColDynamicGlobal* columns, LListCommands commands) {
  LListFrameLayout layout;
  layout.title = title;
  layout.toolBarName = toolBarName;
  layout.helpTopic = helpTopic;
  layout.tools = tools;
  layout.toolCount = toolCount;
  layout.keys = keys;
  layout.keyCount = K;
  layout.chooseKeys = chooseKeys;
  layout.chooseKeyCount = CK;
  layout.menu = menu;
  layout.menuCount = M;
  layout.listId = listId;
  layout.columns = columns;
  layout.commands = commands;
  return layout;
}

// The commands of a list of entries that are added, deleted, edited and
// chosen, under the names the window W gives them.
template <class W>
constexpr LListCommands EntryListCommands() {
  return {W::kCmdSelectionChanged, W::kCmdContextMenu, W::kCmdOpen,   W::kCmdOpen,
          W::kCmdSelect,           W::kCmdAdd,         W::kCmdDelete, W::kCmdEdit};
}

// The frame of the program's list windows: a resizable window with its
// toolbar (the layout's items, then Help), an optional filter bar under it,
// the list filling the rest, and the status bar whose first part shows the
// program's name and version. The key table of the mode is tried first,
// then the built-in shortcuts; Escape closes the window. A right click
// shows the context menu of the layout; toolbar items and menu entries of
// the other mode are not offered. Choosing, Select stores the text of the
// one selected row and closes the window. Add, Edit and Delete run the
// window's entry dialog and deletion, which a window may replace.
class LListFrameWindow : public LFrameWindow {
 public:
  LListFrameWindow(const LListFrameLayout* layout, bool bChoose);
  ~LListFrameWindow() override;

  // Builds the frame (title, status bar, toolbar, list, sorter), then calls
  // OnListCreated and Fill.
  void OnCreate() override;
  void OnDestroy() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnResize(i32 width, i32 height) override;
  bool OnKeyDown(LKey key) override;

  // The row text chosen with Select ("" until then).
  const char* Chosen() const { return szChosen; }
  bool IsChoosing() const { return bChoose; }
  i32 ListId() const { return pLayout->listId; }
  const LListFrameLayout& Layout() const { return *pLayout; }
  const LToolBar& ToolBar() const { return toolBar; }
  const LStatusBar& StatusBar() const { return statusBar; }

  // Toolbar items by command.
  void EnableCommand(u32 command, bool bEnable);
  [[nodiscard]] bool IsCommandEnabled(u32 command) const;
  // Enables the item by how many rows are selected (a maximum of -1: no bound).
  void EnableByCount(u32 command, i32 minSelected, i32 maxSelected);
  void SetStatusText(const char* text, i32 part);

  [[nodiscard]] i32 SelectedCount();
  [[nodiscard]] i32 RowCount();
  // A cell's text ("" past the rows).
  [[nodiscard]] std::string CellText(i32 row, i32 column);
  // Column texts of the selected rows, in row order.
  [[nodiscard]] std::vector<std::string> SelectedTexts(i32 column);
  // Column 0 of the first selected row ("" when none).
  void FirstSelectedText(char out[kLTextSize]);

  // Shows the context menu at the mouse (nothing when no entry is offered).
  void ShowContextMenu();

  static constexpr i32 kProductPart = 0;

 protected:
  // Refills the list from the records.
  virtual void Fill() {}
  // After the frame is built, before the first fill: a window's own
  // controls (its filter bar) and settings.
  virtual void OnListCreated() {}
  // The list's sorter (none when null), attached once the list is made.
  virtual LListViewSorter* Sorter() { return nullptr; }
  // The filter bar's height in device pixels (0: none) and its layout in
  // the band at top, left .. left + width.
  virtual i32 FilterBarHeight() { return 0; }
  virtual void LayoutFilterBar(i32 left, i32 top, i32 width) {}
  // The dialog of one entry, for the name (empty: a new entry); true when
  // saved, name then holds the saved name.
  virtual bool RunEntryDialog(char name[kLTextSize]) { return false; }
  // Add: the entry dialog for a new entry; the list is filled again and the
  // new row selected.
  virtual void AddEntry();
  // Edit: the entry dialog for the one selected row; the list is filled again.
  virtual void EditEntry();
  // Deletes the entry of a row's text; false with the refusal in message
  // ("" when nothing was refused).
  virtual bool DeleteEntry(const char* text, char message[kLTextSize]) { return false; }
  // Delete: asks, then deletes the selected rows' entries in turn, showing a
  // refusal as a warning; the list is filled again.
  virtual void DeleteSelected();
  // Stores the text of the one selected row (column 0) and closes the
  // window; nothing unless exactly one row is selected.
  void ChooseSelectedRow();
  // Two-button question over the window; true for the first button.
  [[nodiscard]] bool Ask(const char* text, const char* heading, const char* first, const char* second);
  // A warning with "OK" over the window.
  void Warn(const char* text, const char* heading);

  char szChosen[kLTextSize] = {};

 private:
  [[nodiscard]] bool Offered(u8 modes) const;
  [[nodiscard]] const LKeyToCommandMap* Keys(u64* count) const;

  const LListFrameLayout* pLayout;
  bool bChoose;
  LToolBar toolBar;
  LStatusBar statusBar;
};
