#pragma once

#include "foundation/LTypes.h"
#include "imaging/LPixelBuffer.h"
#include "imaging/LPixelFormat.h"

class LJobContext;

// The header of a bitmap: format, size, resolution and row layout. A bitmap is
// itself a description, so one bitmap can be allocated like another.
struct LBitmapDescription {
  i32 format = kLPixelFormatNone;  // 0-8, see LPixelFormat.h; -1 = empty
  i32 width = 0;
  i32 height = 0;
  i32 xResolution = 0;  // pixels per metre, 0 = not given
  i32 yResolution = 0;
  u64 stride = 0;   // bytes from one memory row to the next
  u8 bottomUp = 0;  // 1 when the first memory row is the picture's bottom row
};

// The one in-memory image of the system: a header over an owned pixel store.
//
// A bitmap is valid when it has a store, a format, a positive size and a
// non-zero stride; every operation treats an invalid bitmap as empty. A valid
// header may exist without store (SetDescription can drop it); the first
// pixel access then gives it a store filled with opaque magenta. Nothing here
// throws: a failed allocation leaves the bitmap empty, and callers test
// IsValid() afterwards. One thread uses a bitmap at a time.
class LBitmap : public LBitmapDescription {
 public:
  LBitmap() = default;
  ~LBitmap();
  LBitmap(const LBitmap&) = delete;
  LBitmap& operator=(const LBitmap&) = delete;

  // Stride for a format and width: row bytes rounded up to a multiple of 4.
  static u64 ComputeStride(i32 format, i32 width);
  // Stores the computed stride into a description.
  static void UpdateStride(LBitmapDescription* description);
  // Bytes of pixel data that one row of the format holds (no padding).
  static u64 ComputeRowBytes(i32 format, i32 width);

  bool IsValid() const;
  const LBitmapDescription& GetDescription() const { return *this; }
  // Copies the seven header fields; the store is not touched.
  void CopyHeader(const LBitmapDescription& description);

  // A top-down bitmap of the size and format, resolutions 0. True when valid.
  bool Create(i32 width, i32 height, i32 format);
  // Takes the description (stride: the given one, else the description's)
  // and a store of stride x height bytes, reusing the current store when it
  // is within a factor of two (its old contents stay). An invalid
  // description or failed allocation empties the bitmap. True when valid.
  bool Allocate(const LBitmapDescription& description, u64 stride = 0);
  bool CanReuseStorage(const LBitmapDescription& description, u64 stride) const;
  // Takes over the whole header; keeps the store only when it still fits.
  void SetDescription(const LBitmapDescription& description);
  // Replaces the store by the given one (ownership passes; null allowed).
  void AttachStorage(const LBitmapDescription& description, LPixelBuffer* store, u64 stride);
  // Destroys the store and empties the header.
  void Reset();

  // The first pixel byte, giving a valid header a store first; null when none.
  u8* GetPixels();
  // The first pixel byte of the store as it is (no store is made).
  const u8* GetPixelsIfPresent() const { return pixels != nullptr ? pixels->data : nullptr; }
  // For a valid header without store: a new magenta-filled store.
  bool MakeWritable();
  // Start of the last memory row.
  u8* GetLastRow();
  // Bytes of the store (stride x height for a valid bitmap).
  u64 GetStoreSize() const { return pixels != nullptr && pixels->data != nullptr ? pixels->capacity : 0; }
  const LPixelBuffer* GetStore() const { return pixels; }

  i32 GetXResolution() const { return xResolution; }
  i32 GetYResolution() const { return yResolution; }
  void SetXResolution(i32 value) { xResolution = value; }
  void SetYResolution(i32 value) { yResolution = value; }

  // Sets every pixel to the colour (its memory bytes B, G, R, A of an ARGB
  // word). 0 done, 1 stopped through the job, 2 invalid bitmap.
  int Fill(LJobContext* job, const u8 colour[4]);
  // All pixel bytes zero (palette formats: index 0).
  void Clear();
  // Copies src's pixels into this bitmap of the same format and size, in
  // memory-row order. False when a store is missing or the shapes differ.
  [[nodiscard]] bool CopyPixels(const LBitmap& src);

 private:
  void DestroyStore();
  bool MakeStore(u64 size);

  LPixelBuffer* pixels = nullptr;
};

// Fills dst (which carries the target format; it is allocated from its own
// header with src's size) with src's pixels in that format. False when either
// is invalid, the sizes differ, or no conversion exists (palette formats).
[[nodiscard]] bool LConvertBitmap(LBitmap* dst, const LBitmap* src);

// Mirror modes of LFlipBitmap.
enum LFlipMode : u32 { kLFlipCopy = 0, kLFlipHorizontal = 1, kLFlipVertical = 2, kLFlipBoth = 3 };
// Mirrors src into dst (which already has src's format and size; may be src).
// 0 done, 2 refused (mode above 3, or a format without flips: 6, 7, 8).
[[nodiscard]] int LFlipBitmap(const u32* mode, LBitmap* dst, const LBitmap* src);

// Resize modes.
enum LResizeMode : int { kLResizeNearest = 0, kLResizeSmooth = 1 };
// Resizes src into dst at width x height, or fitted into it keeping the
// aspect. 0 done, 1 stopped, 2 failed.
int LResizeBitmap(const LBitmap* src, LBitmap* dst, i32 width, i32 height, bool keepAspect, int mode);
int LResizeBitmapWithProgress(LJobContext* job, const LBitmap* src, LBitmap* dst, i32 width, i32 height,
                              bool keepAspect, int mode);
// The size a resize produces (both 0 when nothing would be made).
void LComputeResizeTarget(const LBitmap* src, i32 width, i32 height, bool keepAspect, i32* outWidth, i32* outHeight);
// The size a picture of srcWidth x srcHeight takes fitted into width x height
// keeping its aspect (both 0 for an empty picture).
void LComputeFitSize(i64 srcWidth, i64 srcHeight, i32 width, i32 height, i32* outWidth, i32* outHeight);
