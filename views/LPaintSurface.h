#pragma once

class LPaintContext;

// The base of everything that owns or sets up a paint context and knows its
// size: paint controls, offscreen and bitmap surfaces, the background painter,
// PDF pages and the print canvas. Sizes are device pixels or page units.
class LPaintSurface {
 public:
  int iWidth = 0;
  int iHeight = 0;
  int iOriginX = 0;
  int iOriginY = 0;

  virtual ~LPaintSurface() = default;

  virtual int GetOriginX() { return iOriginX; }
  virtual int GetOriginY() { return iOriginY; }
  // Nothing when sx or sy is 0. Otherwise outX, outY receive the device point
  // of user point (1, 1). Modes 0 and 2 first reset the transform to its
  // translation alone (y downwards, one unit lower); then modes 2 and 3
  // scale uniformly by 1 / min(sx, sy), modes 0 and 1 by (1/sx, 1/sy).
  virtual void SetupTransform(LPaintContext* context, float* outX, float* outY, int mode, float sx, float sy);
  // Maps a drawing made for w x h units onto the surface: the same outputs
  // and reset, then modes 2 and 3 scale uniformly by min(iWidth, iHeight) /
  // max(w, h), modes 0 and 1 by (iWidth / w, iHeight / h). Nothing when w or
  // h is 0.
  virtual void ScaleToSize(LPaintContext* context, int w, int h, float* outX, float* outY, int mode);
  // The size of one device pixel in user units (0 on an axis the transform
  // collapses).
  virtual void GetPixelScale(LPaintContext* context, float* x, float* y);
};
