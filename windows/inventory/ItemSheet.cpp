/*
 * Runs the item sheet and implements its first page. ShowItemDialog keeps one ItemSheetState on
 * its stack and gives both pages a pointer to it, which is how the pages exchange the item key,
 * the pictures and the bill of materials flag. The general page fills its lists, loads the stored
 * record over them, and keeps dependent controls in step through OnCommand. On OK it gathers its
 * own controls, lets the inventory page add its fields to the same LItemEdit, and passes the
 * result to SaveItem, so that both pages are stored or refused together.
 */
#include "windows/inventory/ItemSheet.h"

#include <algorithm>

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "gui/LSystemServices.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategories.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemPictureFile.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSave.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LSimpleLists.h"
#include "inventory/pictures/LItemPicture.h"
#include "net/LUrl.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "windows/inventory/BillOfMaterialsDialog.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/ItemInventoryPage.h"
#include "windows/inventory/ItemSheetHooks.h"
#include "windows/inventory/WindowControlHelpers.h"

namespace {

// Lays the page out relative to x and y. The third number is not used here, since the page has no
// buttons of its own to place. The two custom field labels start empty because OnCreate gives them
// their text.
void BuildGeneralPage(LWindow* w, i32 x, i32 y, i32) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  LEditFlags edit;
  edit.bBorder = true;
  edit.bVerticalScroll = true;
  w->AddGroupBox(24600, "General", x + 12, y + 8, 660, 250);
  w->AddStaticText(24602, "Item Code(Input/scan bar code):", &label, x + 24, y + 32, 220, 21);
  w->AddTextInput(ItemGeneralPage::kCodeId, &input, x + 250, y + 30, 300);
  w->AddStaticText(24606, "Item Description:", &label, x + 24, y + 62, 220, 21);
  LWindowTextViews::AddEditView(w, ItemGeneralPage::kDescriptionId, &edit, x + 250, y + 60, 410, 60);
  w->AddStaticText(24608, "Category:", &label, x + 24, y + 132, 220, 21);
  w->AddComboBox(ItemGeneralPage::kCategoryId, x + 250, y + 130, 300);
  w->AddPushButton(ItemGeneralPage::kCategoriesButtonId, "...", x + 556, y + 128, 34, 26);
  w->AddStaticText(24611, "Sub-Category:", &label, x + 24, y + 164, 220, 21);
  w->AddComboBox(ItemGeneralPage::kSubcategoryId, x + 250, y + 162, 300);
  w->AddCheckBox(ItemGeneralPage::kUseBillId, "Use Bill of Materials", x + 24, y + 198, 220, 21);
  w->AddPushButton(ItemGeneralPage::kSelectItemsId, "Select Items", x + 250, y + 194, 140, 26);
  w->AddGroupBox(24616, "Pricing", x + 12, y + 266, 660, 148);
  w->AddStaticText(24618, "Unit Purchase Cost:", &label, x + 24, y + 290, 220, 21);
  w->AddTextInput(ItemGeneralPage::kCostId, &input, x + 250, y + 288, 200);
  w->AddStaticText(24620, "Unit Sales Price:", &label, x + 24, y + 320, 220, 21);
  w->AddTextInput(ItemGeneralPage::kPriceId, &input, x + 250, y + 318, 200);
  w->AddStaticText(24622, "Tax:", &label, x + 24, y + 350, 220, 21);
  w->AddPullDownList(ItemGeneralPage::kTaxId, x + 250, y + 348, 200, 26);
  w->AddStaticText(24624, "Unit Measure:", &label, x + 24, y + 380, 220, 21);
  w->AddComboBox(ItemGeneralPage::kMeasureId, x + 250, y + 378, 200);
  w->AddPushButton(ItemGeneralPage::kMeasuresButtonId, "...", x + 456, y + 376, 34, 26);
  w->AddStaticText(24628, "Item Note:", &label, x + 24, y + 428, 220, 21);
  LWindowTextViews::AddEditView(w, ItemGeneralPage::kNotesId, &edit, x + 250, y + 424, 410, 40);
  w->AddStaticText(24630, "Item Website:", &label, x + 24, y + 476, 220, 21);
  w->AddTextInput(ItemGeneralPage::kWebSiteId, &input, x + 250, y + 474, 300);
  w->AddPushButton(ItemGeneralPage::kVisitId, "Visit...", x + 556, y + 472, 104, 26);
  w->AddStaticText(ItemGeneralPage::kCustom1LabelId, "", &label, x + 24, y + 506, 220, 21);
  w->AddTextInput(ItemGeneralPage::kCustom1Id, &input, x + 250, y + 504, 410);
  w->AddStaticText(ItemGeneralPage::kCustom2LabelId, "", &label, x + 24, y + 532, 220, 21);
  w->AddTextInput(ItemGeneralPage::kCustom2Id, &input, x + 250, y + 530, 410);
}

// The width leaves equal margins round the group boxes: 12 + 660 + 12 = 684. A control added below
// the second custom field, which starts at 530, needs a greater height than 557.
const LDialogTemplate kGeneralTemplate{684, 557, "Item", false, BuildGeneralPage};

// The control a refusal of the save points at.
i32 RefusedControl(const LRefusal& refusal) {
  if (refusal.IsField(kItemFieldCode)) return ItemGeneralPage::kCodeId;
  if (refusal.IsField(kItemFieldCost)) return ItemGeneralPage::kCostId;
  if (refusal.IsField(kItemFieldPrice)) return ItemGeneralPage::kPriceId;
  if (refusal.IsField(kItemFieldCategory)) return ItemGeneralPage::kCategoryId;
  if (refusal.IsField(kItemFieldSubcategory)) return ItemGeneralPage::kSubcategoryId;
  // The parts have no control of their own on the page, so the button that opens them stands in.
  if (refusal.IsField(kItemFieldBillOfMaterials)) return ItemGeneralPage::kSelectItemsId;
  // Zero means that no control here fits the refusal, and OnOK then shows the message in a warning
  // window instead of a bubble.
  return 0;
}

}  // namespace

// Works in a fixed order: commands and hints, then the lists, then the stored record, then the
// custom fields. The Fill methods clear their controls or reset the selection, so running them
// after the record was loaded would wipe its values.
void ItemGeneralPage::OnCreate() {
  const LProfile* pProfile = pState->pProfile;
  // Picking from the list and typing in the box send the same command, so the subcategories follow
  // the category either way.
  SetComboBoxSelectionChangeCommand(kCategoryId, i32(kCmdCategoryChanged));
  SetTextChangeCommand(kCategoryId, i32(kCmdCategoryChanged));
  SetPullDownListChangeCommand(kTaxId, i32(kCmdTaxChanged));
  SetLostFocusCommand(kCostId, i32(kCmdCostLeft));
  SetLostFocusCommand(kPriceId, i32(kCmdPriceLeft));
  SetTextInputPrompt(kCodeId, "eg. WID2");
  LWindowTextViews::SetPromptText(this, kDescriptionId, "[Enter full description here]");
  SetComboBoxPrompt(kCategoryId, "[Select Category]");
  SetComboBoxPrompt(kMeasureId, "eg. feet,metre,pound,kg,sack,dozen");
  // The box grew to show its hint whole; its list button stays beside it.
  i32 boxX = 0, boxY = 0, boxW = 0, boxH = 0, buttonX = 0, buttonY = 0, buttonW = 0, buttonH = 0;
  if (GetItemRect(kMeasureId, &boxX, &boxY, &boxW, &boxH) &&
      GetItemRect(kMeasuresButtonId, &buttonX, &buttonY, &buttonW, &buttonH)) {
    // The button only ever moves right. At scale 1 it starts at 456; a box at 250 that grew to a
    // width of 230 ends at 480, so the button goes to 486, while a box still 200 wide leaves it at
    // 456.
    SetItemRect(kMeasuresButtonId, std::max(buttonX, boxX + boxW + i32(6 * GetScale())), buttonY, buttonW, buttonH);
  }
  LWindowTextViews::SetPromptText(this, kNotesId, "[Enter note here]");
  const i32 digits = pProfile->CurrencyDigits;
  char sample[kLTextSize], prompt[kLTextSize];
  // A currency without decimal digits cannot show 20.9, so its sample is the whole amount 21. The
  // price sample below chooses between 21.9 and 22 in the same way.
  FormatMoney(pProfile, digits > 0 ? ScaleAmount(digits, 20.9) : 21, sample, "", digits, false, true);
  LFormatToBuffer(prompt, sizeof prompt, "eg. %s", sample);
  SetTextInputPrompt(kCostId, prompt);
  FormatMoney(pProfile, digits > 0 ? ScaleAmount(digits, 21.9) : 22, sample, "", digits, false, true);
  LFormatToBuffer(prompt, sizeof prompt, "eg. %s", sample);
  SetTextInputPrompt(kPriceId, prompt);
  SetItemToolTip(kCategoriesButtonId, "Open the category list window.");
  SetItemToolTip(kSelectItemsId, "Open the Bill of Materials window.");
  SetItemToolTip(kMeasuresButtonId, "Open the unit measurement list window.");
  FillMeasures();
  FillTaxes();
  FillCategories();

  LRecord record;
  // Both an edited and a duplicated item load from the key here. An empty key, or one whose record
  // does not open, leaves the fields blank and selects the first tax row.
  if (pState->itemKey[0] && record.Open(pProfile->TablePath(kTableItems), pState->itemKey)) {
    const LItemView item(record);
    char text[kLTextSize];
    // A duplicate takes over every other field loaded here but leaves the code blank, so that the
    // user enters a new one.
    if (!pState->bDuplicate) {
      item.Code(text);
      SetItemText(kCodeId, text);
    }
    LStringLong longText;
    item.Description(&longText);
    SetMultilineText(this, kDescriptionId, longText.c_str());
    item.Notes(&longText);
    SetMultilineText(this, kNotesId, longText.c_str());
    FormatAmount(pProfile, item.Cost(), item.CostDigits(digits), text, "", false, true);
    SetItemText(kCostId, text);
    FormatAmount(pProfile, item.Price(), item.PriceDigits(digits), text, "", false, true);
    SetItemText(kPriceId, text);
    // The stored tax rate is the row number in the pull-down list, and OnOK writes the row number
    // back. The order of the rows in FillTaxes is therefore part of the stored data and must not
    // change.
    SetPullDownListSelection(kTaxId, item.TaxRate());
    GetItemCategoryName(&record, pProfile, text);
    SetComboBoxText(kCategoryId, text);
    // This selects the first subcategory of the category, so the item's own subcategory has to be
    // set after it.
    ShowSubcategories();
    item.SubCategory(text);
    SetComboBoxText(kSubcategoryId, text);
    item.Measure(text);
    SetComboBoxText(kMeasureId, text);
    item.WebSite(text);
    SetItemText(kWebSiteId, text);
    item.CustomField1(text);
    SetItemText(kCustom1Id, text);
    item.CustomField2(text);
    SetItemText(kCustom2Id, text);
    // The parts are loaded whether or not the item uses them, so unticking the box does not lose
    // them from the next save.
    item.BillOfMaterials(&bill);
    SetCheck(kUseBillId, RecordHasBillOfMaterials(&record) ? 1 : 0);
    // An item that is itself a part in some bill may not have a bill of its own, so the box is
    // cleared and locked whatever the record says.
    if (IsItemInAnyBillOfMaterials(pProfile, pState->itemKey)) {
      SetCheck(kUseBillId, 0);
      EnableControl(kUseBillId, false);
    }
  } else {
    SetPullDownListSelection(kTaxId, 0);
  }
  // Gives the shared flag its first value; later OnPageDeactivated and EditBillOfMaterials keep it
  // up to date.
  pState->bUseBillOfMaterials = IsButtonChecked(kUseBillId);

  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  LOptionsSettings settings;
  ReadOptionsSettings(options, /*bMetricLocale=*/false, 0, &settings);
  const char* names[2] = {settings.szCustomField1, settings.szCustomField2};
  const char* unset[2] = {"Custom field 1 (see Preferences to enable)", "Custom field 2 (see Preferences to enable)"};
  const i32 labels[2] = {kCustom1LabelId, kCustom2LabelId};
  const i32 inputs[2] = {kCustom1Id, kCustom2Id};
  // A field named "Colour" gets the label "Colour:" and an enabled input. An empty name shows the
  // hint about Preferences, with label and input disabled.
  for (int i = 0; i < 2; ++i) {
    char label[kLTextSize];
    LFormatToBuffer(label, sizeof label, "%s:", names[i]);
    SetStaticText(labels[i], names[i][0] ? label : unset[i]);
    EnableControl(labels[i], names[i][0] != 0);
    EnableControl(inputs[i], names[i][0] != 0);
  }
  // Has to follow the loop, because it measures the label texts set there.
  PlaceCustomFields(labels, inputs);
}

void ItemGeneralPage::PlaceCustomFields(const i32 (&labels)[2], const i32 (&inputs)[2]) {
  // The column of labels is narrower than the hint of a field not enabled
  // (and than a long field name): the two fields then start after the wider
  // label, in line with each other, their right edge kept, and no narrower
  // than a few words.
  i32 need = 0;
  for (i32 id : labels) need = std::max(need, MeasureItemTextWidth(id) + i32(2 * GetScale()));
  const i32 narrowest = i32(120 * GetScale());
  for (int i = 0; i < 2; ++i) {
    i32 lx = 0, ly = 0, lw = 0, lh = 0, ix = 0, iy = 0, iw = 0, ih = 0;
    // A row whose label or input cannot be located is left where the layout put it, as is a row
    // whose label is already wide enough.
    if (!GetItemRect(labels[i], &lx, &ly, &lw, &lh) || !GetItemRect(inputs[i], &ix, &iy, &iw, &ih)) continue;
    if (need <= lw) continue;
    const i32 gap = ix - (lx + lw);
    const i32 right = ix + iw;
    // At scale 1 the label starts at 24 and is 220 wide, and the input runs from 250 to 660, so
    // the gap is 6. A need of 280 puts the input at 310 with a width of 350. A need of 600 would
    // put it at 630, but the limit of 660 - 120 holds it at 540 and the label gets 510.
    const i32 inputX = std::min(lx + need + gap, right - narrowest);
    SetItemRect(labels[i], lx, ly, inputX - gap - lx, lh);
    SetItemRect(inputs[i], inputX, iy, right - inputX, ih);
  }
}

void ItemGeneralPage::FillMeasures() {
  FillSimpleListCombo(this, kMeasureId, pState->pProfile, kMeasureList);
}

// Rebuilds the tax rows from the business's tax settings and selects the first one, so a caller
// that wants another row must select it afterwards. With iTaxSystem 2 and an empty second name the
// rows are "Default", "None", the first name and kDefaultTaxName2. The third name needs iTaxSystem
// 3 or more.
void ItemGeneralPage::FillTaxes() {
  ClearPullDownList(kTaxId);
  LRecord record;
  OpenMiscRecord(pState->pProfile, kMiscTax, &record);
  LTaxSettings tax;
  ReadTaxSettings(record, &tax);
  if (tax.iTaxSystem < 1) {
    (void)AddPullDownListItem(kTaxId, "None");
    (void)AddPullDownListItem(kTaxId, "--Set Up Tax Rates--");
  } else {
    (void)AddPullDownListItem(kTaxId, "Default");
    (void)AddPullDownListItem(kTaxId, "None");
    (void)AddPullDownListItem(kTaxId, tax.szName[0][0] ? tax.szName[0] : kDefaultTaxName1);
    if (tax.iTaxSystem != 1) (void)AddPullDownListItem(kTaxId, tax.szName[1][0] ? tax.szName[1] : kDefaultTaxName2);
    if (tax.iTaxSystem >= 3) (void)AddPullDownListItem(kTaxId, tax.szName[2][0] ? tax.szName[2] : kDefaultTaxName3);
  }
  SetPullDownListSelection(kTaxId, 0);
}

// Empties the subcategory list too, since its entries belong to a category. Callers put the
// category text back and then call ShowSubcategories.
void ItemGeneralPage::FillCategories() {
  ClearComboBox(kCategoryId);
  ClearComboBox(kSubcategoryId);
  for (const std::string& name : SortedTableNames(pState->pProfile, kTableCategories)) {
    (void)AddComboBoxItem(kCategoryId, name.c_str());
  }
}

// Refills the subcategories for the text now in the category box and selects the first one,
// replacing what was chosen before. Callers that want to keep a subcategory must set it after this
// call.
void ItemGeneralPage::ShowSubcategories() {
  // With no categories listed there is nothing to look up, and the subcategory box keeps its text.
  if (GetComboBoxItemCount(kCategoryId) < 1) return;
  char name[kLTextSize];
  GetComboBoxText(kCategoryId, name);
  LCategoryEdit category;
  category.Open(pState->pProfile, name);
  ClearComboBox(kSubcategoryId);
  // An empty key means that the typed text matches no stored category, for instance while a name
  // is half typed. The subcategory is blanked so that it does not remain from another category.
  if (!category.key[0]) {
    SetComboBoxText(kSubcategoryId, "");
    return;
  }
  for (u64 i = 0; i < category.subcategories.size; ++i) {
    (void)AddComboBoxItem(kSubcategoryId, category.subcategories[i].text);
  }
  if (category.subcategories.size > 0) SelectComboBoxItem(kSubcategoryId, 0);
}

// Rewrites a typed amount in the business's format when the user leaves the field. The digit count
// found by the parse goes on to the format with the value, because the value is only meaningful at
// that scale.
void ItemGeneralPage::NormalizeAmount(i32 id) {
  char text[kLTextSize];
  GetItemText(id, text);
  u64 digits = 0;
  const i64 value = ParseMoney(pState->pProfile, text, &digits);
  FormatAmount(pState->pProfile, value, i32(digits), text, "", false, true);
  SetItemText(id, text);
}

// Runs after each command this page handles. The category is trimmed first, so blanks alone do not
// enable the subcategory, but the box stays enabled while the category is being typed.
void ItemGeneralPage::UpdateControls() {
  EnableControl(kSelectItemsId, IsButtonChecked(kUseBillId));
  char category[kLTextSize];
  GetComboBoxText(kCategoryId, category);
  LTrimSpaces(category);
  EnableControl(kSubcategoryId, category[0] != 0 || IsEditing(kCategoryId));
}

void ItemGeneralPage::OnPageActivated() {
  // The sheet's OK names what it does.
  if (LWindow* sheet = LWindow::FromView(View())) {
    // EditedKey is empty for a duplicate as well as for a new item, so both read "Add Item".
    sheet->SetButtonText(i32(kLCmdOK), pState->EditedKey()[0] ? "Save" : "Add Item");
  }
}

void ItemGeneralPage::OnPageDeactivated() {
  // The inventory page reads the flag from the shared state, so it must be current before that
  // page is shown.
  pState->bUseBillOfMaterials = IsButtonChecked(kUseBillId);
}

void ItemGeneralPage::OnHelp() {
  LOpenHelpTopic(View(), "item");
}

// Commands handled here end in UpdateControls. The rest go to the base page and return at once,
// without refreshing the controls.
void ItemGeneralPage::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kCmdCategoryChanged:
      ShowSubcategories();
      break;
    case kCmdCostLeft:
      NormalizeAmount(kCostId);
      break;
    case kCmdPriceLeft:
      NormalizeAmount(kPriceId);
      break;
    case kCmdTaxChanged: {
      char text[kLTextSize];
      GetPullDownListSelectedText(kTaxId, text);
      // This row is an action and not a rate. It is recognised by its text, which must stay the
      // same as the one FillTaxes adds.
      if (std::strcmp(text, "--Set Up Tax Rates--") != 0) break;
      if (RunTaxSetup(View(), pState->pProfile)) FillTaxes();
      // Goes back to the first row whether or not the setup was confirmed; otherwise OnOK would
      // store the row number of the setup entry, 1, as the item's tax rate.
      SetPullDownListSelection(kTaxId, 0);
      break;
    }
    case kCategoriesButtonId:
      ChooseCategory();
      break;
    case kMeasuresButtonId:
      ChooseMeasure();
      break;
    case kUseBillId:
      // Only ticking is checked. When there are too few items to build from, the warning is shown
      // and the tick is taken back before UpdateControls looks at it.
      if (IsButtonChecked(kUseBillId) && !EnoughItemsForBillOfMaterials(pState->pProfile)) {
        ShowWarning(this, kNotEnoughItems, kNotEnoughItemsHeading);
        SetCheck(kUseBillId, 0);
      }
      break;
    case kSelectItemsId:
      EditBillOfMaterials();
      break;
    case kVisitId:
      Visit();
      break;
    default:
      LPropertyPage::OnCommand(command, extraDetail);
      return;
  }
  UpdateControls();
}

// Both texts are read before the window opens because FillCategories clears both boxes. The list
// is refilled even when nothing was chosen, since categories can change in that window. Without a
// choice the old pair is put back; with one, ShowSubcategories offers the first subcategory of the
// new category.
void ItemGeneralPage::ChooseCategory() {
  char category[kLTextSize], subcategory[kLTextSize];
  GetComboBoxText(kCategoryId, category);
  GetComboBoxText(kSubcategoryId, subcategory);
  char chosen[kLTextSize] = {};
  const bool bChosen = RunCategoryListWindow(View(), pState->pProfile, /*bChoose=*/true, chosen);
  FillCategories();
  SetComboBoxText(kCategoryId, bChosen ? chosen : category);
  ShowSubcategories();
  if (!bChosen) SetComboBoxText(kSubcategoryId, subcategory);
}

void ItemGeneralPage::ChooseMeasure() {
  ChooseSimpleListComboEntry(this, kMeasureId, pState->pProfile, kMeasureList);
}

void ItemGeneralPage::EditBillOfMaterials() {
  // The button that leads here is enabled only while the box is ticked, so the flag starts out
  // true. The dialog gets its address and can change it.
  pState->bUseBillOfMaterials = true;
  BillOfMaterialsDialog dialog(pState->pProfile, pState->EditedKey(), bill.c_str(), &pState->bUseBillOfMaterials);
  const bool bConfirmed = dialog.Run(View());
  if (bConfirmed) {
    char cost[kLTextSize];
    GetItemText(kCostId, cost);
    LTrimSpaces(cost);
    // An empty cost takes the dialog's cost without a question. Otherwise the texts are compared:
    // "12.50" against "12.50" passes silently, while "12.50" against "15.00" asks first, so a cost
    // typed by hand is not replaced unasked.
    if (!cost[0]) {
      SetItemText(kCostId, dialog.CostText());
    } else if (strcasecmp(cost, dialog.CostText()) != 0) {
      char question[kLTextSize * 2];
      LFormatToBuffer(question, sizeof question, "Do you want to update the purchase cost from %s to %s?", cost,
                      dialog.CostText());
      if (AskTwoButtons(this, question, "Bill of Materials Has Changed", "Update", "No")) {
        SetItemText(kCostId, dialog.CostText());
      }
    }
    SetCheck(kUseBillId, pState->bUseBillOfMaterials ? 1 : 0);
  }
  // Runs after a cancel too, so the bill is whatever text the dialog reports at its end. OnOK
  // later parses this text into the parts.
  dialog.BillText(&bill);
}

// Opens the browser only for an address that IsValidUrl accepts. An empty field gets a bubble at
// the control, any other unusable text a message box.
void ItemGeneralPage::Visit() {
  char site[kLTextSize];
  GetItemTextTrimmed(kWebSiteId, site);
  constexpr char kInvalid[] = "Item website is not valid. Enter it as HTTP://www.example.com";
  if (!site[0]) {
    ShowBubbleTipAtControl(kWebSiteId, kInvalid);
    return;
  }
  if (!IsValidUrl(site)) {
    LMessageBox box(View(), kInvalid, "");
    box.iAlertStyle = 2;
    (void)box.Run();
    return;
  }
  (void)OpenURL(site);
}

// Returning false keeps the sheet open for a correction. Nothing is written to the item before
// SaveItem, so the earlier returns leave the stored item as it was.
bool ItemGeneralPage::OnOK() {
  const LProfile* pProfile = pState->pProfile;
  char code[kLTextSize], cost[kLTextSize], price[kLTextSize], category[kLTextSize], subcategory[kLTextSize],
      measure[kLTextSize], site[kLTextSize], custom1[kLTextSize], custom2[kLTextSize];
  GetItemTextTrimmed(kCodeId, code);
  GetItemTextTrimmed(kCostId, cost);
  GetItemTextTrimmed(kPriceId, price);
  GetComboBoxText(kCategoryId, category);
  LTrimSpaces(category);
  GetComboBoxText(kSubcategoryId, subcategory);
  GetComboBoxText(kMeasureId, measure);
  GetItemText(kWebSiteId, site);
  GetItemTextTrimmed(kCustom1Id, custom1);
  GetItemTextTrimmed(kCustom2Id, custom2);
  LStringLong description, notes;
  GetMultilineText(this, kDescriptionId, &description);
  GetMultilineText(this, kNotesId, &notes);

  LItemEdit edit;
  edit.rules = &kItemSheetRules;
  edit.code = code;
  edit.costText = cost;
  edit.priceText = price;
  edit.category = category;
  edit.subcategory = subcategory;
  edit.description = description.c_str();
  edit.bTaxRate = true;
  // A negative selection means that no row is selected, and it is stored as the first row, 0.
  edit.taxRate = GetPullDownListSelection(kTaxId) < 0 ? 0 : GetPullDownListSelection(kTaxId);
  edit.measure = measure;
  edit.bMeasureToList = true;
  edit.notes = notes.c_str();
  edit.webSite = site;
  edit.customField1 = custom1;
  edit.customField2 = custom2;
  edit.bBillOfMaterials = true;
  // The tick and the parts are passed separately: the parts below go into the edit even when the
  // box is clear.
  edit.bBuiltItem = IsButtonChecked(kUseBillId);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, bill.c_str());
  for (const BomEntry* part = parts.first; part; part = part->next) {
    edit.billParts.push_back({part->itemCode, part->quantity});
  }
  // Declared out here so that both strings still exist when SaveItem reads the edit, after
  // FillEdit has returned.
  std::string supplier, supplierCode;
  char rowRefusal[kLTextSize];
  if (!pInventory->FillEdit(&edit, &supplier, &supplierCode, rowRefusal)) {
    ShowWarning(this, rowRefusal, "");
    return false;
  }

  // A new picture becomes the item's own file once the checks have passed.
  char madePicture[kLTextSize] = {};
  if (pState->picture[0] && std::strcmp(pState->picture, pState->storedPicture) != 0) {
    // The function captures locals of OnOK by reference, so the edit must not be used after this
    // method returns. It notes the new file's path in madePicture, which lets the code below
    // discard the file if the save fails after making it.
    edit.makePicture = [&](char path[kLTextSize]) {
      if (!MakeItemThumbnail(pProfile, pState->picture, path)) return false;
      LStrCopyN(madePicture, path, sizeof madePicture);
      return true;
    };
    edit.pictureRefusal = "Image is corrupted. Please find a different image.";
  }
  // True only when the stored item names a picture and the sheet shows none. If both are empty
  // there is nothing to remove.
  edit.bRemovePicture = !pState->picture[0] && pState->storedPicture[0];

  char saved[kLTextSize] = {};
  // The state outlives one press of OK, so the outcome of an earlier attempt is cleared before the
  // next.
  pState->refusal = LRefusal();
  pState->bStockChanged = false;
  if (!SaveItem(pProfile, pState->EditedKey(), edit, saved, &pState->refusal)) {
    // No record names the file made for a failed save, so it would be left behind.
    if (madePicture[0]) (void)DiscardItemPicture(pProfile, madePicture);
    if (pState->refusal.IsField(kItemFieldStock)) {
      // The inventory page says so and shows the stock as it is now.
      pState->bStockChanged = true;
      // Answers true although nothing was saved, so that the inventory page can act on
      // bStockChanged.
      return true;
    }
    const i32 control = RefusedControl(pState->refusal);
    if (control) {
      ShowBubbleTipAtControl(control, pState->refusal.szMessage);
      SetFocus(control);
    } else {
      ShowWarning(this, pState->refusal.szMessage, "");
    }
    return false;
  }
  // The picture the item named before goes once the record no longer names it.
  if ((madePicture[0] || edit.bRemovePicture) && pState->storedPicture[0] && !pState->bDuplicate) {
    (void)DiscardItemPicture(pProfile, pState->storedPicture);
  }
  // The caller's buffer receives the saved key, and from here on the sheet edits that stored item.
  // The duplicate flag may be cleared only after the picture test above, which uses it to spare
  // the picture that still belongs to the copied item.
  LStrCopyN(pState->itemKey, saved, kLTextSize);
  pState->bDuplicate = false;
  return true;
}

// itemKey is read and written: empty asks for a new item, and after a save it holds the stored
// key. The state is declared before the pages because they keep pointers to it.
bool ShowItemDialog(QWidget* parentView, const LProfile* pProfile, char itemKey[kLTextSize], bool bDuplicate) {
  ItemSheetState state;
  state.pProfile = pProfile;
  state.itemKey = itemKey;
  // Duplicating needs an item to copy, so with an empty key the flag is dropped and the sheet adds
  // a new item.
  state.bDuplicate = bDuplicate && itemKey[0];
  ItemInventoryPage inventory(&state);
  // The general page is built second because its OnOK calls the inventory page through this
  // pointer, though its tab comes first.
  ItemGeneralPage general(&state, &inventory);
  LPropertySheet sheet;
  sheet.AddPage(&general, &kGeneralTemplate, "Item");
  sheet.AddPage(&inventory, &kInventoryPageTemplate, "Inventory");
  // The item's pages differ a little in size: a sheet that changed size
  // with every tab would move its buttons under the mouse.
  sheet.KeepOneSize();
  const char* title = !itemKey[0] ? "Add New Item" : (state.bDuplicate ? "Duplicate Item" : "Edit Existing Item");
  return sheet.DoModal(parentView, title, 0);
}
