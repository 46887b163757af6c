#include "documents/CsvImportReader.h"

#include <cstring>

#include "foundation/LCsvLine.h"

namespace {

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) < 33 && c != 0;
}

}  // namespace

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
  bHaveLine_ = file_.Open(path, lockWaitMs);
  return ReadRecord();
}

bool CsvImportReader::Next() {
  if (!bHaveLine_) bHaveLine_ = file_.NextLine();
  return ReadRecord();
}

bool CsvImportReader::ReadRecord() {
  record_.Clear();
  if (!bHaveLine_) return false;
  record_.Append(file_.line);
  bHaveLine_ = false;
  while (CsvEndsInsideQuote(record_.c_str()) && record_.length < kMaxRecordSize && file_.NextLine()) {
    record_.AppendChar('\n');
    record_.Append(file_.line);
  }
  return true;
}

void CsvImportReader::Fields(std::vector<std::string>* out) const {
  SplitCsvRecord(record_.c_str(), out);
}

void ReadCsvColumnNames(const char* path, u32 lockWaitMs, std::vector<std::string>* out) {
  out->clear();
  CsvImportReader reader;
  if (reader.Open(path, lockWaitMs)) reader.Fields(out);
}
