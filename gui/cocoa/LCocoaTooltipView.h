#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "foundation/LTypes.h"

// Arrow sides of a balloon.
inline constexpr i32 kLArrowNone = 0;
inline constexpr i32 kLArrowTop = 1;
inline constexpr i32 kLArrowTopRight = 2;
inline constexpr i32 kLArrowTopLeft = 3;
inline constexpr i32 kLArrowBottom = 4;
inline constexpr i32 kLArrowBottomRight = 5;
inline constexpr i32 kLArrowBottomLeft = 6;
inline constexpr i32 kLArrowLeft = 7;
inline constexpr i32 kLArrowRight = 8;

// The content of a balloon: the text in the small tooltip font inside a
// light box with a soft shadow; in the bubble shape the box has rounded
// corners and a small arrow on one side that points at the anchor. Sizes
// are points; y grows downwards.
class LCocoaTooltipView : public QWidget {
 public:
  LCocoaTooltipView(QWidget* parent, const QString& text, bool bBubbleTip);

  void setText(const QString& text);
  const QString& text() const { return szText; }
  bool isBubbleTip() const { return bBubbletip; }
  // The laid-out text (zero with no text), the same plus the margins, and
  // the whole balloon for an arrow side.
  QSizeF sizeText() const;
  QSizeF sizeTextContainer() const;
  QSizeF getSizeWithArrow(i32 side) const;
  QSizeF getSize() const;
  void setArrowSide(i32 side) { iArrowSide = side; }
  i32 arrowSide() const { return iArrowSide; }
  // Sizes the view for the current side and places the text in it.
  void relayout();
  // Widths up to twice the margin are ignored.
  void setMaxWidthPts(float w);
  float maxTextWidthPts() const { return fMaxTextWidthPts; }
  void setFontSizePts(float size);
  float textMargin() const { return fTextMargin; }
  float arrowSize() const { return fArrowSize; }
  // Where the text box lies inside the view.
  QRectF textRect() const;
  // The balloon's outline: the box and, in the bubble shape, the arrow.
  QPainterPath balloonPath() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString szText;
  QFont fntText;
  i32 iArrowSide = kLArrowNone;
  bool bBubbletip = false;
  float fArrowSize = 0;
  float fTextMargin = 2;
  float fCornerRadius = 0;
  float fMaxTextWidthPts = 1000;
  QPointF ptTextOrigin;
};
