#pragma once

#include "foundation/LTypes.h"

class LWindow;
class QWidget;

struct LPaintControlFlags {
  bool hScroll = false;
  bool vScroll = false;
  bool layerBacked = false;
};

// Adds a paint control's view to the window at (x, y, w, h) points of its
// view: a plain paint-control view with the id, or, with a scroller asked
// for, a scroll container with the id holding one (id -1) as its document.
// Answers the view added (null without a window view).
QWidget* LWindowAddPaintControl(LWindow* window, i32 id, i32 x, i32 y, i32 w, i32 h, const LPaintControlFlags* flags);

// Makes the documents of scroll hosts given no control paint-control views
// (done by the first LWindowAddPaintControl too); start-up calls it once.
void LInstallPaintViewFactory();
