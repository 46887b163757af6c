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
  // A JPEG's colour components, and whether its frame is progressive: such a
  // decoder keeps every coefficient of the picture until the last scan.
  i64 components = 0;
  bool bProgressive = false;
};

// Each scan of a JPEG makes its decoder walk the blocks of the scan's
// components once more, so a small scan repeated thousands of times costs
// seconds of processor time whatever the file's size. A real encoder writes
// one scan per component, or, progressive, one per band and bit plane of the
// coefficients: libjpeg's standard scripts write 10 scans for a colour
// picture and 6 for a grey one, encoders that search for the smallest file
// a few dozen at most. A file with more scans than this is refused.
inline constexpr i64 kLMaxJpegScans = 100;

// False when the bytes are a GIF, PNG or JPEG that no decoder should be given:
// a block, chunk or segment claiming more bytes than follow (for a JPEG, before
// its frame header), no frame or image header, a size above the limits of
// LImageSizeAllowed (32-bit pixels), a GIF whose logical screen is many times
// larger than anything its frames draw (the decoder would allocate the whole
// screen for them), or a JPEG with more than kLMaxJpegScans scans. True otherwise;
// *pSize then holds the size for those formats and bKnown false for others.
[[nodiscard]] bool LCheckImageBytes(const u8* bytes, u64 length, LImageBytesSize* pSize);

// What the decoder keeps besides the pixels it hands out: for a progressive
// JPEG, every coefficient of the picture until its last scan (two bytes per
// sample of each component); 0 for other files.
[[nodiscard]] u64 LImageDecoderKeepsBytes(const LImageBytesSize& size);

// The same for a file (read whole, at most kLImageMaxPixelBytes); false as
// above and when the file cannot be read.
[[nodiscard]] bool LCheckImageFile(const char* path, LImageBytesSize* pSize);
