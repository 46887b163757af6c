#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// Puts the top-left corner of a top-level window's frame (title bar
// included) at origin, in points. A window manager frames a window only when
// it shows, and until then nobody knows how thick the frame will be: asked
// for before the window first shows, the corner is checked once the window
// is on the screen against the frame the window manager drew, and the
// window is moved by its client area's corner, measured from that frame,
// until the frame stands where it was asked for. With bKeepInside the whole
// frame is also kept on the available area of the window's screen: a frame
// taller or wider than that area makes the window smaller, one reaching past
// an edge moves the corner in.
void LMoveFrameTo(QWidget* window, const QPoint& origin, bool bKeepInside = false);

// Puts the top-left corner of a top-level window's frame at the corner that
// corner answers for the frame's size (a window centred on something), as
// LMoveFrameTo does: at once for the frame the window has, and again for
// the frame the window manager drew once it has framed the window.
void LPlaceFrame(QWidget* window, const std::function<QPoint(const QSize& frame)>& corner);

// Keeps the whole frame of window on the available area of its screen, as
// LMoveFrameTo with bKeepInside does, at the corner last asked for while
// the window manager has not placed the window there yet, else where the
// frame stands.
void LKeepFrameOnScreen(QWidget* window);

// What the window manager's frame adds around the client area of window, in
// points: its own frame once it has one, else the frame last seen on a
// framed window of this process (none before the first window shows).
QMargins LExpectedFrameMargins(QWidget* window);

// The corner, in points, a top-level window's frame is still being put at
// while the window manager's answers are awaited: the window's place then,
// though the frame may stand for a moment where an earlier request or the
// window manager's own steps put it. False once the window is placed.
bool LPlacingFrameAt(QWidget* window, QPoint* origin);

// The frame of a top-level window on the screen, in points, as the window
// manager drew it (the window's own record of its frame may lag behind).
QRect LFrameGeometry(QWidget* window);
