/*
 * Reads and writes Sun raster pictures: a 32-byte big-endian header, an optional colour map, then
 * rows padded to an even number of bytes. Decoding checks the header, reads the map and checks the
 * size before it creates the bitmap, then pulls rows one by one through RowReader and turns them
 * into B, G, R (and A) pixels. Rows have to be read in file order by one RowReader, because it
 * carries an unfinished run from one row to the next. Encoding writes the header and then plain
 * 24-bit rows through one LCodecWriter.
 */
#include "imaging/codecs/LRasCodec.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"

namespace {

constexpr u32 kMagic = 0x59A66A95;
constexpr u32 kTypeEncoded = 2;
constexpr u32 kTypeRgb = 3;  // colour bytes in red, green, blue order
constexpr u32 kLargestMap = 3 * 256;

struct RasHeader {
  u32 width, height, depth, length, type, mapType, mapLength;
};

// The mapLength limit lets the decoder read the map into a fixed array of 768 bytes. Pictures of
// 24 and 32 bits must have map type 0, yet any map bytes they announce are still read, so that the
// rows start at the right place.
bool HeaderIsSupported(const RasHeader& h) {
  if (h.type > kTypeRgb || h.mapLength > kLargestMap) return false;
  switch (h.depth) {
    case 1:
    case 8:
      return h.mapType <= 1;
    case 24:
    case 32:
      return h.mapType == 0;
    default:
      return false;  // no pixel of other depths could be decoded
  }
}

// The byte-encoded rows: 0x80 0 is one 0x80, 0x80 n v is n + 1 bytes v, any
// other byte stands for itself. What a run leaves over fills the next row.
struct RowReader {
  LBufferedFile* file;
  u32 type;
  // Bytes of the current run not yet placed in a row; it has to outlive a call to Read.
  u64 pendingRun = 0;
  u8 runValue = 0;

  bool Read(u8* row, u64 rowBytes) {
    if (type != kTypeEncoded) return LCodecReadExact(file, row, rowBytes);
    u64 i = 0;
    for (;;) {
      // Runs are written only here, cut to the room left in the row. With 4-byte rows, 0x80 5 7
      // means six bytes of 7: four fill this row and two stay pending for the next call. If the
      // row is still short afterwards, pendingRun is 0, so reading a new run below cannot
      // overwrite an old one.
      const u64 take = pendingRun < rowBytes - i ? pendingRun : rowBytes - i;
      std::memset(row + i, runValue, take);
      i += take;
      pendingRun -= take;
      if (i == rowBytes) return true;
      u8 b = 0;
      if (!LCodecReadByte(file, &b)) return false;
      if (b != 0x80) {
        row[i++] = b;
        if (i == rowBytes) return true;
        continue;
      }
      u8 n = 0;
      if (!LCodecReadByte(file, &n)) return false;
      if (n == 0) {
        row[i++] = 0x80;
        if (i == rowBytes) return true;
        continue;
      }
      if (!LCodecReadByte(file, &runValue)) return false;
      pendingRun = static_cast<u64>(n) + 1;
    }
  }
};

}  // namespace

int LDecodeRasImage(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "RAS");
  LBufferedFile* file = request->file;
  u8 b[32];
  if (!LCodecReadExact(file, b, sizeof b) || LLoadU32BE(b) != kMagic) return 2;
  const RasHeader h{LLoadU32BE(b + 4),  LLoadU32BE(b + 8),  LLoadU32BE(b + 12), LLoadU32BE(b + 16),
                    LLoadU32BE(b + 20), LLoadU32BE(b + 24), LLoadU32BE(b + 28)};
  if (!HeaderIsSupported(h)) return 2;
  u8 map[kLargestMap] = {};
  if (!LCodecReadExact(file, map, h.mapLength)) return 2;
  // The map is stored as planes: all reds, then all greens, then all blues. With 768 bytes there
  // are 256 entries, and the green of index v is at 256 + v, its blue at 512 + v.
  const u32 entries = h.mapLength / 3;
  const u32 format = h.depth == 32 ? 0 : 1;
  if (!LImageSizeAllowed(h.width, h.height, format == 0 ? 4 : 3)) return 2;
  // Rounded up to whole bytes, then to an even count: 17 pixels of 1 bit need 3 bytes and take 4;
  // 3 pixels of 24 bits need 9 and take 10.
  u64 rowBytes = (static_cast<u64>(h.width) * h.depth + 7) / 8;
  rowBytes += rowBytes & 1;
  const i64 left = LCodecBytesLeft(file);
  // A plain file too short for its rows is refused before the bitmap is created. Encoded data may
  // rightly be shorter than the rows, and a negative count skips the test.
  if (h.type != kTypeEncoded && left >= 0 && static_cast<u64>(left) < rowBytes * h.height) return 2;
  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(h.width), static_cast<i32>(h.height), static_cast<i32>(format))) return 2;
  std::unique_ptr<u8[]> row(new (std::nothrow) u8[rowBytes]);
  if (!row) return 2;
  job->SetProgress(0);
  RowReader reader{file, h.type};
  LCodecProgress progress(job);
  const bool rgbOrder = h.type == kTypeRgb;
  bool anyAlpha = false;
  u8* pixels = bitmap->GetPixels();
  for (u32 y = 0; y < h.height; ++y) {
    if (!reader.Read(row.get(), rowBytes)) return 2;
    u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
    const u8* in = row.get();
    for (u32 x = 0; x < h.width; ++x) {
      u8* px = out + static_cast<u64>(x) * (format == 0 ? 4 : 3);
      if (h.depth == 24 || h.depth == 32) {
        // 32-bit pixels lead with their alpha (or pad) byte.
        const u8* p = h.depth == 32 ? in + 4 * static_cast<u64>(x) + 1 : in + 3 * static_cast<u64>(x);
        px[0] = rgbOrder ? p[2] : p[0];
        px[1] = p[1];
        px[2] = rgbOrder ? p[0] : p[2];
        if (h.depth == 32) {
          px[3] = p[-1];
          anyAlpha = anyAlpha || p[-1] != 0;
        }
        continue;
      }
      // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
      const u32 v = h.depth == 1 ? (in[x / 8] >> (7 - x % 8)) & 1 : in[x];
      if (h.mapType == 0) {
        // Without a map, a set bit is black and a clear bit white, while 8-bit values are grey
        // levels as they stand.
        const u8 grey = h.depth == 1 ? (v ? 0 : 255) : static_cast<u8>(v);
        px[0] = px[1] = px[2] = grey;
        continue;
      }
      // This also keeps the three lookups inside the map; with an empty map the first pixel
      // already fails.
      if (v >= entries) return 2;  // an index past the colour map
      px[0] = map[2 * entries + v];
      px[1] = map[entries + v];
      px[2] = map[v];
    }
    if (!progress.Report(static_cast<double>(y + 1) / h.height)) return 1;
  }
  // Files whose fourth byte is only padding (all zero) are opaque.
  if (h.depth == 32 && !anyAlpha) {
    // A second pass is needed because only after the last row is it known that no alpha byte was
    // set.
    for (u32 y = 0; y < h.height; ++y) {
      u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
      for (u32 x = 0; x < h.width; ++x) out[4 * x + 3] = 255;
    }
  }
  request->sourceBits = 24;
  return 0;
}

int LEncodeRasImage(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "RAS");
  const LBitmap& bitmap = *request->bitmap;
  if (!bitmap.IsValid()) return 2;
  const u64 width = static_cast<u64>(bitmap.width);
  // Rows are padded to an even length: 3 pixels give 9 bytes, stored as 10.
  const u64 rowBytes = width * 3 + ((width * 3) & 1);
  const u64 length = rowBytes * static_cast<u64>(bitmap.height);
  // The header holds the length in 32 bits, so a larger picture cannot be described.
  if (length > 0xFFFFFFFFu) return 2;
  // The data length is given: readers of standard files refuse a length of 0.
  LCodecWriter out(request->out->fd.Get());
  const u32 words[8] = {
      kMagic, static_cast<u32>(bitmap.width), static_cast<u32>(bitmap.height), 24, static_cast<u32>(length), 1, 0, 0};
  for (u32 w : words) out.PutU32BE(w);
  std::unique_ptr<u8[]> row(new (std::nothrow) u8[rowBytes]);
  if (!row) return 2;
  // For an odd width this is the pad byte, which the pixel loop never touches, so one clearing
  // serves every row. For an even width the last pixel overwrites it.
  row[rowBytes - 1] = 0;
  LBitmapPixelCursor in;
  in.InitReader(bitmap, 0);
  for (i32 y = 0; y < bitmap.height; ++y) {
    // The cursor moves on with every pixel and runs on from row to row, so it is not set up again
    // for each row.
    for (u64 x = 0; x < width; ++x, in.Next()) {
      const u32 c = in.Read();
      row[3 * x] = LArgbB(c);
      row[3 * x + 1] = LArgbG(c);
      row[3 * x + 2] = LArgbR(c);
    }
    out.Put(row.get(), rowBytes);
    if (out.Failed()) return 2;
  }
  // The result of the flush decides success, since a write can still fail here after the last
  // row's check.
  return out.Flush() ? 0 : 2;
}
