#pragma once

#include <memory>

#include "foundation/LList.h"
#include "foundation/LTypes.h"
#include "gui/LCommandIds.h"
#include "gui/LMacWindow.h"
#include "gui/LWindowChild.h"

class QFont;
class QImage;
class QWidget;
class LCocoaButtonImpl;
class LGuiFont;
class LGuiSolidBrush;
class LCocoaWindowImpl;
class LCocoaTooltipImpl;
class LMacWindowManager;
class LResizable;
class LScrollView;
struct LKeyToCommandMap;
struct LWindowPostTarget;
struct LButtonFormat;
struct LDialogTemplate;
struct LRGBColor;
struct LStaticTextFormat;
struct LTextInputFormat;
template <class C>
class LStringLongTemplate;

// The window's balloon tooltip and the view it points at. The tip is made
// on first use and released with the record.
struct BubbleTip {
  LCocoaTooltipImpl* tip = nullptr;
  QWidget* anchor = nullptr;

  BubbleTip() = default;
  BubbleTip(const BubbleTip&) = delete;
  BubbleTip& operator=(const BubbleTip&) = delete;
  ~BubbleTip();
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

  // --- Controls by id (a control's id is its view's tag) ---
  // Add factories take points of the content view (top-left origin); Create
  // factories make the control unplaced at (0, -300) with a default size for
  // a later SetItemRect; SetItemRect, GetItemRect and the other geometry
  // work in device pixels. Operations on a missing control or one of
  // another kind do nothing or answer the neutral value (-1, 0, "", null,
  // false).

  // Any control.
  void SetItemRect(i32 id, i32 x, i32 y, i32 w, i32 h);
  void MoveItem(i32 id, i32 x, i32 y, i32 w, i32 h) { SetItemRect(id, x, y, w, h); }
  void SetItemWidth(i32 id, i32 w);
  void ShowItem(i32 id, bool bShow);
  static void EnableView(QWidget* view, bool bEnable);
  void SetFocus(i32 id);
  bool IsEditing(i32 id) const;
  QWidget* GetCommandTarget(i32 id) const;
  QWidget* GetActiveFieldEditor(i32 id) const;
  void SetTextChangeCommand(i32 id, i32 command);
  void SetLostFocusCommand(i32 id, i32 command);

  // Text inputs and texts of any text field.
  void AddTextInput(i32 id, const LTextInputFormat* format, i32 x, i32 y, i32 w);
  void CreateTextInput(i32 id, const LTextInputFormat* format);
  void SetItemText(i32 id, const char* text);
  void SetItemTextLong(i32 id, const LStringLongTemplate<char>* text);
  // The buffer is emptied first; null (buffer empty) for a control that is
  // no text field.
  char* GetItemTextBuf(i32 id, char* buf, u32 size) const;
  void GetItemText(i32 id, char* buf) const { (void)GetItemTextBuf(id, buf, kLTextSize); }
  void GetItemTextTrimmed(i32 id, char* buf) const;
  void GetItemTextLong(i32 id, LStringLongTemplate<char>* text) const;
  void SetItemInt(i32 id, i32 value);
  i32 GetItemInt(i32 id) const;
  // Selection of the input being edited: end = start + length - 1.
  void GetEditSelection(i32 id, i32* start, i32* end) const;
  void SelectEditChar(i32 id, i32 pos);
  void SetTextInputPrompt(i32 id, const char* text);

  // Static texts.
  void AddStaticText(i32 id, const char* text, const LStaticTextFormat* format, i32 x, i32 y, i32 w, i32 h);
  void CreateStaticText(i32 id, const char* text);
  void SetStaticText(i32 id, const char* text);
  // "" first; the text of a static text, else of a button.
  void GetLabelText(i32 id, char* buf) const;
  void SetStaticTextColor(i32 id, const LRGBColor* colour);
  // The background is drawn only when the brush is not fully transparent.
  void SetStaticBackgroundColor(i32 id, const LGuiSolidBrush* brush);

  // Buttons.
  void AddButton(i32 id, const char* text, const LButtonFormat* format, i32 x, i32 y, i32 w, i32 h);
  void CreateButton(i32 id, const char* text, const LButtonFormat* format);
  void CreateButtonDefault(i32 id, const char* text);
  void CreateImageButton(i32 id);
  void AddPushButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h);
  void AddPushButtonDefaultSize(i32 id, const char* text);
  void AddOKButton(i32 x, i32 y, i32 w);
  void AddOKButtonWithText(i32 x, i32 y, i32 w, const char* text);
  void AddCancelButton(i32 x, i32 y, i32 w);
  void AddHelpButton(i32 x, i32 y);
  void CreateOKCancelHelpButtons();
  void CreateOKDropDownButton();
  void SetDefaultButton(i32 id);
  void SetCancelButton(i32 id);
  void SetButtonText(i32 id, const char* text);
  void GetButtonText(i32 id, char* buf) const;
  void SetButtonImage(i32 id, i32 resourceId);
  void AddCheckBox(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h);
  void SetCheck(i32 id, i32 state);
  void SetButtonState(i32 id, i32 state) { SetCheck(id, state); }
  bool IsButtonChecked(i32 id) const;
  bool IsButtonStateOn(i32 id) const;
  // Radio buttons join the content view's current group (a new one when
  // there is none); each group box starts a new group.
  void AddRadioButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h);
  void StartRadioGroup();
  void AddGroupBox(i32 id, const char* title, i32 x, i32 y, i32 w, i32 h);
  void CreateDisclosureTriangle(i32 id);
  static void ApplyButtonFormat(LCocoaButtonImpl* button, const LButtonFormat* format);
  // The font (sized in device pixels) at the control's scale, with its
  // underline and strike-out.
  static void SetControlFont(QWidget* view, const LGuiFont* font);
  // The view's font family at its point size + delta (the system font size
  // + delta for a view without a font of its own), bold as asked; the
  // underline flag is stored.
  static void GetViewFont(LGuiFont* font, QWidget* view, i32 delta, bool bBold, bool bUnderline);

  // Pictures and separators. AddImageControl takes device pixels.
  void AddImageControl(i32 id, i32 x, i32 y, i32 w, i32 h);
  void CreateImageControl(i32 id);
  void SetImageResource(i32 id, i32 resourceId);
  void SetImageFromResourceImage(i32 id, const QImage& image);
  void AddSeparator(i32 id, i32 x, i32 y, i32 w);
  void CreateSeparator(i32 id);

  // Balloon tips (nothing while the window is not created).
  void ShowBubbleTipAtControl(BubbleTip* tip, i32 id, const char* text);
  void ShowBubbleTipAtControl(i32 id, const char* text) { ShowBubbleTipAtControl(&bubbleTip, id, text); }
  void SetBubbleTipText(BubbleTip* tip, const char* text);
  void ShowBubbleTip(BubbleTip* tip);
  // x, y in device pixels of the window (top-left origin).
  void ShowBubbleTipAtPoint(BubbleTip* tip, const char* text, i32 x, i32 y);
  void HideBubbleTip(BubbleTip* tip);
  void HideBubbleTipKeepAnchor(BubbleTip* tip);

  // --- Templates and layout helpers ---

  // Creates the window from the template and builds its controls (an
  // already created window is centred on its owner and shown instead).
  bool CreateFromTemplate(const LDialogTemplate* dialogTemplate);
  // Only for titled windows.
  void SetTitle(const char* text);
  // The bottom button row inside the rectangle (pixels): help at the left,
  // OK at the right, Cancel left of OK; missing buttons are skipped.
  void LayoutDialogButtons(i32 x, i32 y, i32 w, i32 h);
  // The width of the text in the control's font (id <= 0: the label font).
  i32 MeasureTextWidth(i32 id, const char* text) const;
  i32 MeasureItemTextWidth(i32 id) const;
  // The height of the text wrapped to width pixels: n lines count n times
  // the point size and n + 1 gaps of a third of it; 0 for no text.
  i32 MeasureTextHeight(const QFont* font, const char* text, i32 width) const;
  i32 MeasureLabelTextHeight(const char* text, i32 width) const;
  i32 MeasureItemTextHeight(i32 id, i32 width) const;
  i32 GetButtonIdealWidth(i32 id) const;
  i32 GetOKButtonWidth() const;
  i32 GetCharWidths24() const;
  // The focused control of the active window takes text and is editable.
  static bool IsEditableTextFocused();
  // The focused control of the active window; null when none.
  static QWidget* GetFocusedView();
  // Message boxes with one "OK" button over this window.
  void MessageBox(const char* text, const char* title);
  void MessageBoxStyle2(const char* text, const char* title);
  void MessageBoxWithProductTitle(const char* text);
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
