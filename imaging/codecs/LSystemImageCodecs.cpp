#include "imaging/codecs/LSystemImageCodecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include <utility>

#include "foundation/LBufferedFile.h"
#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LJobContext.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LImageHeaderSize.h"
#include "imaging/codecs/LReducedDecode.h"
#include "imaging/codecs/LSystemImageBridge.h"

namespace {

// Files beyond this size are not read into memory at all.
constexpr i64 kLargestSystemImageFile = static_cast<i64>(kLImageMaxPixelBytes);

// The whole file behind the reader, restoring its position afterwards.
bool ReadWholeFile(LBufferedFile* file, QByteArray* bytes) {
  struct stat info;
  i64 size = 0;
  if (file->Fd() >= 0 && ::fstat(file->Fd(), &info) == 0) size = info.st_size;
  if (size <= 0 || size > kLargestSystemImageFile) return false;
  const i64 position = file->Tell();
  if (position < 0) return false;
  bytes->resize(static_cast<qsizetype>(size));
  file->Seek(0);
  const u64 got = file->Read(bytes->data(), static_cast<u64>(size));
  bytes->resize(static_cast<qsizetype>(got));
  file->Seek(position);
  return got > 0;
}

// The resolution the file states, in pixels per metre through whole dots per
// inch; 0 when the file states none (the reader then keeps Qt's default).
i32 StatedResolution(int dotsPerMetre, int defaultDotsPerMetre) {
  if (dotsPerMetre <= 0 || dotsPerMetre == defaultDotsPerMetre) return 0;
  return LDpiToPixelsPerMetre(std::lround(dotsPerMetre * 0.0254));
}

int DecodeWithStatus(LJobContext* job, LImageDecodeRequest* request, const char* name) {
  LCodecSetStatus(job, "Decoding %s image", name);
  LSystemDecodeRequest system{request->file, request->bitmap, 0, request->fit};
  const int result = DecodeImageFile(job, &system);
  request->sourceBits = system.sourceBits;
  request->fit = system.fit;
  return result;
}

int EncodeWithStatus(LJobContext* job, const LImageEncodeRequest* request, const char* name, u32 kind, i32 quality) {
  LCodecSetStatus(job, "Encoding %s image", name);
  LSystemEncodeRequest system{request->bitmap, request->out, kind, quality};
  return EncodeImageFile(&system) ? 0 : 2;
}

const LImageSaveOptions& OptionsOf(const LImageEncodeRequest* request) {
  static const LImageSaveOptions kDefaults;
  return request->options != nullptr ? *request->options : kDefaults;
}

}  // namespace

int DecodeImageFile(LJobContext* job, LSystemDecodeRequest* request) {
  if (job->IsStopRequested()) return 1;
  request->sourceBits = 0;
  request->fit.bFitted = false;
  QByteArray bytes;
  if (!ReadWholeFile(request->file, &bytes)) return 2;
  // The sizes the file's own structure gives (every GIF frame, every PNG
  // chunk, the JPEG frame) are checked before the library sees it: what it
  // reports beforehand is not what it goes on to allocate.
  LImageBytesSize real;
  if (!LCheckImageBytes(reinterpret_cast<const u8*>(bytes.constData()), static_cast<u64>(bytes.size()), &real)) {
    return 2;
  }
  // The library is given only the kinds of picture the program reads, told
  // by their bytes, and reads them with that reader alone: never an icon or
  // an animation whose inner pictures no header sizes.
  const char* szFormat = LImageLibraryFormat(real.kind);
  if (szFormat == nullptr) return 2;
  if (real.kind == kLBytesPng) {
    bytes.resize(static_cast<qsizetype>(
        LJoinPngDataChunks(reinterpret_cast<u8*>(bytes.data()), static_cast<u64>(bytes.size()))));
  }
  const bool bFit = request->fit.width > 0 && request->fit.height > 0;
  LReducedDecode plan;
  if (bFit && real.bKnown) {
    plan = LPlanReducedDecode(real, real.width, real.height, request->fit.width, request->fit.height);
    if (plan.bDropAcScans) {
      bytes.resize(static_cast<qsizetype>(
          LDropJpegAcScans(reinterpret_cast<u8*>(bytes.data()), static_cast<u64>(bytes.size()))));
    }
  }
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return 2;
  QImageReader reader(&buffer, szFormat);
  reader.setAutoDetectImageFormat(false);
  reader.setAllocationLimit(static_cast<int>(kLImageMaxPixelBytes >> 20));
  // The stated size is checked before the library allocates anything; a
  // picture whose size is known neither from its structure nor from its
  // header is not decoded.
  const QSize stated = reader.size();
  if (!real.bKnown && !stated.isValid()) return 2;
  if (stated.isValid() && !LImageSizeAllowed(stated.width(), stated.height(), 4)) return 2;
  if (bFit && !real.bKnown && stated.isValid()) {
    plan = LPlanReducedDecode(real, stated.width(), stated.height(), request->fit.width, request->fit.height);
  }
  if (plan.jpegScale > 1) {
    // Rounded down, so that the reader picks this very scale.
    reader.setScaledSize(
        QSize(static_cast<int>(real.width / plan.jpegScale), static_cast<int>(real.height / plan.jpegScale)));
  }
  if (job->IsStopRequested()) return 1;
  QImage image = reader.read();
  if (image.isNull()) return 2;
  const int depth = image.depth();
  int result = 2;
  if (plan.fitWidth > 0 && plan.fitHeight > 0) {
    result = LCGImageFitToBitmap(job, request->bitmap, image, plan.fitWidth, plan.fitHeight);
    request->fit.bFitted = result == 0;
  } else {
    // The library hands out 1-bit and indexed pictures as such; the bridge
    // takes them as the colour images they show.
    if (depth < 8 || image.format() == QImage::Format_Indexed8) image = image.convertToFormat(QImage::Format_ARGB32);
    result = LCGImageToBitmap(job, request->bitmap, image);
  }
  if (result == 0) request->sourceBits = static_cast<u32>(depth);
  const int defaultDotsPerMetre = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
  const i32 x = StatedResolution(image.dotsPerMeterX(), defaultDotsPerMetre);
  const i32 y = StatedResolution(image.dotsPerMeterY(), defaultDotsPerMetre);
  if (result == 0 && (x != 0 || y != 0)) {
    LBitmapDescription d = request->bitmap->GetDescription();
    d.xResolution = x;
    d.yResolution = y;
    request->bitmap->SetDescription(d);
  }
  return result;
}

int DecodeJpeg(LJobContext* job, LImageDecodeRequest* request) {
  return DecodeWithStatus(job, request, "JPEG");
}
int DecodePng(LJobContext* job, LImageDecodeRequest* request) {
  return DecodeWithStatus(job, request, "PNG");
}
int DecodeGif(LJobContext* job, LImageDecodeRequest* request) {
  return DecodeWithStatus(job, request, "GIF");
}
int DecodeTiff(LJobContext* job, LImageDecodeRequest* request) {
  return DecodeWithStatus(job, request, "TIFF");
}
int DecodeJpeg2000(LJobContext* job, LImageDecodeRequest* request) {
  return DecodeWithStatus(job, request, "JPEG 2000");
}
// No camera-raw plugin exists here, so the library's answer is always
// "failed" and there is no long decode to move onto a worker thread.
int DecodeRaw(LJobContext* job, LImageDecodeRequest* request) {
  return DecodeWithStatus(job, request, "RAW");
}

bool EncodeImageFile(const LSystemEncodeRequest* request) {
  const bool jpeg = request->kind == kLSystemJpeg;
  QImage image = LBitmapToCGImage(request->bitmap, /*opaque=*/jpeg);
  if (image.isNull() || request->kind < kLSystemJpeg || request->kind > kLSystemTiff) return false;
  if (jpeg) image = image.convertToFormat(QImage::Format_RGB32);
  const char* formats[] = {"", "jpeg", "jp2", "png", "tiff"};
  const i32 resolution = request->bitmap->xResolution;
  if (resolution >= 1) {
    image.setDotsPerMeterX(resolution);
    image.setDotsPerMeterY(resolution);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&buffer, formats[request->kind]);
  if (request->quality >= 0) writer.setQuality(request->quality);
  if (!writer.write(image)) return false;
  return LCodecWriteAll(request->out->fd.Get(), bytes.constData(), static_cast<u64>(bytes.size()));
}

int EncodeJpeg(LJobContext* job, const LImageEncodeRequest* request) {
  LJpegSettings settings;
  settings.SetQuality(OptionsOf(request).jpegQuality);
  return EncodeWithStatus(job, request, "JPEG", kLSystemJpeg, static_cast<i32>(settings.quality));
}

int EncodeJpeg2000(LJobContext* job, const LImageEncodeRequest* request) {
  const LImageSaveOptions& options = OptionsOf(request);
  const u32 quality = options.jpeg2000Lossy != 0 ? options.jpeg2000Quality : 100;
  return EncodeWithStatus(job, request, "JPEG 2000", kLSystemJpeg2000, static_cast<i32>(quality < 100 ? quality : 100));
}

int EncodePng(LJobContext* job, const LImageEncodeRequest* request) {
  return EncodeWithStatus(job, request, "PNG", kLSystemPng, -1);
}

int EncodeTiff(LJobContext* job, const LImageEncodeRequest* request) {
  return EncodeWithStatus(job, request, "TIFF", kLSystemTiff, -1);
}

bool ReencodeJpegFile(const char* path, u32 quality) {
  if (quality > 100) quality = 75;
  {
    QImageReader probe(QString::fromUtf8(path));
    if (probe.canRead() && probe.size().height() > 0) return true;
  }
  LOpenLockedResult opened;
  LUniqueFd fd = LOpenLocked(path, O_RDONLY, 0, kLLockShared, 3000, &opened);
  if (!fd) return false;
  LSyncJobContext job;
  LBitmap bitmap;
  LBufferedFile file;
  file.Attach(std::move(fd));
  LImageDecodeRequest decode;
  decode.file = &file;
  decode.formatId = kLImageJpeg;
  decode.bitmap = &bitmap;
  const int decoded = DecodeJpeg(&job, &decode);
  file.Close();
  if (decoded != 0 || !bitmap.IsValid()) return false;
  char tempPath[kLTextSize];
  const i32 out = LCreateReplacementFile(path, 0666, tempPath);
  if (out < 0) return false;
  (void)LFlockWait(out, kLLockExclusive, 3000);
  LOutputFile output(out);
  LImageSaveOptions options;
  options.jpegQuality = quality;
  LImageEncodeRequest encode;
  encode.bitmap = &bitmap;
  encode.formatId = kLImageJpeg;
  encode.options = &options;
  encode.out = &output;
  if (EncodeJpeg(&job, &encode) != 0) {
    LDiscardReplacementFile(output.Release(), tempPath);
    return false;
  }
  return LCommitReplacementFile(output.Release(), tempPath, path);
}
