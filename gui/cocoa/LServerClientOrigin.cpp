#include "gui/cocoa/LServerClientOrigin.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// A reply of the X server, freed when it goes.
struct LFreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using LReply = std::unique_ptr<T, LFreeReply>;

// The window manager's frames nest a few windows deep at most.
constexpr int kMaxFrameDepth = 8;

// The X server's connection of a window shown through it; none elsewhere.
xcb_connection_t* ConnectionOf(QWindow* handle) {
  if (!handle || !handle->handle()) return nullptr;
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool LServerClientOrigin(QWindow* handle, QPoint* origin) {
  xcb_connection_t* connection = ConnectionOf(handle);
  if (!connection) return false;
  const auto window = xcb_window_t(handle->winId());
  // The questions go out before their answers are awaited: one round trip.
  const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, window);
  const xcb_screen_t* screen0 = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen0) return false;
  const xcb_translate_coordinates_cookie_t placeCookie =
      xcb_translate_coordinates(connection, window, screen0->root, 0, 0);
  const LReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, treeCookie, nullptr));
  const LReply<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
  // A window whose parent is the root is in no window manager's frame.
  if (!tree || !place || tree->parent == tree->root || tree->parent == XCB_NONE) return false;
  // The frame: the window manager's window that holds this one, just below
  // the root.
  xcb_window_t frame = tree->parent;
  LReply<xcb_get_geometry_reply_t> frameGeometry;
  for (int depth = 0; depth < kMaxFrameDepth && !frameGeometry; ++depth) {
    const xcb_query_tree_cookie_t up = xcb_query_tree(connection, frame);
    const xcb_get_geometry_cookie_t at = xcb_get_geometry(connection, frame);
    const LReply<xcb_query_tree_reply_t> above(xcb_query_tree_reply(connection, up, nullptr));
    LReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, at, nullptr));
    if (!above || !geometry) return false;
    if (above->parent == above->root) {
      frameGeometry = std::move(geometry);
    } else {
      frame = above->parent;
    }
  }
  if (!frameGeometry) return false;
  // From the screen's device pixels to points, as Qt converts the places
  // the X server reports.
  const QScreen* screen = handle->screen();
  const qreal ratio = handle->devicePixelRatio() > 0 ? handle->devicePixelRatio() : 1;
  const QPoint screenOrigin = screen ? screen->geometry().topLeft() : QPoint();
  const auto points = [&](const QPoint& pixels) {
    return (QPointF(screenOrigin) + QPointF(pixels - screenOrigin * ratio) / ratio).toPoint();
  };
  const QPoint client(place->dst_x, place->dst_y);
  const QPoint frameCorner(frameGeometry->x, frameGeometry->y);
  // While the window manager moves or sizes a framed window it moves the
  // frame and the window inside it one after the other: a window that does
  // not stand inside its frame where the frame's thickness puts it is in
  // between, and the frame's own corner tells where the window will be.
  const QMargins margins = handle->frameMargins();
  const QPoint inside = client - frameCorner;
  if (std::abs(inside.x() - margins.left() * ratio) > ratio || std::abs(inside.y() - margins.top() * ratio) > ratio) {
    *origin = points(frameCorner) + QPoint(margins.left(), margins.top());
    return true;
  }
  *origin = points(client);
  return true;
}

bool LServerClientSize(QWindow* handle, QSize* size) {
  xcb_connection_t* connection = ConnectionOf(handle);
  if (!connection) return false;
  const auto window = xcb_window_t(handle->winId());
  const LReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return false;
  const qreal ratio = handle->devicePixelRatio() > 0 ? handle->devicePixelRatio() : 1;
  *size = QSize(int(std::lround(geometry->width / ratio)), int(std::lround(geometry->height / ratio)));
  return true;
}
