#include "purchasing/LOrderMissingItems.h"

#include <time.h>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/POrderRecord.h"

namespace {

// The table that holds the order; null when none does.
const char* OrderTable(const LProfile* pProfile, LOrderKind kind, const char* orderKey) {
  if (orderKey == nullptr || orderKey[0] == 0) return nullptr;
  if (kind == LOrderKind::kTemplate) {
    const char* table = pProfile->pRecurringOrders->Path();
    return LRecordTable::Exists(table, orderKey) ? table : nullptr;
  }
  for (const char* table : {pProfile->pOrders->Path(), pProfile->pDraftOrders->Path()}) {
    if (LRecordTable::Exists(table, orderKey)) return table;
  }
  return nullptr;
}

// The code a line names without an item: the code typed (kept beside an
// empty item key), or the text of an item key that opens no item (older
// files kept the typed code there); "" for a line linked to an item or
// naming nothing.
void UnlinkedCode(const LProfile* pProfile, const LRecord& order, i32 index, char code[kLTextSize]) {
  code[0] = 0;
  char key[kLTextSize];
  GetOrderLineString(order, index, kLineId, key);
  if (key[0] == 0) {
    GetOrderLineString(order, index, kLineCode, code);
    return;
  }
  LRecord item;
  if (item.Open(pProfile->pItems->Path(), key)) return;
  LStrCopyN(code, key, kLTextSize);
}

// What every created item of one order shares.
struct NewItemContext {
  const LProfile* pProfile;
  LMissingItemsRule rule;
  char szLocationKey[kLTextSize] = {};
  char szSupplier[kLTextSize] = {};
  char szCategoryKey[kLTextSize] = {};
  char szSubCategory[kLTextSize] = {};
  char szToday[kLTextSize] = {};
  char szOrderDate[kLTextSize] = {};  // "" unless the order is recorded
};

void ReadFirstCategory(NewItemContext* context) {
  LRecord category;
  auto walk = LRecordTable::Enumerate(context->pProfile->TablePath(kTableCategories), &category);
  if (!category.IsBound()) return;
  LStrCopyN(context->szCategoryKey, category.Key(), kLTextSize);
  char list[kLTextSize];
  category.GetString("Subcategory", "", list);
  LCopyUntilAny(list, ",", context->szSubCategory);
}

// Makes the item of the order's line; its key, or "" when it was not written.
void MakeItem(const NewItemContext& context, const LRecord& order, i32 index, const char* code, char key[kLTextSize]) {
  key[0] = 0;
  const LProfile* pProfile = context.pProfile;
  const bool bWindow = context.rule == LMissingItemsRule::kOrderWindow;
  const LOrderLineView line(order, index);
  LRecord item;
  item.BindNew(pProfile->pItems->Path());
  LItemRecord typed(item);
  typed.SetCode(code);
  char text[kLTextSize];
  line.Description(text);
  typed.SetDescription(text);
  if (bWindow) typed.SetSupplier(context.szSupplier);
  char rows[kLTextSize];
  LFormatToBuffer(rows, sizeof rows, bWindow ? "\"%s/0/1/1\"," : "\"%s/0/0/0\",", context.szLocationKey);
  typed.SetStockRows(rows);
  const i32 digits = line.UnitValueDigits(pProfile);
  typed.SetCost(line.UnitValue(), digits);
  // The price is the cost at the business's currency digits; its digits stay unstored.
  item.SetInt64(kItemPrice, RescaleAmount(line.UnitValue(), digits, pProfile->CurrencyDigits));
  if (bWindow) {
    GetOrderLineString(order, index, kLineTaxName, text);
    typed.SetTaxRate(GetTaxIndexByName(pProfile, text));
    item.SetString(kItemQuantity, "0");
    item.SetString(kItemWarnQuantity, "1");
    item.SetString(kItemIdealQuantity, "1");
    if (context.szCategoryKey[0]) typed.SetCategoryKey(context.szCategoryKey);
    if (context.szSubCategory[0]) typed.SetSubCategory(context.szSubCategory);
  }
  typed.SetLastUsed(context.szToday);
  if (context.szOrderDate[0]) typed.SetOrderDate(context.szOrderDate);
  if (item.Save()) LStrCopyN(key, item.Key(), kLTextSize);
}

}  // namespace

bool OrderLacksItems(const LProfile* pProfile, LOrderKind kind, const char* orderKey) {
  const char* table = OrderTable(pProfile, kind, orderKey);
  LRecord order;
  if (table == nullptr || !order.Open(table, orderKey)) return false;
  char code[kLTextSize];
  for (i32 index = 0; index < GetOrderItemCount(order); ++index) {
    UnlinkedCode(pProfile, order, index, code);
    if (code[0] && !ItemCodeExists(pProfile, code)) return true;
  }
  return false;
}

LMissingItemsResult CreateOrderMissingItems(const LProfile* pProfile, LOrderKind kind, const char* orderKey,
                                            LMissingItemsRule rule) {
  const char* table = OrderTable(pProfile, kind, orderKey);
  if (table == nullptr) return LMissingItemsResult::kNoOrder;
  NewItemContext context{pProfile, rule};
  LFormatDateIso(static_cast<i64>(time(nullptr)), context.szToday);
  if (rule == LMissingItemsRule::kOrderWindow) ReadFirstCategory(&context);
  bool bRan = false;
  bool bChanged = false;
  bool bItemFailed = false;
  const bool bWritten = LRecordTable::Update(table, orderKey, /*bCreate=*/false, [&](LRecord* order) {
    bRan = true;
    order->GetString(kOrderLocation, "", context.szLocationKey);
    GetOrderSupplierName(*order, pProfile, context.szSupplier);
    if (table == pProfile->pOrders->Path()) order->GetString(kOrderDate, "", context.szOrderDate);
    char code[kLTextSize];
    char key[kLTextSize];
    char field[kOrderFieldNameSize];
    for (i32 index = 0; index < GetOrderItemCount(*order); ++index) {
      UnlinkedCode(pProfile, *order, index, code);
      if (code[0] == 0) continue;
      LRecord existing;
      if (LoadItemByCode(pProfile, &existing, code)) {
        LStrCopyN(key, existing.Key(), sizeof key);
      } else if (ItemCodeExists(pProfile, code)) {
        continue;  // an item has the code in another letter case: nothing to make, nothing exact to link
      } else {
        MakeItem(context, *order, index, code, key);
        if (key[0] == 0) {
          bItemFailed = true;
          continue;
        }
      }
      OrderLineField(field, index + 1, kLineId);
      order->SetString(field, key);
      OrderLineField(field, index + 1, kLineCode);
      order->RemoveField(field);
      bChanged = true;
    }
    // Nothing to link: the order file stays untouched.
    return bChanged;
  });
  if (!bRan && !LRecordTable::Exists(table, orderKey)) return LMissingItemsResult::kNoOrder;
  const bool bDone = bRan && !bItemFailed && (bWritten || !bChanged);
  return bDone ? LMissingItemsResult::kDone : LMissingItemsResult::kFailed;
}
