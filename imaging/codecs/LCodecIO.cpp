/*
 * Wraps the buffered reader and raw descriptors with all-or-nothing results for the codecs, spaces
 * out progress reports and buffers encoder output. LCodecWriter collects bytes through its put
 * methods and writes full blocks by Drain; the last part goes out only with Flush, so an encoder
 * must call it at the end.
 */
#include "imaging/codecs/LCodecIO.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "foundation/LPath.h"

void LCodecSetStatus(LJobContext* job, const char* fmt, const char* formatName) {
  char text[kLTextSize];
  LFormatPath(text, fmt, formatName);
  job->SetStatusText(text, 0);
}

bool LCodecReadExact(LBufferedFile* file, void* out, u64 size) {
  return file->Read(out, size) == size;
}

void LCodecSkip(LBufferedFile* file, u64 distance) {
  if (distance == 0) return;
  const i64 position = file->Tell();
  if (position < 0) return;
  const u64 target = static_cast<u64>(position) + distance;
  file->Seek(target > static_cast<u64>(INT64_MAX) ? INT64_MAX : static_cast<i64>(target));
}

i64 LCodecBytesLeft(LBufferedFile* file) {
  struct stat info;
  if (file->Fd() < 0 || ::fstat(file->Fd(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const i64 position = file->Tell();
  if (position < 0) return -1;
  // A position past the end counts as 0 bytes left, not as unknown.
  return info.st_size > position ? static_cast<i64>(info.st_size - position) : 0;
}

bool LCodecWriteAll(i32 fd, const void* bytes, u64 length) {
  const u8* p = static_cast<const u8*>(bytes);
  while (length > 0) {
    const ssize_t n = ::write(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, or the loop might never end.
    if (n <= 0) return false;
    p += n;
    length -= static_cast<u64>(n);
  }
  return true;
}

i64 LCodecTell(i32 fd) {
  return ::lseek(fd, 0, SEEK_CUR);
}

bool LCodecPatch(i32 fd, i64 position, const void* bytes, u64 length, i64 endPosition) {
  if (::lseek(fd, position, SEEK_SET) != position) return false;
  const bool written = LCodecWriteAll(fd, bytes, length);
  // Goes back to the end even after a failed write, so the descriptor is not left at the patch.
  return ::lseek(fd, endPosition, SEEK_SET) == endPosition && written;
}

bool LCodecProgress::Report(double fraction) {
  // Small steps skip the stop query as well: with 1000 rows it is asked about every tenth row.
  if (fraction - last_ < 0.01) return true;
  if (job_->IsStopRequested()) return false;
  job_->SetProgress(fraction);
  last_ = fraction;
  return true;
}

LCodecWriter::LCodecWriter(i32 fd) : fd_(fd), buffer_(new (std::nothrow) u8[kCapacity]) {
  failed_ = buffer_ == nullptr || fd < 0;
}

void LCodecWriter::Drain() {
  if (failed_ || used_ == 0) return;
  if (!LCodecWriteAll(fd_, buffer_.get(), used_)) failed_ = true;
  used_ = 0;
}

void LCodecWriter::Put(const void* bytes, u64 length) {
  const u8* p = static_cast<const u8*>(bytes);
  while (length > 0 && !failed_) {
    // Room is made first, so n is at least 1. With an empty buffer, 70000 bytes go in as 65536,
    // then 4464.
    if (used_ == kCapacity) Drain();
    const u64 n = std::min(length, kCapacity - used_);
    std::memcpy(buffer_.get() + used_, p, n);
    used_ += n;
    p += n;
    length -= n;
  }
}

void LCodecWriter::PutZeros(u64 count) {
  for (; count > 0 && !failed_; --count) PutByte(0);
}

bool LCodecWriter::Flush() {
  Drain();
  return !failed_;
}
