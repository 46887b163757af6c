/*
 * Date picker that reports the user's changes as commands and keeps the program's own silent. Both
 * reach the same dateTimeChanged handler, and bDisableChangedCmd tells them apart.
 */
#include "gui/cocoa/LCocoaDateTimeImpl.h"

#include <QMouseEvent>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"

LCocoaDateTimeImpl::LCocoaDateTimeImpl(QWidget* parent, const QRect& frame) : QDateTimeEdit(parent) {
  setGeometry(frame);
  setCalendarPopup(false);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // Years 1 to 9999 of the user's calendar.
  setDateTimeRange(QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
  setElements(false);
  {
    const QSignalBlocker quiet(this);
    // Needs the range set above, since this class's setDateTime checks against it.
    setDateTime(std::time(nullptr));
  }
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (bDisableChangedCmd) return;
    (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kDateChanged, LWindow::FromView(this));
  });
}

void LCocoaDateTimeImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

void LCocoaDateTimeImpl::setElements(bool bTime) {
  bWithTime = bTime;
  setDisplayFormat(bTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

// Qt emits dateTimeChanged inside the qualified base call, so the flag has to be up just around
// it. Seconds before 1970 are negative and accepted within the range.
bool LCocoaDateTimeImpl::setDateTime(time_t seconds) {
  const QDateTime value = QDateTime::fromSecsSinceEpoch(qint64(seconds));
  if (!value.isValid() || value < minimumDateTime() || value > maximumDateTime()) return false;
  bDisableChangedCmd = true;
  QDateTimeEdit::setDateTime(value);
  bDisableChangedCmd = false;
  return true;
}

time_t LCocoaDateTimeImpl::getDateTime() const {
  return time_t(dateTime().toSecsSinceEpoch());
}

void LCocoaDateTimeImpl::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  // Focus is taken after editing has ended elsewhere.
  if (event->button() == Qt::LeftButton && !hasFocus()) setFocus(Qt::MouseFocusReason);
  QDateTimeEdit::mousePressEvent(event);
}
