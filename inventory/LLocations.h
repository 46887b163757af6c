#pragma once

#include "foundation/LTypes.h"

class LJobContext;
class LProfile;

// The rules of the locations of a business: adding and changing one (a new
// name is carried into every history line that names the old one), and
// deleting one that nothing refers to any more.

inline constexpr char kLocationNameMissing[] = "Please enter the location name.";
inline constexpr char kLocationNameTaken[] = "A location with the same name already exists.";
inline constexpr char kLocationDeleteRefused[] =
    "You can not delete location %s because it may be referenced by items or orders";

enum class LLocationSave : u8 {
  kSaved,      // name holds the saved name
  kRefused,    // message holds the hint for the name field
  kCancelled,  // the history rename was stopped and undone; nothing changed
  kFailed,     // the location or a history file could not be written; nothing changed
};

// Adds a location (name "") or changes the one called name (ignoring case) to
// enteredName (blanks at both ends removed) and address. A change of the name,
// also of its letter case only, first renames the location in every history
// day file (RenameLocationInHistory, reporting to job). On kSaved name holds
// the saved name.
[[nodiscard]] LLocationSave SaveLocation(const LProfile* pProfile, LJobContext* job, char name[kLTextSize],
                                         const char* enteredName, const char* address, char message[kLTextSize]);

// Rewrites every history day file (sales and receipts) so that lines naming
// oldName (exactly) in their location field name newName. Each file is
// replaced as a whole under its lock. 0 done; 1 stopped by the job and 2 a
// file that could not be rewritten: in both cases the files already rewritten
// are put back.
[[nodiscard]] int RenameLocationInHistory(LJobContext* job, const LProfile* pProfile, const char* oldName,
                                          const char* newName);

// True when a location's name equals name ignoring case (an empty name is none).
[[nodiscard]] bool LocationNameExists(const LProfile* pProfile, const char* name);

// The name of the business's first location: the one of the lowest record
// number, so that the choice does not hang on the order a folder lists its
// files in ("" when there is none).
void FirstLocationName(const LProfile* pProfile, char out[kLTextSize]);
