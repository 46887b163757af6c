#pragma once

#include "documents/CsvFieldPairing.h"
#include "foundation/LTypes.h"

class LJobContext;
class LProfile;

// Items created or updated from a CSV file whose columns the user paired
// with the item fields below. Every line from the start row on that names
// an item code becomes one item: found by its code ignoring case (and, when
// the code occurs again further down the file, the item made by its first
// line), else a new item. Its category (exact name, "New Category" when
// empty) and location (name ignoring case, "New Location" when empty) are
// made when missing. A new item, or an existing one when replacing, gets the
// code, description, cost and sale price in the business's currency, tax
// choice and no unit of measure, and its stock at the location is set to the
// file's quantity through the stock change of the inventory. Every record is
// written through the inventory's own operations; each item is saved as its
// line is handled, so a cancelled import keeps the lines done so far.

// Field indexes of the pairing (rows of the matching dialog).
enum ItemsCsvField : i32 {
  kItemsCsvCode = 0,
  kItemsCsvDescription,
  kItemsCsvCategory,
  kItemsCsvLocation,
  kItemsCsvQuantity,
  kItemsCsvCost,
  kItemsCsvPrice,
  kItemsCsvTax,
  kItemsCsvFieldCount,
};
// The dialog's names of the fields, by index.
extern const char* const kItemsCsvFieldNames[kItemsCsvFieldCount];
inline constexpr char kItemsCsvSettingsName[] = "ItemsCSVImport";

inline constexpr char kItemsCsvNewCategory[] = "New Category";
inline constexpr char kItemsCsvNewLocation[] = "New Location";
inline constexpr char kItemsCsvOpenFailed[] = "Unable to open csv file for reading.";
inline constexpr char kItemsCsvExistingTitle[] = "Existing Items";
inline constexpr char kItemsCsvExistingQuestion[] =
    "Some of the Items in your .csv are already in your Kestrova inventory.\n\nDo you want to replace the existing "
    "items?";
inline constexpr char kItemsCsvTaskTitle[] = "Opening CSV";

// How long the import waits for the file's shared lock.
inline constexpr u32 kItemsCsvLockWaitMs = 2000;

struct ItemsCsvImportParams {
  const LProfile* profile = nullptr;
  char path[kLTextSize] = {};
  i32 startRow = 1;  // first data line, counted from 1
  CsvFieldPairing pairs;
  bool bReplace = false;  // existing items take the file's values
};

// True when a data line (from the start row on) names, in the column paired
// with the item code, the code of an item of the business, ignoring case.
// False when no column feeds the code or the file cannot be read.
[[nodiscard]] bool CsvNamesExistingItems(const LProfile* pProfile, const char* path, i32 startRow,
                                         const CsvFieldPairing& pairs);

// Imports the file: 0 done, 1 stopped by the job (after the line being
// handled), 2 failed: the file could not be read (kItemsCsvOpenFailed shown
// through the job, nothing written), a line holds a text no record takes
// whole (a number that is none or too large, a negative amount, a code,
// category or location name over 259 bytes; the message quotes the text
// whole, nothing written), or an item could not be saved (its message
// shown; the lines before it stay imported). Descriptions are stored whole. The job gets the status
// lines and answers the stop query.
[[nodiscard]] i32 ImportItemsCsv(LJobContext* job, const ItemsCsvImportParams* params);
