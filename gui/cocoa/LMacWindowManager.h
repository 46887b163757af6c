#pragma once

#include <QRect>

#include <vector>

#include "foundation/LTypes.h"

class LCocoaWindowImpl;
class LResizable;
class LWindow;
class LWindowPlatform;

// The delegate of one top-level window's platform window. It turns the
// window's events into calls of the LWindow's slots (activation, close,
// Escape, miniaturising, resizing), keeps the character metrics every layout
// is measured in, forwards resizing to the window's LResizable and lists the
// embedded windows living inside the window. Every path first checks that
// the LWindow is still there and alive; after closeWindow nothing is called.
class LMacWindowManager {
 public:
  LMacWindowManager(LCocoaWindowImpl* window, LWindow* pLlibWindow);
  ~LMacWindowManager();
  LMacWindowManager(const LMacWindowManager&) = delete;
  LMacWindowManager& operator=(const LMacWindowManager&) = delete;

  // Detaches from the LWindow and the platform window and hides that (its
  // owner deletes it).
  void closeWindow();
  void relayoutControls();
  // Embedded windows living in this window: they receive the character
  // metrics, and are destroyed when this window closes.
  void addEmbeddedWindow(LWindow* window);
  void removeEmbeddedWindow(LWindowPlatform* window);
  // Measures the 62-character sample in the system font (again only when the
  // font size changed) and copies the metrics into the LWindow.
  void updateCharacterSize();

  float charWidthPixels() const { return fCharWidthPixels; }
  float charHeightPixels() const { return fCharHeightPixels; }
  float charWidthPoints() const { return fCharWidthPoints; }
  float charHeightPoints() const { return fCharHeightPoints; }
  LWindow* llibWindow() const { return pWindow; }
  void setLlibWindow(LWindow* window) { pWindow = window; }
  LResizable* resizableHandler() const { return pResizableHandler; }
  void setResizableHandler(LResizable* handler) { pResizableHandler = handler; }
  bool closeWindowByEsc() const { return bCloseWindowByEsc; }
  void setCloseWindowByEsc(bool b) { bCloseWindowByEsc = b; }
  bool isWindowInFullScreen() const;
  LCocoaWindowImpl* window() const { return pNSWindow; }

  // Escape reached the window unused by the focused control. With
  // bOfferedToKeyHandler false the content view's key handler gets it first.
  void cancel(bool bOfferedToKeyHandler);

  // Window events.
  // The close button: answers whether the platform window may close.
  bool windowShouldClose();
  void windowDidBecomeKey();
  void windowDidResignKey();
  void windowWillMiniaturize();
  void windowDidDeminiaturize();
  // The command a resize handler does zooming with when the window is about
  // to zoom (bZoomed: it is zoomed now and would return); -1 lets the
  // platform zoom.
  i32 zoomCommand(bool bZoomed) const;
  void sendZoomCommand(i32 command);
  // The window's frame changed from rcPrevious (device-independent points,
  // top-left origin) by a user resize.
  void windowDidResize(const QRect& rcPrevious);
  void windowDidChangeBackingProperties(double fOldScale);

  // The code of the moved edges when a frame changes from rcOld to rcNew
  // (top-left origin): 3 top, 6 bottom, 2 right, 1 left, 7 left and bottom,
  // 8 right and bottom, 4 left and top, 5 right and top, 0 anything else.
  static i32 ResizeEdgeCode(const QRect& rcOld, const QRect& rcNew);

 private:
  // The LWindow is there and alive, and its view is in this window.
  bool IsHandlerWindowValid(LWindow* window) const;

  LCocoaWindowImpl* pNSWindow;
  LWindow* pWindow;
  LResizable* pResizableHandler = nullptr;
  float fCharWidthPixels = 8.0f;
  float fCharHeightPixels = 17.0f;
  float fCharWidthPoints = 8.0f;
  float fCharHeightPoints = 17.0f;
  float fSystemFontSizePoints = 0.0f;
  std::vector<LWindow*> arrEmbeddedWindows;
  bool bCloseWindowByEsc = false;
  bool bApplyingSizedFrame = false;
};
