#pragma once

#include <memory>
#include <vector>

#include "foundation/LTypes.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LImageRequests.h"

class LBitmap;
class LJobContext;

// Photoshop documents (big-endian throughout: header, colour mode data,
// image resources, layer and mask information, merged picture).
//
// The reader decodes the merged picture of greyscale, indexed, RGB and CMYK
// documents of 8 or 16 bits per channel, raw or PackBits, into a top-down
// bitmap (format 0 when the document has an extra alpha channel, else 1) and
// passes over layers and resources. The writer makes a one-layer RGB
// document with alpha whose layer and merged picture are the bitmap.
// Results: 0 done, 1 stopped, 2 failed.
int LDecodePsdImage(LJobContext* job, LImageDecodeRequest* request);
int LEncodePsdImage(LJobContext* job, const LImageEncodeRequest* request);

// One declared layer: the byte counts of its red, green, blue and alpha
// channel data (without the compression field), its size and its name.
struct LPsdLayer {
  u32 size[4] = {};
  u32 width = 0;
  u32 height = 0;
  char name[260] = {};
};

// Writes a layered document in the order the format needs: every layer is
// declared first (the layer records carry the channel sizes), then each
// layer's channel data in declaration order, then the merged picture.
// Calls out of that order, or a layer whose pixels no longer match its
// record, fail with 2.
class LPsdWriter {
 public:
  LPsdWriter(LOutputFile* out, u32 width, u32 height);

  int AddLayer(LJobContext* job, const LBitmap& bitmap, const char* name);
  int WriteLayer(LJobContext* job, const LBitmap& bitmap);
  int WriteMerged(LJobContext* job, const LBitmap& bitmap);
  // Everything up to the end of the last layer record; then the output is flushed.
  int WriteHead(LJobContext* job);
  [[nodiscard]] bool Flush() { return writer_.Flush(); }

 private:
  void WriteLayerRecord(const LPsdLayer& layer);

  LCodecWriter writer_;
  std::vector<LPsdLayer> layers_;
  u32 layersWritten_ = 0;
  bool headWritten_ = false;
  bool mergedWritten_ = false;
  u32 width_;
  u32 height_;
};

// PackBits of a plane of width x height bytes: a table of height u16 row byte
// counts, then the packed rows, into out (room for 2 x height + (width - 2) x
// height bytes). 0 packed (*size set), 1 stopped, 2 not worth packing (width
// below 5, or the packed rows would not be smaller).
int LPsdPackBits(LJobContext* job, const u8* plane, u32 width, u32 height, u8* out, u32* size);
