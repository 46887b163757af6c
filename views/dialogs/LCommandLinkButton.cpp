/*
 * Paints a button with an arrow, a title and a wrapped note, and turns mouse events into a
 * command. The widget passes Qt's events to its LCommandLinkButton, which keeps the hover and
 * pressed flags, asks for a repaint and posts its id on release. Measure feeds both GetIdealSize
 * and Paint, so the size offered and the drawing rest on the same numbers. These are device
 * pixels, and paintEvent scales the painter to suit.
 */
#include "views/dialogs/LCommandLinkButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMenuText.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"

namespace {

constexpr i32 kArrowResource = 308;

// The font of the view at factor times its size, in device pixels of scale.
QFont ScaledFont(const QWidget* view, double factor, double scale) {
  // The scale enlarges the font because paintEvent shrinks the painter by the display's ratio: 10
  // points at factor 0.85 and scale 2 become 17.
  QFont font = view ? view->font() : LLabelFont();
  font.setPointSizeF(font.pointSizeF() * factor * scale);
  return font;
}

i32 CeilWidth(const QFont& font, const char* text) {
  return i32(std::ceil(QFontMetricsF(font).horizontalAdvance(LQStringFromUTF8(text))));
}

// Qt's line breaking counts the overhang of a line's last glyph (a negative
// right bearing, as of an "r") against the width, while the widths measured
// here are advances: without that allowance a text wrapped to its own width
// would break onto a second line.
i32 CeilWrappedHeight(const QFont& font, const char* text, i32 width) {
  if (!*text) return 0;
  const QFontMetricsF metrics(font);
  // Subtracting a negative bearing widens the room: width 80 with a bearing of -1.5 gives 81.5,
  // while a positive bearing leaves 80. The height of 1e6 below puts no practical limit on the
  // lines.
  const qreal room = std::max(width, 1) - std::min(metrics.minRightBearing(), qreal(0));
  const QRectF used = metrics.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap, LQStringFromUTF8(text));
  return i32(std::ceil(used.height()));
}

}  // namespace

struct LCommandLinkButton::Metrics {
  LDialogUnits units{nullptr};
  QFont titleFont, noteFont;
  i32 titleWidth = 0, titleHeight = 0, noteWidth = 0, noteHeight = 0;
};

LCommandLinkButton::LCommandLinkButton() {
  char name[16];
  LFormatToBuffer(name, sizeof name, "%d", kArrowResource);
  (void)arrow.LoadResource(name);
}

void LCommandLinkButton::Init(LWindow* parent, i32 id, const char* title, const char* note) {
  if (!parent) return;
  auto* view = dynamic_cast<LCocoaPaintedCommandLink*>(LWindowPlatform::FindControlById(parent->View(), id));
  if (!view) return;
  // The texts are cut to the buffer size first, because LRemoveMenuMnemonics is given no size for
  // its output.
  char cut[kLTextSize];
  LStrCopyN(cut, title ? title : "", sizeof cut);
  LRemoveMenuMnemonics(szTitle, cut);
  LStrCopyN(cut, note ? note : "", sizeof cut);
  LRemoveMenuMnemonics(szNote, cut);
  pParent = parent;
  pView = view;
  iId = id;
}

// With 8-pixel characters the indent is 12 and the limit 496: a note 300 wide gives a noteWidth of
// 312, and one 700 wide gives 496 and wraps. Without a parent or view, the default units and the
// label font serve.
LCommandLinkButton::Metrics LCommandLinkButton::Measure() const {
  Metrics m{LDialogUnits(pParent)};
  const double scale = m.units.dScale;
  m.titleFont = ScaledFont(pView, 1.25, scale);
  m.noteFont = ScaledFont(pView, 0.85, scale);
  m.titleWidth = CeilWidth(m.titleFont, szTitle);
  m.titleHeight = CeilWrappedHeight(m.titleFont, szTitle, m.titleWidth);
  // The note wraps at 62 characters, which already counts its indent.
  m.noteWidth = std::min(m.units.W(1.5f) + CeilWidth(m.noteFont, szNote), m.units.W(62));
  m.noteHeight = CeilWrappedHeight(m.noteFont, szNote, m.noteWidth);
  return m;
}

void LCommandLinkButton::GetIdealSize(i32* width, i32* height) const {
  *width = 0;
  *height = 0;
  if (!pParent || !pView) return;
  // At 8 x 17 the width adds 2 * (10 + 2 + 16) = 56 to the wider text. The height adds 3 * 10 + 2
  // * 2 = 34: a gap above the title, one between title and note, one below the note, and the
  // border inset twice.
  const Metrics m = Measure();
  const LDialogUnits& u = m.units;
  *width = std::max(m.noteWidth, m.titleWidth) + 2 * (u.W(1.25f) + u.W(0.25f) + u.W(2));
  *height = 3 * u.H(0.59f) + m.noteHeight + m.titleHeight + 2 * u.W(0.25f);
}

void LCommandLinkButton::Paint(QPainter* painter, i32 w, i32 h) const {
  const Metrics m = Measure();
  const LDialogUnits& u = m.units;
  const i32 r = u.W(0.25f);
  painter->setRenderHint(QPainter::Antialiasing, true);
  if (bHover)
    painter->fillRect(QRect(r, r, w - 2 * r, h - 2 * r),
                      QColor::fromRgb(bPressed ? 200 : 225, bPressed ? 200 : 225, bPressed ? 200 : 225));
  const QPalette palette = pView ? pView->palette() : QPalette();
  const QColor border = bHover || bPressed ? palette.color(QPalette::WindowText) : QColor(Qt::lightGray);
  painter->setPen(QPen(border, 1));
  painter->setBrush(Qt::NoBrush);
  // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the straight
  // edges sharp under antialiasing.
  painter->drawRoundedRect(QRectF(0.5, 0.5, w - 2.0, h - 2.0), r, r);

  const i32 left = u.W(0.25f) + u.W(1.25f);
  const i32 top = u.H(0.59f) + u.W(0.25f);
  const i32 a = u.W(2);
  // The arrow is centred on the title line: a title 20 high and an arrow of 16 put it 2 below top.
  // Without an image the title still keeps its place.
  if (arrow.pImage && !arrow.pImage->isNull()) {
    painter->drawImage(QRect(left, top + (m.titleHeight - a) / 2, a, a), *arrow.pImage);
  }
  const i32 titleX = left + u.W(1.25f) + u.W(2);
  painter->setPen(palette.color(QPalette::ButtonText));
  painter->setFont(m.titleFont);
  painter->drawText(QRect(titleX, top, m.titleWidth + 1, m.titleHeight), Qt::AlignLeft | Qt::AlignTop,
                    LQStringFromUTF8(szTitle));
  if (bHover || bPressed) {
    painter->drawLine(titleX, top + m.titleHeight, titleX + m.titleWidth, top + m.titleHeight);
  }
  painter->setFont(m.noteFont);
  painter->drawText(QRect(titleX + u.W(1.5f), top + m.titleHeight + u.H(0.59f), m.noteWidth, m.noteHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, LQStringFromUTF8(szNote));
}

void LCommandLinkButton::Redraw() const {
  if (pParent && pView) pView->update();
}

void LCommandLinkButton::OnMouseEntered() {
  bHover = true;
  Redraw();
}

// Clearing bPressed here is what cancels a click: a later OnLeftUp then posts nothing.
void LCommandLinkButton::OnMouseLeft() {
  bHover = false;
  bPressed = false;
  Redraw();
}

void LCommandLinkButton::OnLeftDown() {
  bPressed = true;
  Redraw();
}

void LCommandLinkButton::OnLeftUp() {
  if (bPressed && pParent) pParent->PostCommand(u32(iId));
  bPressed = false;
  Redraw();
}

LCocoaPaintedCommandLink::LCocoaPaintedCommandLink(QWidget* parent, const QRect& frame)
    : QWidget(parent), pCmdLinkBtn(std::make_unique<LCommandLinkButton>()) {
  setGeometry(frame);
  setAttribute(Qt::WA_Hover, true);
  setMouseTracking(true);
}

LCocoaPaintedCommandLink::~LCocoaPaintedCommandLink() = default;

void LCocoaPaintedCommandLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // At ratio 2 a widget 150 wide is painted as 300 pixels under a painter scaled by 0.5.
  const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  // The button measures in device pixels.
  painter.scale(1 / scale, 1 / scale);
  pCmdLinkBtn->Paint(&painter, i32(width() * scale), i32(height() * scale));
}

void LCocoaPaintedCommandLink::enterEvent(QEnterEvent*) {
  pCmdLinkBtn->OnMouseEntered();
}

void LCocoaPaintedCommandLink::leaveEvent(QEvent*) {
  pCmdLinkBtn->OnMouseLeft();
}

void LCocoaPaintedCommandLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press can arrive with hover off, for instance after an earlier drag out, and Paint fills the
  // background on hover alone.
  if (!pCmdLinkBtn->bHover) pCmdLinkBtn->OnMouseEntered();
  pCmdLinkBtn->OnLeftDown();
}

// Dragging back in does not press the button again, so a release there posts nothing.
void LCocoaPaintedCommandLink::mouseMoveEvent(QMouseEvent* event) {
  // Dragging out of the button while pressed cancels the click.
  if (pCmdLinkBtn->bPressed && !rect().contains(event->position().toPoint())) pCmdLinkBtn->OnMouseLeft();
}

void LCocoaPaintedCommandLink::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (!rect().contains(event->position().toPoint())) {
    pCmdLinkBtn->OnMouseLeft();
    return;
  }
  pCmdLinkBtn->OnLeftUp();
}

void LAddCommandLink(LWindow* window, i32 id, const char* title, const char* note) {
  if (!window || !window->View()) return;
  auto* view = new LCocoaPaintedCommandLink(window->View(), QRect(0, 0, 500, 30));
  // The tag must be set before Init, which looks the view up by this id and would otherwise leave
  // the button unattached. The parent widget owns the view.
  LSetViewTag(view, id);
  LShowAddedControl(view);
  view->cmdLinkBtn()->Init(window, id, title, note);
}

// Both outputs are written before the checks, so neither pointer may be null. An id that belongs
// to another kind of control also gives 0 x 0.
void LGetCommandLinkIdealSize(const LWindow* window, i32 id, i32* width, i32* height) {
  *width = 0;
  *height = 0;
  if (!window) return;
  auto* view = dynamic_cast<LCocoaPaintedCommandLink*>(LWindowPlatform::FindControlById(window->View(), id));
  if (view) view->cmdLinkBtn()->GetIdealSize(width, height);
}
