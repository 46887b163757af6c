#pragma once

#include "foundation/LTypes.h"

struct ReportData;

// Writes a report table as a CSV file (the report view's "Save as CSV"): a
// UTF-8 byte order mark when the business's Options ask for one, the column
// titles, then one line per row in list order (totals included), every field
// quoted with inner quotes doubled and control bytes as blanks, trailing
// blanks and control bytes of each cell removed, indents left out, lines
// ending in CR LF. A row has as many fields as cells. The file is emptied
// only once its exclusive lock is had. False when the file could not be
// opened or a write failed.
[[nodiscard]] bool SaveReportCsv(const ReportData* table, const char* path);
