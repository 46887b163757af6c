/*
 * Measures and draws the text box of a hint balloon and its arrow. Sizes build on each other:
 * sizeText wraps the text, sizeTextContainer adds the margins and getSizeWithArrow adds the strip
 * for the arrow. relayout turns the result into the widget's size and the text origin, from which
 * balloonPath makes the outline used both for painting and for the window mask in
 * LCocoaTooltipImpl. The setters only store their value, so relayout has to follow a change of
 * text, side, font or width.
 */
#include "gui/cocoa/LCocoaTooltipView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

LCocoaTooltipView::LCocoaTooltipView(QWidget* parent, const QString& text, bool bBubbleTip)
    : QWidget(parent), bBubbletip(bBubbleTip) {
  fntText = QToolTip::font();
  // The plain shape keeps an arrow size of 0, so the arrow side makes no difference to its size.
  if (bBubbleTip) {
    fArrowSize = 7;
    fTextMargin = 5;
    fCornerRadius = 3;
    iArrowSide = kLArrowTop;
  }
  setAttribute(Qt::WA_TranslucentBackground);
  resize(1, 1);
  setText(text);
}

void LCocoaTooltipView::setText(const QString& text) {
  szText = text;
  update();
}

QSizeF LCocoaTooltipView::sizeText() const {
  if (szText.isEmpty()) return {};
  const QFontMetricsF metrics(fntText);
  const QRectF used = metrics.boundingRect(QRectF(0, 0, fMaxTextWidthPts, 1000), Qt::TextWordWrap, szText);
  // Rounded up so that the area drawn into is not narrower than the text measured, which could
  // wrap it differently.
  return {std::ceil(used.width()), std::ceil(used.height())};
}

QSizeF LCocoaTooltipView::sizeTextContainer() const {
  if (szText.isEmpty()) return {};
  const QSizeF text = sizeText();
  return {text.width() + 2 * fTextMargin, text.height() + 2 * fTextMargin};
}

// Takes the side as an argument so that a placement can be measured before it is chosen. With a
// text box of 60 by 24 and an arrow of 7, a top arrow gives 60 by 31, a corner arrow 67 by 31 and
// a left arrow 67 by 24.
QSizeF LCocoaTooltipView::getSizeWithArrow(i32 side) const {
  QSizeF size = sizeTextContainer();
  switch (side) {
    case kLArrowTop:
    case kLArrowBottom:
      size.rheight() += fArrowSize;
      break;
    case kLArrowTopRight:
    case kLArrowTopLeft:
    case kLArrowBottomRight:
    case kLArrowBottomLeft:
      size.rwidth() += fArrowSize;
      size.rheight() += fArrowSize;
      break;
    case kLArrowLeft:
    case kLArrowRight:
      size.rwidth() += fArrowSize;
      break;
    default:
      break;
  }
  return size;
}

QSizeF LCocoaTooltipView::getSize() const {
  if (szText.isEmpty()) return {};
  return getSizeWithArrow(iArrowSide);
}

void LCocoaTooltipView::relayout() {
  if (szText.isEmpty()) return;
  const QSizeF size = getSize();
  resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
  // The arrow gets the strip it needs on its side.
  switch (iArrowSide) {
    case kLArrowTopLeft:
      ptTextOrigin = {fArrowSize, fArrowSize};
      break;
    case kLArrowTop:
    case kLArrowTopRight:
      ptTextOrigin = {0, fArrowSize};
      break;
    case kLArrowBottomLeft:
    case kLArrowLeft:
      ptTextOrigin = {fArrowSize, 0};
      break;
    // For the bottom, bottom-right and right sides the arrow's strip lies after the text, so the
    // box stays at the origin.
    default:
      ptTextOrigin = {0, 0};
      break;
  }
  update();
}

QRectF LCocoaTooltipView::textRect() const {
  return QRectF(ptTextOrigin, sizeTextContainer());
}

// w covers the box with its margins but not the arrow: with a margin of 5, a width of 200 leaves
// 190 for the text.
void LCocoaTooltipView::setMaxWidthPts(float w) {
  if (w > 2 * fTextMargin) fMaxTextWidthPts = w - 2 * fTextMargin;
}

void LCocoaTooltipView::setFontSizePts(float size) {
  if (size > 0) fntText.setPointSizeF(size);
}

QPainterPath LCocoaTooltipView::balloonPath() const {
  // The half-point inset keeps the outer half of the 1-point edge stroke inside the box's area.
  const QRectF box = textRect().adjusted(0.5, 0.5, -0.5, -0.5);
  const double x = box.x(), y = box.y(), w = box.width(), h = box.height(), a = fArrowSize;
  const double X = 0, Y = 0, W = width(), H = height();
  QPainterPath path;
  path.addRoundedRect(box, fCornerRadius, fCornerRadius);
  if (!bBubbletip) return path;
  QPolygonF arrow;
  switch (iArrowSide) {
    case kLArrowTop:
      // For a text box of 60 by 24 below a strip of 7, the inset box starts at (0.5, 7.5) and is
      // 59 wide, so the base runs from x 23 to 37 and the tip is at (30, 0).
      arrow << QPointF(x + w / 2 - a, y) << QPointF(x + w / 2, Y) << QPointF(x + w / 2 + a, y);
      break;
    case kLArrowTopRight:
      arrow << QPointF(x + w - a, y) << QPointF(X + W, Y) << QPointF(x + w, y + a);
      break;
    case kLArrowTopLeft:
      arrow << QPointF(x, y + a) << QPointF(X, Y) << QPointF(x + a, y);
      break;
    case kLArrowBottom:
      arrow << QPointF(x + w / 2 - a, y + h) << QPointF(x + w / 2, Y + H) << QPointF(x + w / 2 + a, y + h);
      break;
    case kLArrowBottomRight:
      arrow << QPointF(x + w, y + h - a) << QPointF(X + W, Y + H) << QPointF(x + w - a, y + h);
      break;
    case kLArrowBottomLeft:
      arrow << QPointF(x + a, y + h) << QPointF(X, Y + H) << QPointF(x, y + h - a);
      break;
    case kLArrowLeft:
      arrow << QPointF(x, y + h / 2 - a) << QPointF(X, y + h / 2) << QPointF(x, y + h / 2 + a);
      break;
    case kLArrowRight:
      arrow << QPointF(x + w, y + h / 2 - a) << QPointF(X + W, y + h / 2) << QPointF(x + w, y + h / 2 + a);
      break;
    default:
      return path;
  }
  QPainterPath arrowPath;
  arrowPath.addPolygon(arrow);
  arrowPath.closeSubpath();
  // Merged into one outline, so that the edge stroke draws no line between the box and the arrow's
  // base.
  return path.united(arrowPath);
}

void LCocoaTooltipView::paintEvent(QPaintEvent* event) {
  if (szText.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = balloonPath();
  // A soft shadow half a point down and right, then the light fill.
  painter.fillPath(path.translated(0.5, 0.5), palette().color(QPalette::Dark));
  painter.fillPath(path, QColor(235, 235, 235));
  // The shadow's soft edge, which the toolkit does not blur for us.
  painter.strokePath(path, QPen(palette().color(QPalette::Mid), 1.0));
  painter.setFont(fntText);
  painter.setPen(QColor(0, 0, 0));
  // Taking the margins off again gives the size sizeText measured, so the text wraps here as it
  // did there.
  const QRectF textArea = textRect().adjusted(fTextMargin, fTextMargin, -fTextMargin, -fTextMargin);
  painter.drawText(textArea, Qt::TextWordWrap, szText);
}
