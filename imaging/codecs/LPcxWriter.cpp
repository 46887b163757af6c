/*
 * Encodes a bitmap as PCX with three 8-bit planes: a 128-byte header, then for each row a red, a
 * green and a blue line. LEncodePcxImage feeds every pixel to three packers side by side, because
 * the planes arrive interleaved but must leave one after another. Each packer holds its packed
 * line until the row is complete, and EndLine then empties them in plane order. Results are 0
 * done, 1 stopped, 2 failed.
 */
#include <memory>
#include <new>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LPcxCodec.h"

namespace {

// Packs one plane line: runs of up to 63 equal bytes as (0xC0 | count,
// byte); a single byte below 0xC0 stands for itself.
class LPcxRunPacker {
 public:
  bool Reset(u64 capacity) {
    buffer_.reset(new (std::nothrow) u8[capacity]);
    length_ = 0;
    added_ = 0;
    count_ = 0;
    return buffer_ != nullptr;
  }
  void Add(u8 b) {
    ++added_;
    if (count_ > 0 && b == run_) {
      // The count shares its byte with the two top bits of 0xC0, so 63 is the most it can hold; a
      // run of 70 goes out as 63 and then 7.
      if (++count_ == 63) FlushRun();
      return;
    }
    FlushRun();
    run_ = b;
    count_ = 1;
  }
  void FlushRun() {
    if (count_ == 0) return;
    // A lone byte of 0xC0 or more would be read as a count, so 0xC5 is written as 0xC1, 0xC5.
    if (count_ > 1 || run_ >= 0xC0) buffer_[length_++] = static_cast<u8>(0xC0 | count_);
    buffer_[length_++] = run_;
    count_ = 0;
  }
  // Ends the line, padding an odd line with a 0 byte so that every plane line
  // decodes to bytes-per-line bytes, and hands it to the output.
  void EndLine(LCodecWriter* out) {
    FlushRun();
    if (added_ & 1) buffer_[length_++] = 0;
    out->Put(buffer_.get(), length_);
    length_ = 0;
    added_ = 0;
  }

 private:
  std::unique_ptr<u8[]> buffer_;
  u64 length_ = 0;
  u64 added_ = 0;
  u8 run_ = 0;
  u32 count_ = 0;
};

}  // namespace

int LEncodePcxImage(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "PCX");
  const LBitmap& bitmap = *request->bitmap;
  if (!bitmap.IsValid() || bitmap.width > 65535 || bitmap.height > 65535) return 2;
  const u32 width = static_cast<u32>(bitmap.width);
  const u32 bytesPerLine = width + (width & 1);
  u8 h[128] = {};
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  LStoreU16(h + 8, static_cast<u16>(width - 1));
  LStoreU16(h + 10, static_cast<u16>(bitmap.height - 1));
  // With resolutions per metre, 0.0254 gives dots per inch: 3780 becomes 96.012, stored as 96.
  LStoreU16(h + 12, static_cast<u16>(bitmap.xResolution * 0.0254));
  LStoreU16(h + 14, static_cast<u16>(bitmap.yResolution * 0.0254));
  h[65] = 3;
  LStoreU16(h + 66, static_cast<u16>(bytesPerLine));
  LStoreU16(h + 68, 1);
  LCodecWriter out(request->out->fd.Get());
  out.Put(h, sizeof h);
  LPcxRunPacker packers[3];
  for (LPcxRunPacker& p : packers) {
    // The worst line has unequal neighbours of 0xC0 or more, two bytes each, plus the pad byte.
    // Add does no bounds check and relies on this size.
    if (!p.Reset(2 * static_cast<u64>(bytesPerLine) + 1)) return 2;
  }
  LBitmapPixelCursor in;
  in.InitReader(bitmap, 0);
  for (i32 y = 0; y < bitmap.height; ++y) {
    for (u32 x = 0; x < width; ++x, in.Next()) {
      const u32 c = in.Read();
      packers[0].Add(LArgbR(c));
      packers[1].Add(LArgbG(c));
      packers[2].Add(LArgbB(c));
    }
    for (LPcxRunPacker& p : packers) p.EndLine(&out);
    if (out.Failed()) return 2;
    job->SetProgress(static_cast<double>(y + 1) / bitmap.height);
    if (job->IsStopRequested()) return 1;
  }
  return out.Flush() ? 0 : 2;
}
