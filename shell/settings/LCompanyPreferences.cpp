/*
 * Validates a company edit, copies its logo into the shared Images folder and stores the details
 * in the Misc Company record, or gives an unnamed business a placeholder name. Saving runs in a
 * fixed order: check name, logo and height, copy the picture, update the record, and delete the
 * replaced copy last. The record therefore does not name a new copy before it exists, and a failed
 * update leaves the old picture in place.
 */
#include "shell/settings/LCompanyPreferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LProfile.h"
#include "shell/settings/LPreferenceLengths.h"

namespace {

bool IsRegularFile(const char* path) {
  // stat follows symbolic links, so a link to a picture passes, while a folder or a path that
  // cannot be read gives false.
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void Trimmed(const char* text, char out[kLTextSize]) {
  LStrCopyN(out, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(out);
}

// True when path names a file directly inside folder.
bool IsInFolder(const char* path, const char* folder) {
  // The folder names must match exactly as text, and a file in a subfolder of folder does not
  // count.
  char parent[kLTextSize];
  LGetParentFolder(parent, path);
  return std::strcmp(parent, folder) == 0;
}

// The copy of logo in the Images folder: the logo itself when it already is
// a copy there, else a new file under a name no file has yet.
bool CopyLogo(const char* logo, char out[kLTextSize]) {
  char images[kLTextSize];
  LGetSharedSubfolder("Images", images);
  if (IsInFolder(logo, images)) {
    LStrCopyN(out, logo, kLTextSize);
    return true;
  }
  (void)LCreateFolderPath(images);  // false when it exists already
  char title[kLTextSize];
  char extension[kLTextSize];
  LGetFileTitle(title, logo);
  LGetFileExtension(extension, logo);
  LMakeUniqueFilePath(out, images, title, extension);
  return LCopyFile(logo, out);
}

}  // namespace

// The profile also serves as the number format for reading the height. Each early return leaves
// both the record and the Images folder untouched.
bool SaveCompanySettings(const LProfile* pProfile, const LCompanyEdit& edit, LRefusal* refusal) {
  char name[kLTextSize];
  Trimmed(edit.name, name);
  if (name[0] == 0) {
    refusal->Set("Please enter your business name.", kCompanyFieldName);
    return false;
  }
  char logo[kLTextSize];
  Trimmed(edit.logoPath, logo);
  // An empty path means no logo and skips the check; newLogo then stays empty and clears the
  // stored logo.
  if (logo[0] != 0 && !IsRegularFile(logo)) {
    refusal->Set(
        "The logo image file does not exist. Please click on the Browse button and locate the file. If you do not "
        "want a logo leave the field entirely blank.",
        kCompanyFieldLogo);
    return false;
  }
  double logoHeight = 0;
  char message[kLTextSize];
  const LLengthLimits limits{kMinLogoHeight, kMaxLogoHeight, "Logo height must be positive and greater than",
                             "Logo height must be positive and less than"};
  if (!ParsePreferenceLength(pProfile, edit.units, edit.logoHeight, limits, &logoHeight, message)) {
    refusal->Set(message, kCompanyFieldLogoHeight);
    return false;
  }

  char images[kLTextSize];
  LGetSharedSubfolder("Images", images);
  char newLogo[kLTextSize] = {};
  if (logo[0] != 0 && !CopyLogo(logo, newLogo)) {
    refusal->Set("The logo image could not be copied.", kCompanyFieldLogo);
    return false;
  }
  char oldLogo[kLTextSize] = {};
  const bool bSaved =
      LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscCompany, /*bCreate=*/true, [&](LRecord* company) {
        LCompanyRecord record(*company);
        // The old path is read in the same update that replaces it, so it is the one really being
        // dropped.
        record.Logo(oldLogo);
        record.SetName(name);
        record.SetNumber(edit.number);
        record.SetAddress(edit.address);
        record.SetShippingAddress(edit.shippingAddress);
        record.SetContact(edit.contact);
        record.SetLogo(newLogo);
        record.SetLogoHeight(logoHeight);
        return true;
      });
  if (!bSaved) {
    // Undoes the copy just made. When CopyLogo returned the chosen file itself, newLogo equals
    // logo and the file must stay.
    if (newLogo[0] != 0 && std::strcmp(newLogo, logo) != 0) (void)unlink(newLogo);
    refusal->Set("The company details could not be saved.");
    return false;
  }
  // Only this business's own copy goes; copies are never shared.
  if (oldLogo[0] != 0 && std::strcmp(oldLogo, newLogo) != 0 && IsInFolder(oldLogo, images)) (void)unlink(oldLogo);
  return true;
}

// The name is tested and set within one update, so a name saved just before is seen and kept.
void NameUnnamedBusiness(const LProfile* pProfile) {
  (void)LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscCompany, /*bCreate=*/true, [](LRecord* company) {
    LCompanyRecord record(*company);
    char name[kLTextSize];
    record.Name(name);
    if (name[0] != 0) return false;
    record.SetName(kPlaceholderBusinessName);
    return true;
  });
}
