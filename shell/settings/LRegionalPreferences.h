#pragma once

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"

class LProfile;

// The business's formats, paper and margins (the Misc record Options) as the
// preferences' "Other" page edits them. The values are written in the order
// they are checked: a refusal keeps (and saves) the values before it.

inline constexpr char kRegionalFieldDecimals[] = "decimals";
inline constexpr char kRegionalFieldMargin[6][8] = {"margin0", "margin1", "margin2", "margin3", "margin4", "margin5"};
inline constexpr char kRegionalFieldDecimalSymbol[] = "decimalSymbol";
inline constexpr char kRegionalFieldThousandsSymbol[] = "thousandsSymbol";

// The margins in the order the page checks them.
enum LMarginIndex : i32 {
  kMarginSides = 0,
  kMarginTopBottom = 1,
  kMarginBillingLeft = 2,
  kMarginBillingTop = 3,
  kMarginShippingLeft = 4,
  kMarginShippingTop = 5,
};

// The printed date formats the page offers, in its order.
struct LPrintedDateChoice {
  i32 format;
  i32 order;
  const char* separator;
};
inline constexpr i32 kPrintedDateChoiceCount = 17;
extern const LPrintedDateChoice kPrintedDateChoices[kPrintedDateChoiceCount];

struct LRegionalEdit {
  const char* currencySymbol = "$";
  i32 currencyOrder = 0;
  i32 currencyDigits = 2;
  // The answer to "Changing the currency digits ..." when the digits changed.
  bool bConfirmDigitsChange = false;
  const char* quantityDigits = "2";
  // The answer to "Reducing the number of decimal places ..." when they are lowered.
  bool bConfirmReduceDigits = false;
  i32 units = 1;  // the unit the margins are typed in, and the one stored
  const char* margins[6] = {"", "", "", "", "", ""};
  const char* decimalSymbol = ".";
  const char* thousandsSymbol = ",";
  i32 dateChoice = 0;  // index into kPrintedDateChoices
  i32 paperSize = 0;
};

// True when the digits differ from the stored ones (the page asks first).
[[nodiscard]] bool RegionalDigitsChange(const LProfile* pProfile, i32 currencyDigits);
// True when the text is a valid number of quantity digits lower than the stored one.
[[nodiscard]] bool RegionalReducesQuantityDigits(const LProfile* pProfile, const char* quantityDigits);

// Writes as it checks (see above). A lowered number of quantity digits that
// was not confirmed refuses with an empty message (nothing more to show).
[[nodiscard]] bool SaveRegionalSettings(const LProfile* pProfile, const LRegionalEdit& edit, LRefusal* refusal);

// The item page's two custom field labels: a checked label must not be
// empty ("Invalid Value", field "custom1" or "custom2"); an unchecked one is
// stored empty. Label 1 is written before label 2 is checked.
[[nodiscard]] bool SaveCustomFieldLabels(const LProfile* pProfile, const bool bChecked[2], const char* const labels[2],
                                         LRefusal* refusal);

inline constexpr char kAdvancedFieldCode[] = "code";

// The CSV flavour and the access code of the sibling programs. With
// synchronisation on, the trimmed code must not be empty and no other
// business (deleted ones included) may use it. *pNeedsWebAccess tells the
// page that browser access is off, so synchronisation cannot reach this
// program until it is turned on.
[[nodiscard]] bool SaveAdvancedSettings(const LProfile* pProfile, bool bSync, const char* code, bool bExcelCsv,
                                        LRefusal* refusal, bool* pNeedsWebAccess);
