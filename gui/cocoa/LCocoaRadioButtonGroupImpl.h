#pragma once

#include <QWidget>

// The invisible container that makes the radio buttons added to it mutually
// exclusive. It covers its parent's bounds and follows its size; only the
// areas of its own buttons take the mouse, so the controls it lies over
// stay reachable. The lookup by control id searches inside it.
class LCocoaRadioButtonGroupImpl : public QWidget {
 public:
  explicit LCocoaRadioButtonGroupImpl(QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Restricts input (and painting) to the buttons' frames.
  void UpdateMask();
};
