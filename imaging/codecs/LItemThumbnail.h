#pragma once

#include "foundation/LTypes.h"

class LJobContext;

// Item pictures are stored as 32-bit BMP files fitted into 120 x 72 pixels.
inline constexpr i32 kLItemThumbnailWidth = 120;
inline constexpr i32 kLItemThumbnailHeight = 72;

// Loads a picture of any supported format, fits it into 120 x 72 keeping its
// aspect (nearest-neighbour sampling) and saves it as a 32-bit BMP file at
// bmpPath (which must end in ".bmp"). The system library's readers decode no
// more than the thumbnail needs (a JPEG at down to an eighth of its size,
// LReducedDecode); a picture whose decode would still cost more than
// kLMaxDecodeWork is refused before it is decoded (LItemThumbnailDecodeCost).
// The previous file at bmpPath stays as it was until the new one is written
// whole, and stays on any failure. Messages go to the job. True when the
// thumbnail was written.
[[nodiscard]] bool LSaveItemThumbnail(LJobContext* job, const char* sourcePath, const char* bmpPath);

// What making a thumbnail of the picture at sourcePath costs, from the file's
// headers; nothing is decoded here.
//
// bytes: the memory at its peak, from the size the picture really decodes to
// (LCheckImageFile for GIF, PNG and JPEG, the header's size for other
// formats, a JPEG reduced as it is decoded): its 32-bit pixels
// kLItemThumbnailWorkingCopies times over, and what the decoder keeps besides
// them (a progressive JPEG's coefficients, LImageDecoderKeepsBytes).
// work: the processor work of the decode (LReducedDecodeWork).
// The system library's readers are given only the kinds of picture the
// program reads through them, told by the bytes (LImageLibraryFormat), and a
// picture of those whose size is known neither from its structure nor from
// its header is refused. A file of the program's own readers whose size the
// library cannot read counts the most one picture may decode to
// (kLImageMaxPixelBytes) and the most work one may cost. bRefused: a file no
// reader should be given (not a picture of ours, or refused by
// LCheckImageFile), or one whose work is above kLMaxDecodeWork; bTooCostly
// then tells that it was refused for its size or the work it would cost
// rather than for what it is.
inline constexpr u64 kLItemThumbnailWorkingCopies = 5;
struct LItemThumbnailCost {
  bool bRefused = false;
  bool bTooCostly = false;
  u64 bytes = 0;
  u64 work = 0;
};
[[nodiscard]] LItemThumbnailCost LItemThumbnailDecodeCost(const char* sourcePath);
// The bytes above alone (kLImageMaxPixelBytes for a refused file).
[[nodiscard]] u64 LItemThumbnailDecodeBytes(const char* sourcePath);
