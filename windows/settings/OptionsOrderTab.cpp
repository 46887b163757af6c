/*
 * Lays out the page with the texts of printed purchase orders, fills it from the order record and
 * passes the edited values to SaveOrderSettings as one LOrderEdit. Short values are read through
 * LOrderSettings, while the two long comments come through LOrderSettingsView and are shown in
 * edit views. The preview command runs the page's own OnOK first, then makes an order in memory
 * and shows it. szNumberShown links opening and saving: it keeps the order number as it was first
 * displayed.
 */
#include "windows/settings/OptionsOrderTab.h"

#include <cstdio>

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "gui/LControlFormats.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderDocuments.h"
#include "render/OrderDocument.h"
#include "shell/settings/LOrderPreferences.h"
#include "shell/settings/LPreferenceLengths.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "windows/delivery/DocumentDeliveryWindows.h"
#include "windows/settings/SettingsWindowSupport.h"

namespace {

// The row a value has in these lists is the setting itself: OnCreate selects by it and OnOK reads
// it back. Left, Center and Right are 0, 1 and 2, and a reordering would give saved values another
// meaning. The nullptr marks the end, since no length is passed along.
constexpr const char* kAlignments[] = {"Left", "Center", "Right", nullptr};
constexpr const char* kFontSizes[] = {"Normal", "Small", nullptr};

void AddLabelledInput(LWindow* w, i32 labelId, const char* label, i32 id, i32 x, i32 y, i32 width,
                      const LTextInputFormat* format) {
  const LStaticTextFormat text;
  w->AddStaticText(labelId, label, &text, x, y + 2, 200, 21);
  w->AddTextInput(id, format, x + 210, y, width);
}

// Both comments share this block, which keeps text, alignment and size in one group box 616 wide.
// The edit view starts at x + 170 and is 434 wide, so it ends at x + 604, 12 short of the right
// edge, the same gap as on the left.
void AddComment(LWindow* w, i32 group, const char* title, const char* label, i32 textId, i32 alignId, i32 sizeId, i32 x,
                i32 y) {  // labels take the id of their control + 100
  const LStaticTextFormat text;
  w->AddGroupBox(group, title, x, y, 616, 130);
  // For the note, text 18617, alignment 18620 and size 18623 give labels 18717, 18720 and 18723,
  // clear of the page's other ids, which end at 18635.
  w->AddStaticText(textId + 100, label, &text, x + 12, y + 26, 150, 21);
  LEditFlags flags;
  flags.bBorder = flags.bVerticalScroll = true;
  LWindowTextViews::AddEditView(w, textId, &flags, x + 170, y + 24, 434, 60);
  w->AddStaticText(alignId + 100, "Alignment:", &text, x + 170, y + 96, 80, 21);
  w->AddPullDownList(alignId, x + 254, y + 94, 120, 21);
  w->AddPullDownListItems(alignId, kAlignments);
  w->AddStaticText(sizeId + 100, "Font Size:", &text, x + 390, y + 96, 80, 21);
  w->AddPullDownList(sizeId, x + 474, y + 94, 120, 21);
  w->AddPullDownListItems(sizeId, kFontSizes);
}

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  LTextInputFormat digits;
  digits.numberOnly = true;
  w->AddStaticText(18602,
                   "This dialog is used to set the standard text that appears on printed orders. You can preview any "
                   "changes you make by clicking Preview Order at the bottom of the Order dialog.",
                   &text, x + 18, y + 14, 616, 40);
  AddLabelledInput(w, 18601, "Purchase Order Title:", OptionsOrderTab::kTitleId, x + 18, y + 62, 300, &input);
  AddLabelledInput(w, 18605, "Order Number:", OptionsOrderTab::kNumberId, x + 18, y + 92, 120, &digits);
  AddLabelledInput(w, 18607, "Number Prefix (optional):", OptionsOrderTab::kPrefixId, x + 18, y + 122, 120, &input);
  AddLabelledInput(w, 18609, "Logo Height:", OptionsOrderTab::kLogoHeightId, x + 18, y + 152, 80, &input);
  // Left empty here because the unit depends on the profile; OnCreate writes "in" or "mm" into it.
  w->AddStaticText(18635, "", &text, x + 316, y + 154, 40, 21);
  AddLabelledInput(w, 18611, "Quantity Column Title:", OptionsOrderTab::kQuantityTitleId, x + 18, y + 182, 200, &input);
  AddLabelledInput(w, 18613, "Unit Price Column Title:", OptionsOrderTab::kUnitPriceTitleId, x + 18, y + 212, 200,
                   &input);
  AddComment(w, 18616, "Note Comment", "Note Comment:", OptionsOrderTab::kNotesTextId, OptionsOrderTab::kNotesAlignId,
             OptionsOrderTab::kNotesFontSizeId, x + 18, y + 246);
  AddComment(w, 18625, "Foot Comment", "Foot Comment:", OptionsOrderTab::kFooterTextId, OptionsOrderTab::kFooterAlignId,
             OptionsOrderTab::kFooterFontSizeId, x + 18, y + 386);
  w->AddPushButton(OptionsOrderTab::kPreviewId, "Preview Order...", x + 18, y + 520, 200, 24);
}

}  // namespace

const LDialogTemplate OptionsOrderTab::kTemplate{652, 550, "Order", false, Build};

void OptionsOrderTab::OnCreate() {
  LRecord order;
  OpenMiscRecord(pProfile, kMiscOrder, &order);
  LOrderSettings settings;
  ReadOrderSettings(order, &settings);
  SetItemText(kTitleId, settings.szTitle);
  // Kept in the member and not in a local, because OnOK passes this text to the save beside the
  // number then in the input.
  std::snprintf(szNumberShown, sizeof szNumberShown, "%d", settings.iNumber);
  SetItemText(kNumberId, szNumberShown);
  SetItemText(kPrefixId, settings.szNumberPrefix);
  char height[kLTextSize];
  // The height is shown in the profile's units, and OnOK sends the profile's units with the typed
  // text so that the number has a scale.
  FormatPreferenceLength(pProfile, pProfile->MeasurementUnits, settings.dLogoHeight, height);
  SetItemText(kLogoHeightId, height);
  SetStaticText(18635, pProfile->MeasurementUnits == kUnitsInches ? "in" : "mm");
  SetItemText(kQuantityTitleId, settings.szQuantityTitle);
  SetItemText(kUnitPriceTitleId, settings.szUnitPriceTitle);
  LStringLong text;
  // One buffer serves both comments, so the note has to be in its view before the footer text is
  // fetched.
  LOrderSettingsView(order).NotesText(&text);
  LWindowTextViews::SetItemText(this, kNotesTextId, text.c_str());
  LOrderSettingsView(order).FooterText(&text);
  LWindowTextViews::SetItemText(this, kFooterTextId, text.c_str());
  SetPullDownListSelection(kNotesAlignId, settings.iNotesAlign);
  SetPullDownListSelection(kNotesFontSizeId, settings.iNotesFontSize);
  SetPullDownListSelection(kFooterAlignId, settings.iFooterAlign);
  SetPullDownListSelection(kFooterFontSizeId, settings.iFooterFontSize);
}

bool OptionsOrderTab::OnOK() {
  char title[kLTextSize], number[kLTextSize], prefix[kLTextSize], height[kLTextSize], quantity[kLTextSize],
      unitPrice[kLTextSize];
  GetItemText(kTitleId, title);
  GetItemText(kNumberId, number);
  GetItemText(kPrefixId, prefix);
  GetItemText(kLogoHeightId, height);
  GetItemText(kQuantityTitleId, quantity);
  GetItemText(kUnitPriceTitleId, unitPrice);
  LStringLong notes, footer;
  LWindowTextViews::GetItemTextLong(this, kNotesTextId, &notes);
  LWindowTextViews::GetItemTextLong(this, kFooterTextId, &footer);
  LOrderEdit edit;
  edit.title = title;
  edit.number = number;
  edit.numberShown = szNumberShown;
  edit.numberPrefix = prefix;
  edit.logoHeight = height;
  edit.units = pProfile->MeasurementUnits;
  edit.quantityTitle = quantity;
  edit.unitPriceTitle = unitPrice;
  edit.notesText = notes.c_str();
  edit.notesAlign = GetPullDownListSelection(kNotesAlignId);
  edit.notesFontSize = GetPullDownListSelection(kNotesFontSizeId);
  edit.footerText = footer.c_str();
  edit.footerAlign = GetPullDownListSelection(kFooterAlignId);
  edit.footerFontSize = GetPullDownListSelection(kFooterFontSizeId);
  LRefusal refusal;
  if (SaveOrderSettings(pProfile, edit, &refusal)) return true;
  ShowRefusal(refusal, {{kOrderFieldLogoHeight, kLogoHeightId}, {kOrderFieldTitle, kTitleId}}, kTitleId);
  return false;
}

void OptionsOrderTab::OnCommand(u32 command, u32 extraDetail) {
  if (command != kPreviewId) {
    LSettingsPage::OnCommand(command, extraDetail);
    return;
  }
  // The question comes before anything is saved, so Cancel leaves the stored settings as they
  // were.
  if (!AskFirstButton(View(), "Confirm Save",
                      "In order to preview, the Order tab settings will be saved first.  Changes in other tabs may not "
                      "be seen until they are saved.  Do you want to continue?",
                      "Continue", "Cancel")) {
    return;
  }
  // A refused save has already shown its reason, and no preview follows it.
  if (!OnOK()) return;
  char number[kLTextSize];
  // Read again with blanks trimmed, so a number of only spaces counts as empty and ends the
  // command; the settings stay saved.
  GetItemTextTrimmed(kNumberId, number);
  if (number[0] == 0) return;
  LRecord order;
  MakePreviewOrder(number, &order);
  // The job points at the local order, which therefore has to live until PreviewOrder returns.
  const OrderDocumentJob job{pProfile, number, &order};
  (void)PreviewOrder(View(), &job, static_cast<u32>(GetDocumentPaperCode(pProfile)));
}

void OptionsOrderTab::OnHelp() {
  LOpenHelpTopic(View(), "order");
}
