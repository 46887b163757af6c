#pragma once

#include "gui/cocoa/LCocoaButtonImpl.h"

// A flat button with a drop-down arrow in its rightmost 20 points: a press
// there sends the drop-down command (whose handler may pop a menu up under
// the button) and no click command; a press elsewhere is an ordinary click.
class LCocoaButtonDropDownImpl : public LCocoaButtonImpl {
 public:
  explicit LCocoaButtonDropDownImpl(QWidget* parent);

  static LCocoaButtonDropDownImpl* coolButtonDropDownWithID(i32 id, QWidget* parent);

  // Also clears the button-down command: here that is the arrow's.
  void setDropDownCommand(i32 command);
  i32 dropDownCommand() const { return iDropDownCommand; }
  void setCommandDown(i32 command) override { setDropDownCommand(command); }

  QSize sizeHint() const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  i32 iDropDownCommand = -1;
  bool bArrowClicked = false;
};
