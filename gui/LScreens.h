#pragma once

#include "foundation/LTypes.h"

class QPoint;
class QRect;
class QWidget;

// Screens, displays and the visibility of views. Rectangles given as int[4]
// are {left, top, right, bottom} in device pixels with a top-left origin.

// The frame of the window's screen (else of the main screen) in points; an
// empty rectangle when there is none.
void LGetScreenFrame(QRect* out, QWidget* window);
// Index 0: {0, 0, w, h} of LGetDisplaySize(0); 1..screens: that screen's
// frame; anything else leaves the rectangle zero.
void LGetDisplayRect(i32 index, i32 rect[4]);
// Index 0 with several screens: the size of the union of the screens that
// do not mirror another one; any other valid index: the size of screen
// max(index - 1, 0). Nothing for an index outside 0..screens.
void LGetDisplaySize(i32 index, i32* w, i32* h);
// The platform window that holds the view.
QWidget* LGetViewWindow(QWidget* view);
// The title bar's height in pixels for a top-level window's view; 0 else.
i32 LGetTitleBarHeight(QWidget* view);
// 30 points while the view's window has a status bar (control 800) shown.
i32 LGetStatusBarHeight(QWidget* view);
// Makes the view's window key and front (a top-most panel first returns to
// the normal level).
void LBringViewWindowToFront(QWidget* view);
// The window bound to the view is visible; false when none.
bool LIsViewWindowVisible(QWidget* view);
// Asked before expensive redraws: false while the view's window is
// miniaturized, else whether its window is visible.
bool LIsViewVisibleToUser(QWidget* view);
// Sets every subview's tooltip again, so tooltips of views that were hidden
// come back.
void LCopySubviewToolTips(QWidget* view);
