// The control API by id: buttons, radio groups, group boxes, pictures and
// separators.
#include "gui/LWindowControls.h"

#include <QWidget>

#include <algorithm>

#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaButtonDropDownImpl.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaGroupImpl.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LCocoaRadioButtonGroupImpl.h"
#include "gui/cocoa/LCocoaSeparatorImpl.h"
#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"

namespace {

constexpr i32 kDialogButtonHeight = 21;  // points

// The common path of the plain, push and help buttons. The id and the text are set before the
// format is applied, because ApplyButtonFormat reads the view's tag and the button's text to
// choose type and layout. Without a format a default-built one is used. Returns null when the
// window has no view.
LCocoaButtonImpl* MakeButton(LWindowControls* window, i32 id, const char* text, const LButtonFormat* format,
                             const QRect& frame) {
  if (!window->View()) return nullptr;
  auto* button = new LCocoaButtonImpl(window->View(), frame);
  button->setID(id);
  button->setText(text);
  const LButtonFormat plain;
  LWindowControls::ApplyButtonFormat(button, format ? format : &plain);
  LShowAddedControl(button);
  return button;
}

LButtonFormat TextModeFormat(u32 textMode) {
  LButtonFormat format;
  format.textMode = textMode;
  return format;
}

// A push button placed in points: OK, Cancel and the other row buttons.
LCocoaButtonImpl* AddRowButton(LWindowControls* window, i32 id, const char* text, i32 x, i32 y, i32 w) {
  const LButtonFormat format = TextModeFormat(1);
  LCocoaButtonImpl* button = MakeButton(window, id, text, &format, LControlFrame(window, x, y, w, kDialogButtonHeight));
  // Replaces the type that ApplyButtonFormat chose inside MakeButton, so it has to come after it.
  if (button) button->setTypePushButton();
  return button;
}

}  // namespace

// Works in two steps: first the button's type, then the place of text and image. The help
// command's tag wins over the format's checkButton. The text must already be set, since an empty
// one changes the layout.
void LWindowControls::ApplyButtonFormat(LCocoaButtonImpl* button, const LButtonFormat* format) {
  if (!button || !format) return;
  if (LGetViewTag(button) == i64(kLCmdHelp)) {
    button->setTypeHelpButton();
  } else if (format->checkButton) {
    button->setTypeCheckButton();
  } else {
    button->setTypeCoolButton();
  }
  // Positions other than 1 and 2 take the layout without an image: text mode 0 aligns the text
  // left, the other modes set image position 0.
  if (format->imagePosition != 1 && format->imagePosition != 2) {
    if (format->textMode == 0) {
      button->setTextAlignmentLeft();
    } else {
      button->setImagePosition(0);
    }
    return;
  }
  // With no text the text mode does not matter, and the button gets image position 1.
  if (button->text().isEmpty()) {
    button->setImagePosition(1);
    return;
  }
  // Here there is both text and an image position of 1 or 2, and the text mode alone decides. For
  // example, position 1 with text mode 1 and the text "Go" ends at image position 2, while text
  // mode 2 puts the text below the image.
  if (format->textMode == 0) {
    button->setTextAlignmentLeft();
    button->setImagePosition(2);
  } else if (format->textMode == 2) {
    button->setTextBelowImage();
  } else {
    button->setImagePosition(2);
  }
}

void LWindowControls::AddButton(i32 id, const char* text, const LButtonFormat* format, i32 x, i32 y, i32 w, i32 h) {
  (void)MakeButton(this, id, text, format, LControlFrame(this, x, y, w, h));
}

void LWindowControls::CreateButton(i32 id, const char* text, const LButtonFormat* format) {
  (void)MakeButton(this, id, text, format, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
}

void LWindowControls::CreateButtonDefault(i32 id, const char* text) {
  const LButtonFormat format = TextModeFormat(1);
  CreateButton(id, text, &format);
}

// The empty text matters: it makes ApplyButtonFormat pick the layout for a button without text if
// the format asks for an image.
void LWindowControls::CreateImageButton(i32 id) {
  CreateButtonDefault(id, "");
}

void LWindowControls::AddPushButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h) {
  const LButtonFormat format = TextModeFormat(1);
  if (LCocoaButtonImpl* button = MakeButton(this, id, text, &format, LControlFrame(this, x, y, w, h)))
    button->setTypePushButton();
}

// The size follows the screen and the font, with fractions cut off: at scale 1.5 the width is 144,
// and a character height of 20 gives 24.6, so 24.
void LWindowControls::AddPushButtonDefaultSize(i32 id, const char* text) {
  AddPushButton(id, text, 0, 0, i32(96 * GetScale()), i32(CharHeight() * 1.23));
}

void LWindowControls::AddOKButton(i32 x, i32 y, i32 w) {
  AddOKButtonWithText(x, y, w, "OK");
}

void LWindowControls::AddOKButtonWithText(i32 x, i32 y, i32 w, const char* text) {
  // SetDefaultButton looks the button up by its id, so it runs only once the button has been made.
  if (AddRowButton(this, i32(kLCmdOK), text, x, y, w)) SetDefaultButton(i32(kLCmdOK));
}

void LWindowControls::AddCancelButton(i32 x, i32 y, i32 w) {
  if (AddRowButton(this, i32(kLCmdCancel), "Cancel", x, y, w)) SetCancelButton(i32(kLCmdCancel));
}

// The help look comes from the id, which ApplyButtonFormat checks first. Width and height are the
// same, so the frame asked for is square.
void LWindowControls::AddHelpButton(i32 x, i32 y) {
  const LButtonFormat format = TextModeFormat(1);
  (void)MakeButton(this, i32(kLCmdHelp), "", &format,
                   LControlFrame(this, x, y, kDialogButtonHeight, kDialogButtonHeight));
}

// Each button is created before it is made default or cancel, because those calls find it by id
// and do nothing when it is absent. They also turn it into a push button; the help button gets its
// type from its id.
void LWindowControls::CreateOKCancelHelpButtons() {
  CreateButtonDefault(i32(kLCmdOK), "OK");
  SetDefaultButton(i32(kLCmdOK));
  CreateButtonDefault(i32(kLCmdCancel), "Cancel");
  SetCancelButton(i32(kLCmdCancel));
  CreateButtonDefault(i32(kLCmdHelp), "");
}

void LWindowControls::CreateOKDropDownButton() {
  if (!View()) return;
  auto* button = LCocoaButtonDropDownImpl::coolButtonDropDownWithID(i32(kLCmdOK), View());
  button->setGeometry(LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  button->setText("OK");
  button->setImagePosition(2);
  LShowAddedControl(button);
}

// The earlier default button gives up the Return key before this one takes it, so that two buttons
// do not answer the same key. It keeps its push button type. An unknown id leaves the current
// default as it is.
void LWindowControls::SetDefaultButton(i32 id) {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return;
  // One default button per window.
  if (LCocoaButtonImpl* previous = LGetDefaultButton(View()); previous && previous != button)
    previous->setKeyEquivalent("");
  button->setKeyEquivalent("\r");
  button->setTypePushButton();
}

void LWindowControls::SetCancelButton(i32 id) {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return;
  // The character 0x1b is Escape.
  button->setKeyEquivalent("\x1b");
  button->setTypePushButton();
}

void LWindowControls::SetButtonText(i32 id, const char* text) {
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->setText(text);
}

// buf must not be null, and as no size is passed on, it must have room for whatever getText
// writes. It is left empty when there is no such button.
void LWindowControls::GetButtonText(i32 id, char* buf) const {
  buf[0] = 0;
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->getText(buf);
}

void LWindowControls::SetButtonImage(i32 id, i32 resourceId) {
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->setImageWithResourceID(resourceId);
}

void LWindowControls::AddCheckBox(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h) {
  if (!View()) return;
  auto* button = new LCocoaButtonImpl(View(), LControlFrame(this, x, y, w, h));
  button->setID(id);
  button->setTypeCheckBox();
  button->setText(text);
  button->setTextAlignmentLeft();
  LShowAddedControl(button);
}

void LWindowControls::SetCheck(i32 id, i32 state) {
  if (auto* button = LFindControl<LCocoaButtonImpl>(this, id)) button->setState(state);
}

void LWindowControls::SetButtonChecked(i32 id, bool bOn) {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return;
  button->setState(bOn ? 1 : 0);
  // Only check boxes have their text colour brought in line with the new state.
  if (button->isTypeCheckBox()) button->updateCheckTypeTextColor();
}

// Only state 1 counts as checked. IsButtonStateOn accepts each state but 0, so a button in state 2
// is on there and not checked here.
bool LWindowControls::IsButtonChecked(i32 id) const {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  return button && button->state() == 1;
}

bool LWindowControls::IsButtonStateOn(i32 id) const {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  return button && button->state() != 0;
}

// The new group becomes the content view's current one, and AddRadioButton puts later buttons into
// it. Calling this again therefore separates the buttons that follow from those before.
void LWindowControls::StartRadioGroup() {
  auto* content = dynamic_cast<LCocoaWindowContentView*>(View());
  if (!content) return;
  auto* group = new LCocoaRadioButtonGroupImpl(content);
  content->setCurrentRadioButtonGroup(group);
  LShowAddedControl(group);
}

void LWindowControls::AddRadioButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h) {
  auto* content = dynamic_cast<LCocoaWindowContentView*>(View());
  if (!content) return;
  // The first radio button of a window may come without a StartRadioGroup call, so a group is
  // started here. It is read back afterwards and checked for null.
  if (!content->currentRadioButtonGroup()) StartRadioGroup();
  QWidget* group = content->currentRadioButtonGroup();
  if (!group) return;
  // The group lies over the whole content view, so its coordinates are the
  // content view's.
  LCocoaButtonImpl* button = LCocoaButtonImpl::radioButtonWithID(id, LControlFrame(this, x, y, w, h), text, group);
  LShowAddedControl(button);
}

void LWindowControls::AddGroupBox(i32 id, const char* title, i32 x, i32 y, i32 w, i32 h) {
  if (!View()) return;
  auto* box = new LCocoaGroupImpl(View(), LControlFrame(this, x, y, w, h), title);
  LSetViewTag(box, id);
  // Below every other control, so that it frames them.
  box->lower();
  LShowAddedControl(box);
  // Radio buttons added after the box form a group of their own, apart from those added before it.
  StartRadioGroup();
}

void LWindowControls::CreateDisclosureTriangle(i32 id) {
  if (!View()) return;
  auto* button = new LCocoaButtonImpl(View(), LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  button->setID(id);
  button->setTypeDisclosureTriangle();
  LShowAddedControl(button);
}

void LWindowControls::AddImageControl(i32 id, i32 x, i32 y, i32 w, i32 h) {
  if (!View()) return;
  const double scale = GetScale();
  // In a top-level window y counts from above the toolbar, so its height is taken off before the
  // division, while both are in the same unit. At scale 2 with a toolbar height of 60, a y of 100
  // becomes 40 and then 20 points.
  if (IsTopLevel()) y -= GetToolbarHeight(View());
  const QRect frame(int(x / scale), int(y / scale), int(w / scale), int(h / scale));
  auto* picture = new LCocoaImageControlImpl(View(), frame);
  LSetViewTag(picture, id);
  LShowAddedControl(picture);
}

void LWindowControls::CreateImageControl(i32 id) {
  if (!View()) return;
  auto* picture = new LCocoaImageControlImpl(View(), LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  LSetViewTag(picture, id);
  LShowAddedControl(picture);
}

void LWindowControls::AddImageFromResource(i32 id, i32 resourceId, i32 x, i32 y, i32 w, i32 h) {
  AddImageControl(id, x, y, w, h);
  // A resource id below 1 leaves the picture control in place without an image.
  if (resourceId >= 1) SetImageResource(id, resourceId);
}

void LWindowControls::SetImageResource(i32 id, i32 resourceId) {
  if (auto* picture = LFindControl<LCocoaImageControlImpl>(this, id)) picture->setImageWithResourceID(resourceId);
}

void LWindowControls::SetImageFromResourceImage(i32 id, const QImage& image) {
  if (auto* picture = LFindControl<LCocoaImageControlImpl>(this, id)) picture->setImageWithResourceImage(image);
}

// The thickness is fixed at 1, so callers give only a width.
void LWindowControls::AddSeparator(i32 id, i32 x, i32 y, i32 w) {
  if (!View()) return;
  auto* line = new LCocoaSeparatorImpl(View(), LControlFrame(this, x, y, w, 1));
  LSetViewTag(line, id);
  LShowAddedControl(line);
}

void LWindowControls::CreateSeparator(i32 id) {
  if (!View()) return;
  auto* line = new LCocoaSeparatorImpl(View(), LUnplacedFrame(kLDefaultControlWidth, 1));
  LSetViewTag(line, id);
  LShowAddedControl(line);
}
