#pragma once

#include <QPointer>
#include <QPushButton>

#include "foundation/LTypes.h"

class LCoolButtonContainer;
class LWindow;

// Platform button types and bezel styles the button kinds are made of.
inline constexpr u64 kLButtonTypeMomentaryLight = 0;
inline constexpr u64 kLButtonTypePushOnPushOff = 1;
inline constexpr u64 kLButtonTypeSwitch = 3;
inline constexpr u64 kLButtonTypeRadio = 4;
inline constexpr u64 kLButtonTypeOnOff = 6;
inline constexpr u64 kLButtonTypeMomentaryPushIn = 7;
inline constexpr u32 kLBezelRounded = 1;
inline constexpr u32 kLBezelRegularSquare = 2;
inline constexpr u32 kLBezelDisclosure = 5;
inline constexpr u32 kLBezelHelp = 9;

// Every button of a window: push buttons, check boxes, toggle (check)
// buttons, flat cool buttons, radio buttons, the help button and disclosure
// triangles are this one class in different kinds. The button's tag is its
// control id. It sends two commands through its window: the button-down
// command when the mouse goes down (none by default) and the click command
// when a click completes (the control id by default); a disabled button
// sends nothing. A mouse-down first ends text editing in the window, so a
// value being typed is stored before the button acts.
class LCocoaButtonImpl : public QPushButton {
 public:
  // frame in points of parent; the window is found through the view tree.
  LCocoaButtonImpl(QWidget* parent, const QRect& frame);

  // Autoreleased-style factories: an empty frame inside parent.
  static LCocoaButtonImpl* coolButtonWithID(i32 id, QWidget* parent);
  static LCocoaButtonImpl* checkButtonWithID(i32 id, QWidget* parent);
  // A radio button added to the group view, then placed at frame.
  static LCocoaButtonImpl* radioButtonWithID(i32 id, const QRect& frame, const char* text, QWidget* group);

  // Tag := id, click command := id.
  void setID(i32 id);
  // -1 is ignored while no button-down command is set, so the button keeps
  // a click command.
  void setCommandUp(i32 command);
  virtual void setCommandDown(i32 command);

  using QPushButton::setText;
  void setText(const char* text);
  // The caption, UTF-8, cut to 259 bytes.
  void getText(char* buffer) const;
  void setTextAlignmentLeft();
  // Image positions: 0 none, 1 image only, 2 image left, 3 image right of
  // the title, 5 image above the title.
  void setImagePosition(u32 position);
  u32 imagePosition() const { return uImagePosition; }
  void setTextBelowImage() { setImagePosition(5); }
  void setTextLeftOfImage() { setImagePosition(3); }
  // A missing resource leaves the button without image.
  void setImageWithResourceID(i32 resourceId);
  void setImageWithResourceName(const char* name);
  void setTextColor(const QColor& colour);
  void updateCheckTypeTextColor();

  void setButtonTypeInt(u64 type);
  u64 buttonType() const { return uButtonType; }
  void setBezelStyle(u32 style);
  u32 bezelStyle() const { return uBezelStyle; }
  void setTypePushButton();
  void setTypeCheckBox();
  void setTypeCheckButton();
  void setTypeCoolButton();
  void setTypeRadioButton();
  void setTypeHelpButton();
  void setTypeDisclosureTriangle();
  bool isTypePushButton() const;
  bool isTypeCheckBox() const;
  bool isTypeCheckButton() const;
  bool isTypeCoolButton() const;
  bool isTypeRadioButton() const;
  bool isTypeHelpButton() const;
  bool isTypeDisclosureTriangle() const;

  // 0 off, 1 on, 2 mixed (check boxes only; other kinds read it as on).
  void setState(i32 state);
  i32 state() const;

  // The key that clicks the button from anywhere in its window: "\r" makes
  // it the default button, "\x1b" the cancel button (Escape itself reaches
  // the window's cancel through 'not!').
  void setKeyEquivalent(const char* key);

  // The container draws the button from now on (null: the platform again).
  void handleCustomDrawWith(LCoolButtonContainer* container);
  bool isCustomDraw() const { return bCustomDraw; }

  void sendCommandDown();
  void sendCommandUp();
  void handleClick();

  // The pressed flag of check buttons (YES only for a check button).
  void setDownFlag(bool b) { bDownFlag = b; }
  bool isDownFlag() const { return bDownFlag && isTypeCheckButton(); }
  void setRadioButtonGroup(QWidget* group) { radioButtonGroup = group; }
  QWidget* getRadioButtonGroup() const { return radioButtonGroup; }

  // The window the button reports to; null once the window is gone.
  LWindow* llibWindow() const;

  QSize sizeHint() const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void ApplyKind();
  // Draws through the container; false when the container is gone.
  bool PaintCustom();

  u64 uButtonType = kLButtonTypeMomentaryLight;
  u32 uBezelStyle = kLBezelRounded;
  u32 uImagePosition = 0;
  LCoolButtonContainer* pCoolButtonContainer = nullptr;
  bool bCustomDraw = false;
  bool bDownFlag = false;
  bool bMixed = false;
  bool bTextLeft = false;
  QPointer<QWidget> radioButtonGroup;
};

// The button that owns the window's Return key, if any.
LCocoaButtonImpl* LGetDefaultButton(QWidget* window);
