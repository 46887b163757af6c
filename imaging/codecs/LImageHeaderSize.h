#pragma once

#include "foundation/LTypes.h"

// The size a GIF, PNG or JPEG file really decodes to, read from the file's
// own structure before any decoder allocates for it: a GIF's logical screen
// and every frame (the canvas the library draws them on), a PNG's IHDR with
// every chunk's length checked against the bytes the file has, a JPEG's frame
// header (SOF) found by walking its segments.
struct LImageBytesSize {
  bool bKnown = false;  // a GIF, PNG or JPEG whose size was read
  i64 width = 0;
  i64 height = 0;
};

// False when the bytes are a GIF, PNG or JPEG that no decoder should be given:
// a block, chunk or segment claiming more bytes than follow, no frame or image
// header, a size above the limits of LImageSizeAllowed (32-bit pixels), or a
// GIF whose logical screen is many times larger than anything its frames draw
// (the decoder would allocate the whole screen for them). True otherwise;
// *pSize then holds the size for those formats and bKnown false for others.
[[nodiscard]] bool LCheckImageBytes(const u8* bytes, u64 length, LImageBytesSize* pSize);

// The same for a file (read whole, at most kLImageMaxPixelBytes); false as
// above and when the file cannot be read.
[[nodiscard]] bool LCheckImageFile(const char* path, LImageBytesSize* pSize);
