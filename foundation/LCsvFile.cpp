#include "foundation/LCsvFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <utility>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUtf.h"

namespace {

constexpr u32 kConvertedCopyLockWaitMs = 500;
constexpr u64 kUtf16PieceUnits = 1024;
// Each unit is one character below U+10000: at most three bytes.
constexpr u64 kUtf8PieceSize = kUtf16PieceUnits * 3 + 1;

// Converts the UTF-16 little-endian rest of `file` (positioned after its
// mark) into a UTF-8 copy in the caches folder and switches `file` to the
// copy. False (file closed, no copy left) on any failure.
bool ConvertUtf16Copy(LBufferedFile* file, char tempPath[kLTextSize], bool bTabsToCommas) {
  const LUniqueFd copyFd(LCreateTempFile(tempPath));
  if (!copyFd) {
    file->Close();
    return false;
  }
  u8 bytes[kUtf16PieceUnits * 2];
  u16 units[kUtf16PieceUnits + 1];
  char text[kUtf8PieceSize];
  bool bFirstPiece = true;
  bool bReplaceTabs = false;
  bool bOk = true;
  for (;;) {
    const u64 count = file->Read(bytes, sizeof bytes) / 2;
    if (count == 0) break;
    for (u64 i = 0; i < count; ++i) units[i] = static_cast<u16>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    units[count] = 0;
    if (bFirstPiece && bTabsToCommas) {
      for (u64 i = 0; i < count && !bReplaceTabs; ++i) bReplaceTabs = units[i] == '\t';
    }
    bFirstPiece = false;
    if (bReplaceTabs) {
      for (u64 i = 0; i < count; ++i) {
        if (units[i] == '\t') units[i] = ',';
      }
    }
    // A zero unit would end the conversion early: convert each run between them.
    for (u64 start = 0; start < count;) {
      LUtf16ToUtf8(text, units + start, sizeof text);
      if (!LWriteAll(copyFd.Get(), text, std::strlen(text))) bOk = false;
      while (start < count && units[start] != 0) ++start;
      ++start;  // the zero unit itself is dropped
    }
  }
  file->Close();
  if (bOk) {
    LUniqueFd fd = LOpenLocked(tempPath, O_RDONLY, 0, kLLockShared, kConvertedCopyLockWaitMs, nullptr);
    if (fd) {
      file->Attach(std::move(fd));
      return true;
    }
  }
  unlink(tempPath);
  tempPath[0] = 0;
  return false;
}

// Skips a UTF-8 mark or converts a UTF-16 little-endian file; anything else
// is read from its first byte.
bool ConvertEncoding(LBufferedFile* file, char tempPath[kLTextSize], bool bTabsToCommas) {
  u8 mark[3] = {};
  const u64 count = file->Read(mark, sizeof mark);
  if (count == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) return true;
  if (count >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    file->Seek(2);
    return ConvertUtf16Copy(file, tempPath, bTabsToCommas);
  }
  file->Seek(0);
  return true;
}

bool NextNonEmptyLine(LBufferedFile* file, char* line, u64 size, bool* pFlawed) {
  while (file->ReadLine(line, size, pFlawed)) {
    if (line[0] || *pFlawed) return true;
  }
  line[0] = 0;
  *pFlawed = false;
  return false;
}

bool OpenReader(LBufferedFile* file, char* line, u64 size, char tempPath[kLTextSize], const char* path, u32 lockWaitMs,
                bool bTabsToCommas, bool* pFlawed) {
  line[0] = 0;
  *pFlawed = false;
  LUniqueFd fd = LOpenLocked(path, O_RDONLY, 0, kLLockShared, lockWaitMs, nullptr);
  if (!fd) return false;
  file->Attach(std::move(fd));
  if (!ConvertEncoding(file, tempPath, bTabsToCommas)) return false;
  return NextNonEmptyLine(file, line, size, pFlawed);
}

void CloseReader(LBufferedFile* file, char tempPath[kLTextSize]) {
  file->Close();
  if (tempPath[0]) unlink(tempPath);
  tempPath[0] = 0;
}

}  // namespace

bool LCsvFile::Open(const char* path, u32 lockWaitMs) {
  Close();
  return OpenReader(&file, line, sizeof line, szTempPath, path, lockWaitMs, /*bTabsToCommas=*/true, &bLineFlawed);
}

bool LCsvFile::NextLine() {
  return NextNonEmptyLine(&file, line, sizeof line, &bLineFlawed);
}

void LCsvFile::Close() {
  CloseReader(&file, szTempPath);
}

bool LHistoryCsvFile::Open(const char* path, u32 lockWaitMs) {
  Close();
  return OpenReader(&file, line, sizeof line, szTempPath, path, lockWaitMs, /*bTabsToCommas=*/false, &bLineFlawed);
}

bool LHistoryCsvFile::NextLine() {
  return NextNonEmptyLine(&file, line, sizeof line, &bLineFlawed);
}

void LHistoryCsvFile::Close() {
  CloseReader(&file, szTempPath);
}

bool LCsvRewriter::Open(const char* path, u32 lockWaitMs) {
  Discard();
  LUniqueFd fd = LOpenLocked(path, O_RDWR | O_CREAT, 0666, kLLockExclusive, lockWaitMs, nullptr);
  if (!fd) return false;
  source.file.Attach(std::move(fd));
  outputFd = LCreateReplacementFile(path, 0666, szOutputPath);
  if (outputFd < 0) {
    szOutputPath[0] = 0;
    source.Close();
    return false;
  }
  LStrCopyN(szPath_, path, sizeof szPath_);
  bWriteFailed_ = false;
  (void)source.NextLine();  // an empty file leaves the line empty
  return true;
}

void LCsvRewriter::KeepLine() {
  if (outputFd < 0) return;
  if (!LWriteAll(outputFd, source.line, std::strlen(source.line)) || !LWriteAll(outputFd, "\n", 1)) {
    bWriteFailed_ = true;
  }
}

bool LCsvRewriter::Commit() {
  if (outputFd < 0) return false;
  if (bWriteFailed_) {
    Discard();
    return false;
  }
  // Renamed over the file while its lock is still held, so that no other
  // writer can slip a line into the old file after we have read it.
  const bool bDone = LCommitReplacementFile(outputFd, szOutputPath, szPath_);
  outputFd = -1;
  szOutputPath[0] = 0;
  source.Close();
  return bDone;
}

void LCsvRewriter::Discard() {
  if (outputFd >= 0) LDiscardReplacementFile(outputFd, szOutputPath);
  outputFd = -1;
  szOutputPath[0] = 0;
  source.Close();
}
