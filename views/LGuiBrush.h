#pragma once

#include "views/LGuiColor.h"
#include "views/LGuiImage.h"

class QPainter;

// Brush kinds of LGuiSolidBrush::kind.
enum : int {
  kLBrushSolid = 0,
  kLBrushLinearGradient = 1,
  kLBrushRadialGradient = 2,
  kLBrushPattern = 3,
};

inline constexpr u64 kLGradientMaxStops = 20;

// The brush base: a kind and a colour. Kind 0 fills with the colour; the
// gradient and pattern records below continue it with fields of their own.
class LGuiSolidBrush {
 public:
  int kind = kLBrushSolid;
  LGuiColorAlpha colour;

  LGuiSolidBrush() = default;
  explicit LGuiSolidBrush(const LGuiColorAlpha& c) : colour(c) {}
  virtual ~LGuiSolidBrush() = default;

  // Makes the brush colour the target's fill colour.
  virtual void ApplyFill(QPainter* target) const;
};

// Gradient along the axis (x1, y1) to (x2, y2), with up to 20 stops at
// ascending positions 0 to 1.
class LGuiLinearGradientBrush : public LGuiSolidBrush {
 public:
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  LGuiColorAlpha stopColours[kLGradientMaxStops];
  float stopPositions[kLGradientMaxStops] = {};
  u64 stopCount = 0;

  LGuiLinearGradientBrush() { kind = kLBrushLinearGradient; }
};

// Elliptical gradient about (cx, cy) with radii rx, ry: stop position 0 is
// the outer edge, position 1 the centre.
class LGuiRadialGradientBrush : public LGuiSolidBrush {
 public:
  float cx = 0, cy = 0;
  float endX = 0, endY = 0;  // end point of the linear layout, not read
  float rx = 0, ry = 0;
  LGuiColorAlpha stopColours[kLGradientMaxStops];
  float stopPositions[kLGradientMaxStops] = {};
  u64 stopCount = 0;

  LGuiRadialGradientBrush() { kind = kLBrushRadialGradient; }
};

// Tiles the image's coverage in opaque black, rotated by `angle` radians.
class LGuiPatternBrush : public LGuiSolidBrush {
 public:
  LGuiImage image;
  float angle = 0;

  LGuiPatternBrush() { kind = kLBrushPattern; }
};

// The colour of a gradient at t (0 to 1) from its stops: linear between the
// stop below t and the next one (extrapolated past the last pair), components
// r, g, b, a in 0 to 1 written to out[4]. Needs at least one stop.
void LGradientColorAt(const LGuiColorAlpha* colours, const float* positions, u64 count, double t, double out[4]);
