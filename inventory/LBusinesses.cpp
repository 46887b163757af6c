/*
 * Finds, creates, renames and marks businesses as deleted, working on their folders and Company
 * records. Look-ups walk BusinessEnumerator afresh on each call, so nothing is cached here. A new
 * business gets its folder first and is then filled by the caller's set-up while the profile
 * points at it. Changes to a Company record go through LRecordTable::Update.
 */
#include "inventory/LBusinesses.h"

#include <errno.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"

namespace {

constexpr char kMultiBusFolder[] = "MultiBus";
// A bound on the search for a free number, so a broken folder cannot loop forever.
constexpr i32 kMaxBusinessNumber = 1000000;

// Compares the name with each business until one matches. The name must not be null; both callers
// pass "" in its place.
bool NameMatches(bool bIncludeDeleted, const char* name, bool bIgnoreCase) {
  BusinessEnumerator businesses(bIncludeDeleted);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    if (bIgnoreCase ? strcasecmp(businesses.Name(), name) == 0 : std::strcmp(businesses.Name(), name) == 0) {
      return true;
    }
  }
  return false;
}

// Sets one field of the Company record of a data folder under its lock.
bool WriteCompanyField(const char* dataFolder, const char* field, const char* value) {
  char misc[kLTextSize];
  LRecordTable(misc, dataFolder, kTableMisc, "ID");
  return LRecordTable::Update(misc, kMiscCompany, /*bCreate=*/true, [&](LRecord* pCompany) {
    pCompany->SetString(field, value);
    return true;
  });
}

}  // namespace

// Builds the path from the number alone and does not check that the folder exists. Business 0 is
// the shared folder itself; business 3 is the folder 3 inside MultiBus.
bool GetBusinessFolder(i32 number, char out[kLTextSize]) {
  out[0] = 0;
  if (number < 0) return false;
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  if (number == 0) {
    LStrCopyN(out, shared, kLTextSize);
    return true;
  }
  char multiBus[kLTextSize];
  LPathJoin(multiBus, shared, kMultiBusFolder, "");
  // Room enough for the ten digits of the largest 32-bit number and the closing zero.
  char name[16];
  LFormatToBuffer(name, sizeof name, "%d", number);
  LPathJoin(out, multiBus, name, "");
  return true;
}

// Leaves the name empty both for a negative number and for a business whose Company record cannot
// be read.
void GetBusinessName(i32 number, char out[kLTextSize]) {
  out[0] = 0;
  char folder[kLTextSize];
  if (!GetBusinessFolder(number, folder)) return;
  bool bDeleted = false;
  ReadBusinessCompany(folder, out, &bDeleted);
}

i32 FindBusinessNumberByName(const char* name) {
  LBusinessInfo business;
  return FindBusinessByName(name, /*bIncludeDeleted=*/false, &business) ? business.iNumber : -1;
}

// The comparison is exact, including case, and the first match in the walk's order wins. A null
// name counts as empty and so finds the first business without a name. *pInfo is left untouched
// when nothing matches.
bool FindBusinessByName(const char* name, bool bIncludeDeleted, LBusinessInfo* pInfo) {
  BusinessEnumerator businesses(bIncludeDeleted);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    if (std::strcmp(businesses.Name(), name ? name : "") != 0) continue;
    pInfo->iNumber = businesses.Number();
    LStrCopyN(pInfo->szFolder, businesses.Folder(), kLTextSize);
    LStrCopyN(pInfo->szName, businesses.Name(), kLTextSize);
    pInfo->bDeleted = businesses.IsDeleted();
    return true;
  }
  return false;
}

// Deleted businesses cannot be selected, and the profile keeps its folder when the name is not
// found.
bool SelectBusiness(LProfile* pProfile, const char* name) {
  LBusinessInfo business;
  if (!FindBusinessByName(name, /*bIncludeDeleted=*/false, &business)) return false;
  pProfile->SetDataFolder(business.szFolder);
  return true;
}

bool BusinessNameExists(const char* name) {
  return NameMatches(/*bIncludeDeleted=*/false, name ? name : "", /*bIgnoreCase=*/true);
}

// Unlike BusinessNameExists, this counts deleted businesses too, so that one brought back later
// does not share its name with another.
bool BusinessNameTaken(const char* name) {
  return NameMatches(/*bIncludeDeleted=*/true, name ? name : "", /*bIgnoreCase=*/true);
}

bool CreateBusinessFolder(char out[kLTextSize]) {
  out[0] = 0;
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  char multiBus[kLTextSize];
  LPathJoin(multiBus, shared, kMultiBusFolder, "");
  // The result is not looked at: if MultiBus could not be made, the mkdir below fails with an
  // error other than EEXIST and ends the search.
  LCreateFolderPath(multiBus, 0777);
  for (i32 number = 1; number <= kMaxBusinessNumber; ++number) {
    char name[16];
    LFormatToBuffer(name, sizeof name, "%d", number);
    char path[kLTextSize];
    LPathJoin(path, multiBus, name, "");
    if (LFileExists(path)) continue;
    // This call, not the look before it, claims the number: mkdir succeeds for just one of several
    // processes trying the same path. With folders 1 and 3 present, the new business gets 2.
    if (mkdir(path, 0777) == 0) {
      LStrCopyN(out, path, kLTextSize);
      return true;
    }
    // Another process took this number first: try the next one.
    if (errno != EEXIST) return false;
  }
  return false;
}

// Returns the new business's number, or -1 when no folder could be made or setUp refused. The
// profile points at the new folder only while setUp runs and is back at its previous one on
// return, so the new business is not selected.
i32 AddBusiness(LProfile* pProfile, LNewBusinessSetUp setUp, void* pContext) {
  char previous[kLTextSize];
  // Copied, because the profile's folder is changed before it is needed again.
  LStrCopyN(previous, pProfile->DataFolder(), sizeof previous);
  char folder[kLTextSize];
  if (!CreateBusinessFolder(folder)) return -1;
  pProfile->SetDataFolder(folder);
  const bool bKeep = !setUp || setUp(pProfile, pContext);
  // Put back before the folder may be deleted, so the profile is not left pointing at a removed
  // folder.
  pProfile->SetDataFolder(previous);
  if (!bKeep) {
    LDeleteFolder(folder);
    return -1;
  }
  char name[kLTextSize];
  LGetFileName(name, folder);
  return BusinessNumberOfFolderName(name);
}

// Trims the name, refuses an empty or taken one, and writes it to the Company record of the
// profile's current business.
LRenameResult RenameBusiness(const LProfile* pProfile, const char* name) {
  char trimmed[kLTextSize];
  LStrCopyN(trimmed, name ? name : "", sizeof trimmed);
  LTrimSpaces(trimmed);
  if (!trimmed[0]) return LRenameResult::kEmptyName;
  char current[kLTextSize];
  bool bDeleted = false;
  ReadBusinessCompany(pProfile->DataFolder(), current, &bDeleted);
  // An unchanged name skips the check, which would otherwise find this very business and report
  // its name as taken.
  if (std::strcmp(current, trimmed) != 0 && BusinessNameTaken(trimmed)) return LRenameResult::kNameExists;
  return WriteCompanyField(pProfile->DataFolder(), kCompanyName, trimmed) ? LRenameResult::kRenamed
                                                                          : LRenameResult::kNotSaved;
}

// A null profile means that no business is in use. Folder paths are compared without regard to
// case.
bool IsBusinessInUse(const LProfile* pProfile, const char* dataFolder) {
  return pProfile && strcasecmp(pProfile->DataFolder(), dataFolder) == 0;
}

LToggleDeletedResult ToggleBusinessDeleted(const LProfile* pInUse, const char* name, bool* pNowDeleted) {
  LBusinessInfo business;
  if (!FindBusinessByName(name, /*bIncludeDeleted=*/true, &business)) return LToggleDeletedResult::kNoSuchBusiness;
  // Only deleting is refused for the business in use; a business already marked deleted may be
  // brought back regardless.
  if (!business.bDeleted && IsBusinessInUse(pInUse, business.szFolder)) return LToggleDeletedResult::kInUse;

  char misc[kLTextSize];
  LRecordTable(misc, business.szFolder, kTableMisc, "ID");
  bool bNowDeleted = false;
  // Flipped from what the record holds under its lock, not from what was listed.
  const bool bSaved = LRecordTable::Update(misc, kMiscCompany, /*bCreate=*/true, [&](LRecord* pCompany) {
    LCompanyRecord company(*pCompany);
    bNowDeleted = !company.IsDeleted();
    company.SetDeleted(bNowDeleted);
    return true;
  });
  if (!bSaved) return LToggleDeletedResult::kNotSaved;
  // Told only after the record was saved; a caller that does not need the new state may pass null.
  if (pNowDeleted) *pNowDeleted = bNowDeleted;
  return LToggleDeletedResult::kDone;
}

bool GetShowDeletedBusinesses(const LProfile* pProfile) {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  // A field that was never set reads as false, so deleted businesses stay hidden by default.
  return options.GetBool(kOptionsShowDeletedBusinesses, false);
}

void SetShowDeletedBusinesses(const LProfile* pProfile, bool bShow) {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  options.SetString(kOptionsShowDeletedBusinesses, bShow ? "1" : "0");
  options.Save();
}
