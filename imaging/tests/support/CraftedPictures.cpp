/*
 * Builds picture files in memory, mostly flat ones of a chosen size, for tests of the readers.
 * PNG, GIF and BMP are put together byte by byte here, while Encoded leaves the work to Qt. The
 * functions that hold a PNG wrap a finished one in an icon, an icon family or an animation without
 * decoding it. An empty string in place of a file means that an encoder failed.
 */
#include "imaging/tests/support/CraftedPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <utility>
#include <vector>

#include <zlib.h>

#include "foundation/LSyncJobContext.h"
#include "foundation/LTypes.h"
#include "imaging/codecs/LLzwEncoder.h"

namespace KPictureTest {

namespace {

// Writes the low 16 bits, low byte first, and drops the rest: 300 gives 2C 01.
void Le16(std::string* out, int value) {
  *out += static_cast<char>(value & 0xFF);
  *out += static_cast<char>((value >> 8) & 0xFF);
}

void Be32(std::string* out, u32 value) {
  *out += static_cast<char>(value >> 24);
  *out += static_cast<char>((value >> 16) & 0xFF);
  *out += static_cast<char>((value >> 8) & 0xFF);
  *out += static_cast<char>(value & 0xFF);
}

// A PNG or MNG chunk: its length, type, data and CRC.
void Chunk(std::string* out, const char* type, const std::string& data) {
  // The length counts the data alone, whereas the CRC covers type and data.
  Be32(out, static_cast<u32>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  *out += typed;
  Be32(out, static_cast<u32>(crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// The chunks of a PNG, without its signature.
std::string ChunksOf(const std::string& png) {
  return png.size() > 8 ? png.substr(8) : "";
}

}  // namespace

std::string FlatPng(int width, int height, bool bAlpha, size_t chunkBytes) {
  // Every row: filter 0, then black pixels; all of them zero bytes.
  const size_t rowBytes = 1 + static_cast<size_t>(width) * (bAlpha ? 4 : 3);
  // One row serves for the whole height, so the raw picture is never held in full.
  const std::vector<u8> row(rowBytes, 0);
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) return "";
  std::string data;
  std::vector<u8> out(1 << 16);
  // The extra pass at y == height feeds no input and only finishes the stream.
  for (int y = 0; y <= height; ++y) {
    const bool bLast = y == height;
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = bLast ? 0 : static_cast<uInt>(rowBytes);
    int result = Z_OK;
    // A full output buffer may mean that more is waiting, so deflate is called again, and when
    // finishing until the stream ends. Leaving earlier could lose input, because next_in is reset
    // for each row.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      result = deflate(&stream, bLast ? Z_FINISH : Z_NO_FLUSH);
      data.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (bLast && result != Z_STREAM_END));
  }
  deflateEnd(&stream);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Be32(&header, static_cast<u32>(width));
  Be32(&header, static_cast<u32>(height));
  header += static_cast<char>(8);               // bits a channel
  header += static_cast<char>(bAlpha ? 6 : 2);  // RGBA or RGB
  header += std::string("\0\0\0", 3);           // deflate, adaptive filters, not interlaced
  Chunk(&png, "IHDR", header);
  Chunk(&png, "IDAT", data);
  Chunk(&png, "IEND", "");
  return chunkBytes == 0 ? png : CutPngData(png, chunkBytes);
}

// Joins the data of the IDAT chunks and deals it out again where the first one stood, which works
// because the compressed stream runs on across chunk borders. Ten bytes with chunkBytes 4 become
// 4, 4 and 2. chunkBytes must not be 0, as the loop advances by it; FlatPng takes 0 to mean no
// cutting.
std::string CutPngData(const std::string& png, size_t chunkBytes) {
  // Each chunk's place and the size of its data.
  std::vector<std::pair<size_t, size_t>> chunks;
  std::string data;
  // The first 8 bytes are the signature; a chunk has 12 bytes besides its data, for length, type
  // and CRC.
  for (size_t at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const u8*>(png.data() + at);
    const size_t size = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
    if (png.compare(at + 4, 4, "IDAT") == 0) data += png.substr(at + 8, size);
    chunks.emplace_back(at, size);
    at += 12 + size;
  }
  std::string cut = png.substr(0, 8);
  bool bPut = false;
  for (const auto& [at, size] : chunks) {
    if (png.compare(at + 4, 4, "IDAT") != 0) {
      cut += png.substr(at, 12 + size);
    } else if (!bPut) {
      for (size_t from = 0; from < data.size(); from += chunkBytes) Chunk(&cut, "IDAT", data.substr(from, chunkBytes));
      bPut = true;
    }
  }
  return cut;
}

std::string IconHolding(const std::string& png) {
  std::string ico("\0\0\1\0\1\0", 6);  // an icon file of one entry
  ico += std::string("\0\0\0\0", 4);   // 256 x 256, no palette
  Le16(&ico, 1);                       // planes
  Le16(&ico, 32);                      // bits a pixel
  const u32 size = static_cast<u32>(png.size());
  Le16(&ico, static_cast<int>(size & 0xFFFF));
  Le16(&ico, static_cast<int>(size >> 16));
  // The directory is 6 bytes of header and 16 of entry, hence 22.
  Le16(&ico, 22);  // the picture follows the directory
  Le16(&ico, 0);
  return ico + png;
}

std::string IconFamilyHolding(const std::string& png) {
  std::string icns = "icns";
  // Both sizes include their own 8-byte headers: a PNG of 100 bytes gives 116 here and 108 for the
  // entry.
  Be32(&icns, static_cast<u32>(8 + 8 + png.size()));
  icns += "ic10";
  Be32(&icns, static_cast<u32>(8 + png.size()));
  return icns + png;
}

std::string AnimationHolding(const std::string& png, int frameWidth, int frameHeight) {
  std::string mng = "\x8aMNG\r\n\x1a\n";
  std::string header;
  Be32(&header, static_cast<u32>(frameWidth));
  Be32(&header, static_cast<u32>(frameHeight));
  Be32(&header, 1);  // ticks a second
  Be32(&header, 1);  // layers
  Be32(&header, 1);  // frames
  Be32(&header, 1);  // play time
  Be32(&header, 0);  // simplicity: not said
  Chunk(&mng, "MHDR", header);
  // The PNG's signature is dropped, since only its chunks belong inside an MNG. The frame size
  // comes from the parameters and need not match the PNG's.
  mng += ChunksOf(png);
  Chunk(&mng, "MEND", "");
  return mng;
}

std::string FlatGif(int width, int height) {
  constexpr u32 kMinimumCodeSize = 2;
  // Every pixel is colour 0 of the table.
  const std::vector<u8> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const LLzwParams params = LLzwParams::ForMinimumCodeSize(kMinimumCodeSize);
  LSyncJobContext job;
  LLzwOutput coded;
  if (LLzwEncode(&params, &job, &coded, pixels.data(), pixels.size(), /*lsbFirst=*/true) != 0) return "";
  std::string gif = "GIF89a";
  Le16(&gif, width);
  Le16(&gif, height);
  gif += static_cast<char>(0x80 | 0x01);  // a global table of 4 colours
  gif += std::string("\0\0", 2);          // background, aspect
  // Four entries of three bytes; entry 0 is the grey that the pixels show.
  gif += std::string("\x80\x80\x80\x00\x00\x00\xff\xff\xff\x00\x00\x00", 12);
  gif += ',';
  Le16(&gif, 0);
  Le16(&gif, 0);
  Le16(&gif, width);
  Le16(&gif, height);
  gif += static_cast<char>(0);  // no local table, not interlaced
  gif += static_cast<char>(kMinimumCodeSize);
  // The data goes in blocks of at most 255 bytes, each after its count: 600 bytes make 255, 255
  // and 90. The zero count written afterwards ends them.
  for (u64 at = 0; at < coded.size; at += 255) {
    const u64 count = coded.size - at < 255 ? coded.size - at : 255;
    gif += static_cast<char>(count);
    gif.append(reinterpret_cast<const char*>(coded.data.get() + at), count);
  }
  gif += static_cast<char>(0);
  gif += ';';
  return gif;
}

std::string FlatRleBmp(int width, int height) {
  // The rows are built first because the headers state their size.
  std::string rows;
  for (int y = 0; y < height; ++y) {
    // Each pair is a run length and the palette index 0: a width of 600 gives runs of 255, 255 and
    // 90.
    for (int x = 0; x < width; x += 255) {
      rows += static_cast<char>(width - x < 255 ? width - x : 255);
      rows += static_cast<char>(0);
    }
    rows += std::string("\0\0", 2);  // the end of a row
  }
  rows += std::string("\0\1", 2);  // the end of the picture
  const int palette = 256 * 4;
  std::string bmp = "BM";
  const auto le32 = [&bmp](u32 value) {
    Le16(&bmp, static_cast<int>(value & 0xFFFF));
    Le16(&bmp, static_cast<int>(value >> 16));
  };
  le32(static_cast<u32>(14 + 40 + palette + rows.size()));
  le32(0);
  // The pixels begin after both headers and the palette, at 14 + 40 + 1024 = 1078.
  le32(14 + 40 + palette);
  le32(40);
  le32(static_cast<u32>(width));
  le32(static_cast<u32>(height));
  Le16(&bmp, 1);
  Le16(&bmp, 8);
  le32(1);  // run-length coded, 8 bits
  le32(static_cast<u32>(rows.size()));
  le32(2835);
  le32(2835);
  le32(256);
  le32(0);
  for (int i = 0; i < 256; ++i) bmp += std::string("\x80\x80\x80\0", 4);
  return bmp + rows;
}

std::string Encoded(const QImage& image, const char* format, bool bProgressive, int compression) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return "";
  QImageWriter writer(&buffer, format);
  writer.setProgressiveScanWrite(bProgressive);
  // A compression of -1 leaves the writer at its own default.
  if (compression != -1) writer.setCompression(compression);
  if (!writer.write(image)) return "";
  // The size is passed along because the encoded bytes may contain zeros, which would end a plain
  // C string.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string FlatTiff(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080u);
  return Encoded(image, "tiff", false, /*LZW*/ 1);
}

}  // namespace KPictureTest
