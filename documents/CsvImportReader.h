#pragma once

#include <deque>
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
// cell of one record.
//
// A record that cannot be read whole is marked unreadable (Unreadable())
// instead of being taken in part: a line longer than the reader's line size
// or holding a NUL byte, and a quote that is still open at the end of the
// file or when the record reaches kMaxRecordSize. Such a quote takes no other
// line with it: its record is its first line alone, and the lines after it
// are read again as records of their own.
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
  // True when the current record is not the whole of what the file holds
  // there (see above); its fields must not be used.
  bool Unreadable() const { return bUnreadable_; }
  // The fields of the current record in order (quoted fields unquoted,
  // unquoted ones without trailing blanks; see LCsvLine).
  void Fields(std::vector<std::string>* out) const;
  void Close() { file_.Close(); }

 private:
  struct Line {
    std::string text;
    bool bFlawed = false;
  };
  bool ReadRecord();
  // The next line: one given back by an unclosed quote, else the file's.
  bool NextLine(Line* out);

  LCsvFile file_;
  LStringLong record_;
  bool bUnreadable_ = false;
  bool bFileOpen_ = false;
  bool bFileLine_ = false;  // file_.line holds a line not yet taken
  std::deque<Line> again_;  // lines to be read again, first first
};

// "These lines of the csv file could not be read: %s. Nothing was imported."
// with the record numbers (as counted for the start row), shown when a file
// holds records that cannot be read whole; the import then writes nothing.
inline constexpr char kCsvLinesUnreadable[] =
    "These lines of the csv file could not be read: %s. Nothing was imported.";

// The numbers of the records from startRow on that cannot be read whole,
// joined by ", " (the first 20, then "..."); empty when there are none.
[[nodiscard]] std::string UnreadableCsvLines(const char* path, u32 lockWaitMs, i32 startRow);

// True when the text ends inside a quoted field (the way LCsvLine reads
// fields: a field that starts with a quote runs to its closing quote).
[[nodiscard]] bool CsvEndsInsideQuote(const char* text);

// The fields of one record, as CsvImportReader::Fields.
void SplitCsvRecord(const char* record, std::vector<std::string>* out);

// The fields of the file's first record: the columns the matching dialog
// offers. Empty when the file cannot be read or has no line.
void ReadCsvColumnNames(const char* path, u32 lockWaitMs, std::vector<std::string>* out);
