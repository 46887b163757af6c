/*
 * Command link button that turns Qt's clicked signal into a command carrying the control's tag,
 * looked up at each click so a later setID takes effect.
 */
#include "gui/cocoa/LCocoaCommandLinkButton.h"

#include <QMouseEvent>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"

LCocoaCommandLinkButton::LCocoaCommandLinkButton(QWidget* parent, const QRect& frame, const char* title,
                                                 const char* note)
    : QCommandLinkButton(QString::fromUtf8(title ? title : ""), QString::fromUtf8(note ? note : ""), parent) {
  setGeometry(frame);
  connect(this, &QAbstractButton::clicked, this, [this] {
    const i64 id = LGetViewTag(this);
    // A negative tag sends nothing.
    if (id >= 0) (void)LWindowSpecific::SendCommand(this, i32(id), LWindow::FromView(this));
  });
}

void LCocoaCommandLinkButton::setID(i32 id) {
  LSetViewTag(this, id);
}

void LCocoaCommandLinkButton::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  QCommandLinkButton::mousePressEvent(event);
}
