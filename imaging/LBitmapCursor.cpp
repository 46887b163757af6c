/*
 * Sets up and steps the cursors that visit a bitmap's memory rows or single pixels. The pixel
 * cursor's Init methods check the bitmap, translate the orientation for bottom-up storage and hand
 * raw memory to Setup, which reduces the walk to a start offset, a step per pixel and a correction
 * per row. Next and the bulk methods then only add offsets. Whatever is refused on the way leaves
 * a cursor with count 0, so callers can loop without testing first.
 */
#include "imaging/LBitmapCursor.h"

#include <cstdlib>

#include "imaging/LBitmap.h"

namespace {

constexpr u64 kLargestWalk = 0x7FFFFFFFull - 1;  // stride x height must stay below 2^31 - 1

// Orientation on a bottom-up bitmap, so that 0 still walks the picture top-down.
constexpr int kBottomUpOrientation[8] = {5, 6, 7, 4, 3, 0, 1, 2};

// On a bottom-up bitmap orientation 0 becomes 5, which starts at the last memory row and moves
// upwards. Values outside 0 to 7 pass through unchanged, and Setup refuses them.
int MapOrientation(int orientation, u8 bottomUp) {
  if (orientation < 0 || orientation > 7) return orientation;
  return bottomUp ? kBottomUpOrientation[orientation] : orientation;
}

}  // namespace

void LBitmapRowCursor::InitRead(const LBitmap& bitmap, u64 byteOffset) {
  *this = LBitmapRowCursor{};
  if (!bitmap.IsValid()) return;
  // The cursor type serves reading and writing, so const is dropped here; a cursor made by
  // InitRead over a const bitmap must not be written through.
  u8* data = const_cast<u8*>(bitmap.GetPixelsIfPresent());
  first = data + byteOffset;
  // Carries the same byteOffset as first, so the range test stays right for a walk that starts
  // inside the row.
  last = data + static_cast<u64>(bitmap.height - 1) * bitmap.stride + byteOffset;
  current = first;
  step = static_cast<i64>(bitmap.stride);
  bottomUp = bitmap.bottomUp;
}

void LBitmapRowCursor::InitWrite(LBitmap& bitmap, u64 byteOffset) {
  *this = LBitmapRowCursor{};
  // Has to come before InitRead, which gives an empty cursor for a bitmap without store.
  if (!bitmap.MakeWritable()) return;
  InitRead(bitmap, byteOffset);
}

void LBitmapPixelCursor::MakeEmpty() {
  count = 0;
  rowLength = 0;
  rowSkip = pixelStep = rowStep = 0;
  index = column = 0;
  start = nullptr;
  offset = 0;
}

void LBitmapPixelCursor::Setup(u8* pixels, i32 format, i64 stride, i64 width, i64 height, int orientation) {
  MakeEmpty();
  // Setup picks the reader only; a caller that writes has to select the writer as well.
  SelectReader(format);
  stride = std::llabs(stride);
  width = std::llabs(width);
  height = std::llabs(height);
  if (pixels == nullptr || stride == 0 || width == 0 || height == 0 || orientation < 0 || orientation > 7) return;
  const i64 b = LPixelFormatCursorBytes(format);
  const i64 s = stride;
  // Offsets of the last column and the last row: 4 x 3 pixels of 4 bytes with stride 16 give right
  // 12 and bottom 32.
  const i64 right = (width - 1) * b;
  const i64 bottom = (height - 1) * s;
  i64 startOffset = 0;
  switch (orientation) {
    case 0:
      startOffset = 0;
      pixelStep = b;
      rowStep = s;
      rowLength = static_cast<u32>(width);
      break;
    case 1:
      startOffset = right;
      pixelStep = s;
      rowStep = -b;
      rowLength = static_cast<u32>(height);
      break;
    case 2:
      startOffset = bottom + right;
      pixelStep = -b;
      rowStep = -s;
      rowLength = static_cast<u32>(width);
      break;
    case 3:
      startOffset = bottom;
      pixelStep = -s;
      rowStep = b;
      rowLength = static_cast<u32>(height);
      break;
    case 4:
      startOffset = 0;
      pixelStep = s;
      rowStep = b;
      rowLength = static_cast<u32>(height);
      break;
    case 5:
      startOffset = bottom;
      pixelStep = b;
      rowStep = -s;
      rowLength = static_cast<u32>(width);
      break;
    case 6:
      startOffset = bottom + right;
      pixelStep = -s;
      rowStep = -b;
      rowLength = static_cast<u32>(height);
      break;
    default:
      startOffset = right;
      pixelStep = -b;
      rowStep = s;
      rowLength = static_cast<u32>(width);
      break;
  }
  if (pixelStep == 0) {
    MakeEmpty();
    return;
  }
  count = static_cast<u32>(width * height);
  // Added after a full row has been stepped over. For 3 x 2 pixels of 4 bytes with stride 16,
  // orientation 0 gives 16 - 12 = 4, so offset 12 moves on to 16. Orientation 1 starts at 8 and
  // gives -4 - 32 = -36: the offsets run 8, 24, then 40 - 36 = 4, the top of the next column to
  // the left.
  rowSkip = rowStep - pixelStep * static_cast<i64>(rowLength);
  start = pixels;
  offset = startOffset;
}

void LBitmapPixelCursor::Next() {
  // Stepping at the end changes nothing, so index can't pass count.
  if (index >= count) return;
  ++index;
  ++column;
  offset += pixelStep;
  if (column == rowLength) {
    column = 0;
    offset += rowSkip;
  }
}

u32 LBitmapPixelCursor::ReadPixels(u32* out, u32 n) {
  u32 done = 0;
  // Stops at the end of the walk, so the result can be smaller than n and the rest of out stays
  // untouched.
  for (; done < n && !AtEnd(); ++done, Next()) out[done] = read(start + offset);
  return done;
}

u32 LBitmapPixelCursor::WritePixels(const u32* in, u32 n) {
  u32 done = 0;
  for (; done < n && !AtEnd(); ++done, Next()) write(start + offset, in[done]);
  return done;
}

void LBitmapPixelCursor::InitWhole(u8* pixels, const LBitmap& bitmap, int orientation) {
  MakeEmpty();
  if (pixels == nullptr || !bitmap.IsValid() || bitmap.stride >= kLargestWalk) return;
  Setup(pixels, bitmap.format, static_cast<i64>(bitmap.stride), bitmap.width, bitmap.height,
        MapOrientation(orientation, bitmap.bottomUp));
}

void LBitmapPixelCursor::InitRegion(u8* pixels, const LBitmap& bitmap, i32 x, i32 y, i32 w, i32 h, int orientation) {
  MakeEmpty();
  if (pixels == nullptr || !bitmap.IsValid()) return;
  // The sums are made in 64 bits, so a large x + w can't wrap round and pass the test.
  if (x < 0 || y < 0 || w < 1 || h < 1 || static_cast<i64>(x) + w > bitmap.width ||
      static_cast<i64>(y) + h > bitmap.height || bitmap.stride * static_cast<u64>(bitmap.height) >= kLargestWalk) {
    return;
  }
  // The lowest memory row of the rectangle. In a bottom-up bitmap of height 10, y 2 and h 3 give
  // 10 - 5 = 5: memory rows 5 to 7 hold picture rows 4 to 2.
  const i64 memoryRow = bitmap.bottomUp ? bitmap.height - (static_cast<i64>(y) + h) : y;
  u8* origin = pixels + memoryRow * static_cast<i64>(bitmap.stride) +
               static_cast<i64>(x) * LPixelFormatCursorBytes(bitmap.format);
  // Takes the rectangle's width and height but the whole bitmap's stride, so each row step skips
  // the pixels outside the rectangle.
  Setup(origin, bitmap.format, static_cast<i64>(bitmap.stride), w, h, MapOrientation(orientation, bitmap.bottomUp));
}

void LBitmapPixelCursor::InitReader(const LBitmap& bitmap, int orientation) {
  InitWhole(const_cast<u8*>(bitmap.GetPixelsIfPresent()), bitmap, orientation);
}

void LBitmapPixelCursor::InitWriter(LBitmap& bitmap, int orientation) {
  // A failed MakeWritable passes null on, which gives an empty cursor.
  InitWhole(bitmap.MakeWritable() ? bitmap.GetPixels() : nullptr, bitmap, orientation);
  SelectWriter(bitmap.format);
}

void LBitmapPixelCursor::InitReaderRegion(const LBitmap& bitmap, i32 x, i32 y, i32 w, i32 h, int orientation) {
  InitRegion(const_cast<u8*>(bitmap.GetPixelsIfPresent()), bitmap, x, y, w, h, orientation);
}

void LBitmapPixelCursor::InitWriterRegion(LBitmap& bitmap, i32 x, i32 y, i32 w, i32 h, int orientation) {
  InitRegion(bitmap.MakeWritable() ? bitmap.GetPixels() : nullptr, bitmap, x, y, w, h, orientation);
  SelectWriter(bitmap.format);
}
