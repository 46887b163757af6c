/*
 * Saves the number formats, margins, printed dates, custom field labels and synchronisation code
 * of a business, all in its Misc Options record. The savers go through one helper that runs their
 * writes inside a single record update and turns a refusal into false. The regional and label
 * savers check and write step by step, so the order of their statements decides what a refusal
 * leaves stored. The advanced saver makes its checks before the update and writes nothing when it
 * refuses.
 */
#include "shell/settings/LRegionalPreferences.h"

#include <strings.h>

#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUtf.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LNumberText.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "net/LWebServer.h"
#include "shell/settings/LPreferenceLengths.h"

// The page sends an index into this table, while the record stores the three values of the row.
// Index 8, for example, stores format 2, order 1 and "-". Moving a row changes what an index sent
// by the page means.
const LPrintedDateChoice kPrintedDateChoices[kPrintedDateChoiceCount] = {
    {0, 1, " "}, {1, 1, " "}, {2, 0, "/"}, {2, 1, "/"}, {2, 2, "/"}, {3, 0, "/"}, {3, 1, "/"}, {2, 0, "-"}, {2, 1, "-"},
    {2, 2, "-"}, {3, 0, "-"}, {3, 1, "-"}, {2, 0, "."}, {2, 1, "."}, {2, 2, "."}, {3, 0, "."}, {3, 1, "."}};

namespace {

// Runs parallel to kMarginLimits, LMarginIndex, kRegionalFieldMargin and the margins of
// LRegionalEdit; all must keep the same order.
constexpr const char* kMarginFields[6] = {kOptionsMarginSides,
                                          kOptionsMarginTopBottom,
                                          kOptionsSupplierAddressMarginLeft,
                                          kOptionsSupplierAddressMarginTop,
                                          kOptionsSupplierShippingMarginLeft,
                                          kOptionsSupplierShippingMarginTop};
constexpr char kBelow[] = "The margin must be positive and greater than";
constexpr char kAbove[] = "The margin must be positive and less than";
// In inches. A minimum of 0 switches off the lower check, so 0 is accepted there, while a text
// beginning with "-" is still refused by the parser.
const LLengthLimits kMarginLimits[6] = {{0, 1.5, kBelow, kAbove},     {0, 1.5, kBelow, kAbove},
                                        {0, 1.5, kBelow, kAbove},     {1.75, 3.25, kBelow, kAbove},
                                        {5.05, 6.55, kBelow, kAbove}, {1.75, 3.25, kBelow, kAbove}};

// Gives the default both when the record cannot be opened and when it lacks the field.
i32 StoredInt(const LProfile* pProfile, const char* name, i32 def) {
  LRecord options;
  if (!options.Open(pProfile->TablePath(kTableMisc), kMiscOptions)) return def;
  return options.GetInt(name, def);
}

// The quantity digits typed: 0 to 6, else -1.
i32 ParseQuantityDigits(const char* text) {
  char number[kLTextSize];
  LStrCopyN(number, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(number);
  // At most two characters are taken, so "06" gives 6, while "006" is refused for its length and
  // "10" for its value.
  if (number[0] == 0 || std::strlen(number) > 2) return -1;
  for (const char* c = number; *c != 0; ++c) {
    if (*c < '0' || *c > '9') return -1;
  }
  const i32 digits = static_cast<i32>(ParseIntegerText(number));
  return digits <= 6 ? digits : -1;
}

void TrimmedCopy(const char* text, char out[kLTextSize]) {
  LStrCopyN(out, text != nullptr ? text : "", kLTextSize);
  LTrimSpaces(out);
}

// The options record changed under its lock; fn sets the refusal when it
// stops early, and what it wrote before is saved either way.
template <class F>
bool UpdateOptions(const LProfile* pProfile, LRefusal* refusal, const F& fn) {
  // The callback returns true even after a refusal; this is what keeps the values written before
  // it.
  const bool bSaved =
      LRecordTable::Update(pProfile->TablePath(kTableMisc), kMiscOptions, /*bCreate=*/true, [&](LRecord* options) {
        fn(options);
        return true;
      });
  // The field is tested too, because an unconfirmed reduction is refused with an empty message.
  // The caller must pass a fresh refusal: one left from an earlier call would turn a good save
  // into false.
  if (refusal->IsRefused() || refusal->IsField(kRegionalFieldDecimals)) return false;
  if (!bSaved) {
    refusal->Set("The settings could not be saved.");
    return false;
  }
  return true;
}

}  // namespace

bool RegionalDigitsChange(const LProfile* pProfile, i32 currencyDigits) {
  return currencyDigits != StoredInt(pProfile, kOptionsCurrencyDigits, 2);
}

// Text that is no valid count gives false, so the page asks no question about it and the save
// refuses it instead.
bool RegionalReducesQuantityDigits(const LProfile* pProfile, const char* quantityDigits) {
  const i32 digits = ParseQuantityDigits(quantityDigits);
  return digits >= 0 && digits < StoredInt(pProfile, kOptionsQuantityDigits, 2);
}

bool SaveRegionalSettings(const LProfile* pProfile, const LRegionalEdit& edit, LRefusal* refusal) {
  // Compared with the stored count before the update starts writing.
  const bool bReduces = RegionalReducesQuantityDigits(pProfile, edit.quantityDigits);
  return UpdateOptions(pProfile, refusal, [&](LRecord* options) {
    char text[kLTextSize];
    TrimmedCopy(edit.currencySymbol, text);
    options->SetString(kOptionsCurrencySymbol, text);
    options->SetInt(kOptionsCurrencyOrder, edit.currencyOrder);
    // Without the confirmation the stored currency digits stay and saving goes on; this is no
    // refusal, unlike the quantity digits below.
    if (edit.currencyDigits != options->GetInt(kOptionsCurrencyDigits, 2) && edit.bConfirmDigitsChange) {
      options->SetInt(kOptionsCurrencyDigits, edit.currencyDigits);
    }
    const i32 digits = ParseQuantityDigits(edit.quantityDigits);
    if (digits < 0) {
      refusal->Set("The value must be within 0 to 6.", kRegionalFieldDecimals);
      return;
    }
    if (bReduces && !edit.bConfirmReduceDigits) {
      refusal->Set("", kRegionalFieldDecimals);
      return;
    }
    options->SetInt(kOptionsQuantityDigits, digits);
    // Each margin is stored as soon as it passes, so a refusal at index 3 leaves margins 0 to 2
    // saved.
    for (int i = 0; i < 6; ++i) {
      double inches = 0;
      char message[kLTextSize];
      if (!ParsePreferenceLength(pProfile, edit.units, edit.margins[i], kMarginLimits[i], &inches, message)) {
        refusal->Set(message, kRegionalFieldMargin[i]);
        return;
      }
      options->SetDouble(kMarginFields[i], inches);
    }
    TrimmedCopy(edit.decimalSymbol, text);
    // An empty decimal symbol falls back to a point.
    if (text[0] == 0) LStrCopyN(text, ".", kLTextSize);
    // Counts bytes, so a symbol that takes several bytes in UTF-8 is refused here, unlike a
    // thousands symbol.
    if (std::strlen(text) > 1) {
      refusal->Set("The decimal symbol must be a single character", kRegionalFieldDecimalSymbol);
      return;
    }
    // A dash would be confused with the minus sign of a number.
    if (std::strcmp(text, "-") == 0) {
      refusal->Set("Please choose a different symbol.", kRegionalFieldDecimalSymbol);
      return;
    }
    options->SetString(kOptionsDecimalSymbol, text);
    // Kept apart because text is reused for the thousands symbol, which must still be compared
    // with the decimal one.
    char decimal[kLTextSize];
    LStrCopyN(decimal, text, kLTextSize);
    const char* thousands = edit.thousandsSymbol != nullptr ? edit.thousandsSymbol : "";
    // Empty means no grouping. A single blank has to be stored before any trimming, which would
    // turn it into an empty text.
    if (thousands[0] == 0 || std::strcmp(thousands, " ") == 0) {
      options->SetString(kOptionsThousandsSymbol, thousands);
    } else {
      TrimmedCopy(thousands, text);
      // One character, of however many bytes: a business made under fr_FR by
      // the earlier version groups with U+202F, and keeps it when its
      // settings are confirmed unchanged.
      if (LUtf8CodePointCount(text) > 1) {
        refusal->Set("The thousands symbol must be a single character", kRegionalFieldThousandsSymbol);
        return;
      }
      if (std::strcmp(text, "-") == 0 || std::strcmp(text, decimal) == 0) {
        refusal->Set("Please choose a different symbol.", kRegionalFieldThousandsSymbol);
        return;
      }
      options->SetString(kOptionsThousandsSymbol, text);
    }
    // An index outside the table falls back to the first row.
    const i32 choice = edit.dateChoice >= 0 && edit.dateChoice < kPrintedDateChoiceCount ? edit.dateChoice : 0;
    options->SetInt(kOptionsPrintedDateFormat, kPrintedDateChoices[choice].format);
    options->SetInt(kOptionsPrintedDateOrder, kPrintedDateChoices[choice].order);
    options->SetString(kOptionsPrintedDateSeparator, kPrintedDateChoices[choice].separator);
    options->SetInt(kOptionsPaperSize, edit.paperSize);
    options->SetInt(kOptionsMeasurementUnits, edit.units);
  });
}

bool SaveCustomFieldLabels(const LProfile* pProfile, const bool bChecked[2], const char* const labels[2],
                           LRefusal* refusal) {
  static constexpr const char* kFields[2] = {kOptionsCustomField1, kOptionsCustomField2};
  static constexpr const char* kRefusalFields[2] = {"custom1", "custom2"};
  return UpdateOptions(pProfile, refusal, [&](LRecord* options) {
    for (int i = 0; i < 2; ++i) {
      // Starts empty, so an unchecked label clears the stored one without its text being looked
      // at.
      char label[kLTextSize] = {};
      if (bChecked[i]) {
        TrimmedCopy(labels[i], label);
        if (label[0] == 0) {
          refusal->Set("Invalid Value", kRefusalFields[i]);
          return;
        }
      }
      options->SetString(kFields[i], label);
    }
  });
}

bool SaveAdvancedSettings(const LProfile* pProfile, bool bSync, const char* code, bool bExcelCsv, LRefusal* refusal,
                          bool* pNeedsWebAccess) {
  *pNeedsWebAccess = false;
  // Stays empty when synchronisation is off, and the save below then erases the stored code.
  char key[kLTextSize] = {};
  if (bSync) {
    TrimmedCopy(code, key);
    if (key[0] == 0) {
      refusal->Set(
          "Please enter an Access Authentication Code for accepting connections from Dezodar Izoduva, Vadazoz "
          "Orizuvov or Pellimore.",
          kAdvancedFieldCode);
      return false;
    }
    BusinessEnumerator businesses(/*bIncludeDeleted=*/true);
    for (bool b = businesses.First(); b; b = businesses.Next()) {
      // The business's own folder is skipped, otherwise saving an unchanged code would clash with
      // itself.
      if (strcasecmp(businesses.Folder(), pProfile->DataFolder()) == 0) continue;
      char misc[kLTextSize];
      LPathJoin(misc, businesses.Folder(), kTableMisc, "");
      LRecord options;
      // A business whose options cannot be opened has no code to compare and is passed over.
      if (!options.Open(misc, kMiscOptions)) continue;
      char other[kLTextSize];
      options.GetString(kOptionsSyncAuthKey, "", other);
      if (std::strcmp(other, key) == 0) {
        refusal->Set(
            "Please enter an Access Authentication Code that is unique to this business. This code is already in "
            "use by another business in Kestrova.",
            kAdvancedFieldCode);
        return false;
      }
    }
  }
  const bool bSaved = UpdateOptions(pProfile, refusal, [&](LRecord* options) {
    options->SetString(kOptionsSyncAuthKey, key);
    options->SetString(kOptionsCsvByteOrderMark, bExcelCsv ? "1" : "0");
  });
  // Asked only after a successful save with a code; either kind of web access being on is enough
  // to answer false.
  if (bSaved && key[0] != 0) *pNeedsWebAccess = !IsWebServerEnabled() && !IsWebServerPublicEnabled();
  return bSaved;
}
