#include <cstring>
#include <memory>
#include <new>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LPcxCodec.h"

namespace {

struct PcxHeader {
  u32 version = 0;
  u32 encoding = 0;
  u32 bits = 0;
  i64 width = 0;
  i64 height = 0;
  u32 xDpi = 0;
  u32 yDpi = 0;
  u32 planes = 0;
  u32 bytesPerLine = 0;
};

bool ReadHeader(LBufferedFile* file, PcxHeader* h) {
  u8 b[128];
  if (!LCodecReadExact(file, b, sizeof b)) return false;
  h->version = b[1];
  h->encoding = b[2];
  h->bits = b[3];
  const u32 xMin = LLoadU16(b + 4), yMin = LLoadU16(b + 6), xMax = LLoadU16(b + 8), yMax = LLoadU16(b + 10);
  h->xDpi = LLoadU16(b + 12);
  h->yDpi = LLoadU16(b + 14);
  h->planes = b[65];
  h->bytesPerLine = LLoadU16(b + 66);
  if (h->version == 1 || h->version > 5) return false;
  if (h->bits != 1 && h->bits != 8) return false;
  if (xMax < xMin || yMax < yMin) return false;
  h->width = static_cast<i64>(xMax) - xMin + 1;
  h->height = static_cast<i64>(yMax) - yMin + 1;
  if (h->bits == 1) return h->planes == 1 && (h->width + 7) / 8 <= h->bytesPerLine;
  return (h->planes == 1 || h->planes == 3) && h->width <= h->bytesPerLine;
}

// The run-length decoder; its pending run carries over from one plane line
// and scan line to the next, as some writers let runs cross them.
struct RunReader {
  LBufferedFile* file;
  bool encoded;
  u32 pending = 0;
  u8 value = 0;

  // Fills n bytes; false when the file ends first or a run lacks its value.
  bool Fill(u8* out, u64 n) {
    u64 i = 0;
    while (i < n) {
      if (pending == 0) {
        u8 b = 0;
        if (!LCodecReadByte(file, &b)) return false;
        if (encoded && b >= 0xC0) {
          if (!LCodecReadByte(file, &value)) return false;
          pending = b & 0x3F;  // a count of 0 stands for nothing
          continue;
        }
        value = b;
        pending = 1;
      }
      const u64 take = pending < n - i ? pending : n - i;
      std::memset(out + i, value, take);
      i += take;
      pending -= static_cast<u32>(take);
    }
    return true;
  }
};

}  // namespace

int LDecodePcxImage(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "PCX");
  LBufferedFile* file = request->file;
  PcxHeader h;
  if (!ReadHeader(file, &h)) return 2;
  if (!LImageSizeAllowed(h.width, h.height, 3)) return 2;
  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(h.width), static_cast<i32>(h.height), 1)) return 2;
  job->SetProgress(0);
  if (job->IsStopRequested()) return 1;

  const u64 lineBytes = static_cast<u64>(h.bytesPerLine) * h.planes;
  std::unique_ptr<u8[]> line(new (std::nothrow) u8[lineBytes]);
  if (!line) return 2;
  RunReader runs{file, h.encoding != 0};
  LCodecProgress progress(job);
  u8* pixels = bitmap->GetPixels();
  const u64 width = static_cast<u64>(h.width);
  for (i64 y = 0; y < h.height; ++y) {
    // A file that ends inside the pixels is refused rather than padded out.
    if (!runs.Fill(line.get(), lineBytes)) return 2;
    u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
    if (h.bits == 1) {
      for (u64 x = 0; x < width; ++x) {
        const u8 v = (line[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v;
      }
    } else {
      // Plane 0 is red, 1 green, 2 blue; a one-plane file's index waits in the red byte.
      for (u32 p = 0; p < h.planes; ++p) {
        const u8* plane = line.get() + static_cast<u64>(p) * h.bytesPerLine;
        for (u64 x = 0; x < width; ++x) out[3 * x + 2 - p] = plane[x];
      }
    }
    if (!progress.Report(static_cast<double>(y + 1) / h.height)) return 1;
  }
  if (runs.pending != 0) return 2;

  if (h.bits == 8 && h.planes == 1) {
    u8 marker = 0;
    if (!LCodecReadByte(file, &marker) || marker != 12) return 2;
    u8 palette[768] = {};
    (void)file->Read(palette, sizeof palette);  // a short palette leaves black entries
    for (i64 y = 0; y < h.height; ++y) {
      u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
      for (u64 x = 0; x < width; ++x, out += 3) {
        const u8* e = palette + 3 * out[2];
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
      }
    }
  }
  bitmap->SetXResolution(static_cast<i32>(h.xDpi / 0.0254));
  bitmap->SetYResolution(static_cast<i32>(h.yDpi / 0.0254));
  request->sourceBits = h.bits * h.planes;
  return 0;
}
