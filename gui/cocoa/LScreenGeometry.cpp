/*
 * Finds the screen a view is on and its scale, and rounds between points and device pixels with
 * that scale.
 */
#include "gui/cocoa/LScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

QScreen* LScreenOfView(const QWidget* view) {
  if (view) {
    if (QWidget* window = view->window(); window && window->screen()) return window->screen();
  }
  return QGuiApplication::primaryScreen();
}

double LScreenScale(const QScreen* screen) {
  if (!screen) return 1.0;
  return std::max(1.0, screen->devicePixelRatio());
}

// The edges are rounded, not the width, so rectangles that share an edge still meet. At scale 2 a
// left of 10.3 becomes 20.6, then 21 pixels, 10.5 points and finally 11. Width and height are at
// least 1.
QRect LBackingAlignedRect(const QRectF& rc, double scale) {
  const double left = std::round(rc.left() * scale) / scale;
  const double top = std::round(rc.top() * scale) / scale;
  const double right = std::round((rc.left() + rc.width()) * scale) / scale;
  const double bottom = std::round((rc.top() + rc.height()) * scale) / scale;
  const int x = int(std::lround(left));
  const int y = int(std::lround(top));
  return QRect(x, y, std::max(1, int(std::lround(right)) - x), std::max(1, int(std::lround(bottom)) - y));
}

int LPointsToPixels(double points, double scale) {
  return int(points * scale + 0.5);
}
