#pragma once

#include "foundation/LTypes.h"
#include "gui/LCommandIds.h"

class LWindow;
class QWidget;

// What every view can do for command routing: commands attached per event
// kind, the checked and plain synchronous deliveries, posts onto the main
// thread, the bubbling post, the window-view mark and ending text editing.
// Main thread only, except that PostCommand may be called from any thread
// through LWindow::PostCommand.
namespace LWindowSpecific {

// Attaches the command to the view for the event kind (replacing any earlier
// one); -1 detaches it.
void SetCommandId(QWidget* view, LEventKind kind, i32 command);
// The attached command, -1 when none.
i32 GetCommandId(QWidget* view, LEventKind kind);
// Sends the command attached for the kind (checked delivery).
bool SendCommandWithKey(QWidget* view, LEventKind kind, LWindow* window);
bool SendCommand(QWidget* view, i32 command, LWindow* window);
// Checked delivery: NO when view has no window or target is missing, gone
// or ending; a negative command only refreshes the target and answers NO;
// otherwise OnCommand, then UpdateControls when visible, and YES.
bool SendCommandWithExtraDetail(QWidget* view, i32 command, i32 extraDetail, LWindow* window);
// Plain delivery (to a live target): OnCommand, then UpdateControls when the
// target is still alive and visible.
void SendCommandExtraDetail(i32 command, i32 extraDetail, LWindow* window);
// Posts when the window is created, the command is not negative and the
// window is not ending.
bool PostCommand(QWidget* view, i32 command, LWindow* window);
// Queues the command for the window's view; dropped on arrival when that
// view is no longer the window's or the window is ending.
void PostCommandExtraDetail(i32 command, i32 extraDetail, LWindow* window);
// Hands the command up the view tree to the first view that belongs to a
// window registered for inter-window messages, stopping at a window view.
void PostCommandBubbling(QWidget* view, i32 id, i32 notifyCode);

bool IsWindowView(QWidget* view);
void SetIsWindowView(QWidget* view, bool b);
// The view whose window handles commands this view's window does not.
QWidget* GetRoutingView(QWidget* view);

// Ends text editing in the view's window (once per event-loop turn), so that
// a value being typed is stored before a click or command takes effect.
void LoseEditControlFocus(QWidget* view);
// Ends editing at once in the window that holds view.
void EndEditing(QWidget* topLevel);

// The view is still part of a window: it has a parent or is itself a window.
bool IsInHierarchy(const QWidget* view);

}  // namespace LWindowSpecific
