#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "foundation/LTypes.h"
#include "gui/LKeyDialog.h"
#include "gui/LPopupMenu.h"
#include "gui/LResizable.h"
#include "gui/LUserNotificationManager.h"
#include "gui/frame/LCommandLineHandOver.h"
#include "gui/frame/LInfoBar.h"
#include "gui/frame/LStatusBar.h"
#include "gui/frame/LToolBar.h"

class LAboutBox;

// The run-time state behind the exit-time prompts: the system-quit flags, the
// product page's address and the time the window object was made.
struct LSurveyScheduler {
  bool bSystemQuit = false;
  bool bSkipExitPrompts = false;
  char szProductPageUrl[kLTextSize] = {};
  char szProductPageUrlEncoded[kLTextSize] = {};
  time_t startTime = 0;
};

// Commands the main window answers itself.
inline constexpr u32 kLCmdProcessPendingCommandLine = 3332;
inline constexpr u32 kLCmdHomePageMain = 3333;
inline constexpr u32 kLCmdMakerHomePage = 3334;
inline constexpr u32 kLCmdSupportPageMain = 3336;
inline constexpr u32 kLCmdSuggestionMain = 3337;
inline constexpr u32 kLCmdBugReport = 3338;
inline constexpr u32 kLCmdNewsletter = 3340;
inline constexpr u32 kLCmdForum = 3341;
inline constexpr u32 kLCmdManual = 9020;
inline constexpr u32 kLCmdFacebookPage = 9030;
inline constexpr u32 kLCmdTwitterPage = 9031;
inline constexpr u32 kLCmdCheckForUpdates = 9405;
inline constexpr u32 kLCmdSuite = 98;

// The one main window of the desktop program. It carries the menu bar (the
// application's menus between the application menu and the Window and Help
// menus), the toolbar named "Main", a status bar of up to eight parts, the
// info bar, the listener for command lines of later starts and the About
// box, and answers the standard application commands (about, preferences,
// hide, quit, window commands, help and the maker's pages).
//
// The application derives its main window from this class: it builds its
// content, menus (CreateMainMenu), toolbar (CreateToolBar) and status bar
// texts in OnCreate, lays its content out in LayoutContent and supplies the
// pure slots. Start-up and shut-down (MainWindowStartup, CreateMainWindow,
// RequestQuit, Close) drive the window's life. Main thread only; other
// threads reach the window through gMainWindow only from calls they queue
// on the main thread.
class LMainWindow : public LKeyDialog,
                    public LToolBar,
                    public LStatusBar,
                    public LResizable,
                    public LSurveyScheduler,
                    public LNotificationReceiver {
 public:
  LMainWindow();
  ~LMainWindow() override;

  // The window's own Create and Show (the toolbar and status bar parts have
  // theirs under the same names).
  using LWindow::Create;
  using LWindow::Show;

  // --- Slots the application supplies ---

  // Opens the preferences.
  virtual void ShowPreferences() = 0;
  // A command line handed over by a later start (or this process's own, or
  // an open request's): argument 0 is the program path.
  virtual void OnPipeMessage(char** argv, i32 count) = 0;
  // Pops up the application's background menu.
  virtual void ShowBackgroundMenu() = 0;
  // The client area left for the application's content (device pixels of
  // the window, below the toolbar, above the info bar and the status bar).
  virtual void LayoutContent(i32 x, i32 y, i32 width, i32 height) {}
  // The window is about to go (its controls still exist): the application
  // saves what it keeps between runs, such as the explorer bar's topics.
  virtual void OnShutdown() {}
  // De-miniaturizes the window or brings it to the front, and activates the
  // program.
  virtual void RestoreWindows();

  // --- Slots of the window classes ---

  // Closes the program (the orderly shut-down).
  void Close() override;
  // 'quit' and the quit request ask here first: false refuses the quit.
  bool OnCancel() override { return true; }
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  // Remembers the placement; the info bar's height is not counted.
  void SavePlacement(const char* name) override;
  void EnableMenuItem(u32 command, bool bEnable) override;
  void EnableMenuItems(const u32* commands, bool bEnable) override;
  void EnableMenuItemRange(u32 first, u32 last, bool bEnable) override;
  void CheckMenuItem(u32 command, bool bCheck) override;
  void CheckMenuRadioItem(u32 first, u32 last, u32 checked) override;
  void SetMenuItemText(u32 command, const char* title) override;
  void SetMenuItemTextAlt(u32 command, const char* title) override { SetMenuItemText(command, title); }
  void SetMenuItemTitleWithShortcut(u32 command, const char* title, const LKeyToCommandMap* map, u32 count) override;
  void RemoveMenuItem(u32 command) override;
  void InsertMenuItem(u32 beforeCommand, u32 command, const char* title) override;
  void InsertMenuSeparator(u32 beforeCommand) override;
  void InsertMenuSeparatorAlt(u32 beforeCommand) override { InsertMenuSeparator(beforeCommand); }
  void OnResize(i32 width, i32 height) override;
  virtual void OnUserNotificationActivated() {}
  virtual void OnUserNotificationDismissed() {}
  void OnNotificationClicked() override { OnUserNotificationActivated(); }
  void OnNotificationDismissed() override { OnUserNotificationDismissed(); }
  // Hides the window; answers false.
  virtual bool HideMainWindowSlot();
  virtual void CheckMenuRadioItemAlt(u32 first, u32 last, u32 checked) { CheckMenuRadioItem(first, last, checked); }
  virtual void SetMenuItemToolTip(u32 command, const char* text);
  virtual void InsertMenuItemAfter(u32 afterCommand, u32 command, const char* title);
  // The main toolbar: the application's items with Share, the suite button
  // and Help at the right.
  virtual void CreateToolBar(const ToolBarItem* items, u64 count, const LKeyToCommandMap* map, u64 mapCount);

  // --- Menus ---

  // The application's menus from its table, then the Window and Help menus
  // (rebuilt, so they always come last and appear once).
  void CreateMainMenu(const LMenuTableRow* rows, i32 count, const LKeyToCommandMap* map, u64 mapCount);
  void RemoveWindowAndHelpMenus();
  LPopupMenu* MainMenu() const { return pMainMenu.get(); }

  // --- Other operations ---

  // "Kestrova by Orrindale Software", with " - <last component>" for a path.
  void SetDocumentTitle(const char* path);
  // Runs the exit-time prompts, then hides the window (the program goes on
  // in the background).
  void HideWindow();
  void ShowSuiteDialog(QWidget* owner, const char* name);
  void ToggleToolbar();

  LInfoBar& InfoBar() { return infoBar; }
  LMainWindowPipeListener& PipeListener() { return *pPipeListener; }
  bool bPendingCommandLine = false;
  std::string strPendingCommandLine;
  LUserNotificationManager* NotificationManager() const { return pNotificationManager.get(); }

 private:
  friend void BuildAppMenu(LMainWindow* window);
  friend void BuildWindowAndHelpMenus(LMainWindow* window);
  friend void CreateMainWindow(LMainWindow* window);
  friend void ShutdownMainWindow(LMainWindow* window);
  void OpenMakerPage(const char* page);
  void OpenBugReport();
  void OpenNewsletter();

 public:
  // The About box (one at a time) over ownerView's window, or over this one.
  void ShowAboutBox(QWidget* ownerView = nullptr);

 private:
  LInfoBar infoBar{this};
  std::unique_ptr<LMainWindowPipeListener> pPipeListener;
  std::unique_ptr<LAboutBox> pAboutBox;
  std::unique_ptr<LPopupMenu> pMainMenu;
  std::unique_ptr<LUserNotificationManager> pNotificationManager;
};

// The process's one main window: set by its constructor, cleared by its
// destructor. Read on the main thread only.
extern LMainWindow* gMainWindow;
// Set when the program was started by a schedule ("-scheduled_launch" as its
// first argument).
extern bool gScheduledLaunch;

// The application menu and the main menu bar.
void BuildAppMenu(LMainWindow* window);
void BuildWindowAndHelpMenus(LMainWindow* window);
// Opens the maker's suggestion page, with the text when not empty.
void OpenSuggestionPage(const char* text);
// Percent-encoding of the maker's addresses: letters, digits and ! - . _ ~
// stay; at most 259 characters.
void LPercentEncode(char out[kLTextSize], const char* text);
