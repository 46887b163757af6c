/*
 * Edits a recurring schedule in a dialog, working directly on the structure its caller owns. The
 * template's Build function lays out the controls, OnCreate loads them from the schedule, and OnOK
 * writes them back, so the structure is changed only when the user confirms. The start date is
 * held as text and converted to and from local time on the way.
 */
#include "windows/purchasing/RecurringScheduleDialog.h"

#include <cstdio>
#include <ctime>

#include "foundation/LFormat.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "purchasing/LRecurringSchedule.h"

namespace {

// Positions are offsets from x0 and y0. The right edges line up at 478 (340 + 138 for the action
// list, 378 + 100 for OK), which leaves the left margin of 18 free in the template's width of 496.
void Build(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LDateTimeFormat dateOnly;
  w->AddStaticText(102, "Start Date:", &label, x0 + 18, y0 + 21, 100, 21);
  w->AddDateTimePicker(RecurringScheduleDialog::kStartId, x0 + 122, y0 + 18, 150, &dateOnly);
  w->AddStaticText(104, "Interval:", &label, x0 + 18, y0 + 55, 100, 21);
  w->AddPullDownList(RecurringScheduleDialog::kIntervalId, x0 + 122, y0 + 52, 150, 26);
  w->AddStaticText(106, "Action:", &label, x0 + 280, y0 + 55, 60, 21);
  w->AddPullDownList(RecurringScheduleDialog::kActionId, x0 + 340, y0 + 52, 138, 26);
  w->AddCheckBox(RecurringScheduleDialog::kReplaceTextId, "Replace the string %period% in any description with dates",
                 x0 + 18, y0 + 90, 460, 21);
  w->AddCheckBox(RecurringScheduleDialog::kUpdatePricesId, "Update the prices of any items which have been changed",
                 x0 + 18, y0 + 116, 460, 21);
  w->AddSeparator(9501, x0 + 18, y0 + 148, 460);
  w->AddHelpButton(x0 + 18, y0 + 160);
  w->AddCancelButton(x0 + 264, y0 + 160, 100);
  w->AddOKButton(x0 + 378, y0 + 160, 100);
}

const LDialogTemplate kTemplate{496, 205, "Recurring Order Schedule", false, Build};

}  // namespace

bool RecurringScheduleDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kTemplate);
}

void RecurringScheduleDialog::OnCreate() {
  // The lists are filled in the order of the name arrays, so an item's index is the value stored
  // in iInterval or iAction. They must be filled before a selection is set below.
  for (i32 i = 0; i < kRecurIntervalCount; ++i) AddPullDownListItem(kIntervalId, kRecurIntervalNames[i]);
  for (i32 i = 0; i < kRecurActionCount; ++i) AddPullDownListItem(kActionId, kRecurActionNames[i]);
  time_t start = time(nullptr);
  int year = 0;
  int month = 0;
  int day = 0;
  // Unless all three numbers are read, the picker keeps the current time set above.
  if (std::sscanf(schedule_->szStart, "%d-%d-%d", &year, &month, &day) == 3) {
    struct tm local {};
    // struct tm counts years from 1900 and months from 0, so year 2000 becomes 100 and month 3
    // becomes 2. The -1 below lets mktime work out whether daylight saving applies on that day.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1;
    start = mktime(&local);
  }
  SetDateTimeValue(kStartId, &start);
  SetPullDownListSelection(kIntervalId, schedule_->iInterval);
  SetPullDownListSelection(kActionId, schedule_->iAction);
  SetCheck(kReplaceTextId, schedule_->bReplaceText ? 1 : 0);
  SetCheck(kUpdatePricesId, schedule_->bUpdatePrices ? 1 : 0);
}

bool RecurringScheduleDialog::OnOK() {
  const time_t start = GetDateTimeValue(kStartId);
  struct tm local {};
  localtime_r(&start, &local);
  LFormatToBuffer(schedule_->szStart, kLTextSize, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
  const i32 interval = GetPullDownListSelection(kIntervalId);
  const i32 action = GetPullDownListSelection(kActionId);
  // A negative index means that no item is selected; the schedule then keeps its former value.
  if (interval >= 0) schedule_->iInterval = interval;
  if (action >= 0) schedule_->iAction = action;
  schedule_->bReplaceText = IsButtonChecked(kReplaceTextId);
  schedule_->bUpdatePrices = IsButtonChecked(kUpdatePricesId);
  return true;
}

void RecurringScheduleDialog::OnHelp() {
  LOpenHelpTopic(View(), "recurringorderdialog");
}
