/*
 * Joins a text field and a stepper into one numeric control. The field's text is the number:
 * value() parses it on each call, while the stepper keeps the range, the increment and a copy of
 * the number. Typing copies the text to the stepper, a step copies the stepper to the text, and
 * setValue writes both. The range is checked when editing ends, so value() may lie outside it
 * until then.
 */
#include "gui/cocoa/LCocoaInputUpDownImpl.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "foundation/LFormat.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaStepperImpl.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LNumberValueFormatter.h"
#include "gui/cocoa/LWindowViewMethods.h"

namespace {

constexpr int kStepperGap = 3;

// Whole numbers print without a fraction or exponent: 5.0 gives "5", 2.5 gives "2.5". The 1e15
// limit keeps the cast within qlonglong.
QByteArray NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QByteArray::number(qlonglong(value));
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3".
  return QByteArray::number(value, 'g', 15);
}

}  // namespace

LCocoaInputUpDownImpl::LCocoaInputUpDownImpl(QWidget* parent, const QRect& frame)
    : QWidget(parent),
      pTextField(new LCocoaTextInputImpl(this, QRect(0, 0, frame.width(), frame.height()))),
      pStepper(new LCocoaStepperImpl(this)) {
  // The text part answers to an id of the window too.
  LSetSearchedById(this, true);
  pTextField->setNumberOnly();
  {
    // The starting "0" goes in with signals blocked and through the base class, so creating the
    // control reports no change.
    const QSignalBlocker quiet(pTextField);
    pTextField->QLineEdit::setText(QStringLiteral("0"));
  }
  // Unclamped, so the next step starts from what was typed. Text that is no number hands the
  // stepper 0.
  pTextField->fnOnChanged = [this] { pStepper->setDoubleValue(value()); };
  pTextField->fnOnEndEditing = [this] { HandleEndEditing(); };
  pTextField->installEventFilter(this);
  pStepper->onStep = [this] { StepperAction(); };
  setGeometry(frame);
}

LWindow* LCocoaInputUpDownImpl::Window() const {
  return LWindow::FromView(const_cast<LCocoaInputUpDownImpl*>(this));
}

// With id 100 the text field answers to 101, so id + 1 must stay free among the window's other
// controls.
void LCocoaInputUpDownImpl::setID(i32 id) {
  LSetViewTag(this, id);
  LSetViewTag(pTextField, id + 1);
}

// HandleEndEditing reads the bound back from the stepper. A number formatter gets it cut to a
// whole number (1.5 arrives as 1), so the value must fit an i32.
void LCocoaInputUpDownImpl::setMin(double value) {
  pStepper->setMinValue(value);
  if (auto* numbers = dynamic_cast<LNumberValueFormatter*>(pTextField->formatter()))
    numbers->setMinimumValue(i32(value));
}

void LCocoaInputUpDownImpl::setMax(double value) {
  pStepper->setMaxValue(value);
}

void LCocoaInputUpDownImpl::setStep(double value) {
  pStepper->setIncrement(value);
}

double LCocoaInputUpDownImpl::min() const {
  return pStepper->minValue();
}

double LCocoaInputUpDownImpl::max() const {
  return pStepper->maxValue();
}

double LCocoaInputUpDownImpl::step() const {
  return pStepper->increment();
}

void LCocoaInputUpDownImpl::setValue(double value) {
  SetTextFieldValue(value);
  pStepper->setDoubleValue(value);
}

double LCocoaInputUpDownImpl::value() const {
  bool bOk = false;
  const double number = pTextField->text().trimmed().toDouble(&bOk);
  return bOk ? number : 0.0;
}

void LCocoaInputUpDownImpl::SetTextFieldValue(double value) {
  // Reported as a change of the text part, which the window hears as the
  // up-down's command.
  pTextField->setText(NumberText(value).constData());
}

void LCocoaInputUpDownImpl::setReadOnly(bool b) {
  pTextField->setReadOnly(b);
}

bool LCocoaInputUpDownImpl::isControlEnabled() const {
  return pTextField->isEnabled();
}

void LCocoaInputUpDownImpl::setControlEnabled(bool bEnable) {
  pTextField->setControlEnabled(bEnable);
  pStepper->setEnabled(bEnable);
}

void LCocoaInputUpDownImpl::StepperAction() {
  // With the focus in the field, the Up and Down keys of eventFilter work right after a click on
  // the arrows.
  if (!pTextField->hasFocus()) pTextField->setFocus(Qt::OtherFocusReason);
  pTextField->setTextChangedFlag(true);
  SetTextFieldValue(pStepper->doubleValue());
}

// With a range of 1 to 10, a typed 25 becomes 10 and the message shows; 5 passes untouched. The
// typed number is read first because setValue overwrites the text it comes from.
void LCocoaInputUpDownImpl::HandleEndEditing() {
  const double typed = value();
  const double lo = min();
  const double hi = max();
  if (auto* numbers = dynamic_cast<LNumberValueFormatter*>(pTextField->formatter())) numbers->clearPartialString();
  // The comparison is written so that a NaN, which is greater than nothing, ends at the lower
  // bound.
  const double clamped = typed > lo ? std::min(typed, hi) : lo;
  // An empty field reads as 0, which may be in range; the extra test still writes a number into
  // it.
  if (clamped != typed || pTextField->text().trimmed().isEmpty()) setValue(clamped);
  if (typed < lo || typed > hi) {
    // After the value is back in range: showing the new value would hide
    // the message again.
    char message[kLTextSize];
    LFormatToBuffer(message, sizeof(message), "Please input a number between %d and %d", i32(lo), i32(hi));
    if (LWindow* window = Window(); window && window->IsCreated())
      window->ShowBubbleTipAtControl(i32(LGetViewTag(pTextField)), message);
  }
}

bool LCocoaInputUpDownImpl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pTextField && event->type() == QEvent::KeyPress && pTextField->hasFocus()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out because macOS sets it for the ordinary arrow keys too.
    const bool bPlain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (bPlain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      // No clamping while typing: the range is enforced when editing ends.
      setValue(value() + (key->key() == Qt::Key_Up ? step() : -step()));
      // Consumed, so the field does not handle the key as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void LCocoaInputUpDownImpl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize arrows = pStepper->sizeHint();
  const int stepperHeight = std::min(arrows.height(), height());
  // An example: width 100 with arrows 15 wide leaves 100 - 18 = 82 for the text, and the arrows
  // start at 85. The lower limit of 0 covers a control narrower than the arrows and the gap.
  const int textWidth = std::max(0, width() - (arrows.width() + kStepperGap));
  pTextField->setGeometry(0, 0, textWidth, height());
  pStepper->setGeometry(textWidth + kStepperGap, (height() - stepperHeight) / 2, arrows.width(), stepperHeight);
}
