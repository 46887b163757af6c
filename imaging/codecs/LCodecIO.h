#pragma once

#include <memory>

#include "foundation/LBufferedFile.h"
#include "foundation/LTypes.h"

class LJobContext;

// Small routines every reader and writer of this folder shares.

// Formats the status line (fmt takes the format's name, e.g. "Decoding %s
// image") and shows it on line 0 of the job.
void LCodecSetStatus(LJobContext* job, const char* fmt, const char* formatName);

// Reads exactly size bytes; false on a short read.
[[nodiscard]] bool LCodecReadExact(LBufferedFile* file, void* out, u64 size);
// One byte; false at the end of the file. Served from the reader's buffer
// without a call while it holds bytes, since decoders read byte by byte.
[[nodiscard]] inline bool LCodecReadByte(LBufferedFile* file, u8* out) {
  if (file->position < file->end) {
    *out = file->buffer[file->position++];
    return true;
  }
  return file->Read(out, 1) == 1;
}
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

// Big-endian fields of the formats that store them so.
inline u16 LLoadU16BE(const u8* p) {
  return static_cast<u16>((p[0] << 8) | p[1]);
}
inline u32 LLoadU32BE(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
inline void LStoreU16BE(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}
inline void LStoreU32BE(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

// Collects an encoder's output and writes it to the descriptor in large
// blocks. The first failed write is remembered: later puts do nothing and
// Flush answers false, so an encoder checks once per row or at the end.
class LCodecWriter {
 public:
  explicit LCodecWriter(i32 fd);
  LCodecWriter(const LCodecWriter&) = delete;
  LCodecWriter& operator=(const LCodecWriter&) = delete;

  void Put(const void* bytes, u64 length);
  void PutByte(u8 value) {
    if (used_ == kCapacity) Drain();
    if (!failed_) buffer_[used_++] = value;
  }
  void PutU16LE(u32 v) {
    PutByte(static_cast<u8>(v));
    PutByte(static_cast<u8>(v >> 8));
  }
  void PutU16BE(u32 v) {
    PutByte(static_cast<u8>(v >> 8));
    PutByte(static_cast<u8>(v));
  }
  void PutU32BE(u32 v) {
    PutU16BE(v >> 16);
    PutU16BE(v & 0xFFFF);
  }
  void PutZeros(u64 count);
  // Writes what is collected; false once any write has failed.
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool Failed() const { return failed_; }
  // Bytes collected and not yet written.
  u64 Pending() const { return used_; }

 private:
  static constexpr u64 kCapacity = 1 << 16;
  void Drain();

  i32 fd_;
  std::unique_ptr<u8[]> buffer_;
  u64 used_ = 0;
  bool failed_ = false;
};
