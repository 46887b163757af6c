#pragma once

#include "foundation/LTypes.h"

class LJobContext;
class LBufferedFile;

// Small routines every reader and writer of this folder shares.

// Formats the status line (fmt takes the format's name, e.g. "Decoding %s
// image") and shows it on line 0 of the job.
void LCodecSetStatus(LJobContext* job, const char* fmt, const char* formatName);

// Reads exactly size bytes; false on a short read.
[[nodiscard]] bool LCodecReadExact(LBufferedFile* file, void* out, u64 size);
// Moves the reader's logical position forward by distance bytes.
void LCodecSkip(LBufferedFile* file, u64 distance);
// Bytes of the file from the reader's logical position to its end; -1 when unknown.
[[nodiscard]] i64 LCodecBytesLeft(LBufferedFile* file);

// Writes all bytes, going on after partial writes; false on failure.
[[nodiscard]] bool LCodecWriteAll(i32 fd, const void* bytes, u64 length);
// The descriptor's position; -1 on failure.
[[nodiscard]] i64 LCodecTell(i32 fd);
// Writes bytes at an absolute position, then returns to the end position.
[[nodiscard]] bool LCodecPatch(i32 fd, i64 position, const void* bytes, u64 length, i64 endPosition);

// Reports a fraction when it has grown by at least 0.01 since the last
// report, asking the stop query first. False when the job asks to stop.
class LCodecProgress {
 public:
  explicit LCodecProgress(LJobContext* job) : job_(job) {}
  [[nodiscard]] bool Report(double fraction);

 private:
  LJobContext* job_;
  double last_ = 0;
};
