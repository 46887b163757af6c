/*
 * Writes layered Photoshop documents, each picture split into red, green, blue and alpha planes
 * and packed where that saves space. Layer records precede all channel data and carry its sizes,
 * so AddLayer packs a layer just to measure it, and WriteLayer packs the same bitmap again to
 * write it. The first WriteLayer also writes the head, after which no layer can be added;
 * WriteMerged needs every declared layer written. LEncodePsdImage runs the three calls on one
 * bitmap, which must not change in between.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/LJobContext.h"
#include "foundation/LOperationProgress.h"
#include "foundation/LUtf.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecShared.h"
#include "imaging/codecs/LPsdCodec.h"

namespace {

constexpr u32 kChannels = 4;

bool FormatIsAccepted(i32 format) {
  return format == 0 || format == 1 || format == 2 || format == 3 || format == 5 || format == 6;
}

// Tested before a layer or merged picture puts any bytes, so an invalid bitmap or a format outside
// the list, such as 4, fails with nothing of it written.
bool BitmapFits(const LBitmap& bitmap) {
  return bitmap.IsValid() && FormatIsAccepted(bitmap.format);
}

// Splits the bitmap into red, green, blue and alpha planes of width x height
// bytes each, top row first.
void SplitPlanes(const LBitmap& bitmap, u8* planes) {
  // The caller provides 4 * n bytes. For a 2 x 2 bitmap n is 4, and the green of pixel 1 lands at
  // index 5. One Next per pixel carries the cursor across row ends too.
  const u64 n = static_cast<u64>(bitmap.width) * static_cast<u64>(bitmap.height);
  LBitmapPixelCursor in;
  in.InitReader(bitmap, 0);
  for (u64 i = 0; i < n; ++i, in.Next()) {
    const u32 c = in.Read();
    planes[i] = LArgbR(c);
    planes[n + i] = LArgbG(c);
    planes[2 * n + i] = LArgbB(c);
    planes[3 * n + i] = LArgbA(c);
  }
}

// The four planes, and each packed at the same offset of `packed` (or copied
// raw when packing does not pay), with the four data sizes.
int LPsdPrepareChannels(LJobContext* job, const LBitmap& bitmap, std::unique_ptr<u8[]>* planes,
                        std::unique_ptr<u8[]>* packed, u32 sizes[4]) {
  job->SetProgress(0);
  const u64 n = static_cast<u64>(bitmap.width) * static_cast<u64>(bitmap.height);
  LReallocBytes(planes, kChannels * n);
  LReallocBytes(packed, kChannels * n);
  if (!*planes || !*packed) return 2;
  SplitPlanes(bitmap, planes->get());
  job->SetProgress(0.2);
  for (u32 c = 0; c < kChannels; ++c) {
    // Splitting takes the first fifth of the progress and each of the four planes another fifth.
    LOperationProgress step(job, 0.2 + 0.2 * c, 0.2);
    u8* plane = planes->get() + c * n;
    u8* out = packed->get() + c * n;
    const int result =
        LPsdPackBits(&step, plane, static_cast<u32>(bitmap.width), static_cast<u32>(bitmap.height), out, &sizes[c]);
    if (result == 1) return 1;
    if (result == 2) {
      // A failed attempt may have left part of its output here and sets no size, so the whole
      // plane is copied over it.
      std::memcpy(out, plane, n);
      sizes[c] = static_cast<u32>(n);
    }
  }
  job->SetProgress(1.0);
  return 0;
}

}  // namespace

int LPsdPackBits(LJobContext* job, const u8* plane, u32 width, u32 height, u8* out, u32* size) {
  job->SetProgress(0);
  if (width < 5) return 2;
  // The packed rows must stay below this many bytes. With the table of 2 * height bytes the total
  // is then below width * height, so a packed plane is always smaller than a raw one and fits a
  // buffer of raw size; WriteLayer relies on both.
  i64 budget = (static_cast<i64>(width) - 2) * height;
  u8* packed = out + 2 * static_cast<u64>(height);
  u64 used = 0;
  for (u32 y = 0; y < height; ++y) {
    const u8* row = plane + static_cast<u64>(y) * width;
    const u64 rowStart = used;
    for (u32 x = 0; x < width;) {
      u32 same = 1;
      while (same < 128 && x + same < width && row[x + same] == row[x]) ++same;
      if (same >= 2) {
        // A run takes 2 bytes and must leave at least 1 of the budget.
        if (budget < 3) return 2;
        // The header of a run is 1 minus its length: 5 equal bytes give -4, stored as 0xFC.
        packed[used++] = static_cast<u8>(1 - static_cast<i32>(same));
        packed[used++] = row[x];
        budget -= 2;
        x += same;
        continue;
      }
      // A literal ends before three equal bytes, at the row's end, or at 128.
      u32 length = 1;
      while (length < 128 && x + length < width) {
        const u32 j = x + length;
        // A pair inside a literal stays in it, since a run of two saves nothing there and would
        // need a new literal header after it: 1 2 2 3 packs as one literal of 5 bytes.
        if (j + 2 < width && row[j] == row[j + 1] && row[j] == row[j + 2]) break;
        ++length;
      }
      // A literal costs length + 1 bytes. With 10 left, 9 bytes still fit but use up the budget,
      // and the next check gives up.
      if (static_cast<i64>(length) >= budget) return 2;
      packed[used++] = static_cast<u8>(length - 1);
      std::memcpy(packed + used, row + x, length);
      used += length;
      budget -= length + 1;
      x += length;
    }
    // The table entry can be filled in only now; packing starts afresh with each row, so runs do
    // not cross rows.
    LStoreU16BE(out + 2 * static_cast<u64>(y), static_cast<u32>(used - rowStart));
    job->SetProgress(static_cast<double>(y) / height);
    if (job->IsStopRequested()) return 1;
    if (budget <= 0) return 2;
  }
  *size = static_cast<u32>(2 * static_cast<u64>(height) + used);
  job->SetProgress(1.0);
  return 0;
}

LPsdWriter::LPsdWriter(LOutputFile* out, u32 width, u32 height)
    : writer_(out->fd.Get()), width_(width), height_(height) {}

int LPsdWriter::AddLayer(LJobContext* job, const LBitmap& bitmap, const char* name) {
  // Once the head is written its layer count and sizes are fixed, so a later layer is refused.
  if (headWritten_ || !BitmapFits(bitmap)) return 2;
  job->SetProgress(0);
  LPsdLayer layer;
  std::unique_ptr<u8[]> planes;
  std::unique_ptr<u8[]> packed;
  LOperationProgress step(job, 0, 0.9);
  // Only the four sizes are kept; the packed data is dropped when the method returns, so memory
  // does not grow with the pixels of the declared layers.
  const int result = LPsdPrepareChannels(&step, bitmap, &planes, &packed, layer.size);
  if (result != 0) return result;
  if (job->IsStopRequested()) return 1;
  char given[260];
  if (name != nullptr) {
    std::snprintf(given, sizeof given, "%s", name);
  } else {
    std::snprintf(given, sizeof given, "Layer %u", static_cast<u32>(layers_.size()));
  }
  // Kept as it will be written: through UTF-16, at most 259 units.
  u16 units[260];
  (void)LUtf8ToUtf16(units, given, 260);
  (void)LUtf16ToUtf8(layer.name, units, sizeof layer.name);
  layer.width = static_cast<u32>(bitmap.width);
  layer.height = static_cast<u32>(bitmap.height);
  layers_.push_back(layer);
  job->SetProgress(1.0);
  return 0;
}

void LPsdWriter::WriteLayerRecord(const LPsdLayer& layer) {
  const u64 bytes = std::strlen(layer.name);
  const u32 n = static_cast<u32>(bytes % 256);
  // Pads the length byte and the name to a multiple of 4: "Layer 0" has 7 bytes and needs none, a
  // name of 5 bytes gets 2, making 1 + 5 + 2 = 8.
  const u32 p = static_cast<u32>(3 - bytes % 4);
  u16 units[260];
  (void)LUtf8ToUtf16(units, layer.name, 260);
  u32 u = 0;
  while (units[u] != 0) ++u;
  LCodecWriter& w = writer_;
  w.PutU32BE(0);
  w.PutU32BE(0);
  w.PutU32BE(layer.height);
  w.PutU32BE(layer.width);
  w.PutU16BE(kChannels);
  const i16 ids[4] = {0, 1, 2, -1};
  for (u32 c = 0; c < kChannels; ++c) {
    w.PutU16BE(static_cast<u16>(ids[c]));
    // The 2 covers the compression field that WriteLayer puts before the data of each channel.
    w.PutU32BE(layer.size[c] + 2);
  }
  w.Put("8BIMnorm", 8);
  const u8 blending[4] = {255, 0, 0, 0};  // opacity, clipping, flags, filler
  w.Put(blending, 4);
  // Bytes that follow in this record: 8 for the empty mask and ranges, 1 for the name's length, 16
  // for the fixed part of luni and 20 for lclr make 45. "Layer 0" gives 45 + 7 + 0 + 14 = 66. Any
  // change to the fields below must be matched here and in WriteHead.
  w.PutU32BE(45 + n + p + 2 * u);
  w.PutU32BE(0);  // no layer mask
  w.PutU32BE(0);  // no blending ranges
  w.PutByte(static_cast<u8>(n));
  w.Put(layer.name, n);
  w.PutZeros(p);
  w.Put("8BIMluni", 8);
  // The block's length counts the 4-byte unit count as well: 7 units give 18.
  w.PutU32BE(2 * u + 4);
  w.PutU32BE(u);
  for (u32 i = 0; i < u; ++i) w.PutU16BE(units[i]);
  w.Put("8BIMlclr", 8);
  w.PutU32BE(8);
  w.PutZeros(8);
}

int LPsdWriter::WriteHead(LJobContext* job) {
  LCodecSetStatus(job, "Encoding %s image", "PSD");
  LCodecWriter& w = writer_;
  w.Put("8BPS", 4);
  w.PutU16BE(1);
  w.PutZeros(6);
  w.PutU16BE(kChannels);
  w.PutU32BE(height_);
  w.PutU32BE(width_);
  w.PutU16BE(8);
  w.PutU16BE(3);  // RGB
  w.PutU32BE(0);  // no colour mode data
  w.PutU32BE(0);  // no image resources
  u64 layerBytes = 0;
  for (const LPsdLayer& layer : layers_) {
    const u64 bytes = std::strlen(layer.name);
    u16 units[260];
    (void)LUtf8ToUtf16(units, layer.name, 260);
    u64 u = 0;
    while (units[u] != 0) ++u;
    // The 111 is 58 bytes of record up to and including the extra length, the 45 fixed bytes after
    // it, and 4 compression fields of 2. The name's parts must be computed exactly as in
    // WriteLayerRecord, or the section length would not match what is written.
    layerBytes += 111 + bytes % 256 + (3 - bytes % 4) + 2 * u;
    for (u32 size : layer.size) layerBytes += size;
  }
  // Adds the inner length field (4) and the layer count (2). The inner length leaves itself out,
  // hence section - 4 below.
  const u64 section = 6 + layerBytes;
  if (section > 0xFFFFFFFFu) return 2;
  w.PutU32BE(static_cast<u32>(section));
  w.PutU32BE(static_cast<u32>(section - 4));
  w.PutU16BE(static_cast<u32>(layers_.size()));
  for (const LPsdLayer& layer : layers_) WriteLayerRecord(layer);
  return w.Flush() ? 0 : 2;
}

int LPsdWriter::WriteLayer(LJobContext* job, const LBitmap& bitmap) {
  if (layers_.empty() || layersWritten_ >= layers_.size() || !BitmapFits(bitmap)) return 2;
  // The head waits for the first layer's pixels because it needs the sizes of all layers, and it
  // goes out once.
  if (!headWritten_) {
    LOperationProgress step(job, 0, 0.1);
    const int result = WriteHead(&step);
    if (result != 0) return result;
    if (job->IsStopRequested()) return 1;
    headWritten_ = true;
  }
  const LPsdLayer& layer = layers_[layersWritten_];
  std::unique_ptr<u8[]> planes;
  std::unique_ptr<u8[]> packed;
  u32 sizes[4] = {};
  LOperationProgress step(job, 0.1, 0.8);
  const int result = LPsdPrepareChannels(&step, bitmap, &planes, &packed, sizes);
  if (result != 0) return result;
  if (job->IsStopRequested()) return 1;
  // The record is already in the file, so pixels that pack to other sizes than declared would
  // shift everything after them. Changed pixels with equal sizes pass.
  if (std::memcmp(sizes, layer.size, sizeof sizes) != 0 || layer.width != static_cast<u32>(bitmap.width) ||
      layer.height != static_cast<u32>(bitmap.height)) {
    return 2;
  }
  const u64 n = static_cast<u64>(layer.width) * layer.height;
  for (u32 c = 0; c < kChannels; ++c) {
    // The size alone tells the form: LPsdPackBits succeeds only below n bytes, and a raw plane has
    // exactly n.
    writer_.PutU16BE(sizes[c] < n ? 1 : 0);
    writer_.Put(packed.get() + c * n, sizes[c]);
  }
  if (!writer_.Flush()) return 2;
  ++layersWritten_;
  job->SetProgress(1.0);
  return 0;
}

int LPsdWriter::WriteMerged(LJobContext* job, const LBitmap& bitmap) {
  // The merged picture comes last and must have the document's own size, unlike a layer, whose
  // size may differ.
  if (mergedWritten_ || layersWritten_ != layers_.size() || !BitmapFits(bitmap) ||
      static_cast<u32>(bitmap.width) != width_ || static_cast<u32>(bitmap.height) != height_) {
    return 2;
  }
  const u64 n = static_cast<u64>(width_) * height_;
  std::unique_ptr<u8[]> planes;
  std::unique_ptr<u8[]> packed;
  LReallocBytes(&planes, kChannels * n);
  LReallocBytes(&packed, kChannels * n);
  if (!planes || !packed) return 2;
  SplitPlanes(bitmap, planes.get());
  job->SetProgress(0.4);
  if (job->IsStopRequested()) return 1;
  LOperationProgress step(job, 0.4, 0.6);
  u32 size = 0;
  // The four planes lie one after another and are packed as a single plane of 4 * height rows,
  // since the merged picture has one compression field and one table for all channels. 100 x 50
  // pixels give 200 rows and a table of 400 bytes.
  const int result = LPsdPackBits(&step, planes.get(), width_, kChannels * height_, packed.get(), &size);
  if (result == 1) return 1;
  writer_.PutU16BE(result == 0 ? 1 : 0);
  if (result == 0) {
    writer_.Put(packed.get(), size);
  } else {
    // Result 2 leaves the packed buffer unfinished, so the untouched planes are written instead.
    writer_.Put(planes.get(), kChannels * n);
  }
  if (!writer_.Flush()) return 2;
  mergedWritten_ = true;
  job->SetProgress(1.0);
  return 0;
}

int LEncodePsdImage(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "PSD");
  const LBitmap& bitmap = *request->bitmap;
  job->SetProgress(0);
  if (!BitmapFits(bitmap)) return 2;
  LPsdWriter writer(request->out, static_cast<u32>(bitmap.width), static_cast<u32>(bitmap.height));
  job->SetProgress(0.1);
  if (job->IsStopRequested()) return 1;
  // Each step gets its own slice of the progress: declaring 0.1 to 0.4, the layer to 0.7, the
  // merged picture to 1.0.
  LOperationProgress adding(job, 0.1, 0.3);
  int result = writer.AddLayer(&adding, bitmap, nullptr);
  if (result != 0) return result;
  if (job->IsStopRequested()) return 1;
  LOperationProgress layer(job, 0.4, 0.3);
  result = writer.WriteLayer(&layer, bitmap);
  if (result != 0) return result;
  if (job->IsStopRequested()) return 1;
  LOperationProgress merged(job, 0.7, 0.3);
  result = writer.WriteMerged(&merged, bitmap);
  if (result != 0) return result;
  return job->IsStopRequested() ? 1 : 0;
}
