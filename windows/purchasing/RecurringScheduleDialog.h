#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class QWidget;
struct LRecurringSchedule;

// The schedule of a recurring template: the first due date, the interval,
// the action after each generated order and the two line options. It edits
// the caller's schedule; OK writes the fields back (the caller stores them),
// Cancel leaves it as it was.
class RecurringScheduleDialog : public LDialog {
 public:
  static constexpr i32 kStartId = 101;
  static constexpr i32 kIntervalId = 103;
  static constexpr i32 kActionId = 105;
  static constexpr i32 kReplaceTextId = 107;
  static constexpr i32 kUpdatePricesId = 109;

  explicit RecurringScheduleDialog(LRecurringSchedule* schedule) : schedule_(schedule) {}
  // True when the user pressed OK.
  bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

 private:
  LRecurringSchedule* schedule_;
};
