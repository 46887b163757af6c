#include "gui/cocoa/LCocoaTextStaticImpl.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringView>
#include <QStyle>
#include <QTextLayout>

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

namespace {

// Whether a word of text (a run without spaces or line breaks) is wider
// than width in metrics: Qt's word wrap would let it run past the label's
// edge.
bool HasWordWiderThan(const QString& text, const QFontMetricsF& metrics, int width) {
  for (const QStringView word : QStringView(text).tokenize(QChar(' '), Qt::SkipEmptyParts)) {
    for (const QStringView part : word.tokenize(QChar('\n'), Qt::SkipEmptyParts)) {
      if (metrics.horizontalAdvance(part.toString()) > width) return true;
    }
  }
  return false;
}

// Lays text out in layout in lines of width, broken between words where it
// can and anywhere in a word longer than a line; answers the height.
qreal LayOutAnywhere(QTextLayout* layout, const QString& text, const QFont& font, Qt::Alignment alignment, int width) {
  QString value = text;
  value.replace(QLatin1Char('\n'), QChar::LineSeparator);
  layout->setText(value);
  layout->setFont(font);
  QTextOption option(alignment & Qt::AlignHorizontal_Mask);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  qreal y = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout->endLayout();
  return y;
}

}  // namespace

qreal LCocoaTextStaticImpl::wrappedTextHeight(const QFont& font, const QString& text, int width) {
  const QFontMetricsF metrics(font);
  if (!HasWordWiderThan(text, metrics, width))
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
  QTextLayout layout;
  return LayOutAnywhere(&layout, text, font, Qt::AlignLeft, width);
}

void LCocoaTextStaticImpl::paintEvent(QPaintEvent* event) {
  if (visibleRegion().isEmpty()) return;
  const QRect area = contentsRect();
  if (uTruncation == 0 && !HasWordWiderThan(text(), QFontMetricsF(font()), area.width())) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  if (autoFillBackground()) painter.fillRect(rect(), palette().color(QPalette::Window));
  if (uTruncation == 0) {
    // A word longer than the line (a long code, a path, a field of a file)
    // breaks where the line ends instead of running off.
    QTextLayout layout;
    const qreal height = LayOutAnywhere(&layout, text(), font(), alignment(), area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - height) / 2;
    if (alignment() & Qt::AlignBottom) top += area.height() - height;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    layout.draw(&painter, QPointF(area.left(), top));
    return;
  }
  // One line, cut in the middle or at the end to fit the width.
  const Qt::TextElideMode mode = uTruncation == 1 ? Qt::ElideMiddle : Qt::ElideRight;
  const QString shown = fontMetrics().elidedText(text(), mode, contentsRect().width());
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                        QPalette::WindowText);
}
