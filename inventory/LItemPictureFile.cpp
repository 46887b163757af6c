/*
 * Tells by text alone whether a path is one of the business's picture files, and unlinks it only
 * then. The folder comes from the item table's path, and both it and the name pattern must match.
 * Nothing is cached, so each call works the folder out again.
 */
#include "inventory/LItemPictureFile.h"

#include <unistd.h>

#include <cctype>
#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"

namespace {

constexpr char kPictureExtension[] = ".bmp";
constexpr u64 kRandomLength = 6;

// "0" + six letters or digits + ".bmp".
bool IsPictureName(const char* name) {
  // sizeof counts the closing zero, hence the - 1: 1 + 6 + 4 makes 11 characters. Testing the
  // length first keeps the indexing below inside the name.
  if (std::strlen(name) != 1 + kRandomLength + sizeof kPictureExtension - 1 || name[0] != '0') return false;
  for (u64 i = 1; i <= kRandomLength; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return std::strcmp(name + 1 + kRandomLength, kPictureExtension) == 0;
}

}  // namespace

void ItemPictureFolder(const LProfile* pProfile, char out[kLTextSize]) {
  LStrCopyN(out, pProfile->pItems->Path(), kLTextSize);
  u64 length = std::strlen(out);
  while (length > 1 && LIsPathSeparator(out[length - 1])) out[--length] = 0;
}

bool IsItemPicturePath(const LProfile* pProfile, const char* path) {
  if (!path || !path[0]) return false;
  char folder[kLTextSize];
  ItemPictureFolder(pProfile, folder);
  char parent[kLTextSize];
  LGetParentFolder(parent, path);
  char name[kLTextSize];
  LGetFileName(name, path);
  return std::strcmp(parent, folder) == 0 && IsPictureName(name);
}

bool DiscardItemPicture(const LProfile* pProfile, const char* path) {
  if (!IsItemPicturePath(pProfile, path)) return false;
  return unlink(path) == 0;
}
