#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "windows/purchasing/PurchasingListFrame.h"

class LProfile;

// Runs recurring templates in a task window whose Cancel stops the run:
// every due template of the business ("Run Recurring Orders"), or the chosen
// ones ("Running Recurring Order"). Each due period becomes a recorded order
// followed by the template's action (print, e-mail, fax); the messages
// collect the summary and what failed.
class RecurringRunTask : public LTaskProgressWindow {
 public:
  // keys null: every due template.
  RecurringRunTask(const LProfile* profile, const char* const* keys, i32 count);
  i32 RunTask() override;

  LStringLong messages;

 private:
  const LProfile* profile_;
  const char* const* keys_;
  i32 count_;
};

// The recurring templates: new, delete, edit the order, edit the schedule,
// preview and "Run" (records what is due of the chosen templates now).
class RecurringOrderListWindow : public LPurchasingListFrame {
 public:
  enum Command : i32 {
    kCmdNew = 1001,
    kCmdDelete = 1002,
    kCmdSchedule = 1003,
    kCmdEdit = 1004,
    kCmdPreview = 1005,
    kCmdRun = 1011,
    kCmdSelectionChanged = 1022,
  };
  enum Column : i32 { kColRef, kColSupplier, kColAmount, kColInterval, kColFirst, kColLast };

  explicit RecurringOrderListWindow(LProfile* profile);

  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  void FillList() override;

 private:
  void DeleteSelected();
  void EditSchedule();
  void RunSelectedNow();
};
