#pragma once

#include <QPoint>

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
