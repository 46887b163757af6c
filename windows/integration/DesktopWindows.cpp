/*
 * Builds short-lived modal windows on the stack, runs them and hands the outcome back as a number.
 * The questions take theirs from the Run of a message box or dialog. A task runs inside
 * LFunctionTaskWindow, which passes itself to the task as the job context; if that window never
 * started the task, an LSyncJobContext takes its place.
 */
#include "windows/integration/DesktopWindows.h"

#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "views/dialogs/LMessageDialog.h"
#include "views/dialogs/LTaskProgressWindow.h"

namespace {

// A progress window whose task is a plain function of the job context.
class LFunctionTaskWindow : public LTaskProgressWindow {
 public:
  LFunctionTaskWindow(const char* title, bool bIndeterminate, const LDesktopTask& task)
      : LTaskProgressWindow(title), bIndeterminate(bIndeterminate), task(task) {}
  i32 RunTask() override {
    // Set before the task starts, so that a failed or cancelled task also counts as run and
    // DesktopRunTaskWindow does not run it a second time.
    bRan = true;
    if (bIndeterminate) SetIndeterminate();
    iResult = task(this);
    return iResult;
  }
  bool bIndeterminate;
  // A reference: the caller's task must outlive the window, which lives within one call of
  // DesktopRunTaskWindow.
  const LDesktopTask& task;
  i32 iResult = kLJobFailed;
  bool bRan = false;
};

}  // namespace

i32 DesktopAsk(QWidget* owner, const char* heading, const char* text, const char* firstButton,
               const char* secondButton) {
  LMessageBox box(owner, text, heading);
  LStrCopyN(box.szFirstButton, firstButton, sizeof box.szFirstButton);
  // A null caption is turned into an empty one before the copy.
  LStrCopyN(box.szSecondButton, secondButton != nullptr ? secondButton : "", sizeof box.szSecondButton);
  return box.Run();
}

i32 DesktopRunTaskWindow(QWidget* owner, const char* title, bool bIndeterminate, const LDesktopTask& task) {
  LFunctionTaskWindow window(title, bIndeterminate, task);
  const i32 result = window.Run(owner);
  if (window.bRan) return result;
  // No window could be made now (the owner is laying itself out): the work
  // still runs, without one.
  LSyncJobContext job;
  return task(&job);
}

i32 DesktopAskFollowReleases(QWidget* owner) {
  // The array is passed without a count; the row with id 0 and null texts closes it.
  static const LMessageDialogButton options[] = {
      {kFollowOnFacebook, "Follow version updates on Facebook", "Select if you have a Facebook account"},
      {kFollowOnTwitter, "Follow version updates on Twitter", "Select if you have a Twitter account"},
      {0, nullptr, nullptr}};
  LMessageDialog dialog(owner, "Follow Orrindale Software Releases",
                        "Sign up to follow Orrindale Software for automatic, instant program release notifications "
                        "of new versions.",
                        "", options);
  return dialog.Run();
}

i32 DesktopAskRating(QWidget* owner) {
  static const LMessageDialogButton options[] = {
      {kRateLoveItId, "I Love It", "This is a really good program"},
      {kRateLoveItId + 1, "It's OK", "This is an acceptable program"},
      {kRateLoveItId + 2, "It Needs Work", "It is usable but could be improved"},
      {kRateLoveItId + 3, "I Hate It", "If you don't like Kestrova"},
      {0, nullptr, nullptr}};
  LMessageDialog dialog(owner, "Rate Kestrova", "Enjoying Kestrova?", "", options);
  const i32 chosen = dialog.Run();
  // Turns the ids 5000 to 5003 into 1 to 4: "It Needs Work" is 5002 - 4999 = 3. A value outside
  // that range gives 0.
  return chosen >= kRateLoveItId && chosen <= kRateLoveItId + 3 ? chosen - (kRateLoveItId - 1) : 0;
}
