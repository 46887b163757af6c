// The measuring helpers that build functions lay controls out with, and the
// fonts of controls.
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/LWindowControls.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaPullDownListImpl.h"
#include "gui/cocoa/LControlPlacement.h"
#include "views/LGuiFont.h"
#include "views/LQStringFromUTF8.h"

// Measures texts and controls for layout code and moves fonts between controls and LGuiFont. Qt
// works in points here while callers work in pixels, so measured results are multiplied by the
// window's scale, and widths and font sizes coming in are divided by it. Text widths and heights
// are rounded up so that the text fits. An id of zero or below measures with the application font,
// while a positive id with no control gives 0.
i32 LWindowControls::MeasureTextWidth(i32 id, const char* text) const {
  QFont font = QApplication::font();
  if (id > 0) {
    QWidget* control = FindControlById(View(), id);
    if (!control) return 0;
    font = control->font();
  }
  const double width = QFontMetricsF(font).horizontalAdvance(LQStringFromUTF8(text));
  return i32(std::ceil(width * GetScale()));
}

i32 LWindowControls::MeasureItemTextWidth(i32 id) const {
  char text[kLTextSize];
  GetLabelText(id, text);
  return MeasureTextWidth(id, text);
}

i32 LWindowControls::MeasureTextHeight(const QFont* font, const char* text, i32 width) const {
  if (!font || !text || !*text) return 0;
  const double scale = GetScale();
  QString value = LQStringFromUTF8(text);
  // QTextLayout does not break at a newline character; only the line separator starts a new line
  // within one layout.
  value.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(value, *font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width comes in pixels and the layout works in points: 300 at scale 2 wraps at 150.
    line.setLineWidth(width / scale);
    ++lines;
  }
  layout.endLayout();
  if (lines == 0) return 0;
  // Lines measured by typographic points come out shorter than the lines
  // drawn, and a wrapped text would lose the foot of its last line.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // pixelSize is -1 for a font set by points, which is then converted by the screen's resolution.
  // 12 points at 96 dpi give 16 and a gap of 5, so two lines take 2 * 16 + 3 * 5 = 47, or 94 at
  // scale 2.
  const double pointSize = font->pixelSize() > 0 ? font->pixelSize() : font->pointSizeF() * dpi / 72.0;
  const double gap = std::floor(pointSize / 3);
  return i32(std::ceil(scale * (lines * pointSize + (lines + 1) * gap)));
}

i32 LWindowControls::MeasureLabelTextHeight(const char* text, i32 width) const {
  QFont label = QApplication::font();
  label.setPointSize(LGetSystemFontSize());
  return MeasureTextHeight(&label, text, width);
}

i32 LWindowControls::MeasureItemTextHeight(i32 id, i32 width) const {
  QWidget* control = FindControlById(View(), id);
  if (!control) return 0;
  char text[kLTextSize];
  GetLabelText(id, text);
  const QFont font = control->font();
  return MeasureTextHeight(&font, text, width);
}

void LWindowControls::SetControlFont(QWidget* view, const LGuiFont* font) {
  if (!view || !font || !font->pFont) return;
  QWidget* target = view;
  // The text of a scroll area is drawn by the widget inside it, so that widget gets the font.
  if (auto* scroller = qobject_cast<QScrollArea*>(view); scroller && scroller->widget()) target = scroller->widget();
  QFont applied = *font->pFont;
  const double scale = GetBackingScale(target);
  // QFont accepts only sizes above zero, hence the lower bound of 1. A size of 26 at scale 2 is
  // applied as 13.
  applied.setPointSizeF(std::max(1.0, font->pFont->pointSizeF() / scale));
  // The flags of the LGuiFont decide, whatever the copied QFont had set.
  applied.setUnderline(font->bUnderline);
  applied.setStrikeOut(font->bStrikeout);
  target->setFont(applied);
}

void LWindowControls::GetViewFont(LGuiFont* font, QWidget* view, i32 delta, bool bBold, bool bUnderline) {
  if (!font) return;
  // Qt sets this attribute only on a widget given a font of its own. A view that merely inherits
  // its font gets the system font and size instead.
  const bool bOwnFont = view && view->testAttribute(Qt::WA_SetFont);
  if (bOwnFont) {
    const QFont current = view->font();
    const QByteArray family = current.family().toUtf8();
    font->BuildFont(family.constData(), bBold, /*italic=*/false, /*weight=*/0, float(current.pointSizeF() + delta));
  } else {
    font->BuildFont(nullptr, bBold, /*italic=*/false, /*weight=*/0, float(LGetSystemFontSize() + delta));
  }
  font->bUnderline = bUnderline;
}

void LWindowControls::FontFromView(LGuiFont* font, const QWidget* view) {
  if (!font) return;
  // Release must come before pFont is overwritten below. With a null view the font stays released.
  font->Release();
  font->bSystemFont = false;
  font->bUnderline = font->bStrikeout = false;
  if (!view) return;
  font->pFont = new QFont(view->font());
  font->bUnderline = font->pFont->underline();
  font->bStrikeout = font->pFont->strikeOut();
}

void LWindowControls::CreateFontFromView(LGuiFont* font, const QWidget* view, const char* face, i32 bold, i32 italic,
                                         i32 underline, i32 strikethrough, float sizeFactor) {
  if (!font) return;
  LGuiFont base;
  FontFromView(&base, view);
  // Without a view the base is passed as null, not as an empty font.
  LGuiFont::CreateDerived(font, view ? &base : nullptr, face, bold, italic, underline, strikethrough, sizeFactor);
}

i32 LWindowControls::GetButtonIdealWidth(i32 id) const {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return 0;
  // The 4 extra points are added before scaling: a hint of 70 at scale 2 gives 148.
  return i32(double(button->sizeHint().width() + 4) * GetScale());
}

i32 LWindowControls::GetPullDownLeastWidth(i32 id) const {
  auto* list = LFindControl<LCocoaPullDownListImpl>(this, id);
  if (!list) return 0;
  return i32(std::ceil(double(list->minimumWidth()) * GetScale()));
}

void LWindowControls::CapPullDownLeastWidth(i32 id, i32 width) {
  // Goes the other way from GetPullDownLeastWidth, pixels to points, and drops the fraction: 201
  // at scale 2 caps at 100.
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id)) list->capLeastWidth(i32(double(width) / GetScale()));
}

i32 LWindowControls::GetOKButtonWidth() const {
  return std::max(GetButtonIdealWidth(i32(kLCmdOK)), i32(96 * GetScale()));
}

i32 LWindowControls::GetCharWidths24() const {
  // Scales first and rounds once, so the error does not grow with the count: a width of 7.4 gives
  // 177.6, hence 178, not 24 * 7.
  return i32(24 * CharWidth() + 0.5f);
}
