#pragma once

#include "foundation/LTypes.h"
#include "gui/LWindowPlatform.h"

class LResizable;
class LWindow;
class QWidget;

// Sizes, positions and conversions of a window, in device pixels (points
// times the screen's backing scale) with a top-left origin, its character
// metrics, and its placement remembered in the preferences.
class LWindowGeometry : public LWindowPlatform {
 public:
  LWindowGeometry();

  // Slot 15: remembers position, size and the maximized state under name.
  virtual void SavePlacement(const char* name);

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
  // Moves the frame's top-left corner to (x, y) as SetWindowPosition does,
  // keeping the whole frame, measured once the window manager framed it, on
  // the available area of the screen (a frame too large for it makes the
  // window smaller).
  void PlaceFrameInside(i32 x, i32 y);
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
  // How the window was placed since its show sequence began: 0 not at all,
  // 1 on its owner, 2 on the screen.
  i32 Positioned() const { return iPositioned; }
  static void KeepOnScreen(LResizable* resizable, LWindow* window);
  bool IsInFullScreen() const;
  static void ActivateWindow(QWidget* view);
  static void ShowView(QWidget* view, bool bShow);
  void RestorePlacement(const char* name, i32 defaultWidth, i32 defaultHeight, i32 minWidth, i32 minHeight,
                        bool bDefaultMaximized);
  // The window's screen rectangle of its visible frame (device pixels); zero
  // when there is no screen.
  void GetVisibleScreenArea(i32* left, i32* top, i32* width, i32* height) const;

  // The system font's character cell, in device pixels and in points (what
  // window sizes in character units count in).
  float CharWidth() const { return fCharWidth; }
  float CharHeight() const { return fCharHeight; }
  float CharWidthPt() const { return fCharWidthPt; }
  float CharHeightPt() const { return fCharHeightPt; }
  // Set by the window manager whenever the font or the screen changes.
  void SetCharMetrics(float widthPixels, float heightPixels, float widthPoints, float heightPoints);
  // False while a resize handler lays the window out for KeepOnScreen.
  bool AcceptsTasks() const { return bAcceptsTasks; }
  void SetAcceptsTasks(bool b) { bAcceptsTasks = b; }

 protected:
  void ResetPositioned() { iPositioned = 0; }

 private:
  float fCharWidth = 8.0f;
  float fCharHeight = 17.0f;
  float fCharWidthPt = 8.0f;
  float fCharHeightPt = 17.0f;
  i32 iPositioned = 0;
  bool bAcceptsTasks = true;
};
