/*
 * Decodes the six portable anymap variants into a 24-bit bitmap stored as blue, green, red.
 * ReadHeader leaves the file at the first sample, so DecodeText and DecodeBinary start straight on
 * the picture. The text path looks one byte ahead through Peek, so a number ends without
 * swallowing what follows it, while the binary path reads whole rows. LDecodePnmImage compares the
 * declared size with the limits and the bytes left before it creates the bitmap, as a few header
 * digits can ask for a huge one.
 */
#include <memory>
#include <new>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LPnmCodec.h"

namespace {

// The next byte without consuming it; false at the end of the file.
bool Peek(LBufferedFile* file, u8* out) {
  if (file->position < file->end) {
    *out = file->buffer[file->position];
    return true;
  }
  // The buffer is used up, so a real read fetches the byte, which is then given back by stepping
  // the position back or, when the position is 0, by seeking.
  if (file->Read(out, 1) != 1) return false;
  if (file->position > 0) {
    --file->position;
  } else {
    file->Seek(file->Tell() - 1);
  }
  return true;
}

// Whitespace (any byte below 33) and comments ("#" to the line feed). True
// at the end of the file or before a byte of 33 and more; false when the
// file ends inside a comment.
bool LPnmSkipSpace(LBufferedFile* file) {
  for (;;) {
    u8 b = 0;
    if (!Peek(file, &b)) return true;
    if (b >= 33 && b != '#') return true;
    (void)LCodecReadByte(file, &b);
    if (b != '#') continue;
    do {
      if (!LCodecReadByte(file, &b)) return false;
    } while (b != '\n');
  }
}

// Decimal digits while the next byte is one; numbers beyond 32 bits fail.
bool LPnmReadNumber(LBufferedFile* file, u32* value) {
  u64 v = 0;
  int digits = 0;
  u8 b = 0;
  while (Peek(file, &b) && b >= '0' && b <= '9') {
    (void)LCodecReadByte(file, &b);
    v = v * 10 + (b - '0');
    // Checked after every digit, so v is below 2^32 before each multiplication and the 64-bit
    // value cannot wrap however many digits follow.
    if (v > 0xFFFFFFFFull) return false;
    ++digits;
  }
  *value = static_cast<u32>(v);
  return digits > 0;
}

struct PnmHeader {
  u32 variant = 0;  // 0-5 for P1-P6
  u32 width = 0;
  u32 height = 0;
  u32 maximum = 1;
  // Text and binary variants of one kind lie three apart: P2 (1) and P5 (4) both give 2, P3 (2)
  // and P6 (5) both give 0.
  u32 Kind() const { return (variant + 1) % 3; }  // 1 bitmap, 2 greymap, 0 pixmap
  bool Text() const { return variant < 3; }
};

bool ReadHeader(LBufferedFile* file, PnmHeader* h) {
  u8 magic[2];
  if (!LCodecReadExact(file, magic, 2) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') return false;
  h->variant = static_cast<u32>(magic[1] - '1');
  if (!LPnmSkipSpace(file) || !LPnmReadNumber(file, &h->width)) return false;
  if (!LPnmSkipSpace(file) || !LPnmReadNumber(file, &h->height)) return false;
  // Bitmaps have no maximum in their header, so the default of 1 stays, which also keeps them at
  // one byte per sample later.
  if (h->Kind() != 1) {
    // A maximum of 0 would divide by zero; it has no meaning, so it fails.
    if (!LPnmSkipSpace(file) || !LPnmReadNumber(file, &h->maximum)) return false;
    if (h->maximum == 0 || h->maximum > 65535) return false;
  }
  if (h->Text()) return LPnmSkipSpace(file);
  // One separator byte ends a binary header. Skipping all space here would swallow leading samples
  // whose value is below 33.
  u8 separator = 0;
  return LCodecReadByte(file, &separator) && separator < 33;
}

struct SampleScale {
  u32 maximum;
  // Stretches 0..maximum to 0..255, rounding down: with a maximum of 15, sample 7 gives 7 * 255 /
  // 15 = 119. The product is 64-bit because a text sample can be any 32-bit number.
  u8 operator()(u32 s) const { return static_cast<u8>(static_cast<u64>(s) * 255 / maximum); }
};

int DecodeText(LBufferedFile* file, const PnmHeader& h, LBitmap* bitmap, LJobContext* job) {
  const u32 channels = h.Kind() == 0 ? 3 : 1;
  const SampleScale scale{h.maximum};
  // Rows between progress reports, rounded up so that it is at least 1 for any row count above 0:
  // 250 rows give 3, so about 84 reports.
  const u64 step = static_cast<u64>(h.height + 99) / 100;
  u8* pixels = bitmap->GetPixels();
  for (u32 y = 0; y < h.height; ++y) {
    u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
    for (u32 x = 0; x < h.width; ++x, out += 3) {
      u8 rgb[3];
      for (u32 c = 0; c < channels; ++c) {
        if (h.Kind() == 1) {
          // P1 digits may stand without space between them, so "101" is three pixels and must not
          // be read as one number.
          u8 b = 0;
          if (!LCodecReadByte(file, &b) || (b != '0' && b != '1')) return 2;
          rgb[c] = b == '1' ? 0 : 255;
        } else {
          u32 s = 0;
          if (!LPnmReadNumber(file, &s)) return 2;
          rgb[c] = scale(s);
        }
        // Between samples space may be missing only where a P1 digit ends.
        if (!LPnmSkipSpace(file)) return x + 1 == h.width && y + 1 == h.height && c + 1 == channels ? 0 : 2;
      }
      if (channels == 1) rgb[1] = rgb[2] = rgb[0];
      out[0] = rgb[2];
      out[1] = rgb[1];
      out[2] = rgb[0];
    }
    if ((y + 1) % step == 0 || y + 1 == h.height) {
      if (job->IsStopRequested()) return 1;
      job->SetProgress(static_cast<double>(y + 1) / h.height);
    }
  }
  return 0;
}

int DecodeBinary(LBufferedFile* file, const PnmHeader& h, LBitmap* bitmap, LJobContext* job) {
  const u32 kind = h.Kind();
  const u64 wide = h.maximum >= 256 ? 2 : 1;
  // Rows start on a byte boundary: a P4 row of 10 pixels takes 2 bytes, a P6 row of 10 pixels with
  // a maximum of 65535 takes 10 * 3 * 2 = 60.
  const u64 rowBytes = kind == 1 ? (static_cast<u64>(h.width) + 7) / 8 : h.width * (kind == 0 ? 3 : 1) * wide;
  const i64 left = LCodecBytesLeft(file);
  // A negative count skips this check; a short file then fails at the row that cannot be read in
  // full.
  if (left >= 0 && static_cast<u64>(left) < rowBytes * h.height) return 2;
  std::unique_ptr<u8[]> row(new (std::nothrow) u8[rowBytes]);
  if (!row) return 2;
  const SampleScale scale{h.maximum};
  auto sample = [&](u64 i) -> u8 {
    // Two-byte samples are stored high byte first.
    return scale(wide == 2 ? (static_cast<u32>(row[2 * i]) << 8) | row[2 * i + 1] : row[i]);
  };
  LCodecProgress progress(job);
  u8* pixels = bitmap->GetPixels();
  for (u32 y = 0; y < h.height; ++y) {
    if (!LCodecReadExact(file, row.get(), rowBytes)) return 2;
    u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
    for (u64 x = 0; x < h.width; ++x, out += 3) {
      if (kind == 1) {
        // The leftmost pixel is the top bit and a set bit is black: pixel 10 is bit 5 of byte 1.
        out[0] = out[1] = out[2] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
      } else if (kind == 2) {
        out[0] = out[1] = out[2] = sample(x);
      } else {
        out[2] = sample(3 * x);
        out[1] = sample(3 * x + 1);
        out[0] = sample(3 * x + 2);
      }
    }
    if (!progress.Report(static_cast<double>(y + 1) / h.height)) return 1;
  }
  return 0;
}

}  // namespace

int LDecodePnmImage(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "PNM");
  LBufferedFile* file = request->file;
  PnmHeader h;
  if (!ReadHeader(file, &h)) return 2;
  if (!LImageSizeAllowed(h.width, h.height, 3)) return 2;
  // Every pixel takes at least one byte of the file, in every variant but P4.
  const i64 left = LCodecBytesLeft(file);
  if (h.variant != 3 && left >= 0 && static_cast<u64>(left) < static_cast<u64>(h.width) * h.height) return 2;
  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(h.width), static_cast<i32>(h.height), 1)) return 2;
  job->SetProgress(0);
  if (job->IsStopRequested()) return 1;
  const int result = h.Text() ? DecodeText(file, h, bitmap, job) : DecodeBinary(file, h, bitmap, job);
  if (result != 0) return result;
  const u32 kind = h.Kind();
  const u32 depth = h.maximum >= 256 ? 16 : 8;
  // Describes the file, not the 24-bit result: a P6 with a maximum of 1000 gives 48.
  request->sourceBits = kind == 1 ? 1 : kind == 2 ? depth : 3 * depth;
  return 0;
}
