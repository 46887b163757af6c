#pragma once

#include <memory>

#include "foundation/LList.h"
#include "foundation/LTypes.h"
#include "gui/LCommandIds.h"
#include "gui/LMacWindow.h"
#include "gui/LWindowChild.h"

class QWidget;
class LCocoaWindowImpl;
class LCocoaTooltipImpl;
class LMacWindowManager;
class LResizable;
class LScrollView;
struct LKeyToCommandMap;
struct LWindowPostTarget;

// The window's balloon tooltip and the view it points at.
struct BubbleTip {
  LCocoaTooltipImpl* tip = nullptr;
  QWidget* anchor = nullptr;
};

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

// A window of the desktop program: one content view (and, for a top-level
// window, one platform window with its window manager) plus the state every
// window shares. Commands reach OnCommand; OnCreate fills the controls before
// the window is first shown, OnReady runs once it is on screen.
//
// Everything here runs on the main thread, except PostCommand, which any
// thread may call. A window object can be created, run and destroyed again
// any number of times. Sizes are device pixels (points times the screen's
// backing scale) with a top-left origin.
class LWindow : public LMacWindow {
 public:
  LWindow();
  ~LWindow() override;
  LWindow(const LWindow&) = delete;
  LWindow& operator=(const LWindow&) = delete;

  // Slots 0-8.
  void EndDialog(u32 code) override;
  // Slots 9-30, in their fixed order.
  virtual void OnCommand(u32 command, u32 extraDetail);
  virtual void OnHelp();
  virtual void OnDeminiaturize() {}
  virtual void OnMiniaturize() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void SavePlacement(const char* name);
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
  void Show(bool bShow);
  void Destroy();
  // The window's view exists, is in a view hierarchy and the window is not
  // ending: the condition for delivering anything to it.
  bool IsCreated() const;
  // Runs the event loop until the window is gone or ends, at most
  // timeoutMs; true when it is still up afterwards.
  bool WaitForClose(u32 timeoutMs);
  void SetOwner(LWindow* owner);
  LWindow* GetOwner() const;
  LWindow* GetTopLevelWindow() const;
  bool IsVisible() const;
  bool IsActive() const;
  void SetResizableHandler(LResizable* handler);

  // --- Commands ---

  // Delivers at once: OnCommand, then UpdateControls when visible.
  void SendCommand(u32 command);
  // Queues the command for the main thread (from any thread); dropped when
  // the window is ending or gone by the time it arrives.
  void PostCommand(u32 command);
  void PostCommandToHost(u32 command);
  static QWidget* FindCommandRoutingView(QWidget* view);
  // The control with the id among the direct subviews of parent (one level
  // deeper inside radio groups and up-down inputs); null when none.
  static QWidget* FindControlById(QWidget* parent, i32 id);
  // The window bound to the nearest ancestor of view (not view itself).
  static LWindow* FromView(QWidget* view);

  // --- Geometry (device pixels) ---

  static double GetBackingScale(QWidget* view);
  double GetScale() const;
  static i32 GetToolbarHeight(QWidget* view);
  void GetClientSize(i32* w, i32* h) const;
  void GetFrameSize(i32* w, i32* h) const;
  void GetPosition(i32* x, i32* y) const;
  void GetSize(i32* w, i32* h) const;
  void GetMinSize(i32* w, i32* h) const;
  void SetMinSize(i32 w, i32 h);
  bool GetItemRect(i32 id, i32* x, i32* y, i32* w, i32* h) const;
  void SetViewFrame(QWidget* control, i32 x, i32 y, i32 w, i32 h);
  void SetClientSize(i32 w, i32 h, bool bAnimate);
  void SetWindowPosition(i32 x, i32 y);
  static void GetScreenWorkArea(QWidget* view, i32 rect[4]);
  // A window pixel point (client area, top-left origin) as a point of the
  // global screen space in points.
  void ClientToScreen(i32 x, i32 y, i32* screenX, i32* screenY) const;
  // A point in pixels of view to screen pixels, in place; nothing while the
  // view's window is ending.
  static void ViewPointToScreenPixels(QWidget* view, i32 point[2]);
  // A rectangle in screen pixels (top-left origin when bFromTop, else
  // bottom-left) to the global screen space in points.
  void PixelsToScreenRect(i32* outX, i32* outY, i32* outW, i32* outH, i32 x, i32 y, i32 w, i32 h, bool bFromTop) const;
  // The top-left corner of view in screen pixels.
  static void GetHostedWindowPosition(QWidget* view, i32* x, i32* y);
  // Places the status bar (control 800) along the bottom of the client area
  // *width wide and takes its height off *height.
  static void LayoutStatusBarControl(QWidget* view, i32* width, i32* height);
  void CenterOnScreen();
  void CenterOnOwner();
  static void KeepOnScreen(LResizable* resizable, LWindow* window);
  bool IsInFullScreen() const;
  static void ActivateWindow(QWidget* view);
  static void ShowView(QWidget* view, bool bShow);
  static void RelayoutSubviews(QWidget* view);
  void RestorePlacement(const char* name, i32 defaultWidth, i32 defaultHeight, i32 minWidth, i32 minHeight,
                        bool bDefaultMaximized);
  // The window's screen rectangle of its visible frame (device pixels); zero
  // when there is no screen.
  void GetVisibleScreenArea(i32* left, i32* top, i32* width, i32* height) const;

  // The balloon tip hides when the window gains or loses the keyboard.
  void HideBubbleTip();
  // What posts from other threads read (never replaced).
  std::shared_ptr<LWindowPostTarget> PostTarget() const { return pPostTarget; }

  // --- Data ---
  QWidget* pView = nullptr;
  bool bClosing = false;
  LList<LWindowDeleteChildSafeListItemBase> listChildren;
  BubbleTip bubbleTip;
  LCocoaWindowImpl* pNSWindow = nullptr;
  LMacWindowManager* pManager = nullptr;
  bool bFloating = false;
  bool bTopLevel = false;
  char szPlacementName[kLTextSize] = {};
  bool bScrollsHorizontally = false;
  bool bScrollsVertically = false;
  LScrollView* pScrollHost = nullptr;
  bool bCreated = false;
  float fCharWidth = 8.0f;
  float fCharHeight = 17.0f;
  float fCharWidthPt = 8.0f;
  float fCharHeightPt = 17.0f;
  i32 iPositioned = 0;
  bool bAcceptsTasks = true;
  bool bRunningModal = false;

 protected:
  // The show sequence shared by the modeless and modal runs.
  void ShowCreated(i32 mode, bool bShow);

 private:
  void DeleteChildren();
  // Ends editing in the platform window so a typed value is stored.
  void ClearFirstResponder();

  // What a post from another thread reads instead of the window itself.
  std::shared_ptr<LWindowPostTarget> pPostTarget;
  // The event loop of this window's modal run; null outside it.
  void* pModalLoop = nullptr;
};

// The window bound to the view itself; null for a null view or none.
LWindow* LWindowFromView(QWidget* view);

// Opens a help topic for a view's window (installed by the application; the
// default opens nothing). LWindow::OnHelp asks for "index".
using LHelpTopicOpener = void (*)(QWidget* view, const char* topic);
void LSetHelpTopicOpener(LHelpTopicOpener fnOpen);

// Told when a window is being destroyed, while its controls still exist
// (tooltips and drag sources forget the view). Main thread.
using LWindowDestroyObserver = void (*)(QWidget* view, void* pContext);
void LAddWindowDestroyObserver(LWindowDestroyObserver fnObserver, void* pContext);
void LRemoveWindowDestroyObserver(LWindowDestroyObserver fnObserver, void* pContext);
