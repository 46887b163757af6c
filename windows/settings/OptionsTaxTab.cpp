/*
 * Runs the page for up to three sales tax rates and the defaults that depend on them. The chosen
 * tax system is a count of rates, and it decides both which name and rate inputs are enabled and
 * which rows the default rate list has. Changes to the system or to a name send
 * kRebuildDefaultsCommand, so the list follows the page while it is edited. OK passes the whole
 * page to SaveTaxSettings and shows a refusal at its rate input.
 */
#include "windows/settings/OptionsTaxTab.h"

#include <cstdio>

#include "foundation/LRecord.h"
#include "gui/LControlFormats.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "shell/settings/LTaxPreferences.h"
#include "windows/settings/SettingsWindowSupport.h"

namespace {

// The row is the number of rates, 0 to 3, and the comparisons and loops below rely on it.
constexpr const char* kSystems[] = {"None", "Single 1 Rate", "Dual 2 Rate", "Triple 3 Rate", nullptr};

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  w->AddStaticText(17600, "Sales Tax System:", &text, x + 18, y + 16, 200, 21);
  w->AddPullDownList(OptionsTaxTab::kSystemId, x + 228, y + 14, 200, 21);
  w->AddPullDownListItems(OptionsTaxTab::kSystemId, kSystems);
  w->AddGroupBox(17603, "Tax Rates", x + 18, y + 50, 616, 150);
  static constexpr const char* kNameLabels[3] = {"Tax Name:", "Tax Name 2:", "Tax Name 3:"};
  static constexpr const char* kRateLabels[3] = {"Tax Rate (percent):", "Rate 2 (percent):", "Rate 3 (percent):"};
  for (int i = 0; i < 3; ++i) {
    const i32 row = y + 78 + i * 38;
    // Labels take the id just below their control's, so the ids before those in kNameIds and
    // kRateIds must stay free.
    w->AddStaticText(OptionsTaxTab::kNameIds[i] - 1, kNameLabels[i], &text, x + 30, row + 2, 100, 21);
    w->AddTextInput(OptionsTaxTab::kNameIds[i], &input, x + 134, row, 200);
    w->AddStaticText(OptionsTaxTab::kRateIds[i] - 1, kRateLabels[i], &text, x + 350, row + 2, 160, 21);
    w->AddTextInput(OptionsTaxTab::kRateIds[i], &input, x + 514, row, 100);
  }
  w->AddGroupBox(17616, "Tax Options", x + 18, y + 212, 616, 150);
  w->AddStaticText(17618, "By default items have this tax rate:", &text, x + 30, y + 242, 260, 21);
  w->AddPullDownList(OptionsTaxTab::kDefaultRateId, x + 300, y + 240, 200, 21);
  w->AddCheckBox(OptionsTaxTab::kInclusiveId, "Item prices are tax inclusive (presumed to already include tax)", x + 30,
                 y + 280, 580, 21);
  w->AddCheckBox(OptionsTaxTab::kExemptId, "By default new suppliers are tax exempt", x + 30, y + 312, 580, 21);
}

}  // namespace

const LDialogTemplate OptionsTaxTab::kTemplate{652, 398, "Tax", false, Build};

void OptionsTaxTab::OnCreate() {
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  LTaxSettings settings;
  ReadTaxSettings(tax, &settings);
  SetPullDownListSelection(kSystemId, settings.iTaxSystem);
  SetPullDownListChangeCommand(kSystemId, kRebuildDefaultsCommand);
  for (int i = 0; i < 3; ++i) {
    // Kept for FillDefaultRates, which falls back on these when a name input is empty.
    std::snprintf(szStoredNames[i], kLTextSize, "%s", settings.szName[i]);
    SetItemText(kNameIds[i], settings.szName[i]);
    SetTextChangeCommand(kNameIds[i], kRebuildDefaultsCommand);
    char rate[kLTextSize];
    FormatQuantity(pProfile, rate, settings.dRate[i]);
    SetItemText(kRateIds[i], rate);
  }
  // Needs the system and the names in place, and must come before the default is selected, as that
  // is checked against the row count. With one rate there are 2 rows, so a stored default of 2
  // becomes 0, "No Tax".
  FillDefaultRates();
  SetPullDownListSelection(kDefaultRateId,
                           settings.iDefaultRate < GetPullDownListCount(kDefaultRateId) ? settings.iDefaultRate : 0);
  SetCheck(kInclusiveId, settings.bInclusive ? 1 : 0);
  SetCheck(kExemptId, settings.bDefaultExempt ? 1 : 0);
}

void OptionsTaxTab::FillDefaultRates() {
  // Read before the list is cleared, since the rebuilt list should keep the user's choice.
  const i32 selected = GetPullDownListSelection(kDefaultRateId);
  ClearPullDownList(kDefaultRateId);
  (void)AddPullDownListItem(kDefaultRateId, "No Tax");
  const i32 system = GetPullDownListSelection(kSystemId);
  for (int i = 0; i < system && i < 3; ++i) {
    char name[kLTextSize];
    GetItemText(kNameIds[i], name);
    (void)AddPullDownListItem(kDefaultRateId, name[0] != 0 ? name : szStoredNames[i]);
  }
  // Going from three rates to two leaves 3 rows: a selected row 2 stays, while row 3 becomes "No
  // Tax". A negative selection also goes to row 0.
  SetPullDownListSelection(kDefaultRateId,
                           selected >= 0 && selected < GetPullDownListCount(kDefaultRateId) ? selected : 0);
}

void OptionsTaxTab::UpdateControls() {
  const i32 system = GetPullDownListSelection(kSystemId);
  for (int i = 0; i < 3; ++i) {
    // With the dual system the count is 2, so inputs 0 and 1 are enabled and input 2 is not.
    EnableControl(kNameIds[i], system > i);
    EnableControl(kRateIds[i], system > i);
  }
}

void OptionsTaxTab::OnCommand(u32 command, u32 extraDetail) {
  if (command == kRebuildDefaultsCommand) {
    FillDefaultRates();
    return;
  }
  LSettingsPage::OnCommand(command, extraDetail);
}

bool OptionsTaxTab::OnOK() {
  char names[3][kLTextSize], rates[3][kLTextSize];
  LTaxEdit edit;
  edit.taxSystem = GetPullDownListSelection(kSystemId);
  // The three pairs are read even where disabled; taxSystem tells the save how many are in use.
  for (int i = 0; i < 3; ++i) {
    GetItemText(kNameIds[i], names[i]);
    GetItemText(kRateIds[i], rates[i]);
    edit.names[i] = names[i];
    edit.rates[i] = rates[i];
  }
  edit.defaultRate = GetPullDownListSelection(kDefaultRateId);
  edit.bInclusive = IsButtonChecked(kInclusiveId);
  edit.bDefaultExempt = IsButtonChecked(kExemptId);
  LRefusal refusal;
  if (SaveTaxSettings(pProfile, edit, &refusal)) return true;
  ShowRefusal(refusal,
              {{kTaxFieldRate[0], kRateIds[0]}, {kTaxFieldRate[1], kRateIds[1]}, {kTaxFieldRate[2], kRateIds[2]}},
              kRateIds[0]);
  return false;
}

void OptionsTaxTab::OnHelp() {
  LOpenHelpTopic(View(), "tax");
}
