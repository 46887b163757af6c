#include "imaging/codecs/LImageHeaderSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <zlib.h>

#include "foundation/LUniqueFd.h"
#include "imaging/codecs/LImageRequests.h"

namespace {

// A GIF screen holding more than this many times the pixels its frames draw,
// and more than kLargeScreenPixels, is refused: nothing but a crafted file
// asks for a canvas that large around so little.
constexpr i64 kScreenToFramesRatio = 16;
constexpr i64 kLargeScreenPixels = i64{4} << 20;

u32 Be32(const u8* p) {
  return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]};
}
u32 Be16(const u8* p) {
  return (u32{p[0]} << 8) | u32{p[1]};
}
u32 Le16(const u8* p) {
  return u32{p[0]} | (u32{p[1]} << 8);
}

bool IsGif(const u8* b, u64 n) {
  return n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0);
}
bool IsPng(const u8* b, u64 n) {
  return n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
}
bool IsJpeg(const u8* b, u64 n) {
  return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}
bool Starts(const u8* b, u64 n, const char* magic, u64 size) {
  return n >= size && std::memcmp(b, magic, size) == 0;
}
bool IsTiff(const u8* b, u64 n) {
  // Classic and big TIFF, in either byte order.
  return Starts(b, n, "II*\0", 4) || Starts(b, n, "MM\0*", 4) || Starts(b, n, "II+\0", 4) || Starts(b, n, "MM\0+", 4);
}
bool IsJpeg2000(const u8* b, u64 n) {
  // The JP2 file's signature box, or a bare codestream (SOC, then SIZ).
  return Starts(b, n, "\0\0\0\x0cjP  \r\n\x87\n", 12) || Starts(b, n, "\xff\x4f\xff\x51", 4);
}
bool IsHeif(const u8* b, u64 n) {
  if (n < 12 || std::memcmp(b + 4, "ftyp", 4) != 0) return false;
  static const char* const kBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};
  for (const char* brand : kBrands) {
    if (std::memcmp(b + 8, brand, 4) == 0) return true;
  }
  return false;
}

// Skips a run of GIF data sub-blocks from at; false when they run past the end.
bool SkipSubBlocks(const u8* b, u64 n, u64* at) {
  for (;;) {
    if (*at >= n) return false;
    const u64 size = b[*at];
    ++*at;
    if (size == 0) return true;
    if (size > n - *at) return false;
    *at += size;
  }
}

bool CheckGif(const u8* b, u64 n, LImageBytesSize* pSize) {
  if (n < 13) return false;
  const i64 screenWidth = Le16(b + 6);
  const i64 screenHeight = Le16(b + 8);
  u64 at = 13;
  if (b[10] & 0x80) at += 3 * (u64{1} << ((b[10] & 7) + 1));
  i64 left = -1, top = -1, right = 0, bottom = 0;
  i64 frames = 0;
  for (;;) {
    if (at >= n) break;  // no trailer: the frames read so far are what there is
    const u8 introducer = b[at++];
    if (introducer == 0x3B) break;
    if (introducer == 0x21) {
      if (at >= n) return false;
      ++at;  // the label
      if (!SkipSubBlocks(b, n, &at)) return false;
      continue;
    }
    if (introducer != 0x2C || n - at < 9) return false;
    const i64 x = Le16(b + at);
    const i64 y = Le16(b + at + 2);
    const i64 w = Le16(b + at + 4);
    const i64 h = Le16(b + at + 6);
    const u8 flags = b[at + 8];
    at += 9;
    if (flags & 0x80) {
      const u64 table = 3 * (u64{1} << ((flags & 7) + 1));
      if (table > n - at) return false;
      at += table;
    }
    if (at >= n) return false;
    ++at;  // LZW minimum code size
    if (!SkipSubBlocks(b, n, &at)) return false;
    left = left < 0 ? x : std::min(left, x);
    top = top < 0 ? y : std::min(top, y);
    right = std::max(right, x + w);
    bottom = std::max(bottom, y + h);
    ++frames;
  }
  if (frames == 0) return false;
  // The library draws every frame on a canvas of the screen's size (grown to
  // a frame reaching beyond it).
  const i64 width = std::max(screenWidth, right);
  const i64 height = std::max(screenHeight, bottom);
  const i64 drawn = std::max<i64>((right - left) * (bottom - top), 1);
  if (!LImageSizeAllowed(width, height, 4) ||
      (width * height > kLargeScreenPixels && width * height > kScreenToFramesRatio * drawn)) {
    pSize->bTooCostly = true;
    return false;
  }
  pSize->bKnown = true;
  pSize->kind = kLBytesGif;
  pSize->width = width;
  pSize->height = height;
  return true;
}

bool CheckPng(const u8* b, u64 n, LImageBytesSize* pSize) {
  u64 at = 8;
  bool bHeader = false;
  while (at < n) {
    if (n - at < 12) return false;
    const u64 length = Be32(b + at);
    // A chunk never claims more than the file holds after it.
    if (length > 0x7FFFFFFF || length > n - at - 12) return false;
    const u8* type = b + at + 4;
    if (!bHeader) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      pSize->width = Be32(b + at + 8);
      pSize->height = Be32(b + at + 12);
      if (pSize->width == 0 || pSize->height == 0) return false;
      if (!LImageSizeAllowed(pSize->width, pSize->height, 4)) {
        pSize->bTooCostly = true;
        return false;
      }
      bHeader = true;
    }
    at += 12 + length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  if (!bHeader) return false;
  pSize->bKnown = true;
  pSize->kind = kLBytesPng;
  return true;
}

// From at to the next marker (the 0xFF that starts it), or the end of the
// bytes: over a scan's coded data, which holds 0xFF only as the stuffed pair
// FF 00 and in the restart markers FF D0 to FF D7.
u64 SkipCodedData(const u8* b, u64 n, u64 at) {
  while (at < n) {
    const void* pFound = std::memchr(b + at, 0xFF, n - at);
    if (pFound == nullptr) return n;
    at = static_cast<u64>(static_cast<const u8*>(pFound) - b);
    if (n - at < 2) return n;
    const u8 next = b[at + 1];
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      at += 2;
    } else if (next == 0xFF) {
      ++at;  // a fill byte before the marker
    } else {
      return at;
    }
  }
  return n;
}

// The blocks each component of a frame keeps, by component id; whether it
// is sampled at the frame's full resolution, and its quantization table.
struct JpegComponents {
  u64 blocks[256] = {};
  bool bFull[256] = {};
  u8 table[256] = {};
};

// Where a quantization table holds the step of the first AC coefficient.
struct JpegStep {
  u64 at = 0;
  bool bWide = false;  // 16 bits
  u8 table = 0;
};

// What LDropJpegAcScans changes: the scans a decoder at an eighth does
// without (from their marker to the end of their coded data) and the steps
// of the tables of the components they code.
struct JpegEdits {
  std::vector<std::pair<u64, u64>> scans;
  std::vector<JpegStep> steps;
};

// Reads the components of a frame header (its bytes after the marker, from
// the length field); false when the decoder would refuse them.
bool ReadJpegFrame(const u8* segment, u64 length, LImageBytesSize* pSize, JpegComponents* pComponents) {
  const u64 count = segment[7];
  if (count == 0 || length < 8 + 3 * count) return false;
  u64 maxH = 1, maxV = 1;
  for (u64 i = 0; i < count; ++i) {
    const u8 factors = segment[8 + 3 * i + 1];
    const u64 h = factors >> 4, v = factors & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4) return false;
    maxH = std::max(maxH, h);
    maxV = std::max(maxV, v);
  }
  // Whole coding units of maxH x maxV blocks across and down.
  const u64 unitsAcross = (static_cast<u64>(pSize->width) + 8 * maxH - 1) / (8 * maxH);
  const u64 unitsDown = (static_cast<u64>(pSize->height) + 8 * maxV - 1) / (8 * maxV);
  for (u64 i = 0; i < count; ++i) {
    const u8 id = segment[8 + 3 * i];
    const u8 factors = segment[8 + 3 * i + 1];
    const u64 blocks = unitsAcross * (factors >> 4) * unitsDown * (factors & 15);
    pComponents->blocks[id] = blocks;
    pComponents->bFull[id] = (factors >> 4) == maxH && (factors & 15) == maxV;
    pComponents->table[id] = segment[8 + 3 * i + 2];
    pSize->blocks += blocks;
  }
  pSize->components = static_cast<i64>(count);
  // A table shared by a component at full resolution and a subsampled one
  // serves both: its steps stay, and so do the scans.
  bool bFullTable[256] = {};
  bool bSubsampledTable[256] = {};
  for (u64 i = 0; i < count; ++i) {
    const u8 id = segment[8 + 3 * i];
    (pComponents->bFull[id] ? bFullTable : bSubsampledTable)[pComponents->table[id]] = true;
  }
  pSize->bAcScansDroppable = pSize->bHuffmanProgressive;
  for (u32 t = 0; t < 256; ++t)
    pSize->bAcScansDroppable = pSize->bAcScansDroppable && !(bFullTable[t] && bSubsampledTable[t]);
  return true;
}

// Notes where each table of the DQT segment at start (its length field) of
// the bytes keeps its first AC step.
void ReadJpegTables(const u8* b, u64 start, u64 length, JpegEdits* pEdits) {
  u64 at = 2;
  while (at < length) {
    const bool bWide = (b[start + at] >> 4) != 0;
    const u64 size = 1 + 64 * (bWide ? 2 : 1);
    if (size > length - at) return;
    pEdits->steps.push_back({start + at + 1 + (bWide ? 2 : 1), bWide, static_cast<u8>(b[start + at] & 15)});
    at += size;
  }
}

// Counts a scan header's blocks; true when a decoder reducing the picture to
// an eighth does without the scan: AC coefficients of a progressive frame,
// of components at full resolution only.
bool CountJpegScan(const u8* segment, u64 length, const JpegComponents& components, LImageBytesSize* pSize) {
  if (length < 3) return false;
  const u64 count = segment[2];
  if (length < 6 + 2 * count) return false;
  const u64 bandStart = segment[3 + 2 * count];
  const u64 bandEnd = segment[4 + 2 * count];
  const u64 high = segment[5 + 2 * count] >> 4;
  const u64 weight = bandStart > 0 && high > 0 && bandEnd >= bandStart ? bandEnd - bandStart + 1 : 1;
  u64 blocks = 0;
  bool bAllFull = true;
  for (u64 i = 0; i < count; ++i) {
    blocks += components.blocks[segment[3 + 2 * i]];
    bAllFull = bAllFull && components.bFull[segment[3 + 2 * i]];
  }
  pSize->scanBlocks += blocks * weight;
  const bool bUnneeded = pSize->bProgressive && bandStart > 0 && bAllFull;
  if (!bUnneeded) pSize->eighthScanBlocks += blocks * weight;
  return bUnneeded;
}

// Checks a JPEG as described for LCheckImageBytes. pEdits, when given,
// receives what LDropJpegAcScans changes.
bool CheckJpeg(const u8* b, u64 n, LImageBytesSize* pSize, JpegEdits* pEdits) {
  u64 at = 2;
  bool bFrame = false;
  i64 scans = 0;
  JpegComponents components;
  JpegEdits edits;
  for (;;) {
    // Bytes between segments that start no marker are skipped, as the
    // decoder skips them: the scans after them count all the same.
    at = SkipCodedData(b, n, at);
    while (at < n && b[at] == 0xFF) ++at;  // fill bytes
    // Before the frame header a file cut short is refused; after it the
    // decoder shows what arrived, and the segments read so far are all there is.
    if (at >= n) break;
    const u64 markerStart = at - 1;
    const u8 marker = b[at++];
    if (marker == 0xD9) break;                                           // the end of the picture
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (n - at < 2) break;
    const u64 length = Be16(b + at);
    if (length < 2 || length > n - at) {
      if (bFrame) break;
      return false;
    }
    const bool bFrameMarker = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (bFrameMarker && !bFrame) {
      if (length < 8) return false;
      pSize->height = Be16(b + at + 3);
      pSize->width = Be16(b + at + 5);
      // A height of 0 would come later in a DNL marker: such a file is not taken.
      if (pSize->width == 0 || pSize->height == 0) return false;
      if (!LImageSizeAllowed(pSize->width, pSize->height, 4)) {
        pSize->bTooCostly = true;
        return false;
      }
      // Progressive frames, Huffman or arithmetic coded, sequential or differential.
      pSize->bProgressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      pSize->bHuffmanProgressive = marker == 0xC2;
      if (!ReadJpegFrame(b + at, length, pSize, &components)) return false;
      bFrame = true;
    }
    if (marker == 0xDB) ReadJpegTables(b, at, length, &edits);
    if (marker == 0xDA) {
      if (!bFrame) return false;  // a scan before its frame header
      if (++scans > kLMaxJpegScans) {
        pSize->bTooCostly = true;
        return false;
      }
      if (CountJpegScan(b + at, length, components, pSize)) {
        edits.scans.emplace_back(markerStart, SkipCodedData(b, n, at + length));
      }
    }
    at += length;
  }
  if (!bFrame) return false;
  pSize->bKnown = true;
  pSize->kind = kLBytesJpeg;
  pSize->scans = scans;
  if (pEdits != nullptr && pSize->bAcScansDroppable) {
    pEdits->scans = std::move(edits.scans);
    // The steps of the tables of the components at full resolution: those
    // the tables of subsampled ones are not (ReadJpegFrame).
    for (const JpegStep& step : edits.steps) {
      bool bFullTable = false;
      for (u32 id = 0; id < 256; ++id) {
        bFullTable =
            bFullTable || (components.blocks[id] != 0 && components.bFull[id] && components.table[id] == step.table);
      }
      if (bFullTable) pEdits->steps.push_back(step);
    }
  }
  return true;
}

}  // namespace

u64 LImageDecoderKeepsBytes(const LImageBytesSize& size) {
  if (!size.bKnown || !size.bProgressive) return 0;
  // Two bytes for each of the 64 coefficients of every 8 x 8 block of every
  // component. A component's blocks are rounded up to whole units of up to
  // 4 x 4 blocks (its sampling factors), so 32 x 32 pixels bound them all.
  const u64 columns = (static_cast<u64>(size.width) + 31) / 32;
  const u64 rows = (static_cast<u64>(size.height) + 31) / 32;
  return columns * rows * 16 * 64 * 2 * static_cast<u64>(size.components);
}

const char* LImageLibraryFormat(u32 kind) {
  switch (kind) {
    case kLBytesGif:
      return "gif";
    case kLBytesPng:
      return "png";
    case kLBytesJpeg:
      return "jpeg";
    case kLBytesBmp:
      return "bmp";
    case kLBytesTiff:
      return "tiff";
    case kLBytesJpeg2000:
      return "jp2";
    case kLBytesHeif:
      return "heif";
    default:
      return nullptr;
  }
}

bool LCheckImageBytes(const u8* bytes, u64 length, LImageBytesSize* pSize) {
  *pSize = LImageBytesSize();
  if (IsGif(bytes, length)) return CheckGif(bytes, length, pSize);
  if (IsPng(bytes, length)) return CheckPng(bytes, length, pSize);
  if (IsJpeg(bytes, length)) return CheckJpeg(bytes, length, pSize, nullptr);
  pSize->kind = Starts(bytes, length, "BM", 2) ? kLBytesBmp
                : IsTiff(bytes, length)        ? kLBytesTiff
                : IsJpeg2000(bytes, length)    ? kLBytesJpeg2000
                : IsHeif(bytes, length)        ? kLBytesHeif
                                               : kLBytesOther;
  return true;
}

u64 LJoinPngDataChunks(u8* bytes, u64 length) {
  if (!IsPng(bytes, length)) return length;
  const auto whole = [bytes, length](u64 at) { return length - at >= 12 && Be32(bytes + at) <= length - at - 12; };
  const auto isData = [bytes](u64 at) { return std::memcmp(bytes + at + 4, "IDAT", 4) == 0; };
  const auto put32 = [bytes](u64 at, u64 value) {
    const u8 big[4] = {static_cast<u8>(value >> 24), static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                       static_cast<u8>(value)};
    std::memcpy(bytes + at, big, 4);
  };
  // Every IDAT chunk whole with its CRC right, and more than one of them;
  // else the file stays as the reader would see it.
  u64 iDataChunks = 0;
  u64 at = 8;
  for (; at < length && whole(at); at += 12 + Be32(bytes + at)) {
    const u64 size = Be32(bytes + at);
    if (!isData(at)) continue;
    if (crc32(0L, bytes + at + 4, static_cast<uInt>(size + 4)) != Be32(bytes + at + 8 + size)) return length;
    ++iDataChunks;
  }
  if (iDataChunks < 2) return length;
  // Written at or before where it is read: each chunk joined to the one
  // before it drops its 12 bytes of length, type and CRC.
  u64 read = 8;
  u64 write = 8;
  while (read < length && whole(read)) {
    u64 size = Be32(bytes + read);
    if (!isData(read)) {
      std::memmove(bytes + write, bytes + read, 12 + size);
      write += 12 + size;
      read += 12 + size;
      continue;
    }
    std::memmove(bytes + write + 4, bytes + read + 4, 4 + size);
    u64 joined = size;
    for (read += 12 + size; read < length && whole(read) && isData(read); read += 12 + size) {
      size = Be32(bytes + read);
      std::memmove(bytes + write + 8 + joined, bytes + read + 8, size);
      joined += size;
    }
    put32(write, joined);
    put32(write + 8 + joined, crc32(0L, bytes + write + 4, static_cast<uInt>(joined + 4)));
    write += 12 + joined;
  }
  std::memmove(bytes + write, bytes + read, length - read);
  return write + length - read;
}

u64 LDropJpegAcScans(u8* bytes, u64 length) {
  LImageBytesSize size;
  JpegEdits edits;
  if (!IsJpeg(bytes, length) || !CheckJpeg(bytes, length, &size, &edits) || !size.bAcScansDroppable) return length;
  // The first AC step of those tables becomes 0: a decoder that lacks AC
  // coefficients of a block would otherwise take the picture for an early
  // preview and smooth it across blocks, a step of 0 tells it that it cannot.
  // At an eighth the step is never used.
  for (const JpegStep& step : edits.steps) {
    bytes[step.at] = 0;
    if (step.bWide) bytes[step.at + 1] = 0;
  }
  u64 kept = 0;
  u64 from = 0;
  for (const auto& [start, end] : edits.scans) {
    std::memmove(bytes + kept, bytes + from, start - from);
    kept += start - from;
    from = end;
  }
  std::memmove(bytes + kept, bytes + from, length - from);
  return kept + length - from;
}

bool LCheckImageFile(const char* path, LImageBytesSize* pSize) {
  *pSize = LImageBytesSize();
  const LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info;
  if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size <= 0 || static_cast<u64>(info.st_size) > kLImageMaxPixelBytes) return false;
  std::vector<u8> bytes(static_cast<u64>(info.st_size));
  u64 got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd.Get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<u64>(n);
  }
  return LCheckImageBytes(bytes.data(), got, pSize);
}
