#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/LFrameWindow.h"
#include "gui/LShortcuts.h"

class LListViewSorter;
class LProfile;
struct LVColDynamicGlobal;

// One button of a list window's toolbar: its command, caption, picture and
// tip. The button's control id is its command, so a click sends it.
struct LListToolButton {
  u32 command;
  const char* caption;
  i32 image;
  const char* tooltip;
  bool bChooseModeOnly;  // shown only while the window picks an entry
  bool bManageModeOnly;  // shown only while it does not
};

// One entry of a list window's context menu; the menu shows the entry only in
// the mode it names and enables it by the selection it needs.
struct LListMenuEntry {
  u32 command;
  const char* title;
  LKey key;
  i32 minSelected;  // rows that must be selected
  i32 maxSelected;  // -1: any number
  bool bChooseModeOnly;
  bool bManageModeOnly;
};

// The commands and texts that differ between the list windows.
struct LListCommands {
  u32 doubleClick;  // also Return: Select while choosing, else Edit
  u32 select;
  const char* deleteQuestion;
  const char* deleteHeading;
  bool bStopAtRefusal;  // a refused row ends the deleting (else the next row is tried)
};

// The frame of the business's list windows (items, locations, categories,
// simple lists): a toolbar band of buttons along the top, the list filling
// the client area, the status bar with the program's name and version, a
// key table tried before the built-in shortcuts (Escape and Ctrl+W close the
// window), a context menu on right click, and a choosing mode whose "Select"
// stores the chosen row's text and closes the window.
class InventoryListFrame : public LFrameWindow {
 public:
  struct Layout {
    const char* title;  // "%s" gets the program's name
    const char* helpTopic;
    const LListToolButton* buttons;
    u64 buttonCount;
    i32 listId;
    const LVColDynamicGlobal* columns;
    const LKeyToCommandMap* keys;  // managing
    u64 keyCount;
    const LKeyToCommandMap* chooseKeys;  // choosing
    u64 chooseKeyCount;
    const LListMenuEntry* menu;
    u64 menuCount;
    bool bSortable;  // a click on a column header sorts by it
    LListCommands commands;
  };

  // The layout belongs to the derived window (a constant, or a member of it
  // made before the window is created).
  InventoryListFrame(const LProfile* pProfile, bool bChoose, const Layout* layout);

  // The row text chosen with Select ("" until then).
  const char* Chosen() const { return szChosen; }
  bool IsChoosing() const { return bChoose; }

  // Builds the controls, attaches the sorter and fills the list.
  void OnCreate() override;
  // Add, Delete, Edit, Select, the double click, the context menu and
  // selection changes; then the frame window's commands.
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnDestroy() override;
  void OnResize(i32 width, i32 height) override;
  bool OnKeyDown(LKey key) override;

  static constexpr i32 kStatusBarId = 800;
  // The commands every list window shares.
  static constexpr u32 kCmdAdd = 1001;
  static constexpr u32 kCmdDelete = 1002;
  static constexpr u32 kCmdEdit = 1003;
  static constexpr u32 kCmdContextMenu = 1021;
  static constexpr u32 kCmdSelectionChanged = 1022;

 protected:
  // Refills the list from the records.
  virtual void Fill() = 0;
  // The list's sorter (none when null), attached once the list is made.
  virtual LListViewSorter* Sorter() { return nullptr; }
  // The dialog of one entry, for the name (empty: a new entry); true when
  // saved, name then holds the saved name. None by default.
  virtual bool RunEntryDialog(char name[kLTextSize]) { return false; }
  // Add: the entry dialog for a new entry; the list is filled again and the
  // new row selected.
  virtual void AddEntry();
  // Edit: the entry dialog for the one selected row; the list is filled again.
  virtual void EditEntry();
  // Deletes the entry of a row's text; false with the refusal in message
  // (or "" when nothing was refused).
  virtual bool DeleteEntry(const char* text, char message[kLTextSize]) { return false; }
  // Delete: asks, then deletes the selected rows' entries in turn, showing a
  // refusal as a warning; the list is filled again.
  virtual void DeleteSelected();
  // Column texts of the selected rows, in row order.
  [[nodiscard]] std::vector<std::string> SelectedTexts(i32 column);
  // Shows the context menu at the mouse.
  void ShowContextMenu();
  // Stores the text of the one selected row (column 0) and closes the
  // window; nothing unless exactly one row is selected.
  void ChooseSelectedRow();
  [[nodiscard]] i32 SelectedCount();
  // Column 0 of the first selected row ("" when none).
  void FirstSelectedText(char out[kLTextSize]);
  // Enables the toolbar button of command by how many rows are selected.
  void EnableByCount(u32 command, i32 minSelected, i32 maxSelected);

  const LProfile* pProfile;
  i32 iListId = 0;
  char szChosen[kLTextSize] = {};

 private:
  bool bChoose;
  const Layout* pLayout;
};

// The layout of a list window from its tables.
template <u64 B, u64 C, u64 K, u64 CK, u64 M>
constexpr InventoryListFrame::Layout MakeListLayout(
    const char* title, const char* helpTopic, const LListToolButton (&buttons)[B], i32 listId,
    const LVColDynamicGlobal (&columns)[C], const LKeyToCommandMap (&keys)[K], const LKeyToCommandMap (&chooseKeys)[CK],
    const LListMenuEntry (&menu)[M], bool bSortable, LListCommands commands) {
  return {title, helpTopic, buttons, B, listId, columns, keys, K, chooseKeys, CK, menu, M, bSortable, commands};
}
