/*
 * Encodes a bitmap as any of the six portable anymap variants, taking the variant and the black
 * threshold from the save options or their defaults. Each row is first brought into one byte per
 * sample, whatever the variant, and then written as decimal text, as packed bits or as those bytes
 * unchanged. Output is always 8 bits per sample, so the header gives 255 as the maximum for
 * greymaps and pixmaps.
 */
#include <cstdio>
#include <string>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LPnmCodec.h"

namespace {

// The grey value of a colour, as bitmaps are greyed elsewhere.
u32 Grey(u32 c) {
  // The weights add up to 256, so white stays 255 after the shift and the result fits a byte.
  return (76 * LArgbR(c) + 155 * LArgbG(c) + 25 * LArgbB(c)) >> 8;
}

}  // namespace

int LEncodePnmImage(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "PNM");
  const LBitmap& bitmap = *request->bitmap;
  const LImageSaveOptions defaults;
  const LImageSaveOptions& options = request->options != nullptr ? *request->options : defaults;
  const u32 variant = options.pnmVariant;
  if (!bitmap.IsValid() || variant > 5) return 2;
  const u32 kind = (variant + 1) % 3;
  const bool text = variant < 3;
  char header[64];
  const int n =
      kind == 1 ? std::snprintf(header, sizeof header, "P%u\n%d %d\n", variant + 1, bitmap.width, bitmap.height)
                : std::snprintf(header, sizeof header, "P%u\n%d %d\n255\n", variant + 1, bitmap.width, bitmap.height);
  LCodecWriter out(request->out->fd.Get());
  out.Put(header, static_cast<u64>(n));

  const u32 perPixel = kind == 0 ? 3 : 1;
  const u64 width = static_cast<u64>(bitmap.width);
  std::string samples(width * perPixel, '\0');
  std::string line;
  std::string packed((width + 7) / 8, '\0');
  LBitmapPixelCursor in;
  in.InitReader(bitmap, 0);
  for (i32 y = 0; y < bitmap.height; ++y) {
    for (u64 x = 0; x < width; ++x, in.Next()) {
      const u32 c = in.Read();
      if (kind == 0) {
        samples[3 * x] = static_cast<char>(LArgbR(c));
        samples[3 * x + 1] = static_cast<char>(LArgbG(c));
        samples[3 * x + 2] = static_cast<char>(LArgbB(c));
      } else if (kind == 2) {
        samples[x] = static_cast<char>(Grey(c));
      } else {
        // The threshold itself counts as white: with 128, grey 127 is black and 128 is white.
        samples[x] = Grey(c) < options.pnmThreshold ? 1 : 0;  // 1 = black
      }
    }
    if (text) {
      line.clear();
      for (size_t i = 0; i < samples.size(); ++i) {
        if (i > 0) line += ' ';
        // Without the cast to u8, a sample of 200 would print as -56 where char is signed.
        line += std::to_string(static_cast<u8>(samples[i]));
      }
      line += '\n';
      out.Put(line.data(), line.size());
    } else if (kind == 1) {
      // Bits are only ever set below, so the last row's must be cleared first. In a row of 10
      // pixels, pixel 9 sets 0x40 in byte 1 and the six lowest bits stay 0.
      for (char& b : packed) b = 0;
      for (u64 x = 0; x < width; ++x) {
        if (samples[x]) packed[x / 8] = static_cast<char>(packed[x / 8] | (0x80 >> (x % 8)));
      }
      out.Put(packed.data(), packed.size());
    } else {
      out.Put(samples.data(), samples.size());
    }
    if (out.Failed()) return 2;
    job->SetProgress(static_cast<double>(y + 1) / bitmap.height);
    if (job->IsStopRequested()) return 1;
  }
  return out.Flush() ? 0 : 2;
}
