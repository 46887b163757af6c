/*
 * Positions a floating balloon around an anchor point and controls how long it stays up. The move
 * calls store ptAnchor and iTooltipPlace, test that pair with isTooltipFit and end in
 * updateTooltip, which lays out the view for the arrow side and then moves, sizes and masks the
 * window. showTip starts the timer and an application-wide event filter, and hideTip undoes both.
 * setParentWindow has to come before showTip, which does nothing without a visible parent.
 */
#include "gui/cocoa/LCocoaTooltipImpl.h"

#include <QApplication>
#include <QEvent>
#include <QPainterPathStroker>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "gui/cocoa/LCocoaTooltipView.h"

namespace {

constexpr int kHideAfterMs = 10000;

}  // namespace

LCocoaTooltipImpl::LCocoaTooltipImpl(const QString& text, bool bBubbleTip)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      szText(text),
      bBubbletip(bBubbleTip) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_QuitOnClose, false);
  pTooltipView = new LCocoaTooltipView(this, text, bBubbleTip);
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, this, [this] { hideTip(); });
  if (!text.isEmpty()) resizeContent();
}

LCocoaTooltipImpl::~LCocoaTooltipImpl() {
  RemoveMouseMonitor();
  if (pParentWindow) pParentWindow->removeEventFilter(this);
}

void LCocoaTooltipImpl::setText(const QString& text) {
  szText = text;
  pTooltipView->setText(text);
  if (pTooltipView->width() >= 1 && pTooltipView->height() >= 1) updateTooltip();
}

void LCocoaTooltipImpl::setParentWindow(QWidget* window) {
  if (pParentWindow == window) return;
  if (pParentWindow) pParentWindow->removeEventFilter(this);
  pParentWindow = window;
  if (window) window->installEventFilter(this);
}

i32 LCocoaTooltipImpl::getArrowSideFor(i32 place) {
  static constexpr i32 kSides[] = {kLArrowTopLeft, kLArrowTop,         kLArrowTopRight, kLArrowBottomLeft,
                                   kLArrowBottom,  kLArrowBottomRight, kLArrowLeft,     kLArrowRight};
  return place >= 0 && place < 8 ? kSides[place] : kLArrowNone;
}

// rc comes in with its top-left corner at the anchor, and the shift brings the edge or corner with
// the arrow there instead. For a 100 by 40 balloon anchored at (500, 300), placement 4 gives the
// offset (-50, -40), so it covers x 450 to 550 and y 260 to 300, with its bottom centre on the
// anchor.
QRectF LCocoaTooltipImpl::offsetTooltipRect(const QRectF& rc) const {
  const double w = rc.width();
  const double h = rc.height();
  QPointF offset;
  switch (iTooltipPlace) {
    case 0:
      offset = {0, 0};
      break;
    case 1:
      offset = {-w / 2, 0};
      break;
    case 2:
      offset = {-w, 0};
      break;
    case 3:
      offset = {0, -h};
      break;
    case 4:
      offset = {-w / 2, -h};
      break;
    case 5:
      offset = {-w, -h};
      break;
    case 6:
      offset = {0, -h / 2};
      break;
    case 7:
      offset = {-w, -h / 2};
      break;
    default:
      break;
  }
  return rc.translated(offset);
}

// Measures for the arrow side of iTooltipPlace without changing the view, so callers can try a
// placement by setting the member and asking again.
bool LCocoaTooltipImpl::isTooltipFit() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QSizeF size = pTooltipView->getSizeWithArrow(getArrowSideFor(iTooltipPlace));
  const QRectF rc = offsetTooltipRect(QRectF(ptAnchor, size));
  return QRectF(screen->geometry()).contains(rc);
}

// The order matters: the arrow side decides the size and text origin that relayout computes, and
// resizeContent builds the window mask from the view as laid out.
void LCocoaTooltipImpl::updateTooltip() {
  pTooltipView->setArrowSide(bBubbletip ? getArrowSideFor(iTooltipPlace) : kLArrowNone);
  pTooltipView->relayout();
  const QRectF rc = offsetTooltipRect(QRectF(ptAnchor, pTooltipView->getSize()));
  move(rc.topLeft().toPoint());
  resizeContent();
  pTooltipView->update();
}

void LCocoaTooltipImpl::resizeContent() {
  const QSizeF size = pTooltipView->getSize();
  // Empty text measures 0 by 0, hence the minimum of 1.
  resize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
  pTooltipView->move(0, 0);
  // Without a compositor a translucent window shows black where nothing is
  // drawn: only the balloon's own outline (and its shadow) is shown.
  const QPainterPath outline = pTooltipView->balloonPath();
  QPainterPathStroker edge;
  edge.setWidth(2);
  // The stroke adds one point outside the outline for the drawn edge, and the copy shifted by (1,
  // 1) leaves room for the shadow; a mask of the bare outline would clip both.
  const QPainterPath grown = outline.united(edge.createStroke(outline)).united(outline.translated(1, 1));
  const QPolygon shape = grown.toFillPolygon().toPolygon();
  if (!shape.isEmpty()) setMask(QRegion(shape));
}

void LCocoaTooltipImpl::moveToControl(QWidget* control) {
  if (szText.isEmpty() || !control) return;
  hwndControl = control;
  const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
  const QRectF rc(topLeft, QSizeF(control->size()));
  struct Try {
    QPointF anchor;
    i32 place;
  };
  const Try tries[] = {
      {{rc.x() + rc.width() / 2, rc.y() + rc.height()}, 1},  // below
      {{rc.x() + rc.width() / 2, rc.y()}, 4},                // above
      {{rc.x(), rc.y() + rc.height() / 2}, 7},               // left
      {{rc.x() + rc.width(), rc.y() + rc.height() / 2}, 6},  // right
  };
  for (const Try& t : tries) {
    ptAnchor = t.anchor;
    iTooltipPlace = t.place;
    if (isTooltipFit()) {
      updateTooltip();
      return;
    }
  }
  // iTooltipPlace is still 6 from the last try, so moveToPoint tests 6 at the centre before it
  // goes through 0 to 5.
  moveToPoint(rc.center());
}

void LCocoaTooltipImpl::moveToPoint(const QPointF& point) {
  if (szText.isEmpty()) return;
  ptAnchor = point;
  if (!isTooltipFit()) {
    const i32 current = iTooltipPlace;
    i32 chosen = 0;
    for (i32 place = 0; place < 6; ++place) {
      if (place == current) continue;
      iTooltipPlace = place;
      if (isTooltipFit()) {
        chosen = place;
        break;
      }
    }
    iTooltipPlace = chosen;
  }
  updateTooltip();
}

void LCocoaTooltipImpl::moveToPointAtControl(const QPointF& point, QWidget* control) {
  if (!control) return;
  hwndControl = control;
  moveToPoint(QPointF(control->mapToGlobal(point.toPoint())));
}

void LCocoaTooltipImpl::showTip() {
  if (!pParentWindow || !pParentWindow->isVisible()) return;
  invalidateTimer();
  timer.start(kHideAfterMs);
  if (!bMonitoring) {
    qApp->installEventFilter(this);
    bMonitoring = true;
  }
  QWidget::show();
  raise();
  bIsShown = true;
}

void LCocoaTooltipImpl::hideTip() {
  // Cleared first, because hiding sends events that pass through eventFilter while it is still
  // installed; with the flag down they cannot call hideTip again.
  bIsShown = false;
  invalidateTimer();
  QWidget::hide();
  RemoveMouseMonitor();
}

void LCocoaTooltipImpl::invalidateTimer() {
  timer.stop();
}

void LCocoaTooltipImpl::RemoveMouseMonitor() {
  if (!bMonitoring) return;
  qApp->removeEventFilter(this);
  bMonitoring = false;
}

void LCocoaTooltipImpl::setMaxWidthPts(float w) {
  pTooltipView->setMaxWidthPts(w);
}

void LCocoaTooltipImpl::setFontSizePts(float size) {
  pTooltipView->setFontSizePts(size);
}

bool LCocoaTooltipImpl::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (bIsShown && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                   type == QEvent::NonClientAreaMouseButtonPress)) {
    hideTip();
    // The click is not consumed, so it still reaches the widget it was meant for.
    return false;
  }
  if (watched == pParentWindow && bIsShown && (type == QEvent::WindowDeactivate || type == QEvent::Hide)) hideTip();
  return false;
}
