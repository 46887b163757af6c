/*
 * Converts character-based dialog measures to device pixels and measures texts to go with them.
 * Window metrics are read once, when an LDialogUnits is built, so a later change of font or scale
 * needs a new one.
 */
#include "views/dialogs/LDialogUnits.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QWidget>

#include <cmath>

#include "gui/LWindow.h"
#include "views/LGuiFont.h"
#include "views/LQStringFromUTF8.h"

// A null window keeps the defaults of 8 x 17 at scale 1, and a scale below 1 counts as 1.
LDialogUnits::LDialogUnits(const LWindow* window) {
  if (!window) return;
  fCharWidth = window->CharWidth();
  fCharHeight = window->CharHeight();
  dScale = std::max(1.0, window->GetScale());
}

QFont LLabelFont() {
  QFont font = QApplication::font();
  font.setPointSize(LGetSystemFontSize());
  return font;
}

i32 LMeasureLabelTextWidth(const LWindow* window, const char* text) {
  if (!text || !*text) return 0;
  const double scale = window ? std::max(1.0, window->GetScale()) : 1.0;
  const double width = QFontMetricsF(LLabelFont()).horizontalAdvance(LQStringFromUTF8(text));
  // Rounded up after scaling, so that no fraction is cut off: 50.3 at scale 2 is 100.6 and gives
  // 101.
  return i32(std::ceil(width * scale));
}

i32 LMeasureControlTextHeight(const LWindow* window, i32 id, const char* text, i32 widthPx) {
  if (!window) return 0;
  if (id <= 0) {
    const QFont label = LLabelFont();
    return window->MeasureTextHeight(&label, text, widthPx);
  }
  QWidget* control = LWindowPlatform::FindControlById(window->View(), id);
  if (!control) return 0;
  // A scroll container measures in the font of what it shows.
  if (auto* scroller = qobject_cast<QScrollArea*>(control); scroller && scroller->widget()) {
    control = scroller->widget();
  }
  const QFont font = control->font();
  return window->MeasureTextHeight(&font, text, widthPx);
}
