#pragma once

#include "foundation/LTypes.h"
#include "imaging/LColorPalette.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LImageRequests.h"

class LBitmap;
class LJobContext;
struct LGifExtensionBlock;

// The save path of GIF files: one frame, the picture reduced to at most 256
// colours by median cut and mapped onto them with error diffusion. 0 done,
// 1 stopped, 2 failed.
int LEncodeGifImage(LJobContext* job, const LImageEncodeRequest* request);

// The logical screen: {width, height, flags, background, aspect}. A width
// or height of 0 grows to the frames' extent, written when the file ends.
struct LGifScreenDescriptor {
  u16 width = 0;
  u16 height = 0;
  u8 flags = 0;
  u8 background = 0;
  u8 aspect = 0;
};

// Writes a GIF file frame by frame: the head on the first frame (signature,
// screen, global colour table, looping extension), then per frame a graphic
// control extension, an image descriptor, a colour table and the
// LZW-compressed indices, and the trailer at the end.
class LGifWriter {
 public:
  explicit LGifWriter(LOutputFile* out);

  // Reduces the bitmap to a palette (or takes the global one), maps it and
  // writes it as a frame at (left, top) shown for delayMs. 0 done, 1 stopped,
  // 2 failed.
  int AddFrame(LJobContext* job, const LBitmap& bitmap, u32 left, u32 top, u32 delayMs, bool useGlobalPalette,
               u64 maxColors);
  // The trailer, and the head again when the screen grew. False when not open
  // or a write failed.
  [[nodiscard]] bool Finish();

  u64 frames = 0;
  u32 version = 2;  // 1 writes "87a", any other value "89a"
  LGifScreenDescriptor screen;
  u16 extentWidth = 0;
  u16 extentHeight = 0;
  i32 loopCount = -1;  // 0-65535 writes the looping extension (0 repeats for ever)
  LColorPalette globalPalette;
  u32 dither = 1;         // error diffusion
  u32 paletteMethod = 1;  // median cut
  u32 disposal = 0;

 private:
  bool WriteHead();
  int WriteFrame(LJobContext* job, const LBitmap& indexed, const LColorPalette& palette, bool local, u32 left, u32 top,
                 u32 delayMs);

  LOutputFile* out_;
  LCodecWriter writer_;
  bool open_;
};

// The block writers, on the writer's output; false when a write failed.
bool LGifWriteScreen(LCodecWriter* out, const LGifScreenDescriptor& screen);
bool LGifWriteExtension(LCodecWriter* out, const LGifExtensionBlock& block);
bool LGifWriteControlExtension(LCodecWriter* out, u32 disposal, bool transparent, u32 delay, u32 transparentIndex);
// Entries of a palette of n colours: k bits of (n - 1), at least 1.
u32 LGifTableBits(u64 entries);
// The LZW minimum code size: bits of (n - 1), at least 2.
u32 LGifMinimumCodeSize(u64 entries);
