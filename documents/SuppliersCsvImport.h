#pragma once

#include "documents/CsvFieldPairing.h"
#include "foundation/LTypes.h"

class LJobContext;
class LProfile;

// Suppliers added or updated from a CSV file whose columns the user paired
// with the supplier fields below. Each data line (from the start row on)
// names a supplier: the one of that name ignoring case is updated (its name
// takes the file's letter case), else a new one is added; only the fields
// paired with a column are written, the others keep their stored values.
//
// Every data line must name its supplier. The whole file is read and checked
// before anything is stored, so a file with a nameless line is refused as a
// whole and leaves the suppliers as they were.

enum SuppliersCsvField : i32 {
  kSuppliersCsvName = 0,
  kSuppliersCsvContact,
  kSuppliersCsvFirstName,
  kSuppliersCsvAddress,
  kSuppliersCsvPhone,
  kSuppliersCsvPhone2,
  kSuppliersCsvFax,
  kSuppliersCsvEmail,
  kSuppliersCsvFieldCount,
};
extern const char* const kSuppliersCsvFieldNames[kSuppliersCsvFieldCount];
inline constexpr char kSuppliersCsvSettingsName[] = "SupplierCSVImport";
inline constexpr char kSuppliersCsvTaskTitle[] = "Importing Suppliers from CSV";
inline constexpr char kSuppliersCsvMissingTitle[] = "Required Information Missing";
inline constexpr char kSuppliersCsvMissingText[] = "Please provide the following information:\n\n1. Supplier Name";

inline constexpr u32 kSuppliersCsvLockWaitMs = 5000;

struct SuppliersCsvImportParams {
  const LProfile* profile = nullptr;
  char path[kLTextSize] = {};
  i32 startRow = 1;
  CsvFieldPairing pairs;
};

// 0 done (also for a file that cannot be read or has no data line: nothing
// stored), 1 stopped by the job (the lines before stay stored), 2 refused: a
// data line without a supplier name (nothing stored) or a supplier that
// could not be written.
[[nodiscard]] i32 SaveImportedSuppliers(LJobContext* job, const SuppliersCsvImportParams* params);
