/*
 * Clickable label that acts on the press of the left button, opening its URL or, without one,
 * sending its tag as a command. Text and colour changes go through ApplyLook, which writes
 * urlColor and the underline into the label's palette and font.
 */
#include "gui/cocoa/LCocoaHyperLinkImpl.h"

#include <QMouseEvent>
#include <QPalette>

#include "foundation/LOpenInDefaultApplication.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"

// A text without a scheme is escaped even when valid: "my page" becomes "my%20page". The percent
// sign is among the characters left alone, so existing escapes are not escaped twice.
QUrl LMakeURL(const QString& text) {
  QUrl url(text, QUrl::StrictMode);
  if (url.isValid() && !url.scheme().isEmpty()) return url;
  const QByteArray escaped = QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'\"();:@&=+$,/?%#[]"));
  url = QUrl(QString::fromLatin1(escaped), QUrl::StrictMode);
  return url.isValid() ? url : QUrl();
}

LCocoaHyperLinkImpl::LCocoaHyperLinkImpl(QWidget* parent, const QRect& frame) : QLabel(parent) {
  setGeometry(frame);
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  ApplyLook(bUnderLine);
}

void LCocoaHyperLinkImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

void LCocoaHyperLinkImpl::setText(const char* text) {
  QLabel::setText(LQStringFromUTF8(text));
  updateText();
}

void LCocoaHyperLinkImpl::setURL(const char* text) {
  const QString value = LQStringFromUTF8(text);
  urlTarget = value.isEmpty() ? QUrl() : LMakeURL(value);
}

void LCocoaHyperLinkImpl::setColor(const QColor& colour) {
  urlColor = colour;
  updateText();
}

void LCocoaHyperLinkImpl::setLinkEnabled(bool bEnable) {
  // Repeating the current state keeps a colour set through setColor.
  if (bEnable == bEnabled) return;
  bEnabled = bEnable;
  // Either way the colour set earlier gives way to the state's own.
  setColor(bEnable ? DefaultLinkColor() : palette().color(QPalette::Disabled, QPalette::WindowText));
  setCursor(bEnable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LCocoaHyperLinkImpl::updateText() {
  ApplyLook(bUnderLine);
}

// bUnderLine is untouched, so the next updateText, setText or setColor brings the underline back.
void LCocoaHyperLinkImpl::updateTextNormal() {
  ApplyLook(false);
}

void LCocoaHyperLinkImpl::ApplyLook(bool bUnderlined) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, urlColor);
  setPalette(colours);
  QFont look = font();
  look.setUnderline(bUnderlined);
  setFont(look);
  update();
}

void LCocoaHyperLinkImpl::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  if (!bEnabled) return;
  // Also true when setURL was given a text that LMakeURL could not make valid.
  if (urlTarget.isEmpty()) {
    (void)LWindowSpecific::SendCommand(this, i32(LGetViewTag(this)), LWindow::FromView(this));
    return;
  }
  (void)LOpenInDefaultApplication(urlTarget.toString(QUrl::FullyEncoded).toUtf8().constData());
}
