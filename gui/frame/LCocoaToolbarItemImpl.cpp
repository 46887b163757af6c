/*
 * Draws one toolbar item: an icon button with a caption below it. The item picks a QToolButton or
 * the custom drop-down button from its record and forwards the button's clicks to the callback it
 * was given. Icons are loaded by number; the drop-down button prepares its pressed and disabled
 * versions when the icon is set, so painting only has to choose one. There is no layout object, so
 * the constructor and setItemString place button and label by hand.
 */
#include "gui/frame/LCocoaToolbarItemImpl.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "foundation/LFormat.h"
#include "views/LGuiImage.h"
#include "views/LQStringFromUTF8.h"

namespace {

constexpr int kLabelRow = 14;
constexpr int kButtonWidth = 48;
constexpr int kDropDownWidth = 58;
constexpr int kButtonHeight = 42;
constexpr int kIconSize = 32;

// A grey from 0 (black) to 255 (white), with alpha from 0 to 1.
QColor White(int level, double alpha = 1.0) {
  QColor colour(level, level, level);
  colour.setAlphaF(float(alpha));
  return colour;
}

// A copy of the icon with a colour laid over its opaque pixels only.
QImage Overlaid(const QImage& source, const QColor& colour) {
  if (source.isNull()) return source;
  QImage copy = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&copy);
  // SourceAtop keeps the alpha of the image below, so clear pixels stay clear and the icon keeps
  // its shape.
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  painter.fillRect(copy.rect(), colour);
  return copy;
}

}  // namespace

// The resource name is the number in decimal, so 17 loads "17". Callers test isNull(), as an id of
// 0 or less and a failed load both give a null image.
QImage LToolbarResourceImage(i32 id) {
  if (id <= 0) return {};
  char name[32];
  LFormatToBuffer(name, sizeof(name), "%d", id);
  LGuiCocoaImage loaded;
  if (!loaded.LoadResource(name) || !loaded.pImage) return {};
  return *loaded.pImage;
}

LCocoaDropDownButton::LCocoaDropDownButton(QWidget* parent, const QRect& frame, bool bWholeType)
    : QAbstractButton(parent), bWholeType(bWholeType) {
  setGeometry(frame);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void LCocoaDropDownButton::setIconID(i32 id) {
  iIconId = id;
  imgNormal = LToolbarResourceImage(id);
  // 0.3 * 255 is cut to an alpha of 76.
  imgHighlighted = Overlaid(imgNormal, QColor(0, 0, 0, int(0.3 * 255)));
  imgDisabled = Overlaid(imgNormal, White(220, 0.55));
  update();
}

void LCocoaDropDownButton::mousePressEvent(QMouseEvent* event) {
  // Set before the base class handles the press, because that emits pressed() and a slot may ask
  // for the value. For a button not of the whole type and 58 wide, the arrow zone starts at x 38.
  bSplitTypeArrowClicked = bWholeType || event->position().x() >= width() - 20;
  QAbstractButton::mousePressEvent(event);
}

void LCocoaDropDownButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int w = width();
  const int h = height();
  // Centres a block 50 wide. At width 58 the frame starts at 4, the icon at 7 and the arrow at 42,
  // ending at 50.
  const int iconX = (w - 50) / 2 + 3;
  const int arrowX = iconX + 35;
  const int arrowY = 11;
  const bool bEnabled = isEnabled();
  const QImage* image = bEnabled ? &imgNormal : &imgDisabled;
  if (bEnabled && isDown()) {
    const QRect pressed((w - 50) / 2, 0, 50, h - 3);
    QLinearGradient gradient(pressed.topLeft(), pressed.bottomLeft());
    gradient.setColorAt(0, White(160));
    gradient.setColorAt(1, White(210));
    painter.fillRect(pressed, gradient);
    painter.setPen(White(130));
    // A one-pixel outline is drawn one pixel beyond the rectangle's size, so it is shrunk to stay
    // on the filled area.
    painter.drawRect(pressed.adjusted(0, 0, -1, -1));
    image = &imgHighlighted;
  }
  QPainterPath arrow;
  arrow.moveTo(arrowX, arrowY);
  arrow.lineTo(arrowX + 8, arrowY);
  arrow.lineTo(arrowX + 4, arrowY + 4);
  arrow.closeSubpath();
  painter.fillPath(arrow, bEnabled ? White(25) : White(25, 0.55));
  if (!image->isNull()) painter.drawImage(QRect(iconX, 3, kIconSize, kIconSize), *image);
}

// The record is read at once and its pointer kept, so it must not be null and must outlive the
// item.
LCocoaToolbarItemImpl::LCocoaToolbarItemImpl(const LToolBar::Item* record, const std::string& identifier,
                                             std::function<void(LCocoaToolbarItemImpl*)> fnClick)
    : pItem(record), strIdentifier(identifier) {
  bDropDown = record->kind == kLToolBarDropDown;
  const int buttonWidth = bDropDown ? kDropDownWidth : kButtonWidth;
  setFixedSize(buttonWidth, kButtonHeight + kLabelRow);
  if (bDropDown) {
    itemButton = new LCocoaDropDownButton(this, QRect(0, 0, buttonWidth, kButtonHeight), /*bWholeType=*/true);
  } else {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(0, 0, buttonWidth, kButtonHeight);
    itemButton = button;
  }
  itemLabel = new QLabel(this);
  itemLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont font = itemLabel->font();
  // pointSizeF() is -1 for a font sized in pixels; the lower limit then gives 7 instead of -3.
  font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
  itemLabel->setFont(font);
  itemLabel->setGeometry(0, kButtonHeight, buttonWidth, kLabelRow);
  itemLabel->setTextInteractionFlags(Qt::NoTextInteraction);
  QObject::connect(itemButton, &QAbstractButton::clicked, this, [this, fnClick] {
    if (fnClick) fnClick(this);
  });
}

void LCocoaToolbarItemImpl::setCommandID(i32 command) {
  iCommandId = command;
  itemButton->setProperty("LCommand", command);
}

void LCocoaToolbarItemImpl::setIconID(i32 id) {
  // An id of 0 keeps the present icon.
  if (id == 0) return;
  iIconId = id;
  if (auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(itemButton)) {
    dropDown->setIconID(id);
    return;
  }
  const QImage image = LToolbarResourceImage(id);
  if (!image.isNull()) itemButton->setIcon(QIcon(QPixmap::fromImage(image)));
}

void LCocoaToolbarItemImpl::setItemString(const char* text) {
  const QString label = LQStringFromUTF8(text ? text : "");
  itemLabel->setText(label);
  // The caption sits in a label of its own beside an icon-only button, so a
  // screen reader hears the button by the name it is given here.
  itemButton->setAccessibleName(label);
  const int base = bDropDown ? kDropDownWidth : kButtonWidth;
  // Rounds the text width up and adds 8, about 4 on each side of the centred caption. A text of
  // 61.3 gives 70, while a short one keeps the base width. The measure uses the label's own font,
  // so that must be set before.
  const int width = std::max(base, int(std::ceil(QFontMetricsF(itemLabel->font()).horizontalAdvance(label))) + 8);
  setFixedSize(width, kButtonHeight + kLabelRow);
  itemButton->setGeometry(0, 0, width, kButtonHeight);
  itemLabel->setGeometry(0, kButtonHeight, width, kLabelRow);
}

void LCocoaToolbarItemImpl::setItemEnabled(bool bEnable) {
  // Remembered apart from the widget's own enabled state, which stays untouched; the toolbar's
  // click handler asks for this flag.
  bItemEnabled = bEnable;
  itemButton->setEnabled(bEnable);
  itemLabel->setEnabled(bEnable);
  update();
}

i32 LCocoaToolbarItemImpl::clickCommand() const {
  if (auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(itemButton)) return dropDown->dropDownCommand();
  return iCommandId;
}
