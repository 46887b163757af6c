#pragma once

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "gui/LKeyDialog.h"
#include "gui/LResizable.h"
#include "inventory/LProfile.h"
#include "shell/windows/MainFolderWatch.h"
#include "shell/windows/MainItemList.h"
#include "shell/windows/MainWindowEntries.h"

// The window the desktop program shows for its whole life: the stock of the
// business in use as one list with its filters, and the commands of its
// menus and keys, most of which open another part's window with this
// window's business and then bring the list up to date.
//
// It owns the business context for the life of the process and the three
// folder watchers through which records written by other processes reach
// the list. Main thread only.
class MainDialog : public LKeyDialog, public LResizable, private LTimerOwner {
 public:
  MainDialog();
  ~MainDialog() override;

  // Creates the window on the business last worked in and shows it.
  bool Open();

  void OnCreate() override;
  void OnDestroy() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  bool OnShortcutKey(LKey key) override;
  void UpdateControls() override;
  void OnResize(i32 width, i32 height) override;

  LProfile* Profile() { return &profile_; }
  MainItemList& ItemList() { return list_; }
  MainFolderWatch& FolderWatch() { return watch_; }

  // The refreshes a closed window asks for (MainAfter bits).
  void BringUpToDate(u32 after);
  // Selects the first row from start whose code contains the text ignoring
  // case, else the first whose description does; false (and nothing
  // selected) when none does.
  [[nodiscard]] bool FindItem(const char* text, i32 start);
  // The preset of the first selected row.
  MainRowPreset SelectedRow() const;
  void ShowCompanyName();

 private:
  void OnTimer(int iId) override;
  void OnFolderChange();
  void FindItemCommand();
  void FindNextItemCommand();
  void DeleteItems();
  void EditItem(bool bDuplicate);
  void NewItem();
  void OrderSelectedItem();
  void ShowMenu(const struct LMenuTableRow* rows, i32 count);
  void ShowListMenu();
  bool SearchBoxKey(LKey key);

  char szFindText_[kLTextSize] = {};
  i32 iFindNextRow_ = 0;
  LProfile profile_;
  MainItemList list_{this, &profile_};
  MainFolderWatch watch_{[this] { OnFolderChange(); }};
};

// The placement name and default size (character units) of the main window.
inline constexpr char kMainPlacementName[] = "MainDialog";
