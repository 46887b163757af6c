#pragma once

#include <QPoint>
#include <QSize>

class QWindow;

// The top-left corner of a window's client area on its screen, in points,
// as the X server has it at this moment, while a window manager frames the
// window (the window sits inside the manager's frame). False where the
// windows are not on an X server, and while no window manager holds the
// window: before the manager has framed it, the window still stands at the
// corner asked for its frame, and once the manager let it go, at the corner
// its frame had; the place Qt knows is the one to take then.
//
// What Qt knows of a framed window's place comes with the window manager's
// answers, which on a busy machine arrive after the manager moved the frame:
// the place known then lies a whole title bar from where the window stands.
// While the manager is moving the window inside its frame, the place is the
// frame's corner and the frame's thickness as Qt knows it.
bool LServerClientOrigin(QWindow* handle, QPoint* origin);

// The size of a window's client area, in points, as the X server has it at
// this moment; false where the window is not on an X server. Qt takes a size
// it asked for as the window's own at once, and a window manager that was
// still taking the window in when the request came may leave it unanswered:
// the window then believes itself a band taller than it stands.
bool LServerClientSize(QWindow* handle, QSize* size);
