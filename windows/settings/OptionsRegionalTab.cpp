/*
 * Runs two windows over the same options record: the page with currency, number, date, paper and
 * margin settings, and the smaller dialog its Advanced button opens. The page reads the record in
 * OnCreate; OnOK gathers the controls into an LRegionalEdit, asks for confirmation where the digit
 * counts call for it and calls SaveRegionalSettings. The dialog follows the same pattern but saves
 * through SaveAdvancedSettings on its own OK, independent of the page. Pull-down rows double as
 * setting values, and kMarginIds fixes one margin order for filling, reading and refusals.
 */
#include "windows/settings/OptionsRegionalTab.h"

#include "foundation/LRecord.h"
#include "gui/LControlFormats.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LDateFormat.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "shell/settings/LPreferenceLengths.h"
#include "shell/settings/LRegionalPreferences.h"
#include "windows/settings/SettingsWindowSupport.h"

namespace {

// Row 0 puts the symbol before the amount and row 1 after it; the row number is what the record
// holds and the save receives.
constexpr const char* kOrders[] = {"$18.00", "18.00$", nullptr};
// The row equals the number of decimals, 0 for "$18" up to 3 for "$18.000", so the default of 2 in
// OnCreate selects "$18.00".
constexpr const char* kDigits[] = {"$18", "$18.0", "$18.00", "$18.000", nullptr};
constexpr const char* kPapers[] = {"A4", "Letter", "Legal", nullptr};
constexpr const char* kUnits[] = {"Millimeters", "Inches", nullptr};

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  w->AddGroupBox(19600, "Regional Format Settings", x + 18, y + 14, 616, 300);
  struct Row {
    i32 labelId;
    const char* label;
    i32 id;
    const char* const* items;  // null: a text input
  };
  const Row rows[] = {
      {19602, "Currency Symbol:", OptionsRegionalTab::kCurrencySymbolId, nullptr},
      {19604, "Currency Order:", OptionsRegionalTab::kCurrencyOrderId, kOrders},
      {19606, "Currency Digits:", OptionsRegionalTab::kCurrencyDigitsId, kDigits},
      {19608, "Decimal Symbol:", OptionsRegionalTab::kDecimalSymbolId, nullptr},
      {19610, "Thousands Symbol:", OptionsRegionalTab::kThousandsSymbolId, nullptr},
      {19612, "Number of Decimal Places For Quantity:", OptionsRegionalTab::kQuantityDigitsId, nullptr},
      {19614, "Printed Date Format:", OptionsRegionalTab::kDateFormatId, nullptr},
      {19616, "Paper Size:", OptionsRegionalTab::kPaperSizeId, kPapers},
      {19618, "Measurement Units:", OptionsRegionalTab::kUnitsId, kUnits},
  };
  // Nine rows of 30 start at y + 40, so the last begins at y + 280 and ends at y + 301, inside the
  // box that ends at y + 314. A tenth would start at y + 310 and overrun it.
  i32 row = y + 40;
  for (const Row& r : rows) {
    w->AddStaticText(r.labelId, r.label, &text, x + 30, row + 2, 300, 21);
    // The date format has no fixed items yet still needs a list: it is created empty here and
    // OnCreate adds the sample dates.
    if (r.items != nullptr || r.id == OptionsRegionalTab::kDateFormatId) {
      w->AddPullDownList(r.id, x + 340, row, 200, 21);
      if (r.items != nullptr) w->AddPullDownListItems(r.id, r.items);
    } else {
      w->AddTextInput(r.id, &input, x + 340, row, 100);
    }
    row += 30;
  }
  w->AddGroupBox(19619, "Margins", x + 18, y + 322, 616, 150);
  // The margin boxes stand in the columns of the address rows below: Side
  // Margin's under Left, the top and bottom label where Top begins.
  w->AddStaticText(19621, "Side Margin:", &text, x + 30, y + 348, 200, 21);
  w->AddTextInput(OptionsRegionalTab::kMarginIds[0], &input, x + 284, y + 346, 80);
  w->AddStaticText(19623, "Top and Bottom Margin:", &text, x + 380, y + 348, 156, 21);
  w->AddTextInput(OptionsRegionalTab::kMarginIds[1], &input, x + 540, y + 346, 80);
  // Shipping stands above billing on the page but after it in kMarginIds, hence indexes 4 and 5
  // before 2 and 3.
  w->AddStaticText(19624, "Shipping Address Position:", &text, x + 30, y + 384, 200, 21);
  w->AddStaticText(19625, "Left:", &text, x + 240, y + 384, 40, 21);
  w->AddTextInput(OptionsRegionalTab::kMarginIds[4], &input, x + 284, y + 382, 80);
  w->AddStaticText(19627, "Top:", &text, x + 380, y + 384, 40, 21);
  w->AddTextInput(OptionsRegionalTab::kMarginIds[5], &input, x + 424, y + 382, 80);
  w->AddStaticText(19630, "Billing Address Position:", &text, x + 30, y + 420, 200, 21);
  w->AddStaticText(19631, "Left:", &text, x + 240, y + 420, 40, 21);
  w->AddTextInput(OptionsRegionalTab::kMarginIds[2], &input, x + 284, y + 418, 80);
  w->AddStaticText(19633, "Top:", &text, x + 380, y + 420, 40, 21);
  w->AddTextInput(OptionsRegionalTab::kMarginIds[3], &input, x + 424, y + 418, 80);
  w->AddPushButton(OptionsRegionalTab::kAdvancedId, "Advanced Settings...", x + 18, y + 486, 200, 24);
}

}  // namespace

const LDialogTemplate OptionsRegionalTab::kTemplate{652, 532, "Other", false, Build};

void OptionsRegionalTab::OnCreate() {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  LOptionsSettings settings;
  ReadOptionsSettings(options, pProfile->MeasurementUnits == kUnitsMillimetres, pProfile->dateOrder, &settings);
  char text[kLTextSize];
  options.GetString(kOptionsCurrencySymbol, "$", text);
  SetItemText(kCurrencySymbolId, text);
  SetPullDownListSelection(kCurrencyOrderId, options.GetInt(kOptionsCurrencyOrder, 0));
  SetPullDownListSelection(kCurrencyDigitsId, options.GetInt(kOptionsCurrencyDigits, 2));
  options.GetString(kOptionsDecimalSymbol, ".", text);
  SetItemText(kDecimalSymbolId, text);
  options.GetString(kOptionsThousandsSymbol, ",", text);
  SetItemText(kThousandsSymbolId, text);
  SetItemInt(kQuantityDigitsId, options.GetInt(kOptionsQuantityDigits, 2));
  const char separator = GetPrintedDateSeparator(options);
  const i32 order = GetPrintedDateOrder(options);
  i32 selected = -1;
  // Each choice becomes a row in table order, so the row number is the choice's index, and OnOK
  // sends it as dateChoice.
  for (i32 i = 0; i < kPrintedDateChoiceCount; ++i) {
    const LPrintedDateChoice& choice = kPrintedDateChoices[i];
    char shown[kLTextSize];
    // Day 27 cannot be read as a month, so the sample shows plainly which of day and month comes
    // first.
    FormatDate(choice.format, choice.order, choice.separator[0], "2032-11-27", shown);
    (void)AddPullDownListItem(kDateFormatId, shown);
    // The first match on format, order and separator is kept. A stored combination found in no
    // choice leaves -1, which becomes row 0 below.
    if (selected < 0 && choice.format == settings.iPrintedDateFormat && choice.order == order &&
        choice.separator[0] == separator) {
      selected = i;
    }
  }
  SetPullDownListSelection(kDateFormatId, selected < 0 ? 0 : selected);
  SetPullDownListSelection(kPaperSizeId, settings.iPaperSize);
  SetPullDownListSelection(kUnitsId, settings.iMeasurementUnits);
  // The order has to be that of kMarginIds: the supplier address margins at 2 and 3 fill the
  // inputs labelled billing, and the shipping margins fill 4 and 5.
  const double margins[6] = {settings.dMarginSides,
                             settings.dMarginTopBottom,
                             settings.dSupplierAddressMarginLeft,
                             settings.dSupplierAddressMarginTop,
                             settings.dSupplierShippingMarginLeft,
                             settings.dSupplierShippingMarginTop};
  for (int i = 0; i < 6; ++i) {
    FormatPreferenceLength(pProfile, settings.iMeasurementUnits, margins[i], text);
    SetItemText(kMarginIds[i], text);
  }
}

bool OptionsRegionalTab::OnOK() {
  char symbol[kLTextSize], quantity[kLTextSize], decimal[kLTextSize], thousands[kLTextSize];
  // Each margin has its own buffer, alive until the save returns, so the entries of edit stay
  // valid even where they point into it.
  char margins[6][kLTextSize];
  GetItemText(kCurrencySymbolId, symbol);
  GetItemText(kQuantityDigitsId, quantity);
  GetItemText(kDecimalSymbolId, decimal);
  GetItemText(kThousandsSymbolId, thousands);
  LRegionalEdit edit;
  edit.currencySymbol = symbol;
  edit.currencyOrder = GetPullDownListSelection(kCurrencyOrderId);
  edit.currencyDigits = GetPullDownListSelection(kCurrencyDigitsId);
  edit.quantityDigits = quantity;
  edit.units = GetPullDownListSelection(kUnitsId);
  for (int i = 0; i < 6; ++i) {
    GetItemText(kMarginIds[i], margins[i]);
    edit.margins[i] = margins[i];
  }
  edit.decimalSymbol = decimal;
  edit.thousandsSymbol = thousands;
  edit.dateChoice = GetPullDownListSelection(kDateFormatId);
  edit.paperSize = GetPullDownListSelection(kPaperSizeId);
  // The answer is recorded and not acted on here: after "Don't Change" the code still goes on to
  // the next check and to the save, which gets false. Without a change nothing is asked and the
  // flag is left alone.
  if (RegionalDigitsChange(pProfile, edit.currencyDigits)) {
    edit.bConfirmDigitsChange =
        AskFirstButton(View(), "Confirm Digit Change",
                       "Changing the currency digits will corrupt any amounts already entered. Are you sure you want "
                       "to proceed?",
                       "Change", "Don't Change");
  }
  // The typed text is passed on unparsed; turning it into a number is left to the callee, and a
  // refusal under kRegionalFieldDecimals leads back to this input.
  if (RegionalReducesQuantityDigits(pProfile, quantity)) {
    edit.bConfirmReduceDigits = AskFirstButton(
        View(), "Confirm Display Rounding",
        "Reducing the number of decimal places in the Quantity field will not change sales totals but will result in "
        "rounding when displaying previously entered records. Are you sure you wish to reduce the number of decimal "
        "places in the Quantity field?",
        "Confirm", "Cancel");
  }
  LRefusal refusal;
  if (SaveRegionalSettings(pProfile, edit, &refusal)) return true;
  // Keys and controls pair by index, so a refusal of margin i points at the input that supplied
  // margins[i].
  ShowRefusal(refusal,
              {{kRegionalFieldDecimals, kQuantityDigitsId},
               {kRegionalFieldMargin[0], kMarginIds[0]},
               {kRegionalFieldMargin[1], kMarginIds[1]},
               {kRegionalFieldMargin[2], kMarginIds[2]},
               {kRegionalFieldMargin[3], kMarginIds[3]},
               {kRegionalFieldMargin[4], kMarginIds[4]},
               {kRegionalFieldMargin[5], kMarginIds[5]},
               {kRegionalFieldDecimalSymbol, kDecimalSymbolId},
               {kRegionalFieldThousandsSymbol, kThousandsSymbolId}},
              kCurrencySymbolId);
  return false;
}

void OptionsRegionalTab::OnCommand(u32 command, u32 extraDetail) {
  if (command == kAdvancedId) {
    // The dialog saves in its own OnOK, so the result of Run is not needed and its changes do not
    // wait for this page's OK.
    OptionsAdvancedDialog dialog(pProfile);
    (void)dialog.Run(View());
    return;
  }
  LSettingsPage::OnCommand(command, extraDetail);
}

void OptionsRegionalTab::OnHelp() {
  LOpenHelpTopic(View(), "other");
}

namespace {

void BuildAdvanced(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  w->AddGroupBox(101, "CSV Format Settings", x + 18, y + 14, 684, 80);
  w->AddRadioButton(OptionsAdvancedDialog::kUtf8Id, "Save csv files in utf8 character encoding", x + 30, y + 38, 660,
                    21);
  w->AddRadioButton(OptionsAdvancedDialog::kExcelId, "Save as csv for Excel", x + 30, y + 62, 660, 21);
  w->AddGroupBox(104, "Kestrova Synchronization Settings", x + 18, y + 104, 684, 90);
  w->AddCheckBox(OptionsAdvancedDialog::kSyncId,
                 "Allow Dezodar Izoduva, Vadazoz Orizuvov or Pellimore to synchronize with Kestrova", x + 30, y + 128,
                 660, 21);
  w->AddStaticText(107, "Access Authentication Code (must be entered in client program):", &text, x + 30, y + 160, 440,
                   21);
  w->AddTextInput(OptionsAdvancedDialog::kCodeId, &input, x + 476, y + 158, 214);
  w->AddHelpButton(x + 18, y + 208);
  w->AddCancelButton(x + 488, y + 208, 100);
  w->AddOKButton(x + 602, y + 208, 100);
}

}  // namespace

const LDialogTemplate OptionsAdvancedDialog::kTemplate{720, 241, "Advanced Settings", true, BuildAdvanced};

void OptionsAdvancedDialog::OnCreate() {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  // One stored flag drives a pair of radio buttons: true checks Excel, false or absent checks
  // utf8, and OnOK needs to read only the Excel button.
  SetCheck(options.GetBool(kOptionsCsvByteOrderMark, false) ? kExcelId : kUtf8Id, 1);
  char code[kLTextSize];
  options.GetString(kOptionsSyncAuthKey, "", code);
  // The box is not read from a setting of its own; a code that is not empty means synchronization
  // is on.
  SetCheck(kSyncId, code[0] != 0 ? 1 : 0);
  SetItemText(kCodeId, code);
}

void OptionsAdvancedDialog::UpdateControls() {
  EnableControl(kCodeId, IsButtonChecked(kSyncId));
}

void OptionsAdvancedDialog::OnCommand(u32 command, u32 extraDetail) {
  // Depends on the box having changed state before the command arrives. Clearing the code keeps an
  // unchecked box from leaving one behind in the disabled input, and checking it again starts from
  // an empty code.
  if (command == kSyncId && !IsButtonChecked(kSyncId)) SetItemText(kCodeId, "");
  LDialog::OnCommand(command, extraDetail);
}

bool OptionsAdvancedDialog::OnOK() {
  char code[kLTextSize];
  GetItemText(kCodeId, code);
  bool bNeedsWebAccess = false;
  LRefusal refusal;
  if (!SaveAdvancedSettings(pProfile, IsButtonChecked(kSyncId), code, IsButtonChecked(kExcelId), &refusal,
                            &bNeedsWebAccess)) {
    // No field map is needed, since the code is the dialog's one text input.
    ShowRefusalAt(this, refusal, {}, kCodeId);
    return false;
  }
  // This is a notice after a successful save and not a refusal, so OnOK still returns true.
  if (bNeedsWebAccess) {
    ShowNotice(View(), "Web Access Required",
               "Web Access must be enabled through the Web Access tab for Kestrova to function as a server for "
               "application integration.");
  }
  return true;
}
