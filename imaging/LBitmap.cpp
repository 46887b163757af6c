/*
 * Keeps a bitmap's header and its owned pixel store in step. Allocate, SetDescription and
 * AttachStorage each take a new header and decide whether the current store stays, is replaced or
 * goes. Pixel access through GetPixels or MakeWritable makes a missing store from the header
 * later. Fill, Clear and CopyPixels need a store that is already there. Rows are handled in memory
 * order throughout, so bottomUp is stored here but doesn't change which row is touched.
 */
#include "imaging/LBitmap.h"

#include <algorithm>
#include <cstring>

#include "foundation/LJobContext.h"
#include "imaging/LBitmapCursor.h"

namespace {

// Besides the documented fields, a row must fit in its stride: a narrower
// stride would let every row walker write into the next row and past the store.
bool DescriptionIsValid(const LBitmapDescription& d) {
  return d.format >= 0 && d.format < kLPixelFormatCount && d.width >= 1 && d.height >= 1 && d.stride != 0 &&
         d.stride >= LBitmap::ComputeRowBytes(d.format, d.width);
}

// Opaque magenta: what a pixel shows before anything was written to it.
constexpr u8 kMagentaBytes[4] = {0xFF, 0x00, 0xFF, 0xFF};

}  // namespace

LBitmap::~LBitmap() {
  DestroyStore();
}

u64 LBitmap::ComputeRowBytes(i32 format, i32 width) {
  if (width <= 0) return 0;
  // Rounds up to whole bytes: 3 pixels of 24 bits are 72 bits, so 9 bytes, and 3 pixels of 1 bit
  // take 1 byte.
  return (static_cast<u64>(LPixelFormatBits(format)) * static_cast<u64>(width) + 7) / 8;
}

u64 LBitmap::ComputeStride(i32 format, i32 width) {
  // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 9 becomes 12, and 12
  // stays 12.
  return (ComputeRowBytes(format, width) + 3) & ~u64{3};
}

void LBitmap::UpdateStride(LBitmapDescription* description) {
  description->stride = ComputeStride(description->format, description->width);
}

bool LBitmap::IsValid() const {
  return pixels != nullptr && pixels->data != nullptr && DescriptionIsValid(*this);
}

void LBitmap::CopyHeader(const LBitmapDescription& description) {
  static_cast<LBitmapDescription&>(*this) = description;
}

void LBitmap::DestroyStore() {
  delete pixels;
  pixels = nullptr;
}

void LBitmap::Reset() {
  DestroyStore();
  CopyHeader(LBitmapDescription{});
}

bool LBitmap::MakeStore(u64 size) {
  DestroyStore();
  pixels = new (std::nothrow) LPixelBuffer(size);
  // The buffer object can exist while its data is null, so both are tested; a half-made buffer is
  // destroyed, leaving pixels null on failure.
  if (pixels != nullptr && pixels->data != nullptr) return true;
  DestroyStore();
  return false;
}

bool LBitmap::Create(i32 width, i32 height, i32 format) {
  LBitmapDescription d;
  d.format = format;
  d.width = width;
  d.height = height;
  UpdateStride(&d);
  return Allocate(d, 0);
}

bool LBitmap::CanReuseStorage(const LBitmapDescription& description, u64 stride) const {
  if (!IsValid() || description.height < 1) return false;
  const u64 wanted = static_cast<u64>(description.height) * stride;
  const u64 current = static_cast<u64>(height) * this->stride;
  // The size is compared with what the present header uses, not only with the capacity. With 1000
  // bytes in use, 500 to 1000 are accepted; after shrinking to 600, a later request for 800 gets a
  // new store even though the old one could hold it.
  return current / 2 <= wanted && wanted <= current && wanted <= pixels->capacity;
}

bool LBitmap::Allocate(const LBitmapDescription& description, u64 stride) {
  // Working on a copy lets description be this bitmap's own header, which Reset would otherwise
  // clear.
  LBitmapDescription wanted = description;
  if (stride != 0) wanted.stride = stride;
  if (!DescriptionIsValid(wanted)) {
    Reset();
    return false;
  }
  if (CanReuseStorage(wanted, wanted.stride)) {
    CopyHeader(wanted);
    return true;
  }
  // The old store goes before the new one is made, so both never take memory together, but a
  // failed allocation also loses the old pixels.
  DestroyStore();
  CopyHeader(wanted);
  if (!MakeStore(this->stride * static_cast<u64>(height))) {
    Reset();
    return false;
  }
  return true;
}

void LBitmap::SetDescription(const LBitmapDescription& description) {
  bool keep = false;
  if (IsValid()) {
    const u64 wanted = static_cast<u64>(std::max(description.height, 0)) * description.stride;
    // The same shape keeps its store for any stride that needs no more bytes than now, without the
    // lower limit of half that CanReuseStorage sets.
    if (description.format == format && description.width == width && description.height == height &&
        static_cast<u64>(height) * stride >= wanted) {
      keep = true;
    } else {
      keep = CanReuseStorage(description, description.stride);
    }
  }
  // The header is taken even when the store goes; the next GetPixels then makes a store that fits
  // it.
  if (!keep) DestroyStore();
  CopyHeader(description);
}

void LBitmap::AttachStorage(const LBitmapDescription& description, LPixelBuffer* store, u64 stride) {
  // The current store is deleted first, so store must not be the one this bitmap already owns.
  DestroyStore();
  CopyHeader(description);
  // The attached rows count as top-down, whatever the description says.
  bottomUp = 0;
  this->stride = stride;
  pixels = store;
  // A store smaller than the rows it is to hold is refused (and destroyed).
  if (pixels == nullptr || pixels->data == nullptr || !DescriptionIsValid(*this) ||
      pixels->capacity < stride * static_cast<u64>(height)) {
    Reset();
  }
}

bool LBitmap::MakeWritable() {
  if (pixels != nullptr && pixels->data != nullptr) return DescriptionIsValid(*this);
  if (!DescriptionIsValid(*this)) return false;
  if (!MakeStore(stride * static_cast<u64>(height))) return false;
  // Fill refuses a bitmap without store, so this has to follow MakeStore.
  Fill(nullptr, kMagentaBytes);
  return true;
}

u8* LBitmap::GetPixels() {
  if (pixels == nullptr || pixels->data == nullptr) MakeWritable();
  return pixels != nullptr ? pixels->data : nullptr;
}

u8* LBitmap::GetLastRow() {
  u8* data = GetPixels();
  if (data == nullptr || height < 1) return nullptr;
  // On a bottom-up bitmap this memory row is the picture's top row.
  return data + static_cast<u64>(height - 1) * stride;
}

int LBitmap::Fill(LJobContext* job, const u8 colour[4]) {
  if (!IsValid()) return 2;
  u8* data = pixels->data;
  const u32 argb = LLoadU32(colour);
  const bool blackWithoutAlpha =
      !LPixelFormatHasAlpha(format) && LArgbR(argb) == 0 && LArgbG(argb) == 0 && LArgbB(argb) == 0;
  // Both cases come out as zero bytes in memory, so the row writer isn't needed.
  if (argb == 0 || blackWithoutAlpha) {
    std::memset(data, 0, stride * static_cast<u64>(height));
    return 0;
  }
  // One row through the format's writer, then block copies of it.
  const u32 bytes = LPixelFormatCursorBytes(format);
  const LPixelWriteFn write = LPixelWriterFor(format);
  // Format 7 has no pixel writer: its rows keep what the store held.
  for (i32 x = 0; x < width; ++x) write(data + static_cast<u64>(x) * bytes, argb);
  // Asks the job every 500 rows, or every hundredth of the height from 50000 rows on: 100000 rows
  // ask every 1000. A bitmap of 500 rows or fewer never asks. After a stop, the remaining rows
  // keep their old contents.
  const u64 checkEvery = std::max<u64>(static_cast<u64>(height) / 100, 500);
  for (i32 y = 1; y < height; ++y) {
    if (job != nullptr && static_cast<u64>(y) % checkEvery == 0 && job->IsStopRequested()) return 1;
    std::memcpy(data + static_cast<u64>(y) * stride, data, stride);
  }
  return 0;
}

void LBitmap::Clear() {
  if (!IsValid()) return;
  if (format == 7 || format == 8) {
    const u8 zero[4] = {0, 0, 0, 0};
    Fill(nullptr, zero);
    return;
  }
  std::memset(pixels->data, 0, stride * static_cast<u64>(height));
}

bool LBitmap::CopyPixels(const LBitmap& src) {
  if (pixels != nullptr && pixels == src.pixels) return true;
  if (pixels == nullptr || pixels->data == nullptr || src.pixels == nullptr || src.pixels->data == nullptr)
    return false;
  if (format != src.format || width != src.width || height != src.height) return false;
  // With equal layouts one block copy moves everything, row padding included.
  if (bottomUp == src.bottomUp && stride == src.stride) {
    std::memcpy(pixels->data, src.pixels->data, std::min(stride * static_cast<u64>(height), src.GetStoreSize()));
    return true;
  }
  // Differing strides or row orders go row by row, without the padding. The first memory row goes
  // to the first memory row, so the picture isn't turned over when the bottomUp flags differ.
  const u64 rowBytes = ComputeRowBytes(format, width);
  if (rowBytes > stride || rowBytes > src.stride) return false;
  LBitmapRowCursor in;
  LBitmapRowCursor out;
  in.InitRead(src, 0);
  out.InitWrite(*this, 0);
  for (; in.IsInRange() && out.IsInRange(); in.Advance(), out.Advance()) {
    std::memcpy(out.current, in.current, rowBytes);
  }
  return true;
}
