#pragma once

#include <memory>

#include "foundation/LList.h"
#include "foundation/LTypes.h"
#include "gui/LCommandIds.h"
#include "gui/LKey.h"
#include "gui/LWindowChild.h"
#include "gui/LWindowControls.h"

class QEventLoop;
class QWidget;
class LPopupMenu;
class LResizable;
class LScrollView;
struct LKeyToCommandMap;
struct LWindowPostTarget;
struct LDialogTemplate;

// Style bits of LWindow::Create.
inline constexpr u64 kLStyleTitled = 1;
inline constexpr u64 kLStyleClosable = 2;
inline constexpr u64 kLStyleMiniaturizable = 4;
inline constexpr u64 kLStyleResizable = 8;
inline constexpr u64 kLStyleDialog = kLStyleTitled | kLStyleClosable;
inline constexpr u64 kLStyleFrameWindow = kLStyleDialog | kLStyleResizable;

// Placement modes of ShowModeless and RunModal.
inline constexpr i32 kLPlaceAsCreated = 0;
inline constexpr i32 kLPlaceOnOwner = 1;
inline constexpr i32 kLPlaceOnScreen = 2;

// A window of the desktop program. Its parts build on each other:
// LWindowPlatform holds the platform objects, LWindowGeometry sizes and
// places the window, LWindowControls adds and drives its controls by id, and
// this class gives the window its life (creation, modeless and modal runs,
// ending) and its commands. Commands reach OnCommand; OnCreate fills the
// controls before the window is first shown, OnReady runs once it is on
// screen.
//
// Everything here runs on the main thread, except PostCommand, which any
// thread may call. A window object can be created, run and destroyed again
// any number of times.
class LWindow : public LWindowControls {
 public:
  LWindow();
  ~LWindow() override;

  // Slots 0-8.
  void EndDialog(u32 code) override;
  // Slots 9-30, in their fixed order.
  virtual void OnCommand(u32 command, u32 extraDetail);
  virtual void OnHelp();
  virtual void OnDeminiaturize() {}
  virtual void OnMiniaturize() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  // (Slot 15, SavePlacement, is LWindowGeometry's.)
  virtual void EnableMenuItem(u32 command, bool bEnable) {}
  virtual void EnableMenuItems(const u32* commands, bool bEnable) {}
  virtual void EnableMenuItemRange(u32 first, u32 last, bool bEnable) {}
  virtual void EnableCommands(const u32* commands, bool bEnable) {}
  virtual void CheckMenuItem(u32 command, bool bCheck) {}
  virtual void CheckMenuRadioItem(u32 first, u32 last, u32 checked) {}
  virtual void SetMenuItemText(u32 command, const char* title) {}
  virtual void SetMenuItemTextAlt(u32 command, const char* title) {}
  virtual void SetMenuItemTitleWithShortcut(u32 command, const char* title, const LKeyToCommandMap* map, u32 count) {}
  virtual void RemoveMenuItem(u32 command) {}
  virtual void InsertMenuItem(u32 beforeCommand, u32 command, const char* title) {}
  virtual void InsertMenuSeparator(u32 beforeCommand) {}
  virtual void InsertMenuSeparatorAlt(u32 beforeCommand) {}
  virtual void OnHScroll(i32 code, i32 value) {}
  virtual void OnVScroll(i32 code) {}

  // --- Life (creation, showing, running, ending) ---

  // Makes the platform window and its content view, w x h device pixels,
  // centred on the screen of ownerView's window (the main screen when none).
  void Create(i32 width, i32 height, u64 styleMask, bool bPanel, QWidget* ownerView);
  // Shows the created window without a loop of its own; false when it was
  // ended while being shown.
  bool ShowModeless(LWindow* owner, i32 mode, bool bShow);
  // Shows the created window and runs its own event loop until it is ended;
  // destroys it and answers whether it was ended with 'ok  '.
  bool RunModal(LWindow* owner, i32 mode);
  void Destroy();
  // Runs the event loop until the window is gone or ends, at most
  // timeoutMs; true when it is still up afterwards.
  bool WaitForClose(u32 timeoutMs);
  // The window's own modal loop runs and was not asked to end.
  bool IsRunningModal() const { return bRunningModal; }
  void SetOwner(LWindow* owner);
  LWindow* GetOwner() const;
  LWindow* GetTopLevelWindow() const;
  void SetResizableHandler(LResizable* handler);
  // For a resizable window whose placement is remembered under
  // placementName (sizes in character units): hands resizable to the window
  // manager with the window's minimum size, then restores the placement
  // (the default size when none was saved).
  void RestoreResizablePlacement(LResizable* resizable, const char* placementName, i32 width, i32 height, i32 minWidth,
                                 i32 minHeight);
  // Creates the window from the template and builds its controls (an
  // already created window is centred on its owner and shown instead).
  bool CreateFromTemplate(const LDialogTemplate* dialogTemplate);
  // Only for titled windows.
  void SetTitle(const char* text);

  // --- Commands ---

  // Delivers at once: OnCommand, then UpdateControls when visible.
  void SendCommand(u32 command);
  // Queues the command for the main thread (from any thread); dropped when
  // the window is ending or gone by the time it arrives.
  void PostCommand(u32 command);
  void PostCommandToHost(u32 command);
  static QWidget* FindCommandRoutingView(QWidget* view);
  // The window bound to the nearest ancestor of view (not view itself).
  static LWindow* FromView(QWidget* view);
  // A key of the window: the first row of the table with its code sends
  // its command; then the built-in shortcuts: Ctrl+, the preferences,
  // Ctrl+H / Ctrl+Alt+H hide, Ctrl+M / Ctrl+Alt+M miniaturise, Ctrl+Q quit,
  // Ctrl+W 'not!', Ctrl+Shift+/ the window's help; Backspace and
  // Ctrl+Backspace stand in for each other when the table lists only one of
  // them; Escape sends 'not!' only to a window at the modal-panel level.
  // True when the key was used.
  static bool DispatchShortcut(LWindow* window, LKey key, const LKeyToCommandMap* map, u64 count);
  // What posts from other threads read (never replaced).
  std::shared_ptr<LWindowPostTarget> PostTarget() const { return pPostTarget; }

  // --- Scroll host of a window shown inside a scroll container ---
  LScrollView* ScrollHost() const { return pScrollHost; }
  bool ScrollsHorizontally() const { return bScrollsHorizontally; }
  bool ScrollsVertically() const { return bScrollsVertically; }
  void SetScrollHost(LScrollView* host, bool bHorizontally, bool bVertically);

  // --- Pop-up menus (their items send commands to this window) ---

  // Shows the menu at (x, y), a screen point (points) when bScreenPoint,
  // else a point of control (the window's content view when null), kept 10
  // points inside the screen; returns when the menu has closed.
  static void ShowPopupMenu(LPopupMenu* menu, LWindow* window, QWidget* control, bool bScreenPoint, i32 x, i32 y);
  // At the mouse; bAlignRight puts the menu's right edge there.
  void PopupMenuAtMouse(LPopupMenu* menu, bool bAlignRight);
  // Below the control's bottom-left corner.
  void PopupMenuBelowItem(LPopupMenu* menu, i32 id);

  // Runs a tool with administrator rights: 0 done, 1 cancelled, 2 failed
  // (never granted to the program here).
  static i32 RunWithAdminRights(LWindow* owner, const char* commandLine, bool bEcho);

  // Message boxes with one "OK" button over this window.
  void MessageBox(const char* text, const char* title);
  void MessageBoxStyle2(const char* text, const char* title);
  void MessageBoxWithProductTitle(const char* text);

 protected:
  // The show sequence shared by the modeless and modal runs.
  void ShowCreated(i32 mode, bool bShow);
  // Binds the window to its content view (a view of the library): the view
  // answers LWindowFromView with this window and posts reach it.
  void BindView(QWidget* view);

 private:
  void DeleteChildren();

  LList<LWindowDeleteChildSafeListItemBase> listChildren;
  bool bFloating = false;
  LScrollView* pScrollHost = nullptr;
  bool bScrollsHorizontally = false;
  bool bScrollsVertically = false;
  // What a post from another thread reads instead of the window itself.
  std::shared_ptr<LWindowPostTarget> pPostTarget;
  // The event loop of this window's modal run; null outside it.
  QEventLoop* pModalLoop = nullptr;
  bool bRunningModal = false;
};

// The window bound to the view itself; null for a null view or none.
LWindow* LWindowFromView(QWidget* view);

// Opens a help topic for a view's window (installed by the application; the
// default opens nothing). LWindow::OnHelp asks for "index".
using LHelpTopicOpener = void (*)(QWidget* view, const char* topic);
void LSetHelpTopicOpener(LHelpTopicOpener fnOpen);
// Opens the topic through the installed opener (nothing without one).
void LOpenHelpTopic(QWidget* view, const char* topic);

// Told when a window is being destroyed, while its controls still exist
// (tooltips and drag sources forget the view). Main thread.
using LWindowDestroyObserver = void (*)(QWidget* view, void* pContext);
void LAddWindowDestroyObserver(LWindowDestroyObserver fnObserver, void* pContext);
void LRemoveWindowDestroyObserver(LWindowDestroyObserver fnObserver, void* pContext);
