/*
 * Keeps an owned linked list of rectangles and turns mouse events into commands posted to a
 * window. Both mouse methods first bring the point into view pixels with ViewPoint, then compare
 * it with the list. The hovered spot's id is remembered between moves, so its hover command is not
 * posted again while the pointer stays on it.
 */
#include "gui/LHotSpotMouseHandler.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "gui/LWindow.h"

namespace {

bool Contains(const LHotSpotMouseHandler::HotSpot& spot, i32 x, i32 y) {
  // The right and bottom edges lie outside: x 10 with width 20 covers 10 to 29, so adjoining spots
  // share no pixel.
  return x >= spot.x && x < spot.x + spot.width && y >= spot.y && y < spot.y + spot.height;
}

}  // namespace

LHotSpotMouseHandler::~LHotSpotMouseHandler() {
  ClearHotSpots();
}

void LHotSpotMouseHandler::AddHotSpot(i32 id, i32 x, i32 y, i32 width, i32 height, i32 clickCommand, i32 hoverCommand) {
  auto* spot = new HotSpot{nullptr, id, x, y, width, height, clickCommand, hoverCommand};
  // Appending keeps the order of the calls, which decides the hit where spots overlap.
  HotSpot** last = &pFirst;
  while (*last) last = &(*last)->next;
  *last = spot;
}

void LHotSpotMouseHandler::ClearHotSpots() {
  while (HotSpot* spot = pFirst) {
    pFirst = spot->next;
    delete spot;
  }
  iCurrentId = 0;
  bHovering = false;
}

void LHotSpotMouseHandler::ViewPoint(i32* x, i32* y) const {
  if (!pEventMonitor || !pView) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  const double screenScale = screen ? screen->devicePixelRatio() : 1.0;
  const double viewScale = LWindow::GetBackingScale(pView);
  // At a scale of 2 on both sides, screen pixel 400 is point 200; if that is point 50 in the view,
  // the result is pixel 100.
  const QPointF local = pView->mapFromGlobal(QPointF(*x / screenScale, *y / screenScale));
  *x = i32(local.x() * viewScale);
  *y = i32(local.y() * viewScale);
}

const LHotSpotMouseHandler::HotSpot* LHotSpotMouseHandler::HitTest(i32 x, i32 y) const {
  for (const HotSpot* spot = pFirst; spot; spot = spot->next) {
    if (Contains(*spot, x, y)) return spot;
  }
  return nullptr;
}

void LHotSpotMouseHandler::OnLButtonDown(i32 x, i32 y) {
  ViewPoint(&x, &y);
  const HotSpot* spot = HitTest(x, y);
  if (spot && pCommandWindow) pCommandWindow->PostCommand(u32(spot->clickCommand));
}

void LHotSpotMouseHandler::OnMouseMove(i32 x, i32 y) {
  ViewPoint(&x, &y);
  const bool bWasHovering = bHovering;
  bHovering = false;
  for (const HotSpot* spot = pFirst; spot; spot = spot->next) {
    if (Contains(*spot, x, y)) {
      if (pView) pView->setCursor(Qt::PointingHandCursor);
      bHovering = true;
      if (spot->id != iCurrentId) {
        if (spot->hoverCommand != 0 && pCommandWindow) pCommandWindow->PostCommand(u32(spot->hoverCommand));
        iCurrentId = spot->id;
      }
    } else if (spot->id == iCurrentId && pCommandWindow && pBubbleTip) {
      pCommandWindow->HideBubbleTipKeepAnchor(pBubbleTip);
    }
  }
  if (bWasHovering && !bHovering) {
    if (pView) pView->setCursor(Qt::ArrowCursor);
    // Forgetting the id lets the same spot post its hover command again when the pointer returns.
    iCurrentId = 0;
  }
}
