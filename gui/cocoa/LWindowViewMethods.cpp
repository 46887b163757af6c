/*
 * Carries commands from Qt widgets to their LWindow, either at once or through the main loop. A
 * widget keeps its command per event kind in dynamic properties, and the synchronous senders all
 * end in OnCommand followed by a refresh of the controls. Posted commands hold the window's shared
 * post target instead of trusting the window to live, and look the receiver up again on arrival.
 * The last part ends text editing, using a property on the top-level widget as a once-per-turn
 * flag.
 */
#include "gui/cocoa/LWindowViewMethods.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <mutex>

#include "foundation/LMainLoop.h"
#include "gui/LInterWinMessageHandler.h"
#include "gui/LWindow.h"
#include "gui/LWindowInternal.h"
#include "gui/cocoa/LCocoaViewBase.h"

namespace {

// Builds the property name, so kind 3 gives "LCommand3". Callers use constData() within the same
// expression, while the temporary still lives.
QByteArray CommandKey(LEventKind kind) {
  return "LCommand" + QByteArray::number(int(kind));
}

constexpr char kIsWindowViewKey[] = "IsWindowView";
constexpr char kResignDoneKey[] = "LFirstResponderResignDone";
constexpr char kControlContainerKey[] = "LControlContainer";

}  // namespace

namespace LWindowSpecific {

bool IsInHierarchy(const QWidget* view) {
  return view && (view->parentWidget() || view->isWindow());
}

void SetCommandId(QWidget* view, LEventKind kind, i32 command) {
  if (view) view->setProperty(CommandKey(kind).constData(), command);
}

i32 GetCommandId(QWidget* view, LEventKind kind) {
  if (!view) return -1;
  const QVariant value = view->property(CommandKey(kind).constData());
  // A property that was never set is an invalid QVariant, and toInt() would turn it into 0, which
  // passes as a command; hence the explicit -1.
  return value.isValid() ? value.toInt() : -1;
}

bool SendCommandWithKey(QWidget* view, LEventKind kind, LWindow* window) {
  // With nothing attached this passes -1 on, so the window is only refreshed and the answer is
  // false.
  return SendCommand(view, GetCommandId(view, kind), window);
}

bool SendCommand(QWidget* view, i32 command, LWindow* window) {
  return SendCommandWithExtraDetail(view, command, 0, window);
}

bool SendCommandWithExtraDetail(QWidget* view, i32 command, i32 extraDetail, LWindow* window) {
  if (!view || !view->window() || !window) return false;
  if (!window->IsCreated()) return false;
  if (command < 0) {
    if (window->IsVisible()) window->UpdateControls();
    return false;
  }
  window->OnCommand(u32(command), u32(extraDetail));
  // Asked again because OnCommand may have ended or hidden the window.
  if (window->IsCreated() && window->IsVisible()) window->UpdateControls();
  return true;
}

void SendCommandExtraDetail(i32 command, i32 extraDetail, LWindow* window) {
  if (!window || !window->IsCreated()) return;
  window->OnCommand(u32(command), u32(extraDetail));
  if (window->IsCreated() && window->IsVisible()) window->UpdateControls();
}

bool PostCommand(QWidget* view, i32 command, LWindow* window) {
  if (!window || command < 0 || !window->IsCreated()) return false;
  window->PostCommand(u32(command));
  return true;
}

void PostCommandExtraDetail(i32 command, i32 extraDetail, LWindow* window) {
  if (!window) return;
  std::shared_ptr<LWindowPostTarget> target = window->PostTarget();
  QWidget* view = nullptr;
  {
    std::lock_guard<std::mutex> guard(target->lock);
    view = target->pView;
  }
  if (!view) return;
  LMainLoop* loop = LGetMainLoop();
  if (!loop) return;
  // The closure shares ownership of the target, so the lock and the two pointers can still be read
  // after the window is gone. The view is compared with the target's current one before it is
  // used.
  loop->Post([target, view, command, extraDetail] {
    LWindow* receiver = nullptr;
    {
      std::lock_guard<std::mutex> guard(target->lock);
      if (target->pView == view) receiver = target->pWindow;
    }
    // A window ended or destroyed since the post drops the command.
    if (!receiver || !receiver->IsCreated() || LWindowFromView(view) != receiver) return;
    // Runs with the lock released: a handler that posts to the same window takes that lock again,
    // and std::mutex is not recursive.
    receiver->OnCommand(u32(command), u32(extraDetail));
    if (receiver->IsCreated() && receiver->IsVisible()) receiver->UpdateControls();
  });
}

void PostCommandBubbling(QWidget* view, i32 id, i32 notifyCode) {
  for (QWidget* current = view; current && id != 0; current = current->parentWidget()) {
    // Tested before the window-view mark, so a window view that is itself a receiver still gets
    // the command.
    if (LIsInterWinMessageReceiver(current)) {
      if (LWindow* window = LWindowFromView(current)) PostCommandExtraDetail(id, notifyCode, window);
      return;
    }
    if (IsWindowView(current)) return;
  }
}

bool IsWindowView(QWidget* view) {
  return view && view->property(kIsWindowViewKey).toBool();
}

void SetIsWindowView(QWidget* view, bool b) {
  if (view) view->setProperty(kIsWindowViewKey, b);
}

QWidget* GetRoutingView(QWidget* view) {
  return LWindow::FindCommandRoutingView(view);
}

void EndEditing(QWidget* topLevel) {
  if (!topLevel) return;
  QWidget* focus = topLevel->focusWidget();
  if (!focus) return;
  // With real focus, clearFocus() alone makes Qt send the focus-out event.
  if (focus->hasFocus()) {
    focus->clearFocus();
    return;
  }
  // The window is not the active one, so the toolkit would not tell the
  // control that it lost the focus: tell it, so a typed value is stored.
  QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(focus, &focusOut);
  focus->clearFocus();
}

void LoseEditControlFocus(QWidget* view) {
  if (!view) return;
  QWidget* window = view->window();
  if (!window || window->property(kResignDoneKey).toBool()) return;
  EndEditing(window);
  window->setProperty(kResignDoneKey, true);
  // Reset once this turn of the event loop is over.
  QTimer::singleShot(0, window, [window] { window->setProperty(kResignDoneKey, false); });
}

}  // namespace LWindowSpecific
