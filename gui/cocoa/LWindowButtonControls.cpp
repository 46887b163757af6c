// The control API by id: buttons, radio groups, group boxes, pictures and
// separators.
#include "gui/LWindow.h"

#include <QWidget>

#include <algorithm>

#include "gui/cocoa/LCocoaButtonDropDownImpl.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaGroupImpl.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LCocoaRadioButtonGroupImpl.h"
#include "gui/cocoa/LCocoaSeparatorImpl.h"
#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LControlFormats.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"

namespace {

constexpr i32 kDialogButtonHeight = 21;  // points

LCocoaButtonImpl* MakeButton(LWindow* window, i32 id, const char* text, const LButtonFormat* format,
                             const QRect& frame) {
  if (!window->pView) return nullptr;
  auto* button = new LCocoaButtonImpl(window->pView, frame);
  button->setID(id);
  button->setText(text);
  const LButtonFormat plain;
  LWindow::ApplyButtonFormat(button, format ? format : &plain);
  LShowAddedControl(button);
  return button;
}

LButtonFormat TextModeFormat(u32 textMode) {
  LButtonFormat format;
  format.textMode = textMode;
  return format;
}

// A push button placed in points: OK, Cancel and the other row buttons.
LCocoaButtonImpl* AddRowButton(LWindow* window, i32 id, const char* text, i32 x, i32 y, i32 w) {
  const LButtonFormat format = TextModeFormat(1);
  LCocoaButtonImpl* button = MakeButton(window, id, text, &format, LControlFrame(window, x, y, w, kDialogButtonHeight));
  if (button) button->setTypePushButton();
  return button;
}

}  // namespace

void LWindow::ApplyButtonFormat(LCocoaButtonImpl* button, const LButtonFormat* format) {
  if (!button || !format) return;
  if (LGetViewTag(button) == i64(kLCmdHelp)) {
    button->setTypeHelpButton();
  } else if (format->checkButton) {
    button->setTypeCheckButton();
  } else {
    button->setTypeCoolButton();
  }
  if (format->imagePosition != 1 && format->imagePosition != 2) {
    if (format->textMode == 0) {
      button->setTextAlignmentLeft();
    } else {
      button->setImagePosition(0);
    }
    return;
  }
  if (button->text().isEmpty()) {
    button->setImagePosition(1);
    return;
  }
  if (format->textMode == 0) {
    button->setTextAlignmentLeft();
    button->setImagePosition(2);
  } else if (format->textMode == 2) {
    button->setTextBelowImage();
  } else {
    button->setImagePosition(2);
  }
}

void LWindow::AddButton(i32 id, const char* text, const LButtonFormat* format, i32 x, i32 y, i32 w, i32 h) {
  (void)MakeButton(this, id, text, format, LControlFrame(this, x, y, w, h));
}

void LWindow::CreateButton(i32 id, const char* text, const LButtonFormat* format) {
  (void)MakeButton(this, id, text, format, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
}

void LWindow::CreateButtonDefault(i32 id, const char* text) {
  const LButtonFormat format = TextModeFormat(1);
  CreateButton(id, text, &format);
}

void LWindow::CreateImageButton(i32 id) {
  CreateButtonDefault(id, "");
}

void LWindow::AddPushButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h) {
  const LButtonFormat format = TextModeFormat(1);
  if (LCocoaButtonImpl* button = MakeButton(this, id, text, &format, LControlFrame(this, x, y, w, h)))
    button->setTypePushButton();
}

void LWindow::AddPushButtonDefaultSize(i32 id, const char* text) {
  AddPushButton(id, text, 0, 0, i32(96 * GetScale()), i32(fCharHeight * 1.23));
}

void LWindow::AddOKButton(i32 x, i32 y, i32 w) {
  AddOKButtonWithText(x, y, w, "OK");
}

void LWindow::AddOKButtonWithText(i32 x, i32 y, i32 w, const char* text) {
  if (AddRowButton(this, i32(kLCmdOK), text, x, y, w)) SetDefaultButton(i32(kLCmdOK));
}

void LWindow::AddCancelButton(i32 x, i32 y, i32 w) {
  if (AddRowButton(this, i32(kLCmdCancel), "Cancel", x, y, w)) SetCancelButton(i32(kLCmdCancel));
}

void LWindow::AddHelpButton(i32 x, i32 y) {
  const LButtonFormat format = TextModeFormat(1);
  (void)MakeButton(this, i32(kLCmdHelp), "", &format,
                   LControlFrame(this, x, y, kDialogButtonHeight, kDialogButtonHeight));
}

void LWindow::CreateOKCancelHelpButtons() {
  CreateButtonDefault(i32(kLCmdOK), "OK");
  SetDefaultButton(i32(kLCmdOK));
  CreateButtonDefault(i32(kLCmdCancel), "Cancel");
  SetCancelButton(i32(kLCmdCancel));
  CreateButtonDefault(i32(kLCmdHelp), "");
}

void LWindow::CreateOKDropDownButton() {
  if (!pView) return;
  auto* button = LCocoaButtonDropDownImpl::coolButtonDropDownWithID(i32(kLCmdOK), pView);
  button->setGeometry(LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  button->setText("OK");
  button->setImagePosition(2);
  LShowAddedControl(button);
}

void LWindow::SetDefaultButton(i32 id) {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return;
  // One default button per window.
  if (LCocoaButtonImpl* previous = LGetDefaultButton(pView); previous && previous != button)
    previous->setKeyEquivalent("");
  button->setKeyEquivalent("\r");
  button->setTypePushButton();
}

void LWindow::SetCancelButton(i32 id) {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return;
  button->setKeyEquivalent("\x1b");
  button->setTypePushButton();
}

void LWindow::SetButtonText(i32 id, const char* text) {
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->setText(text);
}

void LWindow::GetButtonText(i32 id, char* buf) const {
  buf[0] = 0;
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->getText(buf);
}

void LWindow::SetButtonImage(i32 id, i32 resourceId) {
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->setImageWithResourceID(resourceId);
}

void LWindow::AddCheckBox(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h) {
  if (!pView) return;
  auto* button = new LCocoaButtonImpl(pView, LControlFrame(this, x, y, w, h));
  button->setID(id);
  button->setTypeCheckBox();
  button->setText(text);
  button->setTextAlignmentLeft();
  LShowAddedControl(button);
}

void LWindow::SetCheck(i32 id, i32 state) {
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->setState(state);
}

bool LWindow::IsButtonChecked(i32 id) const {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  return button && button->state() == 1;
}

bool LWindow::IsButtonStateOn(i32 id) const {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  return button && button->state() != 0;
}

void LWindow::StartRadioGroup() {
  auto* content = dynamic_cast<LCocoaWindowContentView*>(pView);
  if (!content) return;
  auto* group = new LCocoaRadioButtonGroupImpl(content);
  content->setCurrentRadioButtonGroup(group);
  LShowAddedControl(group);
}

void LWindow::AddRadioButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h) {
  auto* content = dynamic_cast<LCocoaWindowContentView*>(pView);
  if (!content) return;
  if (!content->currentRadioButtonGroup()) StartRadioGroup();
  QWidget* group = content->currentRadioButtonGroup();
  if (!group) return;
  // The group lies over the whole content view, so its coordinates are the
  // content view's.
  LCocoaButtonImpl* button = LCocoaButtonImpl::radioButtonWithID(id, LControlFrame(this, x, y, w, h), text, group);
  LShowAddedControl(button);
}

void LWindow::AddGroupBox(i32 id, const char* title, i32 x, i32 y, i32 w, i32 h) {
  if (!pView) return;
  auto* box = new LCocoaGroupImpl(pView, LControlFrame(this, x, y, w, h), title);
  LSetViewTag(box, id);
  // Below every other control, so that it frames them.
  box->lower();
  LShowAddedControl(box);
  StartRadioGroup();
}

void LWindow::CreateDisclosureTriangle(i32 id) {
  if (!pView) return;
  auto* button = new LCocoaButtonImpl(pView, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  button->setID(id);
  button->setTypeDisclosureTriangle();
  LShowAddedControl(button);
}

void LWindow::AddImageControl(i32 id, i32 x, i32 y, i32 w, i32 h) {
  if (!pView) return;
  const double scale = GetScale();
  if (bTopLevel) y -= GetToolbarHeight(pView);
  const QRect frame(int(x / scale), int(y / scale), int(w / scale), int(h / scale));
  auto* picture = new LCocoaImageControlImpl(pView, frame);
  LSetViewTag(picture, id);
  LShowAddedControl(picture);
}

void LWindow::CreateImageControl(i32 id) {
  if (!pView) return;
  auto* picture = new LCocoaImageControlImpl(pView, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  LSetViewTag(picture, id);
  LShowAddedControl(picture);
}

void LWindow::SetImageResource(i32 id, i32 resourceId) {
  if (auto* picture = LFindControl<LCocoaImageControlImpl>(this, id)) picture->setImageWithResourceID(resourceId);
}

void LWindow::SetImageFromResourceImage(i32 id, const QImage& image) {
  if (auto* picture = LFindControl<LCocoaImageControlImpl>(this, id)) picture->setImageWithResourceImage(image);
}

void LWindow::AddSeparator(i32 id, i32 x, i32 y, i32 w) {
  if (!pView) return;
  auto* line = new LCocoaSeparatorImpl(pView, LControlFrame(this, x, y, w, 1));
  LSetViewTag(line, id);
  LShowAddedControl(line);
}

void LWindow::CreateSeparator(i32 id) {
  if (!pView) return;
  auto* line = new LCocoaSeparatorImpl(pView, LUnplacedFrame(kLDefaultControlWidth, 1));
  LSetViewTag(line, id);
  LShowAddedControl(line);
}
