#pragma once

#include "foundation/LBufferedFile.h"
#include "foundation/LTypes.h"

// Line readers for the comma-separated files of the system: imported CSV and
// tab-separated files (LCsvFile, lines up to 8191 bytes) and the daily history
// files (LHistoryCsvFile, lines up to 7999 bytes). Files are read under a
// shared lock; a file whose lock is not granted within the wait reads as
// missing. Both accept LF, CR and CR LF line ends and skip empty lines; longer
// lines are cut and their rest dropped, and bLineFlawed then tells that the
// line read is not the whole line (it was cut, or it held a NUL byte and ends
// there), so that a reader can refuse it rather than take part of it.
//
// A UTF-8 byte order mark is skipped. A UTF-16 little-endian file (FF FE) is
// converted to a UTF-8 copy in the caches folder, which is read instead and
// deleted by Close. For import files, when the first 1024 units of such a file
// hold a tab, every tab becomes "," (tab-separated exports of other programs).
// Each unit is taken as one character: surrogate pairs are not combined.

// Import files.
class LCsvFile {
 public:
  static constexpr u64 kLineSize = 8192;

  LBufferedFile file;
  char line[kLineSize] = {};
  bool bLineFlawed = false;
  char szTempPath[kLTextSize] = {};  // the converted copy, empty when none

  LCsvFile() = default;
  LCsvFile(const LCsvFile&) = delete;
  LCsvFile& operator=(const LCsvFile&) = delete;
  ~LCsvFile() { Close(); }

  // Opens, locks and converts the file, then reads up to the first non-empty
  // line; true when there is one (it is in `line`).
  [[nodiscard]] bool Open(const char* path, u32 lockWaitMs);
  // The next non-empty line into `line`; false at the end of the file.
  [[nodiscard]] bool NextLine();
  // Closes the file (releasing its lock) and deletes a converted copy.
  void Close();
};

// Daily history files: the same with shorter lines and no tab handling.
class LHistoryCsvFile {
 public:
  static constexpr u64 kLineSize = 8000;

  LBufferedFile file;
  char line[kLineSize] = {};
  bool bLineFlawed = false;
  char szTempPath[kLTextSize] = {};

  LHistoryCsvFile() = default;
  LHistoryCsvFile(const LHistoryCsvFile&) = delete;
  LHistoryCsvFile& operator=(const LHistoryCsvFile&) = delete;
  ~LHistoryCsvFile() { Close(); }

  [[nodiscard]] bool Open(const char* path, u32 lockWaitMs);
  [[nodiscard]] bool NextLine();
  void Close();
};

// Rewrites a history file without some of its lines. Open takes the file's
// exclusive lock (creating the file when missing) and loads the first
// non-empty line; the caller then repeats: decide on `Line()`, KeepLine() when
// it stays, NextLine(). Commit replaces the file with the kept lines in one
// step (a new file renamed over the old one while the lock is held), so no
// reader or crash ever sees a half-written file. A rewriter destroyed without
// Commit leaves the file unchanged. Kept lines end in "\n" alone.
class LCsvRewriter {
 public:
  LHistoryCsvFile source;
  char szOutputPath[kLTextSize] = {};  // the replacement being written
  i32 outputFd = -1;

  LCsvRewriter() = default;
  LCsvRewriter(const LCsvRewriter&) = delete;
  LCsvRewriter& operator=(const LCsvRewriter&) = delete;
  ~LCsvRewriter() { Discard(); }

  // True when the file is locked and the replacement file exists; the current
  // line (possibly empty, for an empty file) is then in Line().
  [[nodiscard]] bool Open(const char* path, u32 lockWaitMs);
  const char* Line() const { return source.line; }
  [[nodiscard]] bool NextLine() { return source.NextLine(); }
  // Writes the current line and "\n" to the replacement.
  void KeepLine();
  // Puts the kept lines in place of the file and releases the lock; false
  // (file unchanged) when the rewriter is not open or any write failed.
  [[nodiscard]] bool Commit();
  // Drops the replacement and releases the lock; the file stays as it was.
  void Discard();

 private:
  char szPath_[kLTextSize] = {};
  bool bWriteFailed_ = false;
};
