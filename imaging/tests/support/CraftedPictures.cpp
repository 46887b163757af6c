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
