#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "views/dialogs/LTaskProgress.h"

class QWidget;

// A long operation run on the main thread in a small modal progress window
// (icon, two status lines, progress bar, Cancel, footer). The task receives
// the window as its job context: its waits keep the interface alive, and
// Cancel (or Escape, or closing the window) disables the button and makes
// the next stop query or wait answer "stop"; the window stays until the
// task returns. A task must therefore stop at its next query and leave no
// half-made result behind.
//
// Derived classes supply RunTask; callers construct the object on the
// stack, fill its fields, call Run with their window's view (or null) and
// read its outputs. The title is not copied and must outlive the window.
class LTaskProgressWindow : public LTaskProgress, public LDialog {
 public:
  explicit LTaskProgressWindow(const char* title);
  ~LTaskProgressWindow() override;

  // Prepare, show, RunTask, Finish; the task's result (0 done, 1 cancelled,
  // 2 failed), or 0 without running when no window could be made now.
  i32 Run(QWidget* ownerView);
  // Finds the owner (the modal window when ownerView is null) and builds the
  // window; false while the owner lays itself out in its resize handler.
  bool Prepare(QWidget* ownerView);
  // Brings the owner forward, attaches the window to it, opens the session.
  void ShowAndBeginModal();
  // Detaches, ends the session, destroys the window; cancelled from then on.
  void Finish();

  // The job context's reports, shown in the window.
  void ShowMessage(const char* text) override;
  void SetStatusText(const char* text, int line) override;
  void SetProgress(double fraction) override;
  void SetIndeterminate() override;
  void ClearIndeterminate() override;

  // Slot 14: disables Cancel and marks the task cancelled; the window stays.
  virtual void OnTaskCancel();
  // Slot 15.
  void Cancel() { OnTaskCancel(); }
  // Slot 16: the work; 0 done, 1 cancelled, 2 failed.
  virtual i32 RunTask() = 0;

  // Ending the window by any path cancels the task instead.
  void EndDialog(u32 code) override;
  void Close() override { OnTaskCancel(); }

  LWindow* Owner() const { return pOwner; }

  static constexpr i32 kIconId = 110;
  static constexpr i32 kStatus0Id = 101;
  static constexpr i32 kStatus1Id = 102;
  static constexpr i32 kProgressId = 104;
  static constexpr i32 kFooterId = 107;

  const char* pTitle;
  i32 iIconResourceId = 301;

 protected:
  void ForgetOwner() { pOwner = nullptr; }

 private:
  void CreateTaskWindow();

  LWindow* pOwner = nullptr;
  QWidget* pOwnerView = nullptr;
};

// The same window opened and closed around the caller's own work, which
// gets the object as its job context: construct, Prepare, ShowAndBeginModal
// (when Prepare succeeded), work, Finish. Cancel and closing end the window
// at once; the work sees the cancellation on its next query.
class LScopedTaskProgressWindow : public LTaskProgressWindow {
 public:
  explicit LScopedTaskProgressWindow(const char* title) : LTaskProgressWindow(title) {}
  ~LScopedTaskProgressWindow() override;

  void OnTaskCancel() override;
  void Close() override { OnTaskCancel(); }
  i32 RunTask() override { return 0; }
};
