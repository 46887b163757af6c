/*
 * Lays out and runs the page with the labels of two custom item fields. Opening it fills each
 * input and box from the options record, and UpdateControls keeps an input enabled just while its
 * box is checked. OK hands the boxes and texts to SaveCustomFieldLabels, which can refuse them.
 * Filling, enabling and saving use kCheckIds and kLabelIds by the same index, so entry i of each
 * must belong to the same field.
 */
#include "windows/settings/OptionsCustomTab.h"

#include "foundation/LRecord.h"
#include "gui/LControlFormats.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "shell/settings/LRegionalPreferences.h"
#include "windows/settings/SettingsWindowSupport.h"

namespace {

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  w->AddGroupBox(16601, "Custom Field Labels", x + 18, y + 14, 616, 200);
  w->AddStaticText(16602,
                   "Check a box and type the name of the custom field you wish to add to your item records. For "
                   "example, you may want to add a color, shape, or manufacturer.",
                   &text, x + 30, y + 40, 592, 50);
  w->AddCheckBox(OptionsCustomTab::kCheckIds[0], "Custom Field Label 1:", x + 30, y + 110, 220, 21);
  w->AddTextInput(OptionsCustomTab::kLabelIds[0], &input, x + 260, y + 110, 300);
  w->AddCheckBox(OptionsCustomTab::kCheckIds[1], "Custom Field Label 2:", x + 30, y + 150, 220, 21);
  w->AddTextInput(OptionsCustomTab::kLabelIds[1], &input, x + 260, y + 150, 300);
}

}  // namespace

const LDialogTemplate OptionsCustomTab::kTemplate{652, 247, "Item", false, Build};

void OptionsCustomTab::OnCreate() {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  const char* fields[2] = {kOptionsCustomField1, kOptionsCustomField2};
  for (int i = 0; i < 2; ++i) {
    char label[kLTextSize];
    options.GetString(fields[i], "", label);
    SetItemText(kLabelIds[i], label);
    // No checked flag is read here: a stored label that is not empty counts as in use, so "Color"
    // checks its box and "" leaves it clear.
    SetCheck(kCheckIds[i], label[0] != 0 ? 1 : 0);
  }
}

void OptionsCustomTab::UpdateControls() {
  for (int i = 0; i < 2; ++i) EnableControl(kLabelIds[i], IsButtonChecked(kCheckIds[i]));
}

bool OptionsCustomTab::OnOK() {
  const bool checked[2] = {IsButtonChecked(kCheckIds[0]), IsButtonChecked(kCheckIds[1])};
  char first[kLTextSize], second[kLTextSize];
  // The inputs are read whether or not their boxes are checked, so the flags travel with the texts
  // to the save.
  GetItemText(kLabelIds[0], first);
  GetItemText(kLabelIds[1], second);
  const char* const labels[2] = {first, second};
  LRefusal refusal;
  if (SaveCustomFieldLabels(pProfile, checked, labels, &refusal)) return true;
  ShowRefusal(refusal, {{"custom1", kLabelIds[0]}, {"custom2", kLabelIds[1]}}, kLabelIds[0]);
  return false;
}

void OptionsCustomTab::OnHelp() {
  LOpenHelpTopic(View(), "custom");
}
