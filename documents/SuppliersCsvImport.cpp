/*
 * Imports suppliers from a CSV file in three passes: one looks for unreadable records, one turns
 * the data lines into SupplierLine entries in memory, and one stores them. Nothing is stored until
 * the first two have gone through the file, so a refusal there leaves the stored suppliers
 * untouched.
 */
#include "documents/SuppliersCsvImport.h"

#include <string>
#include <vector>

#include "documents/CsvImportReader.h"
#include "foundation/LJobContext.h"
#include "foundation/LTextRoutines.h"
#include "purchasing/LSuppliers.h"

const char* const kSuppliersCsvFieldNames[kSuppliersCsvFieldCount] = {
    "(required) Supplier Name", "Contact", "First Name", "Address", "Phone", "Phone2", "Fax", "Email"};

namespace {

struct SupplierLine {
  LSupplierFields fields;
  // Bit n is set when field n of SuppliersCsvField is paired with a column.
  u32 given = 0;
};

// The line's values of the paired fields; the address whole, the others cut
// to 259 bytes (the store trims them).
void ReadLine(const std::vector<std::string>& values, const CsvFieldPairing& pairs, SupplierLine* out) {
  // Indexed by SuppliersCsvField, so the order must match the enum. The address has no fixed
  // buffer; its null entry is never used because the loop handles that field first.
  char* const fixed[kSuppliersCsvFieldCount] = {
      out->fields.szName,  out->fields.szContact, out->fields.szContactFirst, nullptr,
      out->fields.szPhone, out->fields.szPhone2,  out->fields.szFax,          out->fields.szEmail};
  for (u64 column = 0; column < values.size(); ++column) {
    const i32 field = pairs.FieldOf(static_cast<i32>(column));
    if (field < 0 || field >= kSuppliersCsvFieldCount) continue;
    if (field == kSuppliersCsvAddress) {
      out->fields.address.Assign(values[column].c_str());
    } else {
      LStrCopyN(fixed[field], values[column].c_str(), kLTextSize);
    }
  }
  // The bits follow the pairing, not the cell: with Contact (1) and Phone (4) paired, given is
  // 0x12 even where both cells are empty. The name has no bit, as every line must have one.
  for (i32 field = 1; field < kSuppliersCsvFieldCount; ++field) {
    if (pairs.ColumnOf(field) >= 0) out->given |= 1u << field;
  }
}

// Trims a copy, so a name of blanks alone counts as missing while the line keeps its text as read.
bool HasName(const SupplierLine& line) {
  char name[kLTextSize];
  LStrCopyN(name, line.fields.szName, sizeof name);
  LTrimSpaces(name);
  return name[0] != 0;
}

}  // namespace

i32 SaveImportedSuppliers(LJobContext* job, const SuppliersCsvImportParams* params) {
  job->SetStatusText("Saving supplier records...", 0);
  // A record that cannot be read whole refuses the file before anything is
  // written.
  const std::string unreadable = UnreadableCsvLines(params->path, kSuppliersCsvLockWaitMs, params->startRow);
  if (!unreadable.empty()) {
    LJobContextShowMessageF(job, kCsvLinesUnreadable, unreadable.c_str());
    return kLJobFailed;
  }
  std::vector<SupplierLine> lines;
  {
    CsvImportReader reader;
    std::vector<std::string> values;
    i32 lineNumber = 1;
    for (bool bLine = reader.Open(params->path, kSuppliersCsvLockWaitMs); bLine; bLine = reader.Next(), ++lineNumber) {
      // Lines count from 1: a start row of 2 skips just the first line, a heading for instance.
      if (lineNumber < params->startRow) continue;
      reader.Fields(&values);
      lines.emplace_back();
      ReadLine(values, params->pairs, &lines.back());
      if (!HasName(lines.back())) return kLJobFailed;
    }
  }
  for (const SupplierLine& line : lines) {
    // A stop or a failed store ends the loop between suppliers; those already stored stay.
    if (job->IsStopRequested()) return kLJobCancelled;
    if (!StoreImportedSupplier(params->profile, line.fields, line.given)) return kLJobFailed;
  }
  return kLJobDone;
}
