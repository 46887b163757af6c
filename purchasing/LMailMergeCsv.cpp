/*
 * Writes records as CSV lines to a locked file and remembers whether any write failed.
 * ExportMailMergeCsv drives it: it opens the file, writes the header, lets the callback write each
 * record's line and returns the result of Close. Because the failure flag lasts until the next
 * Open, the results of single lines can be ignored along the way.
 */
#include "purchasing/LMailMergeCsv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "foundation/LCsvLine.h"
#include "foundation/LFileIO.h"
#include "foundation/LFileLock.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"

namespace {

constexpr u32 kExportLockWaitMs = 1000;

}  // namespace

bool LMailMergeCsv::Open(const LProfile* pProfile, const char* path) {
  Close();
  bFailed_ = false;
  LOpenLockedResult result;
  // O_TRUNC is left out on purpose: it would empty the file before the lock is held.
  fd_ = LOpenLocked(path, O_RDWR | O_CREAT, 0666, kLLockExclusive, kExportLockWaitMs, &result);
  if (!fd_) {
    LogError("Cannot open the export file %s", path);
    return false;
  }
  if (ftruncate(fd_.Get(), 0) != 0) {
    LogError("Cannot empty the export file %s", path);
    fd_.Reset();
    return false;
  }
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  // A failed byte order mark does not fail Open; it sets the flag, so WriteLine refuses and Close
  // returns false.
  if (options.GetBool(kOptionsCsvByteOrderMark, false) && !LWriteText(fd_.Get(), "\xEF\xBB\xBF")) bFailed_ = true;
  return true;
}

bool LMailMergeCsv::WriteLine(const char* const* fields, u64 count) {
  if (!fd_ || bFailed_) return false;
  LCsvLineBuilder line;
  for (u64 i = 0; i < count; ++i) line.AddField(fields[i]);
  line.AddText("\r\n");
  if (!LWriteText(fd_.Get(), line.line.c_str())) bFailed_ = true;
  return !bFailed_;
}

bool LMailMergeCsv::WritePartnerLine(const char* name, const char* contact, const char* contactFirst,
                                     const char* address, std::initializer_list<const char*> extra) {
  char lines[4][kLTextSize];
  SplitAddressLines(address, lines);
  // contactFirst must not be null, as its first character is read here.
  std::vector<const char*> fields = {name,     contact, contactFirst[0] ? contactFirst : contact, lines[0], lines[1],
                                     lines[2], lines[3]};
  fields.insert(fields.end(), extra.begin(), extra.end());
  return WriteLine(fields.data(), fields.size());
}

bool LMailMergeCsv::Close() {
  if (!fd_) return !bFailed_;
  if (!fd_.Close()) bFailed_ = true;
  return !bFailed_;
}

bool ExportMailMergeCsv(const LProfile* pProfile, const char* path, const char* tablePath,
                        std::initializer_list<const char*> header, const char* const* keys, i32 count,
                        const std::function<void(const LRecord&, LMailMergeCsv*)>& writeRow, char message[kLTextSize]) {
  message[0] = 0;
  LMailMergeCsv file;
  if (!file.Open(pProfile, path)) {
    LStrCopyN(message, kMailMergeOpenFailed, kLTextSize);
    return false;
  }
  file.WriteLine(header.begin(), header.size());
  for (i32 i = 0; i < count; ++i) {
    LRecord record;
    if (!keys[i] || !*keys[i] || !record.Open(tablePath, keys[i])) continue;
    writeRow(record, &file);
  }
  return file.Close();
}

void SplitAddressLines(const char* text, char lines[4][kLTextSize]) {
  for (int i = 0; i < 4; ++i) lines[i][0] = 0;
  const char* p = text ? text : "";
  for (int i = 0; i < 4 && *p; ++i) {
    u64 n = 0;
    while (*p && *p != '\r' && *p != '\n') {
      // Characters beyond the limit are passed over but not stored, so the rest of a long line
      // does not spill into the next.
      if (n < kLTextSize - 1) lines[i][n++] = *p;
      ++p;
    }
    lines[i][n] = 0;
    if (!*p) break;
    const char first = *p++;
    // Skips the second half of a mixed pair only: CR LF is one break, but LF LF is two and leaves
    // an empty line between.
    if ((*p == '\r' || *p == '\n') && *p != first) ++p;
  }
}
