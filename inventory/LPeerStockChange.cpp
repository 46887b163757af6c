#include "inventory/LPeerStockChange.h"

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemLookup.h"
#include "inventory/LLocations.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LStockJournal.h"

namespace {

// Every refusal's answer starts so: a till reads it as a failure.
constexpr char kPeerChangeFailed[] = "Quantity change failed -- ";

}  // namespace

bool ChangeStockForPeer(const LProfile* pProfile, const char* itemCode, const char* location, const char* quantity,
                        LRefusal* refusal) {
  char message[kLTextSize] = {};
  LRecord item;
  char unread[kLTextSize];
  if (!LoadItemToChange(pProfile, &item, itemCode, "", unread)) {
    // An item held by another writer is named as in use: the sibling must
    // not take it for one that is gone.
    if (unread[0]) {
      LFormatToBuffer(message, sizeof message, "%s%s", kPeerChangeFailed, unread);
    } else {
      LFormatToBuffer(message, sizeof message, "%sinvalid item name: %s.", kPeerChangeFailed, itemCode);
    }
  }
  if (!LocationNameExists(pProfile, location)) {
    LFormatToBuffer(message, sizeof message, "%sinvalid location name: %s.", kPeerChangeFailed, location);
  }
  // The quantity is read as every other road reads a typed quantity of this
  // business ("1.000" is a thousand where '.' groups thousands, "0.500" a
  // half everywhere) and rounded there, on its digits, to the quantity
  // decimals: "0x10", "nan", "1e3" or one that rounds to nothing is no change.
  double delta = 0;
  if (ReadQuantityAsStored(pProfile, quantity ? quantity : "", &delta) != LQuantityReading::kValid || delta == 0) {
    LFormatToBuffer(message, sizeof message, "%sinvalid quantity.", kPeerChangeFailed);
  }
  if (message[0]) {
    refusal->Set(message);
    return false;
  }
  // A built item's parts move as one: a part that cannot change puts back
  // the parts before it, and a crash part-way is undone at the next open of
  // the business.
  LStockOperation operation(pProfile);
  if (operation.Begin(LPreparedHistoryLine()) &&
      operation.ChangeStock(&item, location, /*allowNegative=*/true, delta) && operation.Finish()) {
    return true;
  }
  operation.Undo();
  // The sibling must not count a change that did not happen; it is told
  // which item is in use when another writer holds it or one of its parts.
  char inUse[kLTextSize];
  if (FormatHeldItemInUse(pProfile, item.Key(), inUse)) {
    LFormatToBuffer(message, sizeof message, "%s%s", kPeerChangeFailed, inUse);
  } else {
    LFormatToBuffer(message, sizeof message, "%sthe stock could not be changed.", kPeerChangeFailed);
  }
  refusal->Set(message);
  return false;
}
