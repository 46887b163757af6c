#pragma once

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// A read buffer over a file descriptor, shared by the line-oriented readers.
// The reader does not own the descriptor's lock or its opening; Close closes
// the descriptor (which releases any lock held on it). A closed reader
// (no descriptor) is at its end.
class LBufferedFile {
 public:
  static constexpr u64 kBufferSize = 8192;

  u8 buffer[kBufferSize];
  u64 position = 0;  // next unread byte in buffer
  u64 end = 0;       // bytes valid in buffer

  LBufferedFile() = default;
  LBufferedFile(const LBufferedFile&) = delete;
  LBufferedFile& operator=(const LBufferedFile&) = delete;
  ~LBufferedFile() = default;

  // The descriptor read from; -1 when closed.
  [[nodiscard]] i32 Fd() const { return fd_.Get(); }
  // Takes over an open descriptor and starts with an empty buffer.
  void Attach(i32 descriptor);
  void Attach(LUniqueFd descriptor) { Attach(descriptor.Release()); }
  // Closes the descriptor (when open) and empties the buffer.
  void Close();

  // Copies up to size bytes into out; returns the bytes delivered (fewer only
  // at the end of the file or on a read error). Large reads into an empty
  // buffer go straight to out in one read.
  u64 Read(void* out, u64 size);
  // One line without its line end (LF, CR, or CR LF) into out, cut to
  // size - 1 bytes and always terminated. An LF CR pair reads as a line end
  // followed by an empty line. False at the end of the file with nothing read.
  // *pFlawed (when given) tells whether the line was cut or held a NUL byte
  // (out then ends at it): out is not the whole line.
  [[nodiscard]] bool ReadLine(char* out, u64 size, bool* pFlawed = nullptr);

  // The file offset of the next unread byte; -1 when closed.
  i64 Tell() const;
  // Moves the descriptor to offset (when 0 or more) and empties the buffer.
  void Seek(i64 offset);

 private:
  // Refills an exhausted buffer; false at the end of the file or on an error.
  bool Fill();

  LUniqueFd fd_;
};
