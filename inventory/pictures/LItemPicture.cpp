#include "inventory/pictures/LItemPicture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LItemThumbnail.h"
#include "inventory/LProfile.h"

namespace {

constexpr char kPictureExtension[] = ".bmp";

// The process-wide budget of decoded pixels: every picture being read holds
// what it needs.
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

LPictureDecodeSlot::LPictureDecodeSlot(u32 waitMs, u64 bytes) {
  DecodeBudget& budget = Budget();
  std::unique_lock<std::mutex> hold(budget.mutex);
  // What the picture really needs, however much that is: one larger than the
  // whole budget waits until it has the budget to itself.
  const u64 iNeed = bytes != 0 ? bytes : kLImageMaxPixelBytes;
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

bool MakeItemThumbnail(const LProfile* pProfile, const char* sourceImage, char path[kLTextSize]) {
  struct stat info;
  if (!sourceImage || !sourceImage[0] || stat(sourceImage, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char folder[kLTextSize];
  ItemPictureFolder(pProfile, folder);
  LPathJoin(path, folder, "0XXXXXX", kPictureExtension);
  // Claims a name no other picture has; the thumbnail then takes its place whole.
  if (!LUniqueFd(mkstemps(path, static_cast<int>(sizeof kPictureExtension - 1)))) return false;
  // Pictures read at the same time (uploads of many browsers) share one
  // budget of decoded pixels instead of adding up; one that finds no room
  // in time is refused like an unreadable picture.
  const LPictureDecodeSlot slot(kPictureDecodeWaitMs, LItemThumbnailDecodeBytes(sourceImage));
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
