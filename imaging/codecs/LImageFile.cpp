/*
 * Loads and saves image files by mapping the path's extension to a format id and the id to a
 * decoder or encoder function. Loading runs from LLoadImageFile through LLoadImage, which opens
 * and locks the file, to LDecodeImage, which calls the decoder and checks the bitmap. Saving runs
 * from LSaveImageFile through LSaveImage, which encodes into a replacement file and then commits
 * or discards it, with LEncodeImage choosing the encoder. Results of 0, 1 and 2 travel up
 * unchanged until the outer wrappers reduce them to a bit count or a bool.
 */
#include "imaging/codecs/LImageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LBufferedFile.h"
#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LJobContext.h"
#include "foundation/LOperationProgress.h"
#include "foundation/LPath.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LBmpCodec.h"
#include "imaging/codecs/LGifCodec.h"
#include "imaging/codecs/LPcxCodec.h"
#include "imaging/codecs/LPnmCodec.h"
#include "imaging/codecs/LPsdCodec.h"
#include "imaging/codecs/LRasCodec.h"
#include "imaging/codecs/LSystemImageCodecs.h"
#include "imaging/codecs/LTgaCodec.h"
#include "imaging/codecs/LWbmpCodec.h"

namespace {

struct ExtensionRow {
  const char* extension;
  u32 id;
};

// Extensions are compared as written here, so a new row needs lower case and the leading dot.
// Several may share an id, and the numbers have to agree with the kLImage constants that
// DecoderFor and EncoderFor test.
constexpr ExtensionRow kExtensions[] = {
    {".bmp", 0},  {".dng", 1},  {".gif", 2},  {".heic", 3}, {".heif", 3},  {".jpg", 4},   {".jpeg", 4},
    {".jpe", 4},  {".jfif", 4}, {".jp2", 5},  {".pcx", 6},  {".png", 7},   {".pnm", 8},   {".pbm", 9},
    {".pgm", 10}, {".ppm", 11}, {".psd", 12}, {".ras", 13}, {".raw", 14},  {".cr2", 15},  {".crw", 15},
    {".erf", 16}, {".raf", 17}, {".dcr", 18}, {".kdc", 18}, {".mos", 19},  {".mrw", 20},  {".nef", 21},
    {".nrw", 21}, {".orf", 22}, {".rw2", 23}, {".pef", 24}, {".ptx", 24},  {".srw", 25},  {".arw", 26},
    {".srf", 26}, {".sr2", 26}, {".tga", 27}, {".tif", 28}, {".tiff", 28}, {".wbmp", 29},
};

// The file's name for status lines: the text after the last separator.
const char* FileNamePart(const char* path) {
  // A path without a separator is returned whole, and one that ends in a separator gives an empty
  // name. The result points into path, so it lives only as long as path does.
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (LIsPathSeparator(*p)) name = p + 1;
  }
  return name;
}

// Formats the program reads elsewhere or not at all answer "failed" here.
int DecodeUnsupported(LJobContext*, LImageDecodeRequest*) {
  return 2;
}
int EncodeUnsupported(LJobContext*, const LImageEncodeRequest*) {
  return 2;
}

using DecodeFn = int (*)(LJobContext*, LImageDecodeRequest*);
using EncodeFn = int (*)(LJobContext*, const LImageEncodeRequest*);

// Adapts the system decoder's request to the signature the decoder table needs. The bit depth and
// fit are copied back whatever the result, because the decoder writes them to the local request.
int DecodeHeif(LJobContext* job, LImageDecodeRequest* request) {
  LSystemDecodeRequest system{request->file, request->bitmap, 0, request->fit};
  const int result = DecodeImageFile(job, &system);
  request->sourceBits = system.sourceBits;
  request->fit = system.fit;
  return result;
}

// Never returns null: an id without a reader gets DecodeUnsupported, so LDecodeImage can call the
// result directly. Camera raw is a range of ids and is tested ahead of the switch.
DecodeFn DecoderFor(u32 id) {
  if (id == kLImageDng || (id >= kLImageRaw && id <= kLImageRawLast)) return DecodeRaw;
  switch (id) {
    case kLImageBmp:
      return DecodeBmp;
    case kLImageGif:
      return DecodeGif;
    case kLImageHeif:
      return DecodeHeif;
    case kLImageJpeg:
      return DecodeJpeg;
    case kLImageJpeg2000:
      return DecodeJpeg2000;
    case kLImagePng:
      return DecodePng;
    case kLImageTiff:
      return DecodeTiff;
    case kLImagePcx:
      return LDecodePcxImage;
    case kLImagePnm:
    case kLImagePbm:
    case kLImagePgm:
    case kLImagePpm:
      return LDecodePnmImage;
    case kLImageSunRaster:
      return LDecodeRasImage;
    case kLImageTga:
      return LDecodeTgaImage;
    case kLImagePsd:
      return LDecodePsdImage;
    case kLImageWbmp:
      return DecodeWbmp;
    default:
      return DecodeUnsupported;
  }
}

// Null for the formats nothing writes (camera raw and HEIF).
EncodeFn EncoderFor(u32 id) {
  // These ids must be caught before the switch, whose default would give them EncodeUnsupported
  // instead of the null that LEncodeImage tests for.
  if (id == kLImageDng || id == kLImageHeif || (id >= kLImageRaw && id <= kLImageRawLast)) return nullptr;
  switch (id) {
    case kLImageBmp:
      return EncodeBmp;
    case kLImageGif:
      return LEncodeGifImage;
    case kLImageJpeg:
      return EncodeJpeg;
    case kLImageJpeg2000:
      return EncodeJpeg2000;
    case kLImagePng:
      return EncodePng;
    case kLImageTiff:
      return EncodeTiff;
    case kLImagePcx:
      return LEncodePcxImage;
    case kLImagePnm:
    case kLImagePbm:
    case kLImagePgm:
    case kLImagePpm:
      return LEncodePnmImage;
    case kLImageSunRaster:
      return LEncodeRasImage;
    case kLImageTga:
      return LEncodeTgaImage;
    case kLImagePsd:
      return LEncodePsdImage;
    case kLImageWbmp:
      return EncodeWbmp;
    default:
      return EncodeUnsupported;
  }
}

}  // namespace

bool LImageTypeFromExtension(u32* id, const char* path) {
  char extension[kLTextSize];
  // Lowering the case makes "photo.JPG" yield ".jpg" and match id 4.
  LGetFileExtension(extension, path);
  LStrToLower(extension);
  for (const ExtensionRow& row : kExtensions) {
    if (std::strcmp(row.extension, extension) == 0) {
      *id = row.id;
      return true;
    }
  }
  *id = 0xFFFFFFFFu;
  return false;
}

// Asks DecoderFor and compares function pointers, so the answer follows the decoder really used. A
// new library decoder has to be added to this comparison as well.
bool LImageReadByLibrary(u32 id) {
  if (id > kLImageFormatLast) return false;
  const DecodeFn decoder = DecoderFor(id);
  return decoder == DecodeRaw || decoder == DecodeGif || decoder == DecodeHeif || decoder == DecodeJpeg ||
         decoder == DecodeJpeg2000 || decoder == DecodePng || decoder == DecodeTiff;
}

int LLoadImageFile(LBitmap* bitmap, const char* path, u32 lockWaitMs) {
  LSyncJobContext job;
  return LLoadImageFileWithProgress(&job, bitmap, path, lockWaitMs);
}

// Cancelling and failing both come back as 0 here; a caller that must tell them apart has to use
// LLoadImage. The fit stays at the request's default.
int LLoadImageFileWithProgress(LJobContext* job, LBitmap* bitmap, const char* path, u32 lockWaitMs) {
  LImageLoadRequest request;
  LStrCopyN(request.path, path, sizeof request.path);
  request.lockWaitMs = lockWaitMs;
  request.bitmap = bitmap;
  return LLoadImage(job, &request) == 0 ? static_cast<int>(request.sourceBits) : 0;
}

int LLoadImage(LJobContext* job, LImageLoadRequest* request) {
  char name[kLTextSize];
  LStrCopyN(name, FileNamePart(request->path), sizeof name);
  // Long names are cut to at most 40 characters and the terminator, for the status line only; the
  // full path is still used for opening.
  char shortName[41];
  LShortenMiddle(shortName, name, sizeof shortName);
  char status[kLTextSize];
  LFormatPath(status, "Loading %s", shortName);
  job->SetStatusText(status, 0);

  if (!LFileExists(request->path)) {
    job->ShowMessage("The file could not be found.");
    return 2;
  }
  u32 id = 0;
  if (!LImageTypeFromExtension(&id, request->path)) {
    job->ShowMessage("The file type is not recognized.");
    return 2;
  }
  LUniqueFd fd(::open(request->path, O_RDONLY | O_CLOEXEC));
  if (!fd) {
    job->ShowMessage("The file could not be opened.");
    return 2;
  }
  // Writers replace image files whole, so a lock that cannot be had only delays.
  (void)LFlockWait(fd.Get(), kLLockShared, request->lockWaitMs);
  // Waiting for the lock can take up to the caller's limit, so a stop asked for meanwhile is
  // honoured before any decoding starts.
  if (job->IsStopRequested()) return 1;
  job->SetProgress(0.1);
  LBufferedFile file;
  // Ownership moves from fd to the buffered file here; until this point an early return closes the
  // descriptor through fd.
  file.Attach(fd.Release());  // closed with the reader
  LOperationProgress progress(job, 0.1, 0.9);
  LImageDecodeRequest decode;
  decode.file = &file;
  decode.formatId = id;
  decode.bitmap = request->bitmap;
  decode.fit = request->fit;
  const int result = LDecodeImage(&progress, &decode);
  // Copied back on failure and cancellation too, so callers should look at the result before using
  // them.
  request->sourceBits = decode.sourceBits;
  request->fit = decode.fit;
  return result;
}

// Runs the decoder for formatId. The bitmap pointer must not be null, since it is followed without
// a test once the decoder reports success.
int LDecodeImage(LJobContext* job, LImageDecodeRequest* request) {
  if (request->file == nullptr || request->file->Fd() == -1 || request->formatId > kLImageFormatLast) return 2;
  // Cleared before decoding so that a reused request cannot carry over values from an earlier
  // image.
  request->sourceBits = 0;
  request->fit.bFitted = false;
  const int result = DecoderFor(request->formatId)(job, request);
  if (result == 1) return 1;
  // A decoder that reports success but leaves an invalid bitmap counts as failed. Cancelling has
  // already returned above, so it shows no message.
  if (result != 0 || !request->bitmap->IsValid()) {
    job->ShowMessage("The image could not be loaded.");
    return 2;
  }
  return 0;
}

bool LSaveImageFile(const LBitmap* bitmap, const char* path) {
  LSyncJobContext job;
  const LImageSaveOptions defaults;
  return LSaveImageFileWithProgress(&job, bitmap, path, &defaults, 3000);
}

bool LSaveImageFileWithProgress(LJobContext* job, const LBitmap* bitmap, const char* path,
                                const LImageSaveOptions* options, u32 lockWaitMs) {
  LImageSaveRequest request;
  // The cast fits the request's non-const pointer. Bitmap and options are borrowed, not copied,
  // and must live until LSaveImage returns.
  request.bitmap = const_cast<LBitmap*>(bitmap);
  LStrCopyN(request.path, path, sizeof request.path);
  request.options = options;
  request.lockWaitMs = lockWaitMs;
  return LSaveImage(job, &request) == 0;
}

int LSaveImage(LJobContext* job, LImageSaveRequest* request) {
  char status[kLTextSize];
  LFormatPath(status, "Saving %s", FileNamePart(request->path));
  job->SetStatusText(status, 0);
  u32 id = 0;
  // Settled before the replacement file is created, so an unknown extension leaves nothing to
  // clean up.
  if (!LImageTypeFromExtension(&id, request->path)) {
    job->ShowMessage("The file type is not recognized.");
    return 2;
  }
  char tempPath[kLTextSize];
  const i32 fd = LCreateReplacementFile(request->path, 0666, tempPath);
  if (fd < 0) {
    job->ShowMessage("The file could not be opened.");
    return 2;
  }
  (void)LFlockWait(fd, kLLockExclusive, request->lockWaitMs);
  // From here out holds the descriptor, and both endings below take it back with Release to hand
  // it to the discard or commit call.
  LOutputFile out(fd);
  LOperationProgress progress(job, 0.0, 1.0);
  LImageEncodeRequest encode;
  encode.bitmap = request->bitmap;
  encode.formatId = id;
  encode.options = request->options;
  encode.out = &out;
  const int result = LEncodeImage(&progress, &encode);
  if (result != 0) {
    // Both cancelling and failing end here, leaving the target as it was. LEncodeImage has already
    // shown its message if the encoder failed.
    LDiscardReplacementFile(out.Release(), tempPath);
    return result;
  }
  if (!LCommitReplacementFile(out.Release(), tempPath, request->path)) {
    job->ShowMessage("File could not be written.");
    return 2;
  }
  return 0;
}

// Checks the request, then runs the encoder. Only a result of 2 from the encoder brings up the
// message; cancelling returns 1 quietly, and a request refused beforehand returns 2 without one.
int LEncodeImage(LJobContext* job, LImageEncodeRequest* request) {
  if (request->bitmap == nullptr || !request->bitmap->IsValid() || request->out == nullptr || !request->out->fd.Get() ||
      request->formatId > kLImageFormatLast) {
    return 2;
  }
  const EncodeFn encoder = EncoderFor(request->formatId);
  if (encoder == nullptr) return 2;
  const int result = encoder(job, request);
  if (result == 2) job->ShowMessage("The image could not be saved");
  return result;
}
