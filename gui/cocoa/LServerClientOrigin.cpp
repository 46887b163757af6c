#include "gui/cocoa/LServerClientOrigin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// A reply of the X server, freed when it goes.
struct LFreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using LReply = std::unique_ptr<T, LFreeReply>;

}  // namespace

bool LServerClientOrigin(QWindow* handle, QPoint* origin) {
  if (!handle || !handle->handle()) return false;
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const auto window = xcb_window_t(handle->winId());
  // Both questions go out before either answer is awaited: one round trip.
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
  // From the screen's device pixels to points, as Qt converts the places
  // the X server reports.
  const QScreen* screen = handle->screen();
  const qreal ratio = handle->devicePixelRatio() > 0 ? handle->devicePixelRatio() : 1;
  const QPoint screenOrigin = screen ? screen->geometry().topLeft() : QPoint();
  const QPoint pixels(place->dst_x, place->dst_y);
  *origin = (QPointF(screenOrigin) + QPointF(pixels - screenOrigin * ratio) / ratio).toPoint();
  return true;
}
