#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderTotalsText.h"

class LProfile;
struct LRefusal;

// What the purchase order dialog shows and edits, read from the business:
// a new order's reserved draft and starting values, a stored order as a
// form, lines filled from items, line totals, and the checks of an edited
// cell. Texts are in the business's formats; nothing here asks the user.

// Reserves the draft a new order lives in from the moment the dialog opens:
// the next draft number (claimed once, D3-style) holding only an empty
// `Location`. The form's key becomes the draft's; bNewOrder is set.
[[nodiscard]] bool ReserveOrderDraft(const LProfile* pProfile, LOrderForm* form);

// The starting values of a new order: bill-to and ship-to from the Company
// record, today's dates, the order tax ("Exempt" when the business exempts by
// default), the location preset (else the first location) with its ship-to,
// and, with an item key preset, the item's supplier and one line of it.
void InitNewOrderForm(const LProfile* pProfile, const char* itemKeyPreset, const char* locationPreset,
                      LOrderForm* form);

// The action the dialog starts with: the business's preferred method
// (0 print, 1 e-mail, 2 fax, 3 preview), unless the action is fixed to
// saving as recurring.
[[nodiscard]] LOrderAction PreferredOrderAction(const LProfile* pProfile, LOrderAction current);

// Loads the stored order (recorded, template or draft) into the form: every
// field the dialog shows, the lines with their kept rates. *pStatus gets the
// order's receipt status. False when no table holds the key.
[[nodiscard]] bool LoadOrderForm(const LProfile* pProfile, const char* key, LOrderForm* form, i32* pStatus);

// Whether the stored order was written under other tax rates or inclusion
// than the business has now (never for a draft).
[[nodiscard]] bool StoredOrderRatesChanged(const LProfile* pProfile, const char* key);

// The ship-to of a location: its address, else the Company's shipping
// address, else empty. False when no location has that name.
[[nodiscard]] bool ShipToFromLocation(const LProfile* pProfile, const char* locationName, LStringLong* out);

// A line taking the item of that code: its description, its own tax name
// ("Default" when it has none), its cost as unit value with the currency
// symbol, its measure. False (line unchanged) when no item has the code.
[[nodiscard]] bool FillOrderLineFromItem(const LProfile* pProfile, const char* code, LOrderFormLine* line);

// A new line: quantity 1, the first item code in code order (ignoring case)
// filled in as above, then the tax "Default" ("None" without taxes).
void PrefillOrderLine(const LProfile* pProfile, LOrderFormLine* line);

// floor(quantity x unit value + 0.5) at the unit value's digits, with the
// currency symbol and one blank after.
void FormatOrderLineTotal(const LProfile* pProfile, const LOrderFormLine& line, char out[kLTextSize]);

// The tax names a line may take: "Default", "None" and the business's named
// taxes; only "None" when it uses no tax.
void ListOrderLineTaxNames(const LProfile* pProfile, std::vector<std::string>* out);

// The order tax changed: "Exempt" makes every line's tax "None"; "Default"
// gives every line its item's own tax ("Default" for a code that is no item).
void ApplyOrderTaxToLines(const LProfile* pProfile, LOrderForm* form);

// The totals panel of the form: subtotal, up to three tax rows in the order
// of their names, total, at the digits of the last line's unit value, with
// the currency symbol. The form's old rates count when it shows them.
void FormatFormOrderTotals(const LProfile* pProfile, const LOrderForm& form, LOrderTotalsTexts* out);

// The columns of the dialog's line list.
inline constexpr i32 kOrderLineColumnQuantity = 0;
inline constexpr i32 kOrderLineColumnItem = 1;
inline constexpr i32 kOrderLineColumnDescription = 2;
inline constexpr i32 kOrderLineColumnTax = 3;
inline constexpr i32 kOrderLineColumnUnitValue = 4;
inline constexpr i32 kOrderLineColumnTotal = 5;
inline constexpr i32 kOrderLineColumnMeasure = 6;

// The names of all locations in store order (the ship-to pull-down).
void ListLocationNames(const LProfile* pProfile, std::vector<std::string>* out);

// Every item code sorted ignoring case (equal codes in store order).
void ListOrderItemCodes(const LProfile* pProfile, std::vector<std::string>* out);

// The measure a line of the item of that code shows and stores: the item's
// "Measure"; "" when no item has the code.
void OrderLineMeasureOfCode(const LProfile* pProfile, const char* code, char out[kLTextSize]);

// The unit value the line editor proposes for a new line of the item: its
// cost brought to the business's currency digits, with the symbol. "" when
// no item has the code.
void FormatItemUnitValueForLine(const LProfile* pProfile, const char* code, char out[kLTextSize]);

// The line editor's OK: the quantity must be a number and not negative, the
// unit value a money text not below 0; on success the line takes the
// entered values (quantity in the business's format, unit value with the
// currency symbol, the item's measure or none). field names the input
// refused: "quantity" or "unitValue".
inline constexpr char kOrderItemFieldQuantity[] = "quantity";
inline constexpr char kOrderItemFieldUnitValue[] = "unitValue";
inline constexpr char kOrderItemWrongNumber[] = "Wrong number format!";
inline constexpr char kOrderItemQuantityNegative[] = "Quantity must be positive.";
inline constexpr char kOrderValueNegative[] = "The value must be positive.";
[[nodiscard]] bool CheckOrderItemEntry(const LProfile* pProfile, const char* quantity, const char* code,
                                       const char* description, const char* taxName, const char* unitValue,
                                       LOrderFormLine* line, LRefusal* refusal);
