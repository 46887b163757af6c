/*
 * Splits one push button into two sources of commands by where the press lands. A press on the
 * arrow is handled here completely and sends its command while the mouse button is still down;
 * other presses go to the base class. bArrowClicked is set around that command and read by the
 * paint code, which highlights the arrow for as long as the handler runs.
 */
#include "gui/cocoa/LCocoaButtonDropDownImpl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"

namespace {

constexpr int kArrowZone = 20;   // points at the right edge that hit the arrow
constexpr int kTitleInset = 18;  // points kept free of the title for the arrow

}  // namespace

LCocoaButtonDropDownImpl::LCocoaButtonDropDownImpl(QWidget* parent) : LCocoaButtonImpl(parent, QRect()) {}

LCocoaButtonDropDownImpl* LCocoaButtonDropDownImpl::coolButtonDropDownWithID(i32 id, QWidget* parent) {
  auto* button = new LCocoaButtonDropDownImpl(parent);
  button->setID(id);
  button->setTypeCoolButton();
  button->setDropDownCommand(-1);
  return button;
}

void LCocoaButtonDropDownImpl::setDropDownCommand(i32 command) {
  iDropDownCommand = command;
  // The base version is named explicitly: the override in this class calls setDropDownCommand
  // again and would recurse without end.
  LCocoaButtonImpl::setCommandDown(-1);
}

QSize LCocoaButtonDropDownImpl::sizeHint() const {
  const QSize hint = LCocoaButtonImpl::sizeHint();
  // Widened by the same inset that paintEvent takes off the title's rectangle.
  return {hint.width() + kTitleInset, hint.height()};
}

void LCocoaButtonDropDownImpl::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled()) return;
  const int x = int(event->position().x());
  // In a button 100 points wide, x = 79 is still an ordinary press and x = 80 hits the arrow.
  if (event->button() != Qt::LeftButton || x < width() - kArrowZone) {
    LCocoaButtonImpl::mousePressEvent(event);
    return;
  }
  event->accept();
  LWindowSpecific::LoseEditControlFocus(this);
  // The base press handler is not called on this path, so the toolkit does not track the press and
  // its release emits no clicked signal.
  bArrowClicked = true;
  setDown(true);
  // Unlike update, repaint draws before it returns, so the pressed arrow is visible even if the
  // command handler blocks in a menu's own loop.
  repaint();
  (void)LWindowSpecific::SendCommand(this, iDropDownCommand, llibWindow());
  bArrowClicked = false;
  setDown(false);
  update();
}

void LCocoaButtonDropDownImpl::paintEvent(QPaintEvent* event) {
  if (visibleRegion().isEmpty()) return;
  QStyleOptionButton option;
  initStyleOption(&option);
  QPainter painter(this);
  // The bezel over the whole button, the title clear of the arrow.
  const QString title = option.text;
  option.text.clear();
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
  const QRect titleRect = rect().adjusted(0, 0, -kTitleInset, 0);
  if (!title.isEmpty() && titleRect.width() > 0) {
    option.text = title;
    option.rect = titleRect;
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
  }
  const double w = width();
  const double h = height();
  // For a button of 100 by 24 points, ax = 86, ay = 8.5 and sx = 81: the separator stands at 81,
  // and the triangle runs from 86 to 94 with its tip at (90, 15.5).
  const double ax = w - 14;
  const double ay = (h - 7) / 2;
  const int sx = int(ax - 5);
  const QPalette& pal = palette();
  if (!bArrowClicked) {
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(sx, 3, sx, int(h) - 3);
  } else {
    painter.fillRect(QRectF(sx + 1, 6, 16, int(h - 12)), QColor(Qt::lightGray));
  }
  QPainterPath triangle;
  triangle.moveTo(ax, ay);
  triangle.lineTo(ax + 8, ay);
  triangle.lineTo(ax + 4, ay + 7);
  triangle.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(triangle, isEnabled() ? pal.color(QPalette::Dark) : QColor(Qt::gray));
}
