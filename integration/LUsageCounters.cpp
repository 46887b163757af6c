/*
 * Keeps a process-wide table of code and count pairs and carries it between runs in a small binary
 * file in the caches folder. The file holds the number of entries, then a code and a count for
 * each, as 32-bit numbers with the lowest byte first. Load and Save both work on the vector behind
 * Entries and return without a word when the file cannot be opened.
 */
#include "integration/LUsageCounters.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"

namespace {

constexpr u32 kInitialCount = 64;
// Limits how many entries Load accepts on the file's word, and with it the buffer: 256 entries
// take 2048 bytes.
constexpr u32 kMostRead = 256;

u32 ReadU32(const u8* bytes) {
  return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
         static_cast<u32>(bytes[3]) << 24;
}

void WriteU32(std::string* out, u32 value) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((value >> shift) & 0xff));
}

// read may deliver less than asked, so it is repeated until length is reached; end of file or an
// error gives false.
bool ReadAll(int fd, void* buffer, u64 length) {
  u8* bytes = static_cast<u8*>(buffer);
  u64 done = 0;
  while (done < length) {
    const ssize_t got = read(fd, bytes + done, length - done);
    if (got <= 0) return false;
    done += static_cast<u64>(got);
  }
  return true;
}

}  // namespace

std::vector<LUsageCounter>& LUsageCounters::Entries() {
  static std::vector<LUsageCounter> entries(kInitialCount);
  return entries;
}

void LUsageCounters::ResetForTesting() {
  Entries().assign(kInitialCount, LUsageCounter{});
}

void LUsageCounters::GetPath(char out[kLTextSize]) {
  char folder[kLTextSize];
  LGetCachesFolder(folder);
  LStrCopyN(out, (std::string(folder) + "/KestrovaCounts.txt").c_str(), kLTextSize);
}

void LUsageCounters::Load() {
  char path[kLTextSize];
  GetPath(path);
  const LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
  if (!fd) return;
  // A writer holds it only for a moment; after a second it is read anyway.
  (void)LFlockWait(fd.Get(), LOCK_SH | LOCK_NB, 1000);
  u8 head[4];
  if (!ReadAll(fd.Get(), head, sizeof head)) return;
  const u32 n = ReadU32(head);
  const u32 m = n < kMostRead ? n : kMostRead;
  if (m == 0) return;
  std::vector<u8> bytes(static_cast<u64>(m) * 8);
  const ssize_t got = read(fd.Get(), bytes.data(), bytes.size());
  if (got <= 0) return;
  std::vector<LUsageCounter>& entries = Entries();
  // The table only grows here; slots beyond those read keep what they had.
  if (m > entries.size()) entries.resize(m);
  // An entry cut off at the end is dropped: 20 bytes give 2 entries.
  const u32 complete = static_cast<u32>(got) / 8;
  for (u32 i = 0; i < complete; ++i) {
    entries[i].code = ReadU32(&bytes[i * 8]);
    entries[i].count = ReadU32(&bytes[i * 8 + 4]);
  }
}

void LUsageCounters::Save() {
  char path[kLTextSize];
  GetPath(path);
  const LUniqueFd fd(open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // Does not wait: while another process holds the lock, this save is skipped. The lock lasts
  // until fd closes on return, after the file has been replaced.
  if (!fd || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return;
  const std::vector<LUsageCounter>& entries = Entries();
  std::string bytes;
  WriteU32(&bytes, static_cast<u32>(entries.size()));
  for (const LUsageCounter& entry : entries) {
    WriteU32(&bytes, entry.code);
    WriteU32(&bytes, entry.count);
  }
  // The new content replaces the file in one step; a failed write leaves the old one.
  (void)LReplaceFileContents(path, bytes.data(), bytes.size(), 0600);
}
