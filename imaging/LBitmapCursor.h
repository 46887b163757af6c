#pragma once

#include "foundation/LTypes.h"
#include "imaging/LPixelFormat.h"

class LBitmap;

// Walks the memory rows of a bitmap in memory order (whatever bottomUp says).
// An invalid bitmap, or a read cursor over a bitmap without store, gives an
// all-zero cursor that is never in range.
struct LBitmapRowCursor {
  u8* first = nullptr;
  u8* last = nullptr;
  u8* current = nullptr;
  i64 step = 0;
  u8 bottomUp = 0;

  // Over a bitmap that is only read: no store is made for it.
  void InitRead(const LBitmap& bitmap, u64 byteOffset);
  // Over a bitmap that is written: a valid header without store gets one.
  void InitWrite(LBitmap& bitmap, u64 byteOffset);
  bool IsInRange() const { return current != nullptr && current >= first && current <= last; }
  // Moves one row on; past the last row the cursor is out of range.
  void Advance() {
    if (current == nullptr || current >= last) {
      current = nullptr;
      return;
    }
    current += step;
  }
};

// Walks the pixels of a bitmap, or of a rectangle of it, in one of eight
// orientations, reading and writing each as an ARGB word. Orientation 0 walks
// the picture row by row from its top-left pixel, also on bottom-up bitmaps:
//
//   0 top-left, rows          4 top-left, columns
//   1 top-right, columns      5 bottom-left, rows upwards
//   2 bottom-right, rows      6 bottom-right, columns
//   3 bottom-left, columns    7 top-right, rows leftwards
//
// A cursor over an invalid bitmap or rectangle has count 0 and does nothing.
class LBitmapPixelCursor {
 public:
  // Over raw memory ("top" is the first memory row); absolute values of
  // stride, width and height are taken.
  void Setup(u8* pixels, i32 format, i64 stride, i64 width, i64 height, int orientation);

  void InitReader(const LBitmap& bitmap, int orientation);
  void InitWriter(LBitmap& bitmap, int orientation);
  // A rectangle in picture coordinates; it must lie inside the bitmap.
  void InitReaderRegion(const LBitmap& bitmap, i32 x, i32 y, i32 w, i32 h, int orientation);
  void InitWriterRegion(LBitmap& bitmap, i32 x, i32 y, i32 w, i32 h, int orientation);

  void SelectReader(i32 format) { read = LPixelReaderFor(format); }
  void SelectWriter(i32 format) { write = LPixelWriterFor(format); }

  bool AtEnd() const { return index >= count; }
  u32 Read() const { return AtEnd() ? 0 : read(start + offset); }
  void Write(u32 argb) {
    if (!AtEnd()) write(start + offset, argb);
  }
  void Next();
  // Reads up to n pixels and moves past them; returns how many.
  u32 ReadPixels(u32* out, u32 n);
  // Writes up to n pixels and moves past them; returns how many.
  u32 WritePixels(const u32* in, u32 n);

  u32 count = 0;
  u32 rowLength = 0;
  i64 rowSkip = 0;
  i64 pixelStep = 0;
  i64 rowStep = 0;
  u32 index = 0;
  u32 column = 0;

 private:
  void InitWhole(u8* pixels, const LBitmap& bitmap, int orientation);
  void InitRegion(u8* pixels, const LBitmap& bitmap, i32 x, i32 y, i32 w, i32 h, int orientation);
  void MakeEmpty();

  u8* start = nullptr;
  i64 offset = 0;  // of the current pixel from start
  LPixelReadFn read = LPixelReaderFor(kLPixelFormatNone);
  LPixelWriteFn write = LPixelWriterFor(kLPixelFormatNone);
};
