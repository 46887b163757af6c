/*
 * Builds and fills the fields that the stock row dialogs have in common. The functions keep no
 * state and find controls by number, so BuildRowDialogFields must have placed the fields before
 * the other two are used on them.
 */
#include "windows/stock/StockRowDialogParts.h"

#include <string>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "gui/LControlFormats.h"
#include "gui/LWindow.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "windows/stock/StockWindowLists.h"

// Input fields take the odd ids and their labels the even ones. Only the quantity and amount
// labels vary; the buttons below the separator are left to the caller.
void BuildRowDialogFields(LWindow* window, const char* quantityLabel, const char* amountLabel) {
  LStaticTextFormat label;
  LTextInputFormat input;
  window->AddStaticText(102, "Item:", &label, 20, 22, 120, 20);
  (void)window->AddPullDownList(101, 150, 20, 300, 24);
  window->AddStaticText(104, "Description:", &label, 20, 58, 120, 20);
  window->AddTextInput(103, &input, 150, 56, 300);
  window->AddStaticText(106, "Location:", &label, 20, 94, 120, 20);
  (void)window->AddPullDownList(105, 150, 92, 300, 24);
  window->AddStaticText(108, quantityLabel, &label, 20, 130, 120, 20);
  window->AddTextInput(107, &input, 150, 128, 140);
  window->AddStaticText(110, amountLabel, &label, 20, 166, 120, 20);
  window->AddTextInput(109, &input, 150, 164, 140);
  window->AddSeparator(9501, 20, 210, 440);
}

void FillItemCodes(LWindow* window, const LProfile* pProfile, const char* selected) {
  // Clearing first lets the list be filled again without doubling its codes.
  window->ClearPullDownList(101);
  for (const std::string& code : ItemCodesSorted(pProfile)) (void)window->AddPullDownListItem(101, code.c_str());
  window->SelectPullDownListItemByText(101, selected);
}

void ShowCatalogueAmount(LWindow* window, const LProfile* pProfile, const LRecord& item, i32 id, bool bCost) {
  const LItemView view(item);
  const i32 currencyDigits = pProfile->CurrencyDigits;
  // Prices and costs carry their own number of decimals, so the amount is brought to the
  // currency's digits before formatting. For example, 125 with one decimal is 12.5 and becomes
  // 1250 at two digits.
  const i64 amount = bCost ? RescaleAmount(view.Cost(), view.CostDigits(currencyDigits), currencyDigits)
                           : RescaleAmount(view.Price(), view.PriceDigits(currencyDigits), currencyDigits);
  char text[kLTextSize];
  LLocaleFormatCurrencyToText(pProfile, amount, text, "", /*bParentheses=*/false);
  window->SetItemText(id, text);
}
