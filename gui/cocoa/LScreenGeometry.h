#pragma once

#include <QRect>

class QScreen;
class QWidget;

// Screens and the rounding rules between points (the toolkit's
// device-independent units) and device pixels.

// The screen of the view's window, else the main screen; null when none.
QScreen* LScreenOfView(const QWidget* view);
// The backing scale of a screen, at least 1.
double LScreenScale(const QScreen* screen);
// The rectangle with all four edges moved to the nearest device pixel,
// expressed in whole points as the toolkit places windows.
QRect LBackingAlignedRect(const QRectF& rc, double scale);
// Points to device pixels: times the scale plus 0.5, truncated.
int LPointsToPixels(double points, double scale);
