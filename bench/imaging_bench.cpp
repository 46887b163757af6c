// Bitmap and BMP costs on a 2000 x 1500 photo-sized picture: decoding a
// 24-bit BMP file, the whole item-thumbnail road (load, fit into 120 x 72,
// save a 32-bit BMP by temporary file and rename), and the in-memory steps
// alone. Files live in $KESTROVA_BENCH_DIR, else in the current folder.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "foundation/LBufferedFile.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/LResampleBitmap.h"
#include "imaging/codecs/LBmpCodec.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/codecs/LItemThumbnail.h"

namespace {

// Times decoding, thumbnail making, resizing, resampling and conversion on one generated picture
// size. The two file benchmarks share a source BMP that is written on first use, while the other
// three fill their own picture in memory before their loops. Results pass through DoNotOptimize so
// that the compiler cannot drop the work being timed.
constexpr i32 kWidth = 2000;
constexpr i32 kHeight = 1500;

std::string BenchPath(const char* name) {
  const char* dir = std::getenv("KESTROVA_BENCH_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

// Multiplication wraps at 32 bits and the shift leaves 24, so the top byte stays 0xFF: pixel 1 is
// 0xFF9E3779, pixel 2 is 0xFF3C6EF3. Neighbouring pixels thus differ, and every run gets the same
// picture.
void MakePicture(LBitmap* bitmap, i32 format) {
  bitmap->Create(kWidth, kHeight, format);
  LBitmapPixelCursor cursor;
  cursor.InitWriter(*bitmap, 0);
  for (u32 i = 0; !cursor.AtEnd(); ++i, cursor.Next()) cursor.Write(0xFF000000u | (i * 2654435761u >> 8));
}

// The static initialiser runs once per process. Callers fetch the path before their loops, which
// keeps the saving out of the timings.
const std::string& SourceBmp() {
  static const std::string path = [] {
    const std::string p = BenchPath("imaging_bench_source.bmp");
    LBitmap picture;
    MakePicture(&picture, 1);
    LSyncJobContext job;
    LImageSaveOptions options;
    options.bmpMode = 0;  // 24-bit, as photos usually come
    (void)LSaveImageFileWithProgress(&job, &picture, p.c_str(), &options, 3000);
    return p;
  }();
  return path;
}

void BM_DecodeBmp24(benchmark::State& state) {
  const std::string& path = SourceBmp();
  for (auto _ : state) {
    LBufferedFile file;
    // A new descriptor for each pass starts reading at the file's first byte; the opening is part
    // of the time.
    file.Attach(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    LSyncJobContext job;
    LBitmap bitmap;
    LImageDecodeRequest request;
    request.file = &file;
    request.bitmap = &bitmap;
    benchmark::DoNotOptimize(DecodeBmp(&job, &request));
  }
  // Counts decoded pixel bytes, 9,000,000 a pass, without the file's headers.
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMillisecond);

void BM_ItemThumbnailFromBmp(benchmark::State& state) {
  const std::string& source = SourceBmp();
  const std::string target = BenchPath("imaging_bench_thumb.bmp");
  LSyncJobContext job;
  // Each pass saves to the same target name, which is removed only after the last one.
  for (auto _ : state) benchmark::DoNotOptimize(LSaveItemThumbnail(&job, source.c_str(), target.c_str()));
  ::unlink(target.c_str());
}
BENCHMARK(BM_ItemThumbnailFromBmp)->Unit(benchmark::kMillisecond);

void BM_FitNearest120x72(benchmark::State& state) {
  LBitmap picture;
  MakePicture(&picture, 0);
  for (auto _ : state) {
    LBitmap thumb;
    // Height is the tighter limit: 72 / 1500 is 0.048, so keeping the aspect makes 2000 wide come
    // out at 96.
    benchmark::DoNotOptimize(LResizeBitmap(&picture, &thumb, 120, 72, /*keepAspect=*/true, kLResizeNearest));
  }
}
BENCHMARK(BM_FitNearest120x72)->Unit(benchmark::kMicrosecond);

void BM_ResampleHalf24(benchmark::State& state) {
  LBitmap picture;
  MakePicture(&picture, 1);
  LBitmap half;
  // The target's size sets the scale, here 1000 x 750. Creating it before the loop leaves its
  // allocation out of the time.
  half.Create(kWidth / 2, kHeight / 2, 1);
  const LResampleContext context;
  for (auto _ : state) benchmark::DoNotOptimize(LResampleBitmap(&context, &half, &picture));
}
BENCHMARK(BM_ResampleHalf24)->Unit(benchmark::kMillisecond);

void BM_Convert24To32(benchmark::State& state) {
  LBitmap picture;
  MakePicture(&picture, 1);
  LBitmap argb;
  // Format 0 is the 32-bit side and 1 the 24-bit side; both bitmaps have equal dimensions, so each
  // pass converts 3,000,000 pixels.
  argb.Create(kWidth, kHeight, 0);
  for (auto _ : state) benchmark::DoNotOptimize(LConvertBitmap(&argb, &picture));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Convert24To32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
