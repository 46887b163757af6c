#pragma once

#include "foundation/LTypes.h"

class QColor;

// A colour of the painting layer: three 16-bit channels whose high byte holds
// the 8-bit value (value << 8), so 0xFF00 is full intensity.
struct LRGBColor {
  u16 r = 0;
  u16 g = 0;
  u16 b = 0;
};

// A colour with an 8-bit alpha (255 opaque).
struct LGuiColorAlpha {
  LRGBColor rgb;
  u8 alpha = 255;
};

// Colours without alpha, used where the painter always draws opaque.
struct LGuiColorRef {
  LRGBColor rgb;
};
struct LGuiColor {
  LRGBColor rgb;
};

// Builds a colour from 8-bit channel values.
LRGBColor LMakeRGBColor(u8 r, u8 g, u8 b);
LGuiColorAlpha LMakeColorAlpha(u8 r, u8 g, u8 b, u8 alpha = 255);

// The platform colour: each channel's high byte / 255, alpha / 255.
QColor LToQColor(const LGuiColorAlpha& colour);
QColor LToQColor(const LRGBColor& colour, u8 alpha = 255);
