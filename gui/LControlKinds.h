#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LWindow;
class QWidget;

// Control kinds that libraries above the window toolkit add to the control
// API by id (list, edit and tab views, painted controls). A kind registers
// its hooks once (at start-up, main thread); the window's text, command and
// scroll operations ask each registered kind in turn for a control that is
// none of the toolkit's own kinds. A hook answers false (or null) for a
// control that is not of its kind; a null hook is skipped.
struct LControlKind {
  // Sets the control's text; true when the control is of this kind.
  bool (*fnSetText)(QWidget* control, const char* text) = nullptr;
  // The control's whole text into out (emptied first by the caller).
  bool (*fnGetText)(QWidget* control, LStringLong* out) = nullptr;
  // The view that event commands attach to (the document view of a scroll
  // container, for instance); null when the control is not of this kind.
  QWidget* (*fnCommandTarget)(QWidget* control) = nullptr;
};

// Adds the kind (kept by address; it must outlive every window). Adding the
// same kind twice adds it once.
void LRegisterControlKind(const LControlKind* kind);
void LUnregisterControlKind(const LControlKind* kind);

// Asked by the window toolkit.
bool LControlKindSetText(QWidget* control, const char* text);
bool LControlKindGetText(QWidget* control, LStringLong* out);
QWidget* LControlKindCommandTarget(QWidget* control);

// The painted view a scroll host makes as its document when it is given no
// control (installed by the painting library; without one, a plain view of
// the toolkit that draws the window's background).
using LPaintViewFactory = QWidget* (*)(QWidget* parent, LWindow* window, i32 id);
void LSetPaintViewFactory(LPaintViewFactory fnMake);
QWidget* LMakePaintView(QWidget* parent, LWindow* window, i32 id);
