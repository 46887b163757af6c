#pragma once

#include "imaging/LBitmap.h"

// The smooth scaling step that stands where a platform scaler would: bilinear
// filtering of 32-bit pixels, channel by channel. dst carries the wanted size.

// Both bitmaps format 0 (else false); a dst without store gets one from its
// own description. True when dst was filled.
[[nodiscard]] bool LScaleBitmapARGB32(LBitmap* dst, const LBitmap* src);
// Bitmaps of the same format 0-6: format 0 directly, others through
// temporary format-0 copies. False when nothing could be made.
[[nodiscard]] bool LScaleBitmapSystem(LBitmap* dst, const LBitmap* src);
