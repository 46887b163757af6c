#pragma once

#include "foundation/LTypes.h"

class LWindow;
class QFont;

// The measures dialogs are laid out with, in device pixels, from a window's
// character width cw and height ch: each product is rounded half up. The
// standard dialogs place their controls with these so that they follow the
// system font and the screen's backing scale.
struct LDialogUnits {
  explicit LDialogUnits(const LWindow* window);

  // x * cw and x * ch, rounded half up.
  [[nodiscard]] i32 W(float chars) const { return i32(chars * fCharWidth + 0.5f); }
  [[nodiscard]] i32 H(float chars) const { return i32(chars * fCharHeight + 0.5f); }

  [[nodiscard]] i32 Margin() const { return W(2.0f); }          // left and right margins
  [[nodiscard]] i32 ButtonGap() const { return W(1.25f); }      // between buttons
  [[nodiscard]] i32 TopMargin() const { return H(0.94f); }      // above the first control
  [[nodiscard]] i32 SmallGap() const { return H(0.59f); }       // between rows
  [[nodiscard]] i32 ControlHeight() const { return H(1.23f); }  // one-line controls and buttons
  // The narrowest push button: 96 points.
  [[nodiscard]] i32 MinButtonWidth() const { return i32(96 * dScale); }

  float fCharWidth = 8;
  float fCharHeight = 17;
  double dScale = 1;
};

// Width of the text in the label font at the system size, in the window's
// device pixels, rounded up.
[[nodiscard]] i32 LMeasureLabelTextWidth(const LWindow* window, const char* text);
// Height of the text wrapped to widthPx in the font of control id: 0 when
// id > 0 names no control; the label font when id <= 0.
[[nodiscard]] i32 LMeasureControlTextHeight(const LWindow* window, i32 id, const char* text, i32 widthPx);
// The label font at the system font size.
[[nodiscard]] QFont LLabelFont();
