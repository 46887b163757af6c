#pragma once

#include <memory>

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "gui/LInterWinMessageHandler.h"
#include "gui/frame/LExplorerBar.h"
#include "gui/frame/LMainWindow.h"
#include "integration/LServiceEngineProxy.h"
#include "inventory/LProfile.h"
#include "purchasing/LStockWarnings.h"
#include "windows/main/MainFolderWatch.h"
#include "windows/main/MainItemList.h"
#include "windows/main/MainTrayIcon.h"
#include "windows/main/MainWindowEntries.h"

// The window the desktop program shows for its whole life: the stock of the
// business in use as one list with its filters, and the commands of its
// menus and keys, most of which open another part's window with this
// window's business and then bring the list up to date.
//
// It owns the business context for the life of the process, the three
// folder watchers through which records written by other processes reach
// the list, the link to the background service (whose events it shows) and
// the stock-warning e-mail thread. Main thread only.
class MainDialog : public LMainWindow,
                   private LTimerOwner,
                   private LInterWinMessageHandler,
                   private LEngineNotifyHandler {
 public:
  MainDialog();
  ~MainDialog() override;

  void OnCreate() override;
  // Closing is decided once this runs: no timer of the window fires while
  // the close pumps events (a first run would otherwise open its wizard in
  // the middle of the shut-down).
  void Close() override;
  void OnDestroy() override;
  void OnShutdown() override;
  // Closing while the background agent runs asks whether it should go on
  // working in the background (the window then only hides); true lets the
  // window close.
  bool OnCancel() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  bool OnShortcutKey(LKey key) override;
  void UpdateControls() override;
  void LayoutContent(i32 x, i32 y, i32 width, i32 height) override;
  void ShowPreferences() override;
  // The item commands of a later start of the program (import, stock).
  void OnPipeMessage(char** argv, i32 count) override;
  void ShowBackgroundMenu() override;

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
  // After the business list closed: a new data folder is kept as the one
  // last worked in; a selected business starts with every filter cleared.
  // The watchers move to the business in use and everything is read again.
  void BusinessChanged(bool bFolderChanged, bool bSelected);
  // Hides the tasks of the explorer bar that the business's tables leave
  // nothing to do for.
  void UpdateExplorerTasks();
  // Shows "Run Recurring Orders" while a recurring order is due, with its
  // tip when asked.
  void UpdateRecurringNotice(bool bShowTip);
  LExplorerBar& ExplorerBar() { return explorer_; }
  LServiceEngineProxy& ServiceLink() { return link_; }
  // The system-tray icon that stands for the window while it is hidden.
  MainTrayIcon* TrayIcon() { return tray_.get(); }

  // Told by the browser access settings after they changed public access:
  // the service restarts its web server half a second later (a burst of
  // changes gives one restart).
  static constexpr u32 kWebSettingsChangedMessage = 30;

 private:
  void OnTimer(int iId) override;
  // The service's events, on the main thread. The lines of its log that
  // the link also passes on are shown nowhere: the desktop has no log view,
  // and the service has written them into its own day's log file already.
  void OnEngineNotify(u32 id, const void* data, i64 value) override;
  void OnInterWinMessage(u32 message, u64 data1, u64 data2) override;
  // Connects the link to the service's pipe when the service answers (it
  // never starts the service); the link then hears its events.
  void OpenServiceLink();
  // Hides the window, the program going on in the background (with its tray
  // icon where the desktop has a tray).
  void HideToBackground();
  // The stored browser access setting applied again, which connects the
  // link when the service should run, then the stock warnings start.
  void ApplyWebState();
  // Asks the service to restart its web server with the settings as they
  // are now.
  void RestartWebServer();
  void StopBackgroundWork();
  // The question before a new item or order while the business has no
  // location: false ends the command; "Yes" runs the new location dialog.
  bool EnsureLocation(const char* question);
  void NewOrder();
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
  LExplorerBar explorer_;
  MainItemList list_{this, &profile_};
  MainFolderWatch watch_{[this] { OnFolderChange(); }};
  MainEngineProxy link_;
  SendEmailThread warnings_{&profile_};
  std::unique_ptr<MainTrayIcon> tray_;
};

// Makes the program's main window (installed as the desktop's window maker).
std::unique_ptr<LMainWindow> MakeMainDialog();
