#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// Readers and writers on the system's image library (Qt's image plugins):
// JPEG, PNG, GIF and TIFF are read; JPEG, PNG and TIFF are written. JPEG
// 2000, HEIF and camera raw have no plugin here and answer "failed", as any
// file the library cannot read does. The first image of a file is taken,
// with its resolution when the file gives one. Results: 0 / 1 / 2.

// With a fit box, the picture comes out fitted into it (LImageFitBox): a
// JPEG is decoded at the smallest of 1/2, 1/4 and 1/8 of its size that still
// covers the fitted size (LPlanReducedDecode), and every picture is sampled
// from the decoded image without a copy at its full size.
struct LSystemDecodeRequest {
  LBufferedFile* file = nullptr;
  LBitmap* bitmap = nullptr;
  u32 sourceBits = 0;  // out: the decoded image's bits per pixel
  LImageFitBox fit;
};
int DecodeImageFile(LJobContext* job, LSystemDecodeRequest* request);

int DecodeJpeg(LJobContext* job, LImageDecodeRequest* request);
int DecodePng(LJobContext* job, LImageDecodeRequest* request);
int DecodeGif(LJobContext* job, LImageDecodeRequest* request);
int DecodeJpeg2000(LJobContext* job, LImageDecodeRequest* request);
int DecodeTiff(LJobContext* job, LImageDecodeRequest* request);
int DecodeRaw(LJobContext* job, LImageDecodeRequest* request);

enum LSystemImageKind : u32 { kLSystemJpeg = 1, kLSystemJpeg2000 = 2, kLSystemPng = 3, kLSystemTiff = 4 };
struct LSystemEncodeRequest {
  const LBitmap* bitmap = nullptr;
  LOutputFile* out = nullptr;
  u32 kind = kLSystemPng;
  i32 quality = -1;  // 0-100, or -1 for none
};
// True when every encoded byte reached the output.
[[nodiscard]] bool EncodeImageFile(const LSystemEncodeRequest* request);

// JPEG quality: 100 unless set; a set value is capped at 100.
struct LJpegSettings {
  u32 quality = 100;
  void SetQuality(u32 value) { quality = value < 100 ? value : 100; }
};

int EncodeJpeg(LJobContext* job, const LImageEncodeRequest* request);
int EncodeJpeg2000(LJobContext* job, const LImageEncodeRequest* request);
int EncodePng(LJobContext* job, const LImageEncodeRequest* request);
int EncodeTiff(LJobContext* job, const LImageEncodeRequest* request);

// Makes a logo file showable: a file the library reads is left as it is
// (true); otherwise it is decoded as JPEG and written again at the quality
// (above 100: 75), replacing the file only once the new one is whole.
[[nodiscard]] bool ReencodeJpegFile(const char* path, u32 quality);
