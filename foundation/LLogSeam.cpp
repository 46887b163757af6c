/*
 * Passes log lines to a sink kept in an atomic function pointer, so it can be swapped while other
 * threads write. The pointer is never null: clearing it restores the standard-error writer.
 */
#include "foundation/LLogSeam.h"

#include <atomic>
#include <cstdio>

namespace {

void WriteToStandardError(i32 level, const char* text) {
  static const char* const kLevels[] = {"info", "error", "warning"};
  std::fprintf(stderr, "kestrova %s: %s\n", (level >= 0 && level <= 2) ? kLevels[level] : "log", text);
}

std::atomic<LLogSinkFunction> gSink{WriteToStandardError};

}  // namespace

LLogSinkFunction LSetLogSink(LLogSinkFunction sink) {
  return gSink.exchange(sink ? sink : WriteToStandardError);
}

void LLogSeamWrite(i32 level, const char* text) {
  if (text && text[0]) gSink.load()(level, text);
}
