/*
 * Makes a single push-button widget act and look like several kinds of button. The pair of button
 * type and bezel style decides the kind: ApplyKind derives the toggling behaviour from the type,
 * and paintEvent chooses the drawing. Command ids are stored per event kind through
 * LWindowSpecific; a left press sends the button-down command, and the toolkit's clicked signal
 * leads through handleClick to the click command. The mixed state is kept in bMixed beside the
 * toolkit's own checked flag, so state() and painting look at bMixed first. A button container,
 * once set, takes over the drawing.
 */
#include "gui/cocoa/LCocoaButtonImpl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "gui/LCommandIds.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCoolButtonContainer.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"
#include "views/LQStringFromUTF8.h"

namespace {

constexpr char kKeyEquivalentKey[] = "LKeyEquivalent";

}  // namespace

// Finds the default button by the key stored in setKeyEquivalent, at any depth below the window;
// null when no button has the return key.
LCocoaButtonImpl* LGetDefaultButton(QWidget* window) {
  if (!window) return nullptr;
  for (LCocoaButtonImpl* button : window->findChildren<LCocoaButtonImpl*>()) {
    if (button->property(kKeyEquivalentKey).toString() == QStringLiteral("\r")) return button;
  }
  return nullptr;
}

LCocoaButtonImpl::LCocoaButtonImpl(QWidget* parent, const QRect& frame) : QPushButton(parent) {
  setGeometry(frame);
  // Inside a dialog the toolkit makes push buttons auto-default, so Enter would press whichever
  // has the focus. Here a button becomes the default only through setDefault.
  setAutoDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] { handleClick(); });
  ApplyKind();
}

LCocoaButtonImpl* LCocoaButtonImpl::coolButtonWithID(i32 id, QWidget* parent) {
  auto* button = new LCocoaButtonImpl(parent, QRect());
  button->setID(id);
  button->setTypeCoolButton();
  return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::checkButtonWithID(i32 id, QWidget* parent) {
  auto* button = new LCocoaButtonImpl(parent, QRect());
  button->setID(id);
  button->setTypeCheckButton();
  return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::radioButtonWithID(i32 id, const QRect& frame, const char* text, QWidget* group) {
  auto* button = new LCocoaButtonImpl(group, QRect());
  button->setID(id);
  button->setTypeRadioButton();
  button->setText(text);
  button->setRadioButtonGroup(group);
  button->setGeometry(frame);
  return button;
}

LWindow* LCocoaButtonImpl::llibWindow() const {
  return LWindow::FromView(const_cast<LCocoaButtonImpl*>(this));
}

void LCocoaButtonImpl::setID(i32 id) {
  LSetViewTag(this, id);
  // Tag and click command start out equal, which keeps sendCommandUp from sending two commands.
  setCommandUp(id);
}

void LCocoaButtonImpl::setCommandUp(i32 command) {
  // -1 means no command. The click command can be cleared only once a button-down command is set,
  // so call setCommandDown first; in the other order the clearing is ignored and the old click
  // command stays.
  if (command == -1 && LWindowSpecific::GetCommandId(this, LEventKind::kButtonDown) == -1) return;
  LWindowSpecific::SetCommandId(this, LEventKind::kClick, command);
}

void LCocoaButtonImpl::setCommandDown(i32 command) {
  LWindowSpecific::SetCommandId(this, LEventKind::kButtonDown, command);
}

void LCocoaButtonImpl::setText(const char* text) {
  QPushButton::setText(LQStringFromUTF8(text));
}

void LCocoaButtonImpl::getText(char* buffer) const {
  // The buffer must have room for kLTextSize bytes, as that limit and not the buffer's real size
  // is passed on.
  LStrCopyN(buffer, text().toUtf8().constData(), kLTextSize);
}

void LCocoaButtonImpl::setTextAlignmentLeft() {
  bTextLeft = true;
  update();
}

void LCocoaButtonImpl::setImagePosition(u32 position) {
  uImagePosition = position;
  updateGeometry();
  update();
}

void LCocoaButtonImpl::setImageWithResourceID(i32 resourceId) {
  char name[32];
  // Resources are looked up by name, so the number is turned into its decimal text; 32 bytes are
  // ample for a 32-bit value.
  LFormatToBuffer(name, sizeof(name), "%d", resourceId);
  setImageWithResourceName(name);
}

void LCocoaButtonImpl::setImageWithResourceName(const char* name) {
  LGuiCocoaImage image;
  // When loading fails the button keeps the icon it had.
  if (!image.LoadResource(name) || !image.pImage) return;
  setIcon(QIcon(QPixmap::fromImage(*image.pImage)));
}

void LCocoaButtonImpl::setTextColor(const QColor& colour) {
  QPalette pal = palette();
  // Both roles are set because styles draw push-button captions with ButtonText, but check box and
  // radio captions usually with WindowText.
  pal.setColor(QPalette::ButtonText, colour);
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
}

void LCocoaButtonImpl::updateCheckTypeTextColor() {
  const QPalette standard = style()->standardPalette();
  // Only handleClick calls this here. setState does not touch the colour, so code that changes a
  // check button's state has to call this as well.
  setTextColor(state() == 1 ? QColor(Qt::blue) : standard.color(QPalette::ButtonText));
}

void LCocoaButtonImpl::setButtonTypeInt(u64 type) {
  uButtonType = type;
  ApplyKind();
}

void LCocoaButtonImpl::setBezelStyle(u32 style) {
  uBezelStyle = style;
  ApplyKind();
}

// Must run after each change of type or bezel, since it brings the toolkit's checkable and
// exclusive flags in line and asks for a new layout and repaint.
void LCocoaButtonImpl::ApplyKind() {
  const bool bToggles = uButtonType == kLButtonTypePushOnPushOff || uButtonType == kLButtonTypeSwitch ||
                        uButtonType == kLButtonTypeRadio || uButtonType == kLButtonTypeOnOff;
  setCheckable(bToggles);
  // Radio buttons sharing a group view exclude each other.
  setAutoExclusive(uButtonType == kLButtonTypeRadio);
  updateGeometry();
  update();
}

void LCocoaButtonImpl::setTypePushButton() {
  // The field is written directly, so ApplyKind runs once, from setButtonTypeInt, with both values
  // in place.
  uBezelStyle = kLBezelRounded;
  setButtonTypeInt(kLButtonTypeMomentaryLight);
}
void LCocoaButtonImpl::setTypeCheckBox() {
  // The bezel stays as it was: check boxes and radio buttons are recognised by their type alone.
  setButtonTypeInt(kLButtonTypeSwitch);
}
void LCocoaButtonImpl::setTypeCheckButton() {
  uBezelStyle = kLBezelRegularSquare;
  setButtonTypeInt(kLButtonTypePushOnPushOff);
}
void LCocoaButtonImpl::setTypeCoolButton() {
  uBezelStyle = kLBezelRegularSquare;
  setButtonTypeInt(kLButtonTypeMomentaryPushIn);
}
void LCocoaButtonImpl::setTypeRadioButton() {
  setButtonTypeInt(kLButtonTypeRadio);
}
void LCocoaButtonImpl::setTypeHelpButton() {
  uBezelStyle = kLBezelHelp;
  setButtonTypeInt(kLButtonTypeMomentaryLight);
  // It shows a "?" and no caption: a screen reader names it by this.
  setAccessibleName(QStringLiteral("Help"));
}
void LCocoaButtonImpl::setTypeDisclosureTriangle() {
  uBezelStyle = kLBezelDisclosure;
  setButtonTypeInt(kLButtonTypeOnOff);
}

bool LCocoaButtonImpl::isTypePushButton() const {
  return uButtonType == kLButtonTypeMomentaryLight && uBezelStyle == kLBezelRounded;
}
bool LCocoaButtonImpl::isTypeCheckBox() const {
  return uButtonType == kLButtonTypeSwitch;
}
bool LCocoaButtonImpl::isTypeCheckButton() const {
  return uButtonType == kLButtonTypePushOnPushOff;
}
bool LCocoaButtonImpl::isTypeCoolButton() const {
  return uButtonType == kLButtonTypeMomentaryPushIn;
}
bool LCocoaButtonImpl::isTypeRadioButton() const {
  return uButtonType == kLButtonTypeRadio;
}
bool LCocoaButtonImpl::isTypeHelpButton() const {
  // Type and bezel are not enough here: the tag must be the help command too, so a button given
  // only setTypeHelpButton does not count until its id is set.
  return uButtonType == kLButtonTypeMomentaryLight && uBezelStyle == kLBezelHelp && LGetViewTag(this) == i64(kLCmdHelp);
}
bool LCocoaButtonImpl::isTypeDisclosureTriangle() const {
  return uButtonType == kLButtonTypeOnOff && uBezelStyle == kLBezelDisclosure;
}

void LCocoaButtonImpl::setState(i32 newState) {
  // State 2 is kept only for check boxes. It also sets the checked flag below, so a click on a
  // mixed box unchecks it and handleClick clears bMixed: the state goes from 2 to 0. On a radio
  // button, 2 simply means on.
  bMixed = newState == 2 && isTypeCheckBox();
  if (!isCheckable()) return;
  if (newState == 0 && autoExclusive()) {
    // The toolkit keeps the chosen radio button of a group on; the program
    // may still turn it off, leaving the group without a choice.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
  } else {
    // setChecked does not emit clicked, so a state set by the program sends no command.
    setChecked(newState != 0);
  }
  update();
}

i32 LCocoaButtonImpl::state() const {
  if (bMixed) return 2;
  return isCheckable() && isChecked() ? 1 : 0;
}

void LCocoaButtonImpl::setKeyEquivalent(const char* key) {
  const QString value = LQStringFromUTF8(key);
  setProperty(kKeyEquivalentKey, value);
  // Only the return key makes the button the default, and any other key takes that role away.
  // Other keys are just stored as a property.
  setDefault(value == QStringLiteral("\r"));
}

void LCocoaButtonImpl::handleCustomDrawWith(LCoolButtonContainer* container) {
  pCoolButtonContainer = container;
  // A null container brings back the standard drawing and switches hover tracking off.
  bCustomDraw = container != nullptr;
  setAttribute(Qt::WA_Hover, bCustomDraw);
  update();
}

// Lets the container draw the button; false tells paintEvent to go on with the standard drawing.
bool LCocoaButtonImpl::PaintCustom() {
  if (!pCoolButtonContainer) return false;
  QPainter painter(this);
  const double scale = LWindow::GetBackingScale(this);
  LPaintContext context;
  context.pCGContext = &painter;
  context.pView = this;
  // The container draws in backing pixels. At scale 2 a button of 100 by 20 points gets bounds of
  // 200 by 40 and a font twice the size, and the painter is scaled by 0.5 so that the result fits
  // the widget again.
  context.rcBounds = {0, 0, width() * scale, height() * scale};
  QFont font = this->font();
  font.setPointSizeF(font.pointSizeF() * scale);
  if (context.font.pFont) *context.font.pFont = font;
  painter.scale(1.0 / scale, 1.0 / scale);
  // Taken after the scaling, so the base transform already includes it.
  context.mtxBase = painter.transform();
  pCoolButtonContainer->DrawButton(&context, i32(LGetViewTag(this)));
  return true;
}

void LCocoaButtonImpl::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  if (bCustomDraw) update();
}

void LCocoaButtonImpl::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  if (bCustomDraw) update();
}

void LCocoaButtonImpl::sendCommandDown() {
  if (!isEnabled()) return;
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kButtonDown, llibWindow());
}

void LCocoaButtonImpl::sendCommandUp() {
  if (!isEnabled()) return;
  const i32 command = LWindowSpecific::GetCommandId(this, LEventKind::kClick);
  (void)LWindowSpecific::SendCommand(this, command, llibWindow());
  // A button whose click command was changed still tells its own id.
  const i64 tag = LGetViewTag(this);
  // After setID(10) and setCommandUp(20), a click sends 20 and then 10. With setID alone both are
  // 10 and the command goes out once.
  if (tag != i64(command)) (void)LWindowSpecific::SendCommand(this, i32(tag), llibWindow());
}

void LCocoaButtonImpl::handleClick() {
  // The toolkit has already toggled the button when clicked arrives. Clearing the mixed flag
  // before sending lets the command handler read the new state, 0 or 1, from state().
  bMixed = false;
  sendCommandUp();
  // Done after the command, so the colour also reflects a state the handler has changed.
  if (isTypeCheckButton()) updateCheckTypeTextColor();
}

void LCocoaButtonImpl::mousePressEvent(QMouseEvent* event) {
  // The order counts: editing focus is given up first, then the button-down command goes out, and
  // only then does the toolkit start tracking the press that may end in a click.
  LWindowSpecific::LoseEditControlFocus(this);
  if (event->button() == Qt::LeftButton) sendCommandDown();
  if (bCustomDraw) update();
  QPushButton::mousePressEvent(event);
}

bool LCocoaButtonImpl::hitButton(const QPoint& pos) const {
  // The whole rectangle reacts, whatever part of it the style draws or would accept as a hit.
  return rect().contains(pos);
}

QSize LCocoaButtonImpl::sizeHint() const {
  // The push-button hint measures a bezel; check boxes and radio buttons need room for their
  // indicator and caption instead.
  if (!isTypeCheckBox() && !isTypeRadioButton()) return QPushButton::sizeHint();
  QStyleOptionButton option;
  initStyleOption(&option);
  const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
  const QStyle::ContentsType type = isTypeRadioButton() ? QStyle::CT_RadioButton : QStyle::CT_CheckBox;
  return style()->sizeFromContents(type, &option, textSize, this);
}

void LCocoaButtonImpl::paintEvent(QPaintEvent* event) {
  if (visibleRegion().isEmpty()) return;
  if (bCustomDraw && PaintCustom()) return;
  QStyleOptionButton option;
  initStyleOption(&option);
  QPainter painter(this);
  // Removes the caption from the paint option only; text() and getText still return it.
  if (uImagePosition == 1) option.text.clear();
  if (isTypeCheckBox() || isTypeRadioButton()) {
    option.features = QStyleOptionButton::None;
    // On, off and mixed exclude each other, so all are cleared before one is set. Mixed is tested
    // first because a mixed box is also checked.
    option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_Sunken);
    option.state |= bMixed ? QStyle::State_NoChange : (isChecked() ? QStyle::State_On : QStyle::State_Off);
    if (isDown()) option.state |= QStyle::State_Sunken;
    style()->drawControl(isTypeRadioButton() ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option, &painter, this);
    return;
  }
  if (isTypeDisclosureTriangle()) {
    option.rect = rect();
    const QStyle::PrimitiveElement arrow = isChecked() ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight;
    style()->drawPrimitive(arrow, &option, &painter, this);
    return;
  }
  // Comes after the caption may have been cleared, so a help button in image-only mode still shows
  // its mark.
  if (uBezelStyle == kLBezelHelp && option.text.isEmpty()) option.text = QStringLiteral("?");
  if (bTextLeft && !option.text.isEmpty()) {
    // The bezel as usual, the caption from the left edge.
    const QString caption = option.text;
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The style's button margin is taken off both sides: with a margin of 6, a button 100 wide
    // leaves 88 for the caption.
    painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    return;
  }
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}
