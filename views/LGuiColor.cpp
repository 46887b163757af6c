/*
 * Packs 8-bit channels into the painting layer's 16-bit colours and unpacks those into Qt colours.
 */
#include "views/LGuiColor.h"

#include <QColor>

LRGBColor LMakeRGBColor(u8 r, u8 g, u8 b) {
  return LRGBColor{static_cast<u16>(r << 8), static_cast<u16>(g << 8), static_cast<u16>(b << 8)};
}

LGuiColorAlpha LMakeColorAlpha(u8 r, u8 g, u8 b, u8 alpha) {
  return LGuiColorAlpha{LMakeRGBColor(r, g, b), alpha};
}

QColor LToQColor(const LRGBColor& colour, u8 alpha) {
  // The shift drops the low byte without rounding: a channel of 0x80FF gives 0x80.
  return QColor(colour.r >> 8, colour.g >> 8, colour.b >> 8, alpha);
}

QColor LToQColor(const LGuiColorAlpha& colour) {
  return LToQColor(colour.rgb, colour.alpha);
}
