#include "inventory/LPeerStockChange.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemLookup.h"
#include "inventory/LLocations.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LStockJournal.h"

bool ChangeStockForPeer(const LProfile* pProfile, const char* itemCode, const char* location, const char* quantity,
                        LRefusal* refusal) {
  char message[kLTextSize] = {};
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, itemCode)) {
    LFormatToBuffer(message, sizeof message, "Quantity change failed -- invalid item name: %s.", itemCode);
  }
  if (!LocationNameExists(pProfile, location)) {
    LFormatToBuffer(message, sizeof message, "Quantity change failed -- invalid location name: %s.", location);
  }
  // A plain number with a '.' or the business's decimal mark: "0x10", "1,5"
  // in a business with a decimal point, "nan" or "1e3" are no quantity.
  char plain[kLTextSize];
  LStrCopyN(plain, quantity ? quantity : "", sizeof plain);
  const char decimal = pProfile->DecimalSymbol[0];
  if (decimal && decimal != '.') {
    if (char* mark = std::strchr(plain, decimal)) *mark = '.';
  }
  double delta = 0;
  double typed = 0;
  if (ReadPlainNumber(plain, &typed) != LEnteredNumber::kValid || typed == 0 ||
      FitStoredQuantity(pProfile, typed, &delta) != LQuantityFit::kFits) {
    LFormatToBuffer(message, sizeof message, "%s", "Quantity change failed -- invalid quantity.");
  }
  if (message[0]) {
    refusal->Set(message);
    return false;
  }
  // A built item's parts move as one: a crash part-way is undone at the next
  // open of the business.
  LStockOperation operation(pProfile);
  if (!operation.Begin(LPreparedHistoryLine()) ||
      !operation.ChangeStock(&item, location, /*allowNegative=*/true, delta) || !operation.Finish()) {
    // The sibling must not count a change that did not happen.
    refusal->Set("Quantity change failed -- the stock could not be changed.");
    return false;
  }
  return true;
}
