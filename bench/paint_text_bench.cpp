// Text layout figures of the painting layer: the document renderers measure
// and draw every table cell through these calls.

#include "views/LDrawTextFormat.h"
#include "views/LGuiApplication.h"
#include "views/LOffscreenContext.h"
#include "views/LPaintContext.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

// Times measuring one long cell text in a box 180 wide, on the main thread and inside a freshly
// started worker, and drawing it into an offscreen bitmap. The font settings are the same
// throughout, so the two measuring figures can be set side by side. The GUI application must be up
// before any benchmark runs, and main returns 1 when it is not.
const char* const kCell = "Stainless steel hex bolt M8 x 40, pack of 50 (zinc plated)";

void BM_MeasureCellSharedEngine(benchmark::State& state) {
  LPaintContext context;
  context.font.CreateWithWeight(10, 400, false, false, "Helvetica", false);
  const LBoundingBox2T<float> box{0, 0, 180, 1000};
  const LDrawTextFormat format{0, 0, 1, 2, 0, true, 0};
  float w = 0, h = 0;
  for (auto _ : state) {
    context.MeasureText(&w, &h, kCell, &box, &format);
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_MeasureCellSharedEngine);

void BM_MeasureCellWorkerEngine(benchmark::State& state) {
  // Off the main thread every call builds its own engine.
  for (auto _ : state) {
    state.PauseTiming();
    // Only an empty thread handle is made while the clock is paused; starting the thread, setting
    // the font and joining are timed with the measuring.
    std::thread worker;
    state.ResumeTiming();
    worker = std::thread([] {
      LPaintContext context;
      context.font.CreateWithWeight(10, 400, false, false, "Helvetica", false);
      const LBoundingBox2T<float> box{0, 0, 180, 1000};
      const LDrawTextFormat format{0, 0, 1, 2, 0, true, 0};
      float w = 0, h = 0;
      for (int i = 0; i < 100; ++i) context.MeasureText(&w, &h, kCell, &box, &format);
      benchmark::DoNotOptimize(h);
    });
    worker.join();
  }
  // Each iteration measures 100 times, so 50 iterations count as 5000 items.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_MeasureCellWorkerEngine);

void BM_DrawCellIntoImage(benchmark::State& state) {
  LGuiJPG target;
  // Declared after target, so the surface is destroyed before the image it was given.
  LOffscreenContext surface(&target);
  surface.CreateBitmap(400, 100);
  surface.paintContext.font.CreateWithWeight(10, 400, false, false, "Helvetica", false);
  for (auto _ : state) surface.paintContext.DrawText(kCell, 0, 0, 180, 100, 0, 0, 1, 2);
}
BENCHMARK(BM_DrawCellIntoImage);

}  // namespace

int main(int argc, char** argv) {
  if (!LEnsureGuiApplication()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
