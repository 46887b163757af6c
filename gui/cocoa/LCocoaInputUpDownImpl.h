#pragma once

#include <QWidget>

#include "foundation/LTypes.h"

class LCocoaStepperImpl;
class LCocoaTextInputImpl;
class LWindow;

// The numeric input with arrows: a number-only text input (its control id is
// the up-down's id + 1) and arrows to its right, kept in step. Typing and
// stepping reach the window as the command bound to the text part's
// text-changed event kind. The Up and Down keys step while the user types;
// the range is enforced when editing ends: a number outside it is replaced
// by the nearest bound and "Please input a number between %d and %d" is
// shown at the input.
class LCocoaInputUpDownImpl : public QWidget {
 public:
  // frame in points of the parent view.
  LCocoaInputUpDownImpl(QWidget* parent, const QRect& frame);

  void setID(i32 id);
  void setMin(double value);
  void setMax(double value);
  void setStep(double value);
  double min() const;
  double max() const;
  double step() const;
  // Shows the value and reports it as a change of the text part.
  void setValue(double value);
  // The number shown (0 when the text is no number).
  double value() const;
  void setReadOnly(bool b);
  bool isControlEnabled() const;
  void setControlEnabled(bool bEnable);
  LCocoaTextInputImpl* textField() const { return pTextField; }
  LCocoaStepperImpl* stepper() const { return pStepper; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetTextFieldValue(double value);
  void StepperAction();
  void HandleEndEditing();
  LWindow* Window() const;

  LCocoaTextInputImpl* pTextField;
  LCocoaStepperImpl* pStepper;
};
