#pragma once

#include <QImage>

class LBitmap;

// Draws the image at its own size at (0, 0) into a format-0 bitmap, through
// a bitmap paint surface.
void LDrawCGImageIntoBitmap(LBitmap* bitmap, const QImage* image);
