#include "gui/cocoa/LCocoaTextStaticImpl.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

#include "views/LGuiFont.h"

QColor LDisabledLabelColor() {
  return QColor(160, 160, 160);
}

LCocoaTextStaticImpl::LCocoaTextStaticImpl(QWidget* parent, const QRect& frame) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(false);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette pal = palette();
  pal.setColor(QPalette::Disabled, QPalette::WindowText, LDisabledLabelColor());
  setPalette(pal);
  setGeometry(frame);
}

void LCocoaTextStaticImpl::setControlEnabled(bool bEnable) {
  setEnabled(bEnable);
  update();
}

void LCocoaTextStaticImpl::setTextColor(const QColor& colour) {
  QPalette pal = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(group, QPalette::WindowText, colour);
  setPalette(pal);
}

void LCocoaTextStaticImpl::setBackgroundColor(const QColor& colour, bool bDraw) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  setPalette(pal);
  setAutoFillBackground(bDraw);
  update();
}

void LCocoaTextStaticImpl::setTruncation(u32 truncation) {
  uTruncation = truncation;
  setWordWrap(truncation == 0);
  update();
}

void LCocoaTextStaticImpl::setTextVertAlignment(i32 vAlign) {
  iVAlign = vAlign;
  Qt::Alignment vertical = Qt::AlignTop;
  if (vAlign == 1) vertical = Qt::AlignVCenter;
  if (vAlign == 2) vertical = Qt::AlignBottom;
  setAlignment((alignment() & Qt::AlignHorizontal_Mask) | vertical);
}

void LCocoaTextStaticImpl::resizeEvent(QResizeEvent* event) {
  constexpr int kInputHeight = 21;
  // A label of one line beside an input lines up with the input's text; a
  // label as tall as two lines or more holds wrapped text, which would lose
  // its foot to that offset.
  const bool bOneLine = height() < 2 * fontMetrics().lineSpacing();
  int top =
      height() >= kInputHeight && bOneLine && iVAlign == 0 ? int((kInputHeight - LGetSystemFontSize()) / 2.0 + 0.5) : 0;
  // The offset takes only the room the line leaves below it: a label whose
  // font is larger than the system's keeps the foot of its text.
  top = std::min(top, height() - fontMetrics().height());
  setContentsMargins(0, std::max(0, top), 0, 0);
  QLabel::resizeEvent(event);
}

void LCocoaTextStaticImpl::paintEvent(QPaintEvent* event) {
  if (visibleRegion().isEmpty()) return;
  if (uTruncation == 0) {
    QLabel::paintEvent(event);
    return;
  }
  // One line, cut in the middle or at the end to fit the width.
  QPainter painter(this);
  if (autoFillBackground()) painter.fillRect(rect(), palette().color(QPalette::Window));
  const Qt::TextElideMode mode = uTruncation == 1 ? Qt::ElideMiddle : Qt::ElideRight;
  const QString shown = fontMetrics().elidedText(text(), mode, contentsRect().width());
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                        QPalette::WindowText);
}
