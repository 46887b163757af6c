/*
 * Turns the lines of a CSV file into records, joining lines while a quoted field is open. Open and
 * Next both go through ReadRecord, which takes its lines from NextLine; that serves lines handed
 * back by an unclosed quote before it reads on in the file. The free functions at the end run a
 * reader of their own over a path.
 */
#include "documents/CsvImportReader.h"

#include <cstring>

#include "foundation/LCsvLine.h"

namespace {

// NUL is excluded so that a scan over blanks stops at the end of the text. The cast keeps bytes
// from 128 up from counting as negative, and so as blank.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) < 33 && c != 0;
}

}  // namespace

// A quote matters only at the start of a field: a,"b ends inside a quote, while a"b,c does not. A
// doubled quote is part of the field, so "x"" is still open.
bool CsvEndsInsideQuote(const char* text) {
  const char* p = text;
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (!*p) return false;
    if (*p == '"') {
      ++p;
      for (;;) {
        while (*p && *p != '"') ++p;
        if (!*p) return true;
        if (p[1] == '"') {
          p += 2;
          continue;
        }
        ++p;
        break;
      }
    }
    while (*p && *p != ',') ++p;
    if (!*p) return false;
    ++p;
  }
}

void SplitCsvRecord(const char* record, std::vector<std::string>* out) {
  out->clear();
  LCsvLine line;
  line.Begin(record);
  while (!line.bAtEnd) {
    out->emplace_back(line.field.c_str(), line.field.length);
    line.NextField();
  }
}

bool CsvImportReader::Open(const char* path, u32 lockWaitMs) {
  record_.Clear();
  again_.clear();
  bFileOpen_ = file_.Open(path, lockWaitMs);
  // Opening already loads the first line, so it is marked as waiting to be taken.
  bFileLine_ = bFileOpen_;
  return ReadRecord();
}

bool CsvImportReader::Next() {
  return ReadRecord();
}

bool CsvImportReader::NextLine(Line* out) {
  if (!again_.empty()) {
    *out = std::move(again_.front());
    again_.pop_front();
    return true;
  }
  // The file's current line is taken now; the next one is read on the next call.
  if (!bFileLine_) bFileLine_ = bFileOpen_ && file_.NextLine();
  if (!bFileLine_) return false;
  bFileLine_ = false;
  out->text = file_.line;
  out->bFlawed = file_.bLineFlawed;
  return true;
}

bool CsvImportReader::ReadRecord() {
  record_.Clear();
  bUnreadable_ = false;
  Line first;
  if (!NextLine(&first)) return false;
  record_.Append(first.text.c_str());
  bUnreadable_ = first.bFlawed;
  std::vector<Line> taken;
  bool bClosed = !CsvEndsInsideQuote(record_.c_str());
  // The size is checked before a line is added, so the last line may carry the record past the
  // limit.
  while (!bClosed && record_.length < kMaxRecordSize) {
    Line next;
    if (!NextLine(&next)) break;
    record_.AppendChar('\n');
    record_.Append(next.text.c_str());
    taken.push_back(std::move(next));
    bClosed = !CsvEndsInsideQuote(record_.c_str());
  }
  if (bClosed) {
    // One flawed line inside a quoted field makes the joined record unreadable.
    for (const Line& line : taken) bUnreadable_ = bUnreadable_ || line.bFlawed;
    return true;
  }
  // A quote that never closes: the record is its first line, unreadable, and
  // the lines looked at are read again.
  record_.Clear();
  record_.Append(first.text.c_str());
  bUnreadable_ = true;
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) again_.push_front(std::move(*it));
  return true;
}

void CsvImportReader::Fields(std::vector<std::string>* out) const {
  SplitCsvRecord(record_.c_str(), out);
}

std::string UnreadableCsvLines(const char* path, u32 lockWaitMs, i32 startRow) {
  constexpr int kListed = 20;
  std::string list;
  int count = 0;
  CsvImportReader reader;
  i32 lineNumber = 1;
  // Counts records, not file lines: a cell spread over three lines advances the number by one.
  for (bool bLine = reader.Open(path, lockWaitMs); bLine; bLine = reader.Next(), ++lineNumber) {
    if (lineNumber < startRow || !reader.Unreadable()) continue;
    // The 21st unreadable record only adds the dots and ends the scan.
    if (++count > kListed) {
      list += ", ...";
      break;
    }
    if (!list.empty()) list += ", ";
    list += std::to_string(lineNumber);
  }
  return list;
}

void ReadCsvColumnNames(const char* path, u32 lockWaitMs, std::vector<std::string>* out) {
  out->clear();
  CsvImportReader reader;
  if (reader.Open(path, lockWaitMs)) reader.Fields(out);
}
