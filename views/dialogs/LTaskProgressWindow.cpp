/*
 * Shows a small modal window while RunTask works on the main thread. Run goes through Prepare,
 * ShowAndBeginModal, RunTask and Finish in that order, and a refused Prepare ends it before
 * anything is shown. The user's cancel only sets the flag in LTaskProgress, which the task meets
 * at its next query or wait. The scoped variant leaves those steps to the caller and takes the
 * window down as soon as it is cancelled.
 */
#include "views/dialogs/LTaskProgressWindow.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LMessageBox.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "views/LGuiFont.h"
#include "views/dialogs/LDialogUnits.h"

namespace {

constexpr char kFooter[] = "Kestrova Stock Manager by Orrindale Software";

// The window bound to the content view of the application's modal window.
LWindow* CurrentModalWindow(QWidget** view) {
  auto* modal = dynamic_cast<LCocoaWindowImpl*>(QApplication::activeModalWidget());
  if (!modal || !modal->contentView()) return nullptr;
  *view = modal->contentView();
  return LWindowFromView(modal->contentView());
}

}  // namespace

// LTaskProgress is constructed before LDialog, so its constructor may only store the window
// pointer and not use it yet.
LTaskProgressWindow::LTaskProgressWindow(const char* title) : LTaskProgress(this), pTitle(title ? title : "") {}

LTaskProgressWindow::~LTaskProgressWindow() {
  if (View()) Destroy();
  if (IsSessionOpen()) EndModalSession();
}

i32 LTaskProgressWindow::Run(QWidget* ownerView) {
  if (!Prepare(ownerView)) return 0;
  ShowAndBeginModal();
  const i32 result = RunTask();
  Finish();
  return result;
}

bool LTaskProgressWindow::Prepare(QWidget* ownerView) {
  pOwnerView = ownerView;
  pOwner = nullptr;
  if (!pOwnerView) {
    // Also fills pOwnerView with the modal window's content view; without such a window both stay
    // null and the task window is placed on the screen.
    pOwner = CurrentModalWindow(&pOwnerView);
  } else {
    pOwner = LWindowFromView(pOwnerView);
    if (!pOwner) pOwner = LWindow::FromView(pOwnerView);
  }
  if (pOwner && !pOwner->IsTopLevel()) {
    // A view inside an embedded window leads to that window first; the task window is attached to
    // the top-level one around it.
    if (LWindow* top = pOwner->GetTopLevelWindow()) pOwner = top;
  }
  // An owner that is laying itself out cannot take a task window now.
  if (pOwner && !pOwner->AcceptsTasks()) return false;
  CreateTaskWindow();
  return true;
}

void LTaskProgressWindow::CreateTaskWindow() {
  // No close box: the task ends through Cancel.
  Create(1, 1, kLStyleTitled, /*bPanel=*/false, pOwner ? pOwner->View() : nullptr);
  const LDialogUnits u(this);
  const i32 width = u.W(55), height = u.H(7.5f);
  SetClientSize(width, height, /*bAnimate=*/false);
  SetTitle(pTitle);

  const i32 m = u.Margin(), g = u.ButtonGap(), v = u.SmallGap(), t = u.TopMargin(), l = u.ControlHeight();
  const i32 s = i32(64 * u.dScale);
  // The texts take what the icon column leaves and end at the right margin: x + textWidth is width
  // - m. With width 500, m 20, g 10 and s 64, x is 94 and textWidth 386, which ends at 480.
  const i32 x = m + s + g, textWidth = width - g - s - 2 * m;
  CreateImageControl(kIconId);
  SetImageResource(kIconId, iIconResourceId);
  SetItemRect(kIconId, m, t, s, s);
  LStaticTextFormat format;
  format.truncation = 2;
  for (i32 id : {kStatus0Id, kStatus1Id}) {
    AddStaticText(id, "", &format, 0, -300, 8, 21);
  }
  SetItemRect(kStatus0Id, x, t, textWidth, l);
  SetItemRect(kStatus1Id, x, t + l, textWidth, l);
  CreateProgressBar(kProgressId);
  SetItemRect(kProgressId, x, t + 2 * l + v, textWidth, u.H(0.35f));
  CreateButtonDefault(i32(kLCmdCancel), "Cancel");
  SetCancelButton(i32(kLCmdCancel));
  LayoutDialogButtons(0, 0, width, height);
  AddStaticText(kFooterId, kFooter, &format, 0, -300, 8, 21);
  // The footer is a small-print line under the icon column: it starts at the
  // left margin in a smaller face so that the whole name fits beside Cancel
  // with the wide system fonts of this platform; still cut at its tail when
  // longer.
  LGuiFont small;
  CreateFontFromView(&small, nullptr, nullptr, 0, 0, 0, 0, 0.85f * float(u.dScale));
  SetControlFont(FindControlById(View(), kFooterId), &small);
  // The preset cancelX lets the footer run to the right margin less a gap if the button's
  // rectangle is not filled in.
  i32 cancelX = width, cancelY = 0, cancelW = 0, cancelH = 0;
  (void)GetItemRect(i32(kLCmdCancel), &cancelX, &cancelY, &cancelW, &cancelH);
  // The footer gets its measured width plus 2 pixels, but stops one gap before Cancel. With m 20,
  // g 10 and cancelX 300 the limit is 270: a text of 180 gets 182, one of 400 gets 270.
  const i32 footerWidth = std::min(MeasureItemTextWidth(kFooterId) + 2, cancelX - g - m);
  SetItemRect(kFooterId, m, height - t - l, std::max(footerWidth, 1), l);

  PlatformWindow()->setModalPanelLevel(true);
  // Escape cancels like the button.
  Manager()->setCloseWindowByEsc(true);
  if (pOwner && pOwner->PlatformWindow()) PlatformWindow()->setParentWindow(pOwner->PlatformWindow());
  SetOwner(pOwner);
  ShowCreated(pOwner ? kLPlaceOnOwner : kLPlaceOnScreen, /*bShow=*/true);
}

void LTaskProgressWindow::ShowAndBeginModal() {
  // The owner comes forward before the session begins, because BeginModalSession already handles
  // pending events.
  if (pOwner && pOwner->IsBuilt() && (!pOwner->IsActive() || !pOwner->IsVisible())) pOwner->Show(true);
  BeginModalSession();
}

void LTaskProgressWindow::Finish() {
  // The window is detached from its parent while both still exist, then destroyed.
  if (pOwner && PlatformWindow()) PlatformWindow()->removeFromParentWindow();
  if (View()) {
    EndModalSession();
    Destroy();
  }
  // Covers the case without a view. When the session was closed above, this gives back no second
  // modal count.
  EndModalSession();
  SetCancelled();
}

void LTaskProgressWindow::OnTaskCancel() {
  // Disabling the button shows that the cancel was taken, as the window may stay up until the task
  // reaches its next query.
  if (QWidget* cancel = LWindowPlatform::FindControlById(View(), i32(kLCmdCancel))) {
    EnableView(cancel, false);
    cancel->update();
  }
  SetCancelled();
}

void LTaskProgressWindow::EndDialog(u32 code) {
  // Cancel, Escape and closing all come here; the task decides when to end.
  OnTaskCancel();
}

void LTaskProgressWindow::ShowMessage(const char* text) {
  LMessageBox box(View(), text, pTitle);
  box.iAlertStyle = 2;
  LStrCopyN(box.szFirstButton, "Continue", sizeof box.szFirstButton);
  (void)box.Run();
}

// Lines other than 0 and 1 are ignored.
void LTaskProgressWindow::SetStatusText(const char* text, int line) {
  if (line == 0) SetStaticText(kStatus0Id, text);
  if (line == 1) {
    SetStaticText(kStatus1Id, text);
    EnableView(LWindowPlatform::FindControlById(View(), kStatus1Id), true);
  }
}

void LTaskProgressWindow::SetProgress(double fraction) {
  SetProgressValue(kProgressId, fraction);
}

void LTaskProgressWindow::SetIndeterminate() {
  StartProgressIndeterminate(kProgressId);
}

void LTaskProgressWindow::ClearIndeterminate() {
  StopProgressIndeterminate(kProgressId);
}

LScopedTaskProgressWindow::~LScopedTaskProgressWindow() {
  Finish();
  ForgetOwner();
}

void LScopedTaskProgressWindow::OnTaskCancel() {
  Finish();
  // With the owner forgotten, a later Finish by the caller or the destructor has no parent to
  // detach from.
  ForgetOwner();
}
