#include "inventory/pictures/LItemPicture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LItemThumbnail.h"
#include "inventory/LProfile.h"

namespace {

constexpr char kPictureExtension[] = ".bmp";
constexpr u64 kRandomLength = 6;

// The folder the pictures go to, without a trailing separator.
void PictureFolder(const LProfile* pProfile, char out[kLTextSize]) {
  LStrCopyN(out, pProfile->pItems->Path(), kLTextSize);
  u64 length = std::strlen(out);
  while (length > 1 && LIsPathSeparator(out[length - 1])) out[--length] = 0;
}

// "0" + six letters or digits + ".bmp".
bool IsPictureName(const char* name) {
  if (std::strlen(name) != 1 + kRandomLength + sizeof kPictureExtension - 1 || name[0] != '0') return false;
  for (u64 i = 1; i <= kRandomLength; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return std::strcmp(name + 1 + kRandomLength, kPictureExtension) == 0;
}

// The process-wide budget of decoded pixels: every picture being read holds
// the most a reader may allocate for one picture.
struct DecodeBudget {
  std::mutex mutex;
  std::condition_variable freed;
  u64 iInUse = 0;
  u64 iLimit = kPictureDecodeBudgetBytes;
};

DecodeBudget& Budget() {
  static auto* pBudget = new DecodeBudget;
  return *pBudget;
}

}  // namespace

LPictureDecodeSlot::LPictureDecodeSlot(u32 waitMs) {
  DecodeBudget& budget = Budget();
  std::unique_lock<std::mutex> hold(budget.mutex);
  const u64 iNeed = kLImageMaxPixelBytes;
  const auto fits = [&budget, iNeed] { return budget.iInUse == 0 || budget.iInUse + iNeed <= budget.iLimit; };
  if (!budget.freed.wait_for(hold, std::chrono::milliseconds(waitMs), fits)) return;
  budget.iInUse += iNeed;
  iHeld_ = iNeed;
}

LPictureDecodeSlot::~LPictureDecodeSlot() {
  if (iHeld_ == 0) return;
  DecodeBudget& budget = Budget();
  {
    std::lock_guard<std::mutex> hold(budget.mutex);
    budget.iInUse -= iHeld_;
  }
  budget.freed.notify_all();
}

void SetPictureDecodeBudgetForTesting(u64 iBytes) {
  DecodeBudget& budget = Budget();
  std::lock_guard<std::mutex> hold(budget.mutex);
  budget.iLimit = iBytes != 0 ? iBytes : kPictureDecodeBudgetBytes;
}

bool IsItemPicturePath(const LProfile* pProfile, const char* path) {
  if (!path || !path[0]) return false;
  char folder[kLTextSize];
  PictureFolder(pProfile, folder);
  char parent[kLTextSize];
  LGetParentFolder(parent, path);
  char name[kLTextSize];
  LGetFileName(name, path);
  return std::strcmp(parent, folder) == 0 && IsPictureName(name);
}

bool MakeItemThumbnail(const LProfile* pProfile, const char* sourceImage, char path[kLTextSize]) {
  struct stat info;
  if (!sourceImage || !sourceImage[0] || stat(sourceImage, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char folder[kLTextSize];
  PictureFolder(pProfile, folder);
  LPathJoin(path, folder, "0XXXXXX", kPictureExtension);
  // Claims a name no other picture has; the thumbnail then takes its place whole.
  const int fd = mkstemps(path, static_cast<int>(sizeof kPictureExtension - 1));
  if (fd < 0) return false;
  close(fd);
  // Pictures read at the same time (uploads of many browsers) share one
  // budget of decoded pixels instead of adding up; one that finds no room
  // in time is refused like an unreadable picture.
  const LPictureDecodeSlot slot(kPictureDecodeWaitMs);
  if (!slot.IsHeld()) {
    unlink(path);
    return false;
  }
  LSyncJobContext job;
  if (!LSaveItemThumbnail(&job, sourceImage, path)) {
    unlink(path);
    return false;
  }
  return true;
}

bool SaveItemThumbnail(const LProfile* pProfile, LRecord* item, const char* sourceImage) {
  char path[kLTextSize];
  if (!MakeItemThumbnail(pProfile, sourceImage, path)) return false;
  item->SetString(kItemImageFile, path);
  return true;
}

bool DiscardItemPicture(const LProfile* pProfile, const char* path) {
  if (!IsItemPicturePath(pProfile, path)) return false;
  return unlink(path) == 0;
}
