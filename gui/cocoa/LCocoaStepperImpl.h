#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

// The arrows of a numeric input: a value between a minimum and a maximum,
// stepped up or down by an increment; it stops at the bounds and does not
// wrap around. A click on an arrow changes the value and tells onStep.
class LCocoaStepperImpl : public QWidget {
 public:
  explicit LCocoaStepperImpl(QWidget* parent);

  void setMinValue(double value) { fMin = value; }
  double minValue() const { return fMin; }
  void setMaxValue(double value) { fMax = value; }
  double maxValue() const { return fMax; }
  void setIncrement(double value) { fIncrement = value; }
  double increment() const { return fIncrement; }
  void setDoubleValue(double value) { fValue = value; }
  double doubleValue() const { return fValue; }
  // One click on the up (bUp) or down arrow.
  void step(bool bUp);
  // The natural size of the two arrows.
  QSize sizeHint() const override;

  std::function<void()> onStep;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* pUp;
  QToolButton* pDown;
  double fMin = 0;
  double fMax = 100;
  double fIncrement = 1;
  double fValue = 0;
};
