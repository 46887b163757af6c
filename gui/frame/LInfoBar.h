#pragma once

#include <string>

#include "foundation/LTypes.h"
#include "views/LGuiFont.h"
#include "views/paint/LPaintControl.h"

class LWindow;

// Control id of the main window's info bar.
inline constexpr i32 kLInfoBarControlId = 9599;

// A rectangle of the bar in pixels: inside when left <= x < right and
// top <= y < bottom.
struct LInfoBarRect {
  i32 left = 0;
  i32 top = 0;
  i32 right = 0;
  i32 bottom = 0;
  bool Contains(i32 x, i32 y) const { return left <= x && x < right && top <= y && y < bottom; }
};

struct LInfoBarButton {
  std::string label;  // empty: the button is absent
  i32 command = -1;
  bool bFramed = true;
  LInfoBarRect hot;  // set at each paint
};

// The yellow message strip along the bottom of the main window: a message,
// up to three buttons and a close cross. Showing it grows the window by the
// bar's height when the window is neither zoomed nor in full screen and the
// result still fits the screen; hiding gives the height back. A click on a
// button or the cross hides the bar and sends the button's command (the
// cross's close command when above 0) to the owner. Sizes follow the owner's
// character metrics; everything is in device pixels. Main thread only.
class LInfoBar : public LPaintControl {
 public:
  explicit LInfoBar(LWindow* owner) : pOwnerWindow(owner) {}

  // Adds control 9599 (hidden) to the owner's view and binds to it.
  void Create();
  // Shows or updates the bar; null labels leave their buttons absent. A
  // close command of -1 becomes 0 (the cross then only hides the bar).
  void Show(const char* message, const char* label1, i32 command1, const char* label2, i32 command2, const char* label3,
            i32 command3, i32 closeCommand);
  void Hide();
  bool IsShown() const { return bShown; }
  // The bar's height: 2.375 character heights.
  i32 BarHeight() const;
  // The owner's layout: while shown, the bar takes the bottom of the area
  // (x, width) and *height shrinks by its height.
  void LayoutBottomStrip(i32 x, i32 top, i32 width, i32* height);

  // The command under the point: a button's, the cross's, or -1.
  i32 HitTest(i32 x, i32 y) const;
  const std::string& Message() const { return strMessage; }
  const LInfoBarButton& Button(int index) const { return buttons[index]; }
  const LInfoBarRect& CloseRect() const { return closeHot; }
  i32 CloseCommand() const { return iCloseCommand; }

  void OnMouseLeave(i32 x, i32 y) override;
  void OnMouseMove(i32 x, i32 y) override;
  void OnLButtonDown(i32 x, i32 y) override;
  void OnLButtonUp(i32 x, i32 y) override;
  void Paint(LPaintContext* context) override;

 private:
  // The owner's layout runs again (its resize hook).
  void Relayout();
  i32 Rnd(double value) const { return i32(value + 0.5); }

  LWindow* pOwnerWindow;
  bool bShown = false;
  std::string strMessage;
  LInfoBarButton buttons[3];
  i32 iCloseCommand = 0;
  LInfoBarRect closeHot;
  i32 iHover = -1;
  i32 iPressed = -1;
  LGuiFont font;
  bool bFontMade = false;
};
