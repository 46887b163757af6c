#pragma once

#include <QRect>

#include "foundation/LTypes.h"
#include "gui/LWindowGeometry.h"

class QWidget;

// What the control factories share: where a new control goes and how its
// rectangle is made, and the lookup of a control of one class by id.

// Where the Create factories put a control until SetItemRect places it.
inline constexpr i32 kLUnplacedX = 0;
inline constexpr i32 kLUnplacedY = -300;
inline constexpr i32 kLDefaultControlWidth = 500;
inline constexpr i32 kLDefaultControlHeight = 30;
inline constexpr i32 kLTextInputHeight = 21;

// A rectangle in points of the content view, its edges on device pixels.
QRect LControlFrame(const LWindowGeometry* window, i32 x, i32 y, i32 w, i32 h);
// The unplaced frame of the given size (points).
QRect LUnplacedFrame(i32 w, i32 h);
// Shows a control just added to the window's view (the view tree owns it).
void LShowAddedControl(QWidget* control);

template <class T>
T* LFindControl(const LWindowGeometry* window, i32 id) {
  if (!window || !window->View()) return nullptr;
  return dynamic_cast<T*>(LWindowPlatform::FindControlById(window->View(), id));
}
