/*
 * Asks the user what a report should cover and lets OK close a dialog only when CheckReportChoice
 * accepts the answer. Each static Run makes the dialog on the stack, stores the caller's output
 * pointers in it and runs it modally from a template whose builder places the controls. OnCreate
 * then fills the boxes or sets the date pickers, and OnOK gathers them into an LReportChoice to be
 * checked. The dialogs with a category share one class and differ in their box ids and in whether
 * a location is asked.
 */
#include "windows/reports/ReportParameterDialogs.h"

#include <ctime>
#include <string>
#include <vector>

#include "documents/LReportChoice.h"
#include "documents/Report.h"
#include "documents/ReportChoiceLists.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LWindowPlatform.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LRefusal.h"

namespace {

constexpr i32 kSeparatorId = 9501;
// Raised by the category box and caught in ReportLocationCategoryDialog::OnCommand, which refills
// the sub-categories.
constexpr u32 kCategoryChanged = 1001;

// Without bit 0 of flags no buttons are added, and the controls above keep their places.
void AddButtonRow(LWindow* window, i32 x0, i32 y, i32 flags) {
  if (!(flags & 1)) return;
  window->AddHelpButton(x0 + 18, y);
  window->AddCancelButton(x0 + 248, y, 100);
  window->AddOKButton(x0 + 362, y, 100);
}

// Rows are 32 apart and the box sits 2 above its label: with y0 = 0, row 2 has its label at 80 and
// its box at 78. The box ends at x0 + 462, in line with the separator and the OK button.
void AddLabelledBox(LWindow* w, i32 labelId, const char* label, i32 boxId, i32 x0, i32 y0, i32 row) {
  const LStaticTextFormat format;
  w->AddStaticText(labelId, label, &format, x0 + 18, y0 + 16 + 32 * row, 220, 21);
  w->AddComboBox(boxId, x0 + 238, y0 + 14 + 32 * row, 224);
}

void BuildLocationCategory(LWindow* w, i32 x0, i32 y0, i32 flags) {
  AddLabelledBox(w, 102, "Location:", ReportLocationCategoryDialog::kLocationId, x0, y0, 0);
  AddLabelledBox(w, 104, "Category:", ReportLocationCategoryDialog::kCategoryId, x0, y0, 1);
  AddLabelledBox(w, 106, "Sub-Category:", ReportLocationCategoryDialog::kSubCategoryId, x0, y0, 2);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 110, 444);
  AddButtonRow(w, x0, y0 + 120, flags);
}

void BuildCategory(LWindow* w, i32 x0, i32 y0, i32 flags) {
  AddLabelledBox(w, 102, "Category:", ReportCategoryDialog::kCategoryBoxId, x0, y0, 0);
  AddLabelledBox(w, 104, "Sub-Category:", ReportCategoryDialog::kSubCategoryBoxId, x0, y0, 1);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 78, 444);
  AddButtonRow(w, x0, y0 + 88, flags);
}

void BuildSupplier(LWindow* w, i32 x0, i32 y0, i32 flags) {
  AddLabelledBox(w, 102, "Supplier:", ReportSupplierDialog::kSupplierId, x0, y0, 0);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 46, 444);
  AddButtonRow(w, x0, y0 + 56, flags);
}

void BuildSales(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LDateTimeFormat date;
  w->AddStaticText(103, "Start Date:", &label, x0 + 18, y0 + 16, 221, 21);
  w->AddDateTimePicker(ReportSalesDialog::kStartId, x0 + 240, y0 + 14, 222, &date);
  w->AddStaticText(105, "End Date:", &label, x0 + 18, y0 + 48, 221, 21);
  w->AddDateTimePicker(ReportSalesDialog::kEndId, x0 + 240, y0 + 46, 222, &date);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 78, 444);
  AddButtonRow(w, x0, y0 + 88, flags);
}

// The second number and the builder's separator must move together, 32 for each row: 157 with the
// separator at 110 for three rows, 125 with 78 for two, 93 with 46 for one.
const LDialogTemplate kLocationCategoryTemplate{480, 157, "Choose location and category", false, BuildLocationCategory};
const LDialogTemplate kCategoryTemplate{480, 125, "Choose category", false, BuildCategory};
const LDialogTemplate kSupplierTemplate{480, 93, "Choose supplier", false, BuildSupplier};
const LDialogTemplate kSalesTemplate{480, 125, "Choose Date Range", false, BuildSales};

// "All" and the names, the first entry selected.
void FillWithAll(LWindow* window, i32 id, const std::vector<std::string>& names) {
  // "All" has to be the first entry, because entry 0 is the one selected below.
  window->AddComboBoxItem(id, kReportAll);
  for (const std::string& name : names) window->AddComboBoxItem(id, name.c_str());
  window->SelectComboBoxItem(id, 0);
}

}  // namespace

// tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2 and 5 and is
// written "2024-03-05". ReportSalesDialog::OnOK parses this form again, so the two must stay in
// step.
void ReportDayText(i64 time, char out[kLTextSize]) {
  const time_t t = static_cast<time_t>(time);
  struct tm day = {};
  localtime_r(&t, &day);
  LFormatToBuffer(out, kLTextSize, "%.4d-%.2d-%.2d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
}

// The same number means different boxes in the two layouts: 103 is the category when a location is
// asked and the sub-category when it is not. Shared methods must therefore use iCategoryId and
// iSubCategoryId, not the constants.
ReportLocationCategoryDialog::ReportLocationCategoryDialog(LProfile* profile, bool bLocation)
    : pProfile(profile),
      bWithLocation(bLocation),
      iCategoryId(bLocation ? kCategoryId : ReportCategoryDialog::kCategoryBoxId),
      iSubCategoryId(bLocation ? kSubCategoryId : ReportCategoryDialog::kSubCategoryBoxId) {}

bool ReportLocationCategoryDialog::Run(LProfile* profile, QWidget* parent, char location[kLTextSize],
                                       char category[kLTextSize], char subCategory[kLTextSize]) {
  ReportLocationCategoryDialog dialog(profile, true);
  // The pointers must be set before the dialog runs, because OnOK writes through them. Each buffer
  // must hold kLTextSize bytes.
  dialog.pLocation = location;
  dialog.pCategory = category;
  dialog.pSubCategory = subCategory;
  return dialog.RunModalFromTemplate(parent, &kLocationCategoryTemplate);
}

void ReportLocationCategoryDialog::OnCreate() {
  std::vector<std::string> names;
  if (bWithLocation) {
    ListReportNames(pProfile, kTableLocations, &names);
    FillWithAll(this, kLocationId, names);
    // The sub-categories follow the category also when its list drops down.
    SetComboBoxDropDownCommand(iCategoryId, kCategoryChanged);
  }
  ListReportNames(pProfile, kTableCategories, &names);
  FillWithAll(this, iCategoryId, names);
  SetComboBoxSelectionChangeCommand(iCategoryId, kCategoryChanged);
  // The category starts at "All", which has no sub-categories to offer.
  EnableControl(iSubCategoryId, false);
}

void ReportLocationCategoryDialog::FillSubcategories() {
  // The text is cleared along with the list, so a box that ends up disabled reads as empty and
  // OnOK passes on no sub-category from the category chosen before.
  ClearComboBox(iSubCategoryId);
  SetComboBoxText(iSubCategoryId, "");
  char category[kLTextSize];
  GetComboBoxText(iCategoryId, category);
  if (IsReportAll(category)) {
    EnableControl(iSubCategoryId, false);
    return;
  }
  std::vector<std::string> names;
  // The box is disabled only when the listing succeeds and finds nothing. If it answers false, the
  // box is still enabled, with "All" and whatever names were collected.
  if (ListReportSubcategories(pProfile, category, &names) && names.empty()) {
    EnableControl(iSubCategoryId, false);
    return;
  }
  FillWithAll(this, iSubCategoryId, names);
  EnableControl(iSubCategoryId, true);
}

void ReportLocationCategoryDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCategoryChanged) {
    FillSubcategories();
    return;
  }
  LDialog::OnCommand(command, extraDetail);
}

bool ReportLocationCategoryDialog::Check(LReportChoice* choice) {
  LRefusal refusal;
  if (CheckReportChoice(pProfile, *choice, &refusal)) return true;
  // The category box is the fallback for a refusal that names neither other field. The
  // sub-category is tested last and so wins over the location.
  i32 id = iCategoryId;
  if (refusal.IsField(kReportFieldLocation)) id = kLocationId;
  if (refusal.IsField(kReportFieldSubcategory)) id = iSubCategoryId;
  ShowBubbleTipAtControl(id, refusal.szMessage);
  return false;
}

bool ReportLocationCategoryDialog::OnOK() {
  LReportChoice choice;
  choice.kind = bWithLocation ? LReportKind::kLocationCategory : LReportKind::kImageCategory;
  if (bWithLocation) GetComboBoxText(kLocationId, choice.szLocation);
  GetComboBoxText(iCategoryId, choice.szCategory);
  GetComboBoxText(iSubCategoryId, choice.szSubCategory);
  // pLocation is null when the dialog asks for no location. The texts are copied out before the
  // check, so after a refusal followed by Cancel the caller's buffers hold refused texts; they
  // count only when Run answers true.
  if (pLocation) LStrCopyN(pLocation, choice.szLocation, kLTextSize);
  LStrCopyN(pCategory, choice.szCategory, kLTextSize);
  LStrCopyN(pSubCategory, choice.szSubCategory, kLTextSize);
  return Check(&choice);
}

void ReportLocationCategoryDialog::OnHelp() {
  LOpenHelpTopic(View(), "reportlocationcategory");
}

bool ReportCategoryDialog::Run(LProfile* profile, QWidget* parent, char category[kLTextSize],
                               char subCategory[kLTextSize]) {
  // pLocation keeps its null default here, and the inherited OnOK then skips that copy.
  ReportCategoryDialog dialog(profile);
  dialog.pCategory = category;
  dialog.pSubCategory = subCategory;
  return dialog.RunModalFromTemplate(parent, &kCategoryTemplate);
}

void ReportCategoryDialog::OnHelp() {
  LOpenHelpTopic(View(), "reportcategory");
}

bool ReportSupplierDialog::Run(LProfile* profile, QWidget* parent, char supplier[kLTextSize]) {
  ReportSupplierDialog dialog(profile);
  dialog.pSupplier = supplier;
  return dialog.RunModalFromTemplate(parent, &kSupplierTemplate);
}

void ReportSupplierDialog::OnCreate() {
  std::vector<std::string> names;
  ListReportSuppliers(pProfile, &names);
  for (const std::string& name : names) AddComboBoxItem(kSupplierId, name.c_str());
  // With no suppliers nothing is selected, and OnOK leaves it to CheckReportChoice to judge the
  // text in the box.
  if (!names.empty()) SelectComboBoxItem(kSupplierId, 0);
}

bool ReportSupplierDialog::OnOK() {
  LReportChoice choice;
  choice.kind = LReportKind::kSupplier;
  GetComboBoxText(kSupplierId, choice.szSupplier);
  // As in the category dialogs, the copy comes before the check and is valid only when Run answers
  // true.
  LStrCopyN(pSupplier, choice.szSupplier, kLTextSize);
  LRefusal refusal;
  if (CheckReportChoice(pProfile, choice, &refusal)) return true;
  ShowBubbleTipAtControl(kSupplierId, refusal.szMessage);
  return false;
}

void ReportSupplierDialog::OnHelp() {
  LOpenHelpTopic(View(), "reportsupplier");
}

bool ReportSalesDialog::Run(LProfile* profile, QWidget* parent, SalesReportPeriod* out) {
  ReportSalesDialog dialog(profile);
  dialog.pPeriod = out;
  return dialog.RunModalFromTemplate(parent, &kSalesTemplate);
}

void ReportSalesDialog::OnCreate() {
  // Both pickers start at today, so OK without a change covers the whole of today.
  for (const i32 id : {kStartId, kEndId}) {
    SetDatePickerDateOnly(id);
    InitDatePickerToday(id);
  }
}

bool ReportSalesDialog::OnOK() {
  LReportChoice choice;
  choice.kind = LReportKind::kSales;
  ReportDayText(GetDateTimeValue(kStartId), choice.szStart);
  ReportDayText(GetDateTimeValue(kEndId), choice.szEnd);
  LRefusal refusal;
  if (!CheckReportChoice(pProfile, choice, &refusal)) {
    // A refusal of either date is shown at the start picker.
    ShowBubbleTipAtControl(kStartId, refusal.szMessage);
    return false;
  }
  // Going through the day texts drops any time of day the pickers hold. With 2024-03-05 in both,
  // the period runs from 00:00:00 to 23:59:59 of that day, so the end day is included. The period
  // is written only after the check has passed.
  LDateTime start, end;
  start.ParseDateTime(choice.szStart, "00:00:00");
  end.ParseDateTime(choice.szEnd, "23:59:59");
  pPeriod->start = start.iTime;
  pPeriod->end = end.iTime;
  return true;
}

void ReportSalesDialog::OnHelp() {
  LOpenHelpTopic(View(), "reportsales");
}
