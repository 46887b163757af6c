#include "imaging/tests/support/CraftedPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <vector>

#include "foundation/LSyncJobContext.h"
#include "foundation/LTypes.h"
#include "imaging/codecs/LLzwEncoder.h"

namespace KPictureTest {

namespace {

void Le16(std::string* out, int value) {
  *out += static_cast<char>(value & 0xFF);
  *out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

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
  gif += std::string("\x80\x80\x80\x00\x00\x00\xff\xff\xff\x00\x00\x00", 12);
  gif += ',';
  Le16(&gif, 0);
  Le16(&gif, 0);
  Le16(&gif, width);
  Le16(&gif, height);
  gif += static_cast<char>(0);  // no local table, not interlaced
  gif += static_cast<char>(kMinimumCodeSize);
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
  std::string rows;
  for (int y = 0; y < height; ++y) {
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
  if (compression != -1) writer.setCompression(compression);
  if (!writer.write(image)) return "";
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string FlatTiff(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080u);
  return Encoded(image, "tiff", false, /*LZW*/ 1);
}

}  // namespace KPictureTest
