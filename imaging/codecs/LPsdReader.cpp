/*
 * Decodes the merged picture of a Photoshop document, passing over resources and layers by their
 * length fields. LDecodePsdImage reads the sections strictly in file order, settles the number of
 * channels and the bitmap format, then fills the bitmap one whole plane at a time.
 * LPsdSampleReader hides whether the data is raw or packed, so the pixel loop is the same for
 * both. As planes come one after another, a later one can build on values already in the bitmap,
 * as the black plane of CMYK does.
 */
#include <cstring>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LPsdCodec.h"

namespace {

enum Mode : u32 { kGreyscale = 1, kIndexed = 2, kRgb = 3, kCmyk = 4 };

struct PsdHeader {
  u32 channels = 0;
  u32 height = 0;
  u32 width = 0;
  u32 bits = 0;
  u32 mode = 0;
};

bool LPsdReadHeader(LBufferedFile* file, PsdHeader* h) {
  u8 b[26];
  if (!LCodecReadExact(file, b, sizeof b)) return false;
  if (std::memcmp(b, "8BPS", 4) != 0 || LLoadU16BE(b + 4) != 1) return false;
  for (int i = 6; i < 12; ++i) {
    if (b[i] != 0) return false;
  }
  h->channels = LLoadU16BE(b + 12);
  h->height = LLoadU32BE(b + 14);
  h->width = LLoadU32BE(b + 18);
  h->bits = LLoadU16BE(b + 22);
  h->mode = LLoadU16BE(b + 24);
  if (h->channels < 1 || h->channels > 24) return false;
  if (h->height < 1 || h->height > 30000 || h->width < 1 || h->width > 30000) return false;
  if (h->bits != 1 && h->bits != 8 && h->bits != 16) return false;
  return h->mode >= kGreyscale && h->mode <= kCmyk;
}

// 1 when the document has exactly the channels its mode needs, 0 when it has
// extra ones (the first is alpha), -1 when the mode cannot be read.
int LPsdCheckMode(u32 mode, u32 bits, u32 channels) {
  // A depth of 1 bit passes the header check but is turned away here.
  if (bits != 8 && bits != 16) return -1;
  u32 needed = 0;
  switch (mode) {
    case kGreyscale:
      needed = 1;
      break;
    case kIndexed:
      return bits == 8 && channels == 1 ? 1 : -1;
    case kRgb:
      needed = 3;
      break;
    case kCmyk:
      needed = 4;
      break;
    default:
      return -1;
  }
  if (channels < needed) return -1;
  return channels == needed ? 1 : 0;
}

void LPsdSkipSection(LBufferedFile* file) {
  u8 b[4];
  if (LCodecReadExact(file, b, 4)) LCodecSkip(file, LLoadU32BE(b));
}

// Samples of the merged picture: literal stretches and runs of PackBits, or
// one long literal stretch for raw data. Runs cross rows and planes as the
// data gives them.
struct LPsdSampleReader {
  LBufferedFile* file;
  bool sixteenBit;
  // Above 0: literal bytes still to be read from the file. Below 0: repeats of value still to be
  // given. 0: a packet header comes next.
  i64 count;
  u8 value = 0;

  bool ReadByte(u8* out) {
    while (count == 0) {
      u8 n = 0;
      if (!LCodecReadByte(file, &n)) return false;
      const i32 header = static_cast<i8>(n);
      // The header -128 carries no data and is passed over.
      if (header == -128) continue;
      if (header > 0) {
        count = header + 1;
      } else {
        // A header of -3 gives -4, four copies of the next byte. A header of 0 gives -1, one copy,
        // which equals a literal of one byte.
        count = header - 1;
        if (!LCodecReadByte(file, &value)) return false;
      }
    }
    if (count < 0) {
      *out = value;
      ++count;
      return true;
    }
    --count;
    return LCodecReadByte(file, out);
  }
  // The high byte of a 16-bit sample.
  bool ReadSample(u8* out) {
    u8 low = 0;
    // The low byte has to be read even though it is dropped, or the next sample would start in the
    // middle of this one.
    return ReadByte(out) && (!sixteenBit || ReadByte(&low));
  }
};

}  // namespace

int LDecodePsdImage(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "PSD");
  LBufferedFile* file = request->file;
  PsdHeader h;
  if (!LPsdReadHeader(file, &h)) return 2;
  u8 palette[768] = {};
  u8 lengthBytes[4];
  if (!LCodecReadExact(file, lengthBytes, 4)) return 2;
  if (h.mode == kIndexed) {
    if (LLoadU32BE(lengthBytes) != 768 || !LCodecReadExact(file, palette, 768)) return 2;
  } else {
    LCodecSkip(file, LLoadU32BE(lengthBytes));
  }
  const int check = LPsdCheckMode(h.mode, h.bits, h.channels);
  if (check < 0) return 2;
  // Colour channels plus one alpha, indexed by mode, which the header check keeps within 1 to 4.
  // An RGB document with 6 channels decodes 4 and leaves the last two planes unread.
  const u32 maxDecoded[5] = {0, 2, 1, 4, 5};
  const u32 decoded = h.channels < maxDecoded[h.mode] ? h.channels : maxDecoded[h.mode];
  const i32 format = check == 1 ? 1 : 0;
  const u32 bpp = format == 0 ? 4 : 3;
  if (!LImageSizeAllowed(h.width, h.height, bpp)) return 2;
  LPsdSkipSection(file);
  LPsdSkipSection(file);
  u8 compression[2];
  if (!LCodecReadExact(file, compression, 2)) return 2;
  const u64 rowBytes = (static_cast<u64>(h.width) * h.bits + 7) / 8;
  LPsdSampleReader reader{file, h.bits == 16, 0};
  const i64 left = LCodecBytesLeft(file);
  switch (LLoadU16BE(compression)) {
    case 0:
      // Raw data is treated as a single literal covering all decoded planes, so ReadByte does not
      // look for a packet header before the picture is complete.
      reader.count = static_cast<i64>(rowBytes * decoded * h.height);
      if (left >= 0 && left < reader.count) return 2;
      break;
    case 1:
      // Passes over the row byte counts, two bytes for each row of every channel, including
      // channels that are not decoded. The packed rows follow without gaps, so the counts are not
      // needed.
      LCodecSkip(file, static_cast<u64>(h.channels) * h.height * 2);
      break;
    default:
      return 2;
  }
  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(h.width), static_cast<i32>(h.height), format)) return 2;
  job->SetProgress(0);
  if (job->IsStopRequested()) return 1;
  LCodecProgress progress(job);
  u8* pixels = bitmap->GetPixels();
  const double rows = static_cast<double>(h.height) * decoded;
  for (u32 c = 0; c < decoded; ++c) {
    for (u32 y = 0; y < h.height; ++y) {
      u8* px = pixels + static_cast<u64>(y) * bitmap->stride;
      for (u32 x = 0; x < h.width; ++x, px += bpp) {
        u8 s = 0;
        if (!reader.ReadSample(&s)) return 2;
        if (h.mode == kGreyscale) {
          if (c == 0)
            px[0] = px[1] = px[2] = s;
          else
            px[3] = s;
        } else if (h.mode == kIndexed) {
          // The palette holds 256 reds, then 256 greens, then 256 blues, while the pixel is stored
          // blue first.
          px[0] = palette[512 + s];
          px[1] = palette[256 + s];
          px[2] = palette[s];
        } else if (c < 3) {
          px[2 - c] = s;  // red, green, blue (cyan, magenta, yellow as stored)
        } else if (h.mode == kCmyk && c == 3) {
          // Scales the three stored colours by the black sample, s * px / 255 without a division:
          // 128 and 200 give 100, 255 and 255 give 255. The first three planes must already be in
          // place.
          for (int i = 0; i < 3; ++i) px[i] = static_cast<u8>((s * px[i] * 257u + 255) >> 16);
        } else {
          // Reached only with more channels than the mode needs, and then the format is 0 with 4
          // bytes per pixel. In a 3-byte bitmap this would hit the next pixel.
          px[3] = s;
        }
      }
      if (!progress.Report((static_cast<double>(c) * h.height + y + 1) / rows)) return 1;
    }
  }
  request->sourceBits = h.bits * h.channels;
  return 0;
}
