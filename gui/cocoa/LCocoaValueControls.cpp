/*
 * Provides a slider, a scroll bar and a progress bar that report to the window they belong to.
 * Value changes of the first two arrive through valueChanged and go out by SendCommandWithKey,
 * with an event kind and the window found by LWindow::FromView. The track bar also keeps a balloon
 * for its value, refreshed before each change command while the knob is held. Mouse presses take
 * the focus from an edit control before the toolkit's own handling runs.
 */
#include "gui/cocoa/LCocoaValueControls.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"

// --- Track bar ---

LCocoaTrackBarImpl::LCocoaTrackBarImpl(QWidget* parent, const QRect& frame) : QSlider(Qt::Horizontal, parent) {
  setGeometry(frame);
  if (frame.height() > frame.width()) setOrientation(Qt::Vertical);
  setTickPosition(QSlider::TicksBelow);
  setRange(0, 100);
  setTickInterval(10);
  setTracking(true);
  // Connected last, so that nothing in the setup above can send a command.
  connect(this, &QSlider::valueChanged, this, [this] { TrackBarChanged(); });
}

// Defined here because the unique_ptr needs the complete LCocoaTooltipImpl type to delete it.
LCocoaTrackBarImpl::~LCocoaTrackBarImpl() = default;

void LCocoaTrackBarImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

void LCocoaTrackBarImpl::TrackBarChanged() {
  if (bShowToolTip) UpdateTooltip();
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kSliderChanged, LWindow::FromView(this));
}

void LCocoaTrackBarImpl::UpdateTooltip() {
  // Changes made by code or by the keyboard show no balloon, as the knob is not held then.
  if (!isSliderDown()) return;
  if (!pValueTooltip) pValueTooltip = std::make_unique<LCocoaTooltipImpl>(QString(), /*bBubbleTip=*/true);
  pValueTooltip->setParentWindow(window());
  pValueTooltip->hideTip();
  // The text has to be set before moveToPoint, which does nothing while it is empty.
  pValueTooltip->setText(QString::number(value()));
  // Under the knob, at its centre.
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect knob = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  pValueTooltip->moveToPoint(QPointF(mapToGlobal(QPoint(knob.center().x(), knob.bottom()))));
  pValueTooltip->showTip();
}

void LCocoaTrackBarImpl::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled()) return;
  LWindowSpecific::LoseEditControlFocus(this);
  QSlider::mousePressEvent(event);
}

void LCocoaTrackBarImpl::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first, so that the slider is no longer down when the command is sent.
  QSlider::mouseReleaseEvent(event);
  if (!isEnabled()) return;
  if (pValueTooltip) pValueTooltip->hideTip();
  // The mouse-down command comes once the click or drag is over.
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kSliderMouseDown, LWindow::FromView(this));
}

// --- Scroll bar ---

LCocoaScrollBarImpl::LCocoaScrollBarImpl(QWidget* parent, const QRect& frame)
    : QScrollBar(frame.width() > frame.height() ? Qt::Horizontal : Qt::Vertical, parent) {
  setGeometry(frame);
  connect(this, &QScrollBar::valueChanged, this, [this] {
    (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kScrollBarChanged, LWindow::FromView(this));
  });
}

void LCocoaScrollBarImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

void LCocoaScrollBarImpl::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  QScrollBar::mousePressEvent(event);
}

// --- Progress bar ---

LCocoaProgressBarImpl::LCocoaProgressBarImpl(QWidget* parent, const QRect& frame) : QProgressBar(parent) {
  setGeometry(frame);
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

void LCocoaProgressBarImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

// A value such as 40 lies outside 0 to 0, so the toolkit resets the bar; the value has to be set
// again after switching back.
void LCocoaProgressBarImpl::enableIndeterminate(bool b) {
  // A range of 0 to 0 is the busy bar, animated by the style.
  setRange(0, b ? 0 : 100);
}

void LCocoaProgressBarImpl::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  QProgressBar::mousePressEvent(event);
}
