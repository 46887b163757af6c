#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Several businesses in one installation. Business 0 is the shared data
// folder; business n (n >= 1) is the folder named n inside its `MultiBus`
// folder. A business's name is `Name` of its `Misc` record `Company`; its
// `Deleted` flag hides it from the lists without removing any data.
//
// The look-ups build their own enumerator and records on each call, so any
// thread may use them; writes go through the record store's locks.

// The data folder of business n (0: the shared folder); false for n < 0.
bool GetBusinessFolder(i32 number, char out[kLTextSize]);

// The name of business n, deleted or not; "" for a negative number or a
// business whose folder or Company record is missing.
void GetBusinessName(i32 number, char out[kLTextSize]);

// The number of the first business that is not deleted and whose name equals
// name exactly (case-sensitive); -1 when none does. "" finds a business
// without a name.
[[nodiscard]] i32 FindBusinessNumberByName(const char* name);

// One business as the list shows it.
struct LBusinessInfo {
  i32 iNumber = -1;
  char szFolder[kLTextSize] = {};
  char szName[kLTextSize] = {};
  bool bDeleted = false;
};

// The first business in enumeration order whose name equals name exactly,
// deleted ones included when asked; false when there is none.
[[nodiscard]] bool FindBusinessByName(const char* name, bool bIncludeDeleted, LBusinessInfo* pInfo);

// Moves the context to the first business that is not deleted and has that
// exact name (its options loaded, a first run set up when it never had one);
// false, with the context unchanged, when there is none. Bringing the
// business's data up to date is left to the caller.
[[nodiscard]] bool SelectBusiness(LProfile* pProfile, const char* name);

// True when a business that is not deleted has that name, ignoring ASCII case.
[[nodiscard]] bool BusinessNameExists(const char* name);

// True when any business, deleted ones included, has that name ignoring ASCII
// case: such a name is not given to another business.
[[nodiscard]] bool BusinessNameTaken(const char* name);

// Creates `MultiBus` when missing, then the folder of the lowest number that
// names no file or folder there yet (numbers of deleted businesses stay
// taken), mode 0777 (umask applied). The folder is claimed by creating it, so
// two processes never get the same one. False (out empty) on failure.
[[nodiscard]] bool CreateBusinessFolder(char out[kLTextSize]);

// Called on a business just created, with the context pointing at it; false
// when the new business is to be dropped (its set-up was cancelled).
using LNewBusinessSetUp = bool (*)(LProfile* pProfile, void* pContext);

// Adds a business: a new folder, the first-run settings written into it by
// pointing the context at it, then setUp (when given). When setUp refuses,
// the folder is deleted with everything in it. The context ends on the
// business it was on. Returns the new business's number, or -1.
[[nodiscard]] i32 AddBusiness(LProfile* pProfile, LNewBusinessSetUp setUp, void* pContext);

// Results of RenameBusiness, with the texts the user is shown.
enum class LRenameResult : i32 { kRenamed = 0, kEmptyName = 1, kNameExists = 2, kNotSaved = 3 };
inline constexpr char kMessageBusinessNameEmpty[] = "Please Input Business Name.";
inline constexpr char kMessageBusinessNameExists[] = "Business name already exists.";

// Names the context's business: the name trimmed of blanks (at most 259
// bytes) must not be empty, and unless it equals the current name exactly no
// business (deleted ones included) may have it in any letter case. The
// Company record is written at once.
[[nodiscard]] LRenameResult RenameBusiness(const LProfile* pProfile, const char* name);

// Results of ToggleBusinessDeleted.
enum class LToggleDeletedResult : i32 { kDone = 0, kNoSuchBusiness = 1, kInUse = 2, kNotSaved = 3 };

// Flips the deleted mark of the first business (deleted or not, in
// enumeration order) with that exact name, and writes it at once. The
// business in use by pInUse is never marked deleted (it may be restored).
// *pNowDeleted (may be null) receives the new state.
[[nodiscard]] LToggleDeletedResult ToggleBusinessDeleted(const LProfile* pInUse, const char* name, bool* pNowDeleted);

// True when the context works on that data folder (paths compared ignoring case).
[[nodiscard]] bool IsBusinessInUse(const LProfile* pProfile, const char* dataFolder);

// The business list's "Show Deleted Businesses" state, kept in the Options
// record of the business in use.
[[nodiscard]] bool GetShowDeletedBusinesses(const LProfile* pProfile);
void SetShowDeletedBusinesses(const LProfile* pProfile, bool bShow);
