#include "imaging/LPixelFormat.h"

namespace {

constexpr u32 kBits[kLPixelFormatCount] = {32, 24, 16, 16, 16, 32, 24, 4, 8};
// A 4-bit pixel has no byte address of its own, so format 7 steps by 1 here although kBits says 4.
constexpr u32 kCursorBytes[kLPixelFormatCount] = {4, 3, 2, 2, 2, 4, 3, 1, 1};
constexpr u32 kMagenta = 0xFFFF00FFu;

bool InRange(i32 format) {
  return format >= 0 && format < kLPixelFormatCount;
}

u32 Read0(const u8* p) {
  return LLoadU32(p);
}
u32 Read1(const u8* p) {
  return LMakeArgb(255, p[2], p[1], p[0]);
}
// 0xF800 has red 31 and the rest 0, which gives 0xFFFF0000. Rounded widening survives Write2
// unchanged: 16 becomes 132, and 132 >> 3 is 16 again.
u32 Read2(const u8* p) {
  const u32 v = LLoadU16(p);
  return LMakeArgb(255, LExpand5Rounded(v >> 11), LExpand6Rounded((v >> 5) & 63), LExpand5Rounded(v & 31));
}
u32 Read3(const u8* p) {
  const u32 v = LLoadU16(p);
  return LMakeArgb((v & 0x8000) ? 255 : 0, LExpand5Rounded((v >> 10) & 31), LExpand5Rounded((v >> 5) & 31),
                   LExpand5Rounded(v & 31));
}
u32 Read4(const u8* p) {
  return Read3(p) | 0xFF000000u;
}
u32 Read5(const u8* p) {
  return LMakeArgb(p[3], p[0], p[1], p[2]);
}
u32 Read6(const u8* p) {
  return LMakeArgb(255, p[0], p[1], p[2]);
}
u32 Read7(const u8*) {
  return kMagenta;
}
// Returns the bare palette index, not a colour; the alpha byte is therefore 0.
u32 Read8(const u8* p) {
  return p[0];
}
u32 ReadNone(const u8*) {
  return kMagenta;
}

void Write0(u8* p, u32 c) {
  LStoreU32(p, c);
}
void Write1(u8* p, u32 c) {
  p[0] = LArgbB(c);
  p[1] = LArgbG(c);
  p[2] = LArgbR(c);
}
void Write2(u8* p, u32 c) {
  LStoreU16(p, LPack565(LArgbB(c), LArgbG(c), LArgbR(c)));
}
// Alpha is cut to its top bit: 128 and above set bit 15, 127 and below clear it.
void Write3(u8* p, u32 c) {
  LStoreU16(p, LPack1555(LArgbB(c), LArgbG(c), LArgbR(c), LArgbA(c)));
}
void Write5(u8* p, u32 c) {
  p[0] = LArgbR(c);
  p[1] = LArgbG(c);
  p[2] = LArgbB(c);
  p[3] = LArgbA(c);
}
void Write6(u8* p, u32 c) {
  p[0] = LArgbR(c);
  p[1] = LArgbG(c);
  p[2] = LArgbB(c);
}
void Write8(u8* p, u32 c) {
  p[0] = static_cast<u8>(c);
}
void WriteNone(u8*, u32) {}

// Indexed by format number, so the order must match kBits, kCursorBytes and kWriters.
constexpr LPixelReadFn kReaders[kLPixelFormatCount] = {Read0, Read1, Read2, Read3, Read4, Read5, Read6, Read7, Read8};
// Format 4 is written like format 3: the top alpha bit lands in bit 15.
constexpr LPixelWriteFn kWriters[kLPixelFormatCount] = {Write0, Write1, Write2,    Write3, Write3,
                                                        Write5, Write6, WriteNone, Write8};

}  // namespace

u32 LPixelFormatBits(i32 format) {
  return InRange(format) ? kBits[format] : 0;
}

u32 LPixelFormatCursorBytes(i32 format) {
  return InRange(format) ? kCursorBytes[format] : 1;
}

bool LPixelFormatHasAlpha(i32 format) {
  return format == 0 || format == 3 || format == 5;
}

LPixelReadFn LPixelReaderFor(i32 format) {
  return InRange(format) ? kReaders[format] : ReadNone;
}

LPixelWriteFn LPixelWriterFor(i32 format) {
  return InRange(format) ? kWriters[format] : WriteNone;
}
