// Encoding and decoding a 2000 x 1500 photo-like picture in each of the
// program's own formats (WBMP, PCX, PPM, Sun raster, TGA, PSD, GIF), beside
// ImageMagick's convert doing the same work on the same files (its times
// include starting the process, some 10-30 ms). Files live in
// $KESTROVA_BENCH_DIR, else in the current folder.
//
//   build/bench/codec_formats_bench --benchmark_filter=Pcx

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/LChildProcess.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LImageFile.h"

namespace {

constexpr i32 kWidth = 2000;
constexpr i32 kHeight = 1500;

std::string BenchPath(const std::string& name) {
  const char* dir = std::getenv("KESTROVA_BENCH_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/codec_bench_" + name;
}

// Smooth shading with a disc of another hue and a little noise, so run-length
// coders and palettes meet what photographs give them.
void MakePicture(LBitmap* bitmap) {
  bitmap->Create(kWidth, kHeight, 1);
  LBitmapPixelCursor cursor;
  cursor.InitWriter(*bitmap, 0);
  u32 seed = 1;
  for (i32 y = 0; y < kHeight; ++y) {
    for (i32 x = 0; x < kWidth; ++x, cursor.Next()) {
      seed = seed * 1103515245 + 12345;
      const i32 n = static_cast<i32>((seed >> 16) % 5) - 2;
      i32 r = 60 + 150 * x / kWidth, g = 180 - 100 * y / kHeight, b = 80 + 60 * (x + y) / (kWidth + kHeight);
      const i32 dx = x - 1200, dy = y - 600;
      if (dx * dx + dy * dy < 400 * 400) r = 210, g = 50 + y / 20, b = 40;
      auto clamp = [](i32 v) { return static_cast<u32>(v < 0 ? 0 : v > 255 ? 255 : v); };
      cursor.Write(LMakeArgb(255, clamp(r + n), clamp(g + n), clamp(b + n)));
    }
  }
}

const LBitmap& Picture() {
  static LBitmap picture;
  static const bool made = (MakePicture(&picture), true);
  (void)made;
  return picture;
}

// The picture saved by us in the format, once.
const std::string& SavedFile(const std::string& extension) {
  static std::vector<std::pair<std::string, std::string>> files;
  for (const auto& f : files) {
    if (f.first == extension) return f.second;
  }
  const std::string path = BenchPath("ours." + extension);
  (void)LSaveImageFile(&Picture(), path.c_str());
  files.emplace_back(extension, path);
  return files.back().second;
}

// Runs convert with its output thrown away; its exit status, or -1.
int RunConvert(const std::string& input, const std::string& output) {
  LStringList argv;
  LMakeArgs(&argv, {"/usr/bin/convert", input.c_str(), output.c_str()});
  LSpawnOptions options;
  options.out = LChildStream::Null();
  options.err = LChildStream::Null();
  pid_t pid = -1;
  i32 status = -1;
  if (!LSpawnProcess(&pid, argv, options) || !LWaitChildExit(pid, &status)) return -1;
  return status;
}

void OursEncode(benchmark::State& state, std::string extension) {
  const std::string path = BenchPath("encode." + extension);
  for (auto _ : state) {
    if (!LSaveImageFile(&Picture(), path.c_str())) state.SkipWithError("save failed");
  }
}

void OursDecode(benchmark::State& state, std::string extension) {
  const std::string& path = SavedFile(extension);
  for (auto _ : state) {
    LBitmap bitmap;
    if (LLoadImageFile(&bitmap, path.c_str(), 0) == 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
}

// ImageMagick encodes from a raw PPM of the same picture and decodes our file.
void MagickEncode(benchmark::State& state, std::string extension) {
  const std::string source = SavedFile("ppm");
  const std::string path = BenchPath("magick." + extension);
  for (auto _ : state) {
    if (RunConvert(source, path) != 0) state.SkipWithError("convert failed");
  }
}

void MagickDecode(benchmark::State& state, std::string extension) {
  const std::string& path = SavedFile(extension);
  for (auto _ : state) {
    if (RunConvert(path + "[0]", "ppm:/dev/null") != 0) state.SkipWithError("convert failed");
  }
}

const bool kRegistered = [] {
  for (const char* extension : {"wbmp", "pcx", "ppm", "ras", "tga", "psd", "gif"}) {
    const std::string e = extension;
    benchmark::RegisterBenchmark(("Encode/ours/" + e).c_str(), OursEncode, e)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Encode/magick/" + e).c_str(), MagickEncode, e)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Decode/ours/" + e).c_str(), OursDecode, e)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Decode/magick/" + e).c_str(), MagickDecode, e)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
