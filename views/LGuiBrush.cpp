#include "views/LGuiBrush.h"

#include <QBrush>
#include <QPainter>

#include <cmath>

void LGuiSolidBrush::ApplyFill(QPainter* target) const {
  if (!target) return;
  target->setBrush(QBrush(LToQColor(colour)));
}

void LGradientColorAt(const LGuiColorAlpha* colours, const float* positions, u64 count, double t, double out[4]) {
  if (count == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  u64 i = 0;
  // Past the last stop the last two stops extrapolate, so the current stop
  // never becomes the last one while a pair exists.
  while (i + 2 < count && positions[i + 1] < t) ++i;
  const u64 next = count > 1 ? i + 1 : i;
  const double p0 = positions[i];
  const double p1 = positions[next];
  const double fraction = std::fabs(p1 - p0) < 1.1920929e-7 ? 0.0 : (t - p0) / (p1 - p0);
  const LGuiColorAlpha& c0 = colours[i];
  const LGuiColorAlpha& c1 = colours[next];
  const double a[4] = {(c0.rgb.r >> 8) / 255.0, (c0.rgb.g >> 8) / 255.0, (c0.rgb.b >> 8) / 255.0, c0.alpha / 255.0};
  const double b[4] = {(c1.rgb.r >> 8) / 255.0, (c1.rgb.g >> 8) / 255.0, (c1.rgb.b >> 8) / 255.0, c1.alpha / 255.0};
  for (int k = 0; k < 4; ++k) out[k] = a[k] + (b[k] - a[k]) * fraction;
}
