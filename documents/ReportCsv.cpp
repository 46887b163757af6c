/*
 * Writes a report table to a CSV file, titles first and then the rows in list order, stopping at
 * the first line that fails.
 */
#include "documents/ReportCsv.h"

#include <string>
#include <vector>

#include "documents/ReportData.h"
#include "purchasing/LMailMergeCsv.h"

namespace {

// The cast keeps UTF-8 bytes above 127 from turning negative where char is signed and being cut as
// blanks.
std::string WithoutTrailingBlanks(const LStringLong& text) {
  u64 length = text.length;
  while (length && static_cast<unsigned char>(text.c_str()[length - 1]) < 33) --length;
  return std::string(text.c_str(), length);
}

}  // namespace

bool SaveReportCsv(const ReportData* table, const char* path) {
  LMailMergeCsv file;
  if (!file.Open(table->profile, path)) return false;
  std::vector<const char*> fields;
  for (int i = 0; i < CountReportColumns(table->columns); ++i) fields.push_back(table->columns[i].title);
  bool bOk = file.WriteLine(fields.data(), fields.size());
  std::vector<std::string> cells;
  for (const ReportRow* row = table->rows; row && bOk; row = row->next) {
    cells.clear();
    fields.clear();
    // All cells are collected before any pointer is taken, since a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (const ReportCell& cell : row->cells) cells.push_back(WithoutTrailingBlanks(cell.text));
    for (const std::string& cell : cells) fields.push_back(cell.c_str());
    bOk = file.WriteLine(fields.data(), fields.size());
  }
  // Close comes first so that it runs even after a failed write.
  return file.Close() && bOk;
}
