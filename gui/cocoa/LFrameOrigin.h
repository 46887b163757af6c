#pragma once

#include <QPoint>

class QWidget;

// Puts the top-left corner of a top-level window's frame (title bar
// included) at origin, in points. A window manager frames a window only when
// it shows, and until then Qt may take the corner for the client area's (the
// window would come up lower by its title bar): asked for before the window
// first shows, the corner is checked against where the window manager puts
// the framed window and asked for again where it differs.
void LMoveFrameTo(QWidget* window, const QPoint& origin);
