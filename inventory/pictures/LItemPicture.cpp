#include "inventory/pictures/LItemPicture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LItemThumbnail.h"
#include "imaging/codecs/LReducedDecode.h"
#include "inventory/LProfile.h"

namespace {

constexpr char kPictureExtension[] = ".bmp";

// A picture waiting for room.
struct Waiter {
  const std::string* owner;
  u64 bytes;
  u64 work;
  u64 arrival;
};

// What an account's pictures hold now, and when it was last given a turn.
struct OwnerShare {
  u64 work = 0;
  u64 pictures = 0;
  u64 lastTurn = 0;
};

// The process-wide budget: every picture being read holds what it needs.
struct DecodeBudget {
  std::mutex mutex;
  std::condition_variable changed;
  u64 iInUse = 0;
  u64 iLimit = kPictureDecodeBudgetBytes;
  u64 iTurns = 0;
  u64 iArrivals = 0;
  std::map<std::string, OwnerShare> owners;
  std::list<const Waiter*> waiting;
};

DecodeBudget& Budget() {
  static auto* pBudget = new DecodeBudget;
  return *pBudget;
}

// The account's share has room for the picture (one costing the most runs
// when the account has nothing else running).
bool ShareHasRoom(const DecodeBudget& budget, const Waiter& waiter) {
  const auto found = budget.owners.find(*waiter.owner);
  if (found == budget.owners.end() || found->second.pictures == 0) return true;
  return found->second.work + waiter.work <= kLMaxDecodeWork;
}

u64 LastTurn(const DecodeBudget& budget, const std::string& owner) {
  const auto found = budget.owners.find(owner);
  return found == budget.owners.end() ? 0 : found->second.lastTurn;
}

// The waiting picture whose turn it is: of those whose account has room in
// its share, the one of the account served longest ago, the earliest of it.
const Waiter* NextInTurn(const DecodeBudget& budget) {
  const Waiter* pNext = nullptr;
  for (const Waiter* pWaiter : budget.waiting) {
    if (!ShareHasRoom(budget, *pWaiter)) continue;
    if (pNext == nullptr) {
      pNext = pWaiter;
      continue;
    }
    const u64 turn = LastTurn(budget, *pWaiter->owner);
    const u64 nextTurn = LastTurn(budget, *pNext->owner);
    if (turn < nextTurn || (turn == nextTurn && pWaiter->arrival < pNext->arrival)) pNext = pWaiter;
  }
  return pNext;
}

}  // namespace

LPictureDecodeSlot::LPictureDecodeSlot(u32 waitMs, u64 bytes, u64 work, const char* owner)
    : owner_(owner != nullptr ? owner : "") {
  DecodeBudget& budget = Budget();
  std::unique_lock<std::mutex> hold(budget.mutex);
  // What the picture really needs, however much that is: one larger than the
  // whole budget waits until it has the budget to itself.
  const Waiter waiter{&owner_, bytes != 0 ? bytes : kLImageMaxPixelBytes, work, ++budget.iArrivals};
  budget.waiting.push_back(&waiter);
  const auto turn = [&budget, &waiter] {
    return NextInTurn(budget) == &waiter && (budget.iInUse == 0 || budget.iInUse + waiter.bytes <= budget.iLimit);
  };
  const bool bRoom = budget.changed.wait_for(hold, std::chrono::milliseconds(waitMs), turn);
  budget.waiting.remove(&waiter);
  if (!bRoom) {
    // Another may be next now.
    budget.changed.notify_all();
    return;
  }
  budget.iInUse += waiter.bytes;
  OwnerShare& share = budget.owners[owner_];
  share.work += work;
  ++share.pictures;
  share.lastTurn = ++budget.iTurns;
  iHeld_ = waiter.bytes;
  iWork_ = work;
  // The next in turn may fit beside this one.
  budget.changed.notify_all();
}

LPictureDecodeSlot::~LPictureDecodeSlot() {
  if (iHeld_ == 0) return;
  DecodeBudget& budget = Budget();
  {
    std::lock_guard<std::mutex> hold(budget.mutex);
    budget.iInUse -= iHeld_;
    OwnerShare& share = budget.owners[owner_];
    share.work -= iWork_;
    --share.pictures;
  }
  budget.changed.notify_all();
}

void SetPictureDecodeBudgetForTesting(u64 iBytes) {
  DecodeBudget& budget = Budget();
  std::lock_guard<std::mutex> hold(budget.mutex);
  budget.iLimit = iBytes != 0 ? iBytes : kPictureDecodeBudgetBytes;
}

u64 PictureDecodeWaitersForTesting() {
  DecodeBudget& budget = Budget();
  std::lock_guard<std::mutex> hold(budget.mutex);
  return budget.waiting.size();
}

bool MakeItemThumbnail(const LProfile* pProfile, const char* sourceImage, char path[kLTextSize], const char* owner,
                       LItemPictureRefusal* pRefusal) {
  LItemPictureRefusal refusal = LItemPictureRefusal::kUnreadable;
  if (pRefusal == nullptr) pRefusal = &refusal;
  *pRefusal = LItemPictureRefusal::kUnreadable;
  struct stat info;
  if (!sourceImage || !sourceImage[0] || stat(sourceImage, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char folder[kLTextSize];
  ItemPictureFolder(pProfile, folder);
  LPathJoin(path, folder, "0XXXXXX", kPictureExtension);
  // Claims a name no other picture has; the thumbnail then takes its place whole.
  if (!LUniqueFd(mkstemps(path, static_cast<int>(sizeof kPictureExtension - 1)))) return false;
  // What the picture will cost is known from its headers before it is
  // decoded: one that would cost too much is refused without a turn.
  // Pictures read at the same time (uploads of many browsers) share one
  // budget of decoded pixels instead of adding up, and take turns by
  // account; one that finds no room in time is refused like an unreadable
  // picture.
  const LItemThumbnailCost cost = LItemThumbnailDecodeCost(sourceImage);
  if (cost.bRefused) {
    if (cost.bTooCostly) *pRefusal = LItemPictureRefusal::kTooLarge;
    unlink(path);
    return false;
  }
  const LPictureDecodeSlot slot(kPictureDecodeWaitMs, cost.bytes, cost.work, owner);
  if (!slot.IsHeld()) {
    unlink(path);
    return false;
  }
  LSyncJobContext job;
  if (!LSaveItemThumbnail(&job, sourceImage, path)) {
    unlink(path);
    return false;
  }
  *pRefusal = LItemPictureRefusal::kNone;
  return true;
}

bool SaveItemThumbnail(const LProfile* pProfile, LRecord* item, const char* sourceImage) {
  char path[kLTextSize];
  if (!MakeItemThumbnail(pProfile, sourceImage, path)) return false;
  item->SetString(kItemImageFile, path);
  return true;
}
