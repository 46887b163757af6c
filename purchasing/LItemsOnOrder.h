#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LProfile;

// The order lines that still wait for stock: the lines of recorded orders
// that are not received with their open quantities, and every line of the
// recurring templates. Drafts are not listed.

enum LItemsOnOrderColumn : i32 {
  kOnOrderHidden,
  kOnOrderQuantity,
  kOnOrderItem,
  kOnOrderDescription,
  kOnOrderSupplier,
  kOnOrderKey,
  kOnOrderLocation,
  kOnOrderUnitValue,
  kOnOrderReceiptDate,
  kOnOrderRecurring,
  kOnOrderColumnCount,
};

struct LItemOnOrderRow {
  char columns[kOnOrderColumnCount][kLTextSize] = {};
};

// The rows in table order: recorded orders first ("No" in the last column),
// then the templates ("Yes").
void ListItemsOnOrder(const LProfile* pProfile, std::vector<LItemOnOrderRow>* rows);
