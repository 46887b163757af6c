#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageHeaderSize.h"

// Decoding a picture for a small copy of it (an item's thumbnail): how far
// the reader reduces it while it decodes, and the processor work that costs,
// worked out from the file's headers before any decoder runs. A picture's
// cost grows with its pixels, and for a JPEG with its scans, whatever the
// size of its file: a few kilobytes can describe a picture of 8192 x 8192.

// How a file is read.
enum LDecodeRoad : u32 {
  kLRoadJpeg = 0,     // the library's JPEG reader, which reduces by 2, 4 or 8 as it decodes
  kLRoadGif = 1,      // the library's GIF reader: every pixel of the canvas
  kLRoadLibrary = 2,  // any other format the library reads: every pixel
  kLRoadOwn = 3,      // one of the program's own readers: every pixel, into a bitmap
};

struct LReducedDecode {
  i32 fitWidth = 0;  // the picture fitted into the box, keeping its aspect
  i32 fitHeight = 0;
  // A JPEG is decoded at 1 / jpegScale of its size, as small as it can be
  // while still no smaller than the fitted size; other formats at 1.
  u32 jpegScale = 1;
  // At an eighth the JPEG decoder uses the DC coefficient of each block of a
  // component at full resolution alone: a progressive picture is decoded
  // without the AC scans of those, when it can be (LDropJpegAcScans).
  bool bDropAcScans = false;
  i64 decodedWidth = 0;  // the size the reader decodes to
  i64 decodedHeight = 0;
};

// The plan for a picture of width x height fitted into boxWidth x boxHeight;
// size is what LCheckImageBytes read from its bytes (a JPEG's scans).
[[nodiscard]] LReducedDecode LPlanReducedDecode(const LImageBytesSize& size, i64 width, i64 height, i32 boxWidth,
                                                i32 boxHeight);

// Processor work is counted in units of about a nanosecond of one processor
// of an ordinary machine. A picture whose decode would cost more than about
// a second is refused before it is decoded.
inline constexpr u64 kLMaxDecodeWork = 1000000000;

// The work of decoding a file of fileBytes bytes by the road and the plan.
[[nodiscard]] u64 LReducedDecodeWork(u32 road, const LImageBytesSize& size, u64 fileBytes, const LReducedDecode& plan);
