#pragma once

#include <QDateTimeEdit>

#include <ctime>

#include "foundation/LTypes.h"

// The date (and time) picker: a text field with a stepper. Every change the
// user makes sends the command bound to the date-changed event kind; a date
// set by the program sends nothing. A date outside the picker's range is
// refused and leaves the shown date as it is.
class LCocoaDateTimeImpl : public QDateTimeEdit {
 public:
  // frame in points of the parent view.
  LCocoaDateTimeImpl(QWidget* parent, const QRect& frame);

  void setID(i32 id);
  // Shows year, month and day, and with bWithTime hours, minutes and
  // seconds as well.
  void setElements(bool bWithTime);
  bool showsTime() const { return bWithTime; }
  // Seconds since 1970 in local time; false (nothing changed) when outside
  // the range.
  bool setDateTime(time_t seconds);
  time_t getDateTime() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool bDisableChangedCmd = false;
  bool bWithTime = false;
};
