#pragma once

#include <string>

#include "foundation/LTypes.h"
#include "views/LGuiFont.h"
#include "views/LGuiImage.h"
#include "views/paint/LPaintControl.h"

class LStatusBar;
class QWidget;

// Control id of every window's status bar.
inline constexpr i32 kLStatusBarControlId = 800;
inline constexpr i32 kLStatusBarMaxParts = 8;

// One part of a status bar.
struct LStatusBarPart {
  std::string text;     // at most 259 bytes
  std::string tooltip;  // at most 259 bytes
  u32 width = 2000;     // device pixels
  LGuiIcon image;       // drawn before the text; none when empty
  i32 command = -1;     // sent on a click; -1 none
};

// The painter of a status bar: the paint control bound to control 800.
class LStatusBarPainter : public LPaintControl {
 public:
  explicit LStatusBarPainter(LStatusBar* bar) : pBar(bar) {}

  void OnMouseLeave(i32 x, i32 y) override;
  void OnMouseMove(i32 x, i32 y) override;
  void OnLButtonUp(i32 x, i32 y) override;
  void Paint(LPaintContext* context) override;

  LGuiFont font;

 private:
  LStatusBar* pBar;
};

// The strip along the bottom of a window: up to eight parts side by side,
// each with a text, an optional icon, tooltip and click command. A base part
// of the windows that carry one; the window geometry places control 800
// along the bottom and takes its height off the client area. Widths are
// device pixels; a part's edge of -1 gives it the rest of the width. Main
// thread only.
class LStatusBar {
 public:
  LStatusBar();
  virtual ~LStatusBar();
  LStatusBar(const LStatusBar&) = delete;
  LStatusBar& operator=(const LStatusBar&) = delete;

  // Builds the bar in the window bound to windowView: one part over the
  // whole width. Nothing for a view bound to no window.
  void Create(QWidget* windowView);
  // count is limited to 0..8; rightEdges are device pixels from the left.
  void SetParts(i32 count, const i32* rightEdges);
  // part 0..7; other parts and a null text change nothing.
  void SetPartText(const char* text, i32 part);
  void SetPartToolTip(const char* text, i32 part);
  // The bar's icon and a click command for the part (while the icon loads).
  void SetPartIconAndCommand(i32 part, i32 command);
  void SetPartImage(const LGuiIcon* icon, i32 part);
  // The bar's icon (image resource).
  void SetIconResource(i32 resourceId);

  i32 PartCount() const { return iCount; }
  const LStatusBarPart& Part(i32 part) const { return parts[part]; }
  // The part under x (device pixels from the bar's left edge); -1 past the
  // last part.
  i32 PartAt(i32 x) const;
  QWidget* HostView() const { return pHostView; }
  LStatusBarPainter& Painter() { return painter; }

 private:
  friend class LStatusBarPainter;
  void Repaint();

  LStatusBarPainter painter{this};
  QWidget* pHostView = nullptr;
  LStatusBarPart parts[kLStatusBarMaxParts];
  i32 iCount = 1;
  i32 iIndicatorParts = -1;
  LGuiIcon icon;
  bool bTooltipSet = false;
};
