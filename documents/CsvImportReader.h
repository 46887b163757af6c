#pragma once

#include <string>
#include <vector>

#include "foundation/LCsvFile.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// The records of a CSV file being imported. Lines come from the system's CSV
// reader (shared lock, byte order marks, UTF-16 little-endian files, empty
// lines skipped); a quoted field that is still open at the end of a line goes
// on in the next line, the line end kept in the field as "\n", so a cell with
// line breaks (as spreadsheets and Python's csv module write them) stays one
// cell of one record. A record that would grow past kMaxRecordSize ends
// there, so an unclosed quote cannot swallow the rest of a large file.
class CsvImportReader {
 public:
  static constexpr u64 kMaxRecordSize = 64 * 1024;

  CsvImportReader() = default;
  CsvImportReader(const CsvImportReader&) = delete;
  CsvImportReader& operator=(const CsvImportReader&) = delete;

  // Opens the file and reads its first record; false when there is none.
  [[nodiscard]] bool Open(const char* path, u32 lockWaitMs);
  // The next record; false at the end of the file.
  [[nodiscard]] bool Next();
  const char* Record() const { return record_.c_str(); }
  // The fields of the current record in order (quoted fields unquoted,
  // unquoted ones without trailing blanks; see LCsvLine).
  void Fields(std::vector<std::string>* out) const;
  void Close() { file_.Close(); }

 private:
  bool ReadRecord();

  LCsvFile file_;
  LStringLong record_;
  bool bHaveLine_ = false;  // file_.line holds a line not yet taken into a record
};

// True when the text ends inside a quoted field (the way LCsvLine reads
// fields: a field that starts with a quote runs to its closing quote).
[[nodiscard]] bool CsvEndsInsideQuote(const char* text);

// The fields of one record, as CsvImportReader::Fields.
void SplitCsvRecord(const char* record, std::vector<std::string>* out);

// The fields of the file's first record: the columns the matching dialog
// offers. Empty when the file cannot be read or has no line.
void ReadCsvColumnNames(const char* path, u32 lockWaitMs, std::vector<std::string>* out);
