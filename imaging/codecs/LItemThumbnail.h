#pragma once

#include "foundation/LTypes.h"

class LJobContext;

// Item pictures are stored as 32-bit BMP files fitted into 120 x 72 pixels.
inline constexpr i32 kLItemThumbnailWidth = 120;
inline constexpr i32 kLItemThumbnailHeight = 72;

// Loads a picture of any supported format, fits it into 120 x 72 keeping its
// aspect (nearest-neighbour sampling) and saves it as a 32-bit BMP file at
// bmpPath (which must end in ".bmp"). The previous file at bmpPath stays as
// it was until the new one is written whole, and stays on any failure.
// Messages go to the job. True when the thumbnail was written.
[[nodiscard]] bool LSaveItemThumbnail(LJobContext* job, const char* sourcePath, const char* bmpPath);

// The memory making a thumbnail of the picture at sourcePath takes at its
// peak, from the size the picture really decodes to (LCheckImageFile for GIF,
// PNG and JPEG, the header's size for other formats): its 32-bit pixels
// kLItemThumbnailWorkingCopies times over (the reader's image, its conversion
// and the bitmap), and what the decoder keeps besides them (a progressive
// JPEG's coefficients, LImageDecoderKeepsBytes). A file whose size cannot be
// read, or that is refused, counts the most one picture may decode to
// (kLImageMaxPixelBytes).
inline constexpr u64 kLItemThumbnailWorkingCopies = 5;
[[nodiscard]] u64 LItemThumbnailDecodeBytes(const char* sourcePath);
