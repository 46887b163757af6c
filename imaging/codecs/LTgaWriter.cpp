/*
 * Writes a bitmap as a TGA file in whichever of three layouts takes the fewest bytes unpacked:
 * colour-mapped, grey or true colour. All pixels are first read as ARGB words and surveyed, and
 * the survey decides the plan that the later steps share. The pixels are then packed into a memory
 * buffer, or stored plainly when packing exceeds the plan's budget. Output starts only after that,
 * because the header must say which of the two was used.
 */
#include <algorithm>
#include <memory>
#include <new>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LCodecShared.h"
#include "imaging/codecs/LTgaCodec.h"

namespace {

// The values go into the header's type byte as they are; packed data adds 8.
enum TgaType : u32 { kMapped = 1, kTrueColour = 2, kGrey = 3 };
// Stands for a layout that cannot be used, so that it loses every size comparison.
constexpr u64 kTooLarge = ~u64{0};

// What the picture's pixels allow: all grey, some alpha, and its colours
// when there are no more than 256 (sorted ascending).
struct ColourSurvey {
  bool grey = true;
  bool alpha = false;
  // Once set, colours is incomplete and must not be used for a colour map.
  bool tooMany = false;
  u32 colours[256] = {};
  u32 count = 0;
};

// The list is built and searched with this one ordering; a different one in either place would
// break the binary searches.
bool ColourLess(u32 a, u32 b) {
  return LCompareColorValues(&a, &b) < 0;
}

void LTgaCollectColors(const LBitmap& bitmap, const u32* pixels, u64 n, ColourSurvey* s) {
  const bool formatHasAlpha = LPixelFormatHasAlpha(bitmap.format);
  u32 last = 0;
  bool haveLast = false;
  for (u64 i = 0; i < n; ++i) {
    const u32 c = pixels[i];
    // Neighbouring pixels are often equal, and a repeat can change nothing in the survey.
    if (haveLast && c == last) continue;
    last = c;
    haveLast = true;
    if (LArgbR(c) != LArgbG(c) || LArgbG(c) != LArgbB(c)) s->grey = false;
    if (LArgbA(c) != 255) s->alpha = true;
    if (s->tooMany) {
      // Nothing is left to learn once grey is ruled out and alpha is either found or impossible in
      // this format.
      if (!s->grey && (s->alpha || !formatHasAlpha)) break;
      continue;
    }
    u32* end = s->colours + s->count;
    u32* at = std::lower_bound(s->colours, end, c, ColourLess);
    if (at != end && *at == c) continue;
    // Tested before inserting, so the 257th distinct colour sets the flag instead of writing past
    // the array. 256 is also all that an 8-bit index can reach.
    if (s->count == 256) {
      s->tooMany = true;
      continue;
    }
    // Moves the larger colours up one place to keep the list sorted.
    std::copy_backward(at, end, end + 1);
    *at = c;
    ++s->count;
  }
}

// The budget is the unpacked size of the pixels, plus the colour map for mapped pictures. It is
// both the size of the pixel buffer and the limit that packing must stay under.
struct TgaPlan {
  u32 type = kTrueColour;
  bool alpha = false;
  u32 bytesPerPixel = 3;
  u64 budget = 0;
};

// The pixel's bytes in the chosen type.
u32 PixelBytes(const TgaPlan& plan, const ColourSurvey& s, u32 c, u8* out) {
  switch (plan.type) {
    case kMapped:
      // The survey saw every pixel of a mapped picture, so the search lands on the colour itself
      // and its position is the index.
      out[0] = static_cast<u8>(std::lower_bound(s.colours, s.colours + s.count, c, ColourLess) - s.colours);
      return 1;
    case kGrey:
      // Grey is chosen only when red, green and blue agree in every pixel, so one channel is
      // enough.
      out[0] = LArgbR(c);
      if (plan.alpha) out[1] = LArgbA(c);
      return plan.alpha ? 2 : 1;
    default:
      out[0] = LArgbB(c), out[1] = LArgbG(c), out[2] = LArgbR(c);
      if (plan.alpha) out[3] = LArgbA(c);
      return plan.alpha ? 4 : 3;
  }
}

struct LTgaPacket {
  bool run;
  u32 count;
};

// Over the next n pixels: a run when the first three are equal (of the
// pixels after the first that equal it), a raw packet up to the first pixel
// that starts three equal ones, or a raw packet of all n.
LTgaPacket LTgaChoosePacket(const u32* p, u32 n) {
  // For A B C C C the scan stops at i = 2 and gives a raw packet of 2; the next call starts at the
  // Cs and gives a run of 3. Two equal pixels alone stay in a raw packet.
  u32 i = 0;
  while (i + 2 < n && !(p[i] == p[i + 1] && p[i] == p[i + 2])) ++i;
  // Also covers n of 1 or 2, where no three pixels are left to compare.
  if (i + 2 >= n) return {false, n};
  if (i > 0) return {false, i};
  u32 count = 0;
  while (count + 1 < n && p[count + 1] == p[0]) ++count;
  return {true, count};
}

// Packs the picture within the budget; 0 done, 1 stopped, 2 did not pay.
int LTgaEncodeRle(LJobContext* job, const TgaPlan& plan, const ColourSurvey& s, const u32* pixels, u32 width,
                  u32 height, u8* buffer, u64* used) {
  u64 n = 0;
  for (u32 y = 0; y < height; ++y) {
    const u32* row = pixels + static_cast<u64>(y) * width;
    for (u32 x = 0; x < width;) {
      // The count less one has seven bits, hence at most 128 pixels; the limit of width - x ends
      // each packet with its row.
      const LTgaPacket packet = LTgaChoosePacket(row + x, std::min<u32>(128, width - x));
      const u64 values = packet.run ? 1 : packet.count;
      // Checked before anything is written, since the buffer holds just budget bytes.
      if (n + 1 + values * plan.bytesPerPixel >= plan.budget) return 2;
      // A run of 10 gets 0x89 and a raw packet of 3 gets 0x02.
      buffer[n++] = static_cast<u8>((packet.count - 1) | (packet.run ? 0x80 : 0));
      for (u64 v = 0; v < values; ++v) n += PixelBytes(plan, s, row[x + v], buffer + n);
      x += packet.count;
    }
    // Packing, plain storing and writing out each take a third of the progress range.
    job->SetProgress(static_cast<double>(y) / height / 3);
    if (job->IsStopRequested()) return 1;
  }
  *used = n;
  return 0;
}

int LTgaEncodePlain(LJobContext* job, const TgaPlan& plan, const ColourSurvey& s, const u32* pixels, u32 width,
                    u32 height, u8* buffer, u64* used) {
  u64 n = 0;
  for (u32 y = 0; y < height; ++y) {
    const u32* row = pixels + static_cast<u64>(y) * width;
    for (u32 x = 0; x < width; ++x) n += PixelBytes(plan, s, row[x], buffer + n);
    job->SetProgress((1.0 + static_cast<double>(y + 1) / height) / 3);
    if (job->IsStopRequested()) return 1;
  }
  *used = n;
  return 0;
}

// For 100 opaque pixels, 20 colours that are not all grey cost 3 * 20 + 100 = 160 bytes mapped
// against 300 in true colour, so the map wins; with 90 colours it would cost 370 and true colour
// wins. Grey needs 100 bytes when it is possible. A tie with the mapped size goes to the map.
TgaPlan ChooseType(const ColourSurvey& s, u64 n) {
  TgaPlan plan;
  plan.alpha = s.alpha;
  const u64 b = s.alpha ? 4 : 3;
  const u64 mapped = s.tooMany ? kTooLarge : b * s.count + n;
  const u64 trueColour = b * n;
  const u64 grey = s.grey ? (s.alpha ? 2 * n : n) : kTooLarge;
  if (grey < std::min(trueColour, mapped)) {
    plan.type = kGrey;
    plan.bytesPerPixel = s.alpha ? 2 : 1;
    plan.budget = grey;
  } else if (trueColour < mapped) {
    plan.type = kTrueColour;
    plan.bytesPerPixel = static_cast<u32>(b);
    plan.budget = trueColour;
  } else {
    plan.type = kMapped;
    plan.bytesPerPixel = 1;
    plan.budget = mapped;
  }
  return plan;
}

void LTgaWriteHeader(LCodecWriter* out, const TgaPlan& plan, const ColourSurvey& s, bool encoded, u32 width,
                     u32 height) {
  u8 h[18] = {};
  h[1] = plan.type == kMapped ? 1 : 0;
  h[2] = static_cast<u8>(plan.type | (encoded ? 8 : 0));
  if (plan.type == kMapped) {
    // The count can be 256, which does not fit in one byte.
    LStoreU16(h + 5, static_cast<u16>(s.count));
    h[7] = plan.alpha ? 32 : 24;
  }
  LStoreU16(h + 12, static_cast<u16>(width));
  LStoreU16(h + 14, static_cast<u16>(height));
  const u32 alphaBits = plan.alpha ? 8 : 0;
  h[16] = static_cast<u8>(plan.type == kMapped ? 8 : plan.type == kGrey ? 8 + alphaBits : 24 + alphaBits);
  // 0x20 marks the top row as first, matching the order of the pixel array; the low bits give the
  // alpha depth.
  h[17] = static_cast<u8>(0x20 | alphaBits);
  out->Put(h, sizeof h);
}

// Entries go out in list order, because the pixel indices are positions in that list.
void LTgaWriteColorMap(LCodecWriter* out, const TgaPlan& plan, const ColourSurvey& s) {
  for (u32 i = 0; i < s.count; ++i) {
    const u32 c = s.colours[i];
    out->PutByte(LArgbB(c));
    out->PutByte(LArgbG(c));
    out->PutByte(LArgbR(c));
    if (plan.alpha) out->PutByte(LArgbA(c));
  }
}

}  // namespace

int LEncodeTgaImage(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "TGA");
  const LBitmap& bitmap = *request->bitmap;
  // The header stores width and height in 16 bits each.
  if (!bitmap.IsValid() || bitmap.width > 65535 || bitmap.height > 65535) return 2;
  const u32 width = static_cast<u32>(bitmap.width);
  const u32 height = static_cast<u32>(bitmap.height);
  const u64 n = static_cast<u64>(width) * height;
  if (n > 0xFFFFFFFFu) return 2;
  std::unique_ptr<u32[]> pixels(new (std::nothrow) u32[n]);
  if (!pixels) return 2;
  LBitmapPixelCursor in;
  in.InitReader(bitmap, 0);
  if (in.ReadPixels(pixels.get(), static_cast<u32>(n)) != n) return 2;

  ColourSurvey survey;
  LTgaCollectColors(bitmap, pixels.get(), n, &survey);
  const TgaPlan plan = ChooseType(survey, n);
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[plan.budget]);
  if (!buffer) return 2;
  u64 used = 0;
  int result = LTgaEncodeRle(job, plan, survey, pixels.get(), width, height, buffer.get(), &used);
  if (result == 1) return 1;
  const bool encoded = result == 0;
  // Plain storing starts again at the front of the buffer and replaces what packing left there. It
  // can only finish or be stopped, so any non-zero result is a stop.
  if (!encoded && LTgaEncodePlain(job, plan, survey, pixels.get(), width, height, buffer.get(), &used) != 0) return 1;

  LCodecWriter out(request->out->fd.Get());
  LTgaWriteHeader(&out, plan, survey, encoded, width, height);
  if (plan.type == kMapped) LTgaWriteColorMap(&out, plan, survey);
  // Small pieces let a write failure or a stop request be noticed between them.
  constexpr u64 kChunk = 8192;
  for (u64 done = 0; done < used;) {
    const u64 size = std::min(kChunk, used - done);
    out.Put(buffer.get() + done, size);
    done += size;
    if (out.Failed()) return 2;
    job->SetProgress(2.0 / 3 + static_cast<double>(done) / used / 3);
    if (job->IsStopRequested()) return 1;
  }
  return out.Flush() ? 0 : 2;
}
