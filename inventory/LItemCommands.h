#pragma once

#include "foundation/LCommandApiHandler.h"
#include "foundation/LTypes.h"
#include "inventory/LItemImportXml.h"

class LProfile;

// The item commands a running instance takes from a later start of the
// program:
//
//   --importitems <path>         import items from an XML file
//   --updatestock <code> <qty>   add qty (may be negative) at the item's first stocked location
//   --setstock <code> <qty>      set the stock there to qty
//
// Commands run in the order given, each with its operands. The reply is "OK",
// or "Unknown Command: %s" naming the last argument that was no command; the
// result is 0, or -1 when a command failed (no item of that code, exactly;
// a quantity that is no number or one no stock row holds; an operand missing at the end of the list)
// or an argument was no command. What the window does around a command
// (coming to the front before an import, refreshing its list, showing an
// import's message box) is left to the caller: OnImportStarting runs just
// before each import, and the flags below are read afterwards.
class LItemCommandHandler : public LCommandApiHandler {
 public:
  explicit LItemCommandHandler(const LProfile* pProfile) : pProfile_(pProfile) {}

  int ProcessCommand(int count, char** arguments, char reply[kLCommandReplySize]) override;

  // Set by the last ProcessCommand.
  bool bStockChanged = false;  // some item's stock may have changed
  bool bImportFailed = false;  // an import failed; importMessage holds its message box
  LItemImportMessage importMessage;

 protected:
  virtual void OnImportStarting() {}

 private:
  const LProfile* pProfile_;
};

// Sets the item's stock at its first location holding stock to quantity and
// `Quantity` to the sum of its rows (warning and ideal totals untouched, no
// history line), raising the warning flag when warnings are wanted and the
// row is at or below its warning level. Made under the item's lock. False
// when no item has the code exactly or the record could not be written; an
// item with stock nowhere keeps its quantities. The quantity is stored rounded
// to the business's quantity decimals; one not finite or of 10^13 or more in
// size, or a non-zero one that rounds to 0, is refused (false, nothing
// written).
[[nodiscard]] bool SetItemStock(const LProfile* pProfile, const char* itemCode, double quantity);
