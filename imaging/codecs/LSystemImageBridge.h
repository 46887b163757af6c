#pragma once

#include <QImage>

#include "foundation/LTypes.h"

class LBitmap;
class LJobContext;

// The bridge between bitmaps and the system's image type (QImage here).

// The image into a top-down format-0 bitmap (bytes B, G, R, A, straight
// alpha). Images of 8, 16, 24, 32, 48 or 64 bits per pixel are taken; other
// depths, and sizes beyond the image limits, give 2. 1 when the job stops first.
int LCGImageToBitmap(LJobContext* job, LBitmap* bitmap, const QImage& image);

// The image sampled into a width x height format-0 bitmap, nearest neighbour
// as LScaleBitmapNearest samples: the bitmap the two steps above would give
// without a copy of the whole image. 2 for a null image or an empty size.
int LCGImageFitToBitmap(LJobContext* job, LBitmap* bitmap, const QImage& image, i32 width, i32 height);

// A new image of the bitmap's picture (a bottom-up bitmap comes out upright).
// opaque makes the image ignore alpha. Palette formats (7, 8) and invalid
// bitmaps give a null image.
QImage LBitmapToCGImage(const LBitmap* bitmap, bool opaque);
