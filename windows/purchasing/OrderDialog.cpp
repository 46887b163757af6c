/*
 * Builds, fills, lays out and runs the order dialog around a single LOrderForm, form_.
 * CreateControls makes the controls, OnCreate reserves or loads the order, and ShowForm copies it
 * into them; ReadControls copies the plain fields back before the order is saved or cancelled.
 * Lines take another path: edits go straight into form_.lines and the list is redrawn from there,
 * so a list row number is also an index into form_.lines. Timer 0 does the work left for after
 * creation, and IsEditable, from editable_ and form_.bOldRates, decides whether input is accepted.
 */
#include "windows/purchasing/OrderDialog.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LPopupMenu.h"
#include "gui/cocoa/LCocoaButtonDropDownImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "inventory/LProfile.h"
#include "inventory/LSimpleLists.h"
#include "purchasing/LLowStockOrders.h"
#include "purchasing/LOrderFormLines.h"
#include "purchasing/LOrderTotalsText.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "views/paint/LWindowPaintControls.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/purchasing/OrderItemDialog.h"
#include "windows/purchasing/PurchasingQuestions.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"

namespace {

constexpr char kPlacement[] = "OrderWindow";
// Given to both InitListViewWithSettings and DestroyListView, so the two calls must keep using the
// same name.
constexpr char kLineColumnsSettings[] = "OrderWindowItems";

// Position matters: ShowLine fills cells 0 to 6 in this order, and kTaxColumn refers to Tax by its
// index 3. The entry with a null title ends the table, so a new column goes before it and needs a
// matching cell in ShowLine.
constexpr LVColDynamicGlobal kLineColumns[] = {
    {"Quantity", 8, 2, false},     {"Item", 12, 2, false},        {"Description", 18, 0, true}, {"Tax", 12, 0, false},
    {"Unit Value ", 12, 1, false}, {"Line Total ", 12, 1, false}, {"Measure ", 10, 1, false},   {nullptr, 0, 0, false}};
// Tax is the one column with a drop-down cell, served by Fill and Chosen; the -1 entry ends the
// table.
constexpr LVDropDownCol kTaxColumn[] = {{3, false}, {-1, false}};

// Indexed both by the numeric value of LOrderAction and by a menu command's offset from
// kCmdFirstAction. Reordering the texts alone would make the button and menu name one action and
// run another. Command 2004, for example, has offset 3 and reads "Save as Draft".
constexpr const char* kActionTexts[] = {"Record and Print", "Record and Email",  "Record and Fax",
                                        "Save as Draft",    "Save as Recurring", "Record and Preview"};

// The plain numbers repeat those of OrderDialog::Control, so a control renumbered there must be
// renumbered here as well.
constexpr LToolTipEntry kTips[] = {
    {108, "Enter the supplier name."},
    {111, "Open the supplier list window."},
    {112, "Edit the supplier record."},
    {213, "Enter the create date of the order. Click on the down arrow to use the Calendar."},
    {214, "Enter the expected receipt date of the order. Click on the down arrow to use the Calendar."},
    {123,
     "Select any special sales tax option eg. if this is a special supplier who is sales-tax exempt (for example an "
     "foreign supplier)."},
    {130, "Enter the address the order should be sent to."},
    {136, "Enter the address the products should be sent to. Leave this blank if it is not required."},
    {137, "The ship by detail is printed on the order for the supplier reference. Leave it blank if not required."},
    {138, "Open the Ship By list window."},
    {140, "The tracking number is printed on the order for the supplier reference. Leave it blank if not required."},
    {143, "This is the list of items on the order. Click on the Add button to add a new item."},
    {155, "These notes are printed on the bottom of the order."},
    {156, "These are notes for internal use only - they are not printed on the order."},
    {157,
     "This is the sales tax and total display. If you think the sales tax calculation is wrong, please see the Tax "
     "tab of Options."},
    {kLCmdOK,
     "Click this button to Record (and Preview) the order. To select the action (to Print, Email or Fax the order) "
     "click on the pull down."},
    {149, "Click this button to add a new item to the order."},
    {150, "Click this button to remove the selected item."},
    {233, "Click this button to edit the selected item."},
    {kLCmdCancel, "Click this button to cancel."},
    {kLCmdHelp, "Click this button for help."},
};

// Labels beside the inputs: (id, text).
struct Label {
  i32 id;
  const char* text;
};
// OnResize places the labels by the same literal ids. A label added here stays at its off-screen
// starting position until OnResize gives it a rectangle.
constexpr Label kLabels[] = {
    {100, "Order Supplier:"}, {200, "Issue Date:"},  {205, "Expected Receipt Date:"}, {203, "Tax:"},
    {300, "Bill To:"},        {301, "Ship To:"},     {133, "Ship to(location):"},     {303, "Ship By:"},
    {304, "Tracking Ref#:"},  {306, "Order Notes:"}, {307, "Internal Notes:"}};

// The controls a read-only order (or one shown with its old rates) disables.
constexpr i32 kInputs[] = {108, 111, 112, 213, 214, 123, 130, 169, 136, 168,
                           137, 138, 140, 143, 149, 150, 233, 155, 156, i32(kLCmdOK)};

// Turns "2024-03-05" into local noon of that day: tm_year 124, tm_mon 2, tm_mday 5. Text that does
// not yield three numbers, an empty date included, gives noon today. Noon keeps the value well
// away from midnight, so an hour's clock change cannot push it into a neighbouring day.
time_t NoonOf(const char* iso) {
  int year = 0;
  int month = 0;
  int day = 0;
  struct tm local {};
  if (std::sscanf(iso, "%d-%d-%d", &year, &month, &day) == 3) {
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
  } else {
    const time_t now = time(nullptr);
    localtime_r(&now, &local);
  }
  local.tm_hour = 12;
  local.tm_min = 0;
  local.tm_sec = 0;
  // -1 makes mktime work out itself whether daylight saving applies on that date; a fixed 0 or 1
  // would shift the hour for part of the year.
  local.tm_isdst = -1;
  return mktime(&local);
}

// The inverse of NoonOf, in local time as well, so that a date shown and read back unchanged gives
// the same text.
void IsoOf(time_t value, char out[kLTextSize]) {
  struct tm local {};
  localtime_r(&value, &local);
  LFormatToBuffer(out, kLTextSize, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

// Only stores what it is given; the order is reserved or loaded in OnCreate. A null key or preset
// becomes an empty string, and an empty key is what makes OnCreate start a new order.
OrderDialog::OrderDialog(LProfile* profile, const char* key, const char* itemKeyPreset, bool purchase,
                         const char* locationPreset, LOrderAction action)
    : profile_(profile) {
  LStrCopyN(form_.szKey, key ? key : "", sizeof form_.szKey);
  LStrCopyN(itemKeyPreset_, itemKeyPreset ? itemKeyPreset : "", sizeof itemKeyPreset_);
  // Kept apart from the text because locationPreset_ is empty for a null preset and for an empty
  // one alike; InitNewOrderForm gets null only in the first case.
  hasLocationPreset_ = locationPreset != nullptr;
  LStrCopyN(locationPreset_, locationPreset ? locationPreset : "", sizeof locationPreset_);
  form_.bPurchase = purchase;
  form_.action = action;
}

OrderDialog::~OrderDialog() {
  RemoveAll();
}

bool OrderDialog::Run(QWidget* parentView) {
  return RunModal(parentView, kPlacement, 112, 44, 100, 40);
}

// qobject_cast gives null for any control that is not a QPlainTextEdit. Callers use the result
// unchecked, so they may pass only the four ids that CreateControls makes as such, and only after
// it has run.
QPlainTextEdit* OrderDialog::Edit(i32 id) const {
  return qobject_cast<QPlainTextEdit*>(GetCommandTarget(id));
}

// Controls start at a vertical position of -300, out of sight, and get their real rectangles in
// OnResize. Nothing from the order is shown yet; ShowForm does that once form_ is filled.
void OrderDialog::CreateControls() {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  const LDateTimeFormat dateOnly;
  for (const Label& l : kLabels) AddStaticText(l.id, l.text, &label, 0, -300, 120, 21);
  AddComboBox(kSupplierId, 0, -300, 200);
  SetComboBoxPrompt(kSupplierId, "[Select Supplier]");
  // Opening the list, picking a name and typing all send one command. OnCommand has no case for
  // it, so it goes on to LResizableDialog::OnCommand.
  SetComboBoxDropDownCommand(kSupplierId, kCmdSupplierBox);
  SetComboBoxSelectionChangeCommand(kSupplierId, kCmdSupplierBox);
  SetTextChangeCommand(kSupplierId, kCmdSupplierBox);
  AddPushButton(kChooseSupplierId, "...", 0, -300, 28, 24);
  AddPushButton(kEditSupplierId, "Edit", 0, -300, 44, 24);
  AddDateTimePicker(kIssueDateId, 0, -300, 140, &dateOnly);
  AddDateTimePicker(kReceiptDateId, 0, -300, 140, &dateOnly);
  AddPullDownList(kOrderTaxId, 0, -300, 120, 24);
  // The order of the two items carries meaning: index 0 is Default and 1 is Exempt, the same
  // values as form_.iOrderTax.
  AddPullDownListItem(kOrderTaxId, "Default");
  AddPullDownListItem(kOrderTaxId, "Exempt");
  SetPullDownListChangeCommand(kOrderTaxId, kCmdOrderTax);
  AddCheckBox(kSameAsBillToId, "Same as Bill To", 0, -300, 160, 21);
  // These four are plain Qt widgets, so what the Add calls do for other controls is done by hand:
  // the tag lets GetCommandTarget find them by id, and show() is needed for a child whose parent
  // may already be visible. View() owns them as their parent.
  for (i32 id : {kBillToId, kShipToId, kNotesId, kInternalNotesId}) {
    auto* edit = new QPlainTextEdit(View());
    LSetViewTag(edit, id);
    // Tab moves on to the next control instead of putting a tab character into the text.
    edit->setTabChangesFocus(true);
    edit->show();
  }
  Edit(kBillToId)->setPlaceholderText("[Enter billing address]");
  Edit(kShipToId)->setPlaceholderText("[Enter shipping address]");
  Edit(kNotesId)->setPlaceholderText("[Enter order notes]");
  Edit(kInternalNotesId)->setPlaceholderText("[Enter internal notes]");
  // setPlainText emits textChanged too, so creating_ keeps ShowForm's filling of the box from
  // being taken for typing, which could copy Bill To over a stored Ship To.
  QObject::connect(Edit(kBillToId), &QPlainTextEdit::textChanged, [this] {
    if (!creating_) SendCommand(kBillToId);
  });
  AddPullDownList(kLocationId, 0, -300, 180, 24);
  std::vector<std::string> names;
  ListLocationNames(profile_, &names);
  for (const std::string& name : names) AddPullDownListItem(kLocationId, name.c_str());
  SetPullDownListChangeCommand(kLocationId, kCmdLocation);
  AddComboBox(kShipById, 0, -300, 160);
  FillShipBy();
  AddPushButton(kShipByListId, "...", 0, -300, 28, 24);
  AddTextInput(kTrackingId, &input, 0, -300, 160);
  LListFlags flags;
  flags.bytes[0] = 1;
  flags.bytes[1] = 1;
  flags.bytes[3] = 1;
  LWindowLists::CreateListView(this, kLinesId, &flags);
  LWindowLists::InitListViewWithSettings(this, kLinesId, kLineColumns, kLineColumnsSettings);
  // The first this is the window, the second the handler whose Fill and Chosen serve the Tax
  // cells.
  LWindowLists::SetDropDownColumnsHandler(this, this, kLinesId, kTaxColumn);
  LWindowLists::SetListAlternatingRows(this, kLinesId);
  LWindowLists::SetListDefaultText(this, kLinesId, "Click on the Add button to add items to this order.");
  LWindowLists::SetListSelectionChangeCommand(this, kLinesId, kCmdLineSelection);
  // A double click sends the Edit button's own command, so both end in EditLine.
  LWindowLists::SetListDoubleClickCommand(this, kLinesId, kEditId);
  AddPushButton(kAddId, "Add", 0, -300, 80, 26);
  AddPushButton(kRemoveId, "Remove", 0, -300, 80, 26);
  AddPushButton(kEditId, "Edit", 0, -300, 80, 26);
  const LPaintControlFlags paintFlags;
  LWindowAddPaintControl(this, kTotalsId, 0, -300, 260, 110, &paintFlags);
  totals_.Attach(this, kTotalsId);
  AddSeparator(400, 0, -300, 100);
  AddHelpButton(0, -300);
  AddCancelButton(0, -300, 100);
  CreateOKDropDownButton();
  // The cast gives null if the OK control is of another class; the button then simply gets no menu
  // command.
  if (auto* ok = dynamic_cast<LCocoaButtonDropDownImpl*>(GetCommandTarget(kLCmdOK))) {
    ok->setDropDownCommand(kCmdActionMenu);
  }
  SetDefaultButton(kLCmdOK);
  SetItemToolTips(kTips, std::size(kTips), nullptr, 0);
}

// An empty key takes the new-order path, where editable_ keeps its initial true; a key loads the
// stored order. Either way form_ must be complete before ShowForm and UpdateTotals read it. Both
// failure paths reset creating_, end the dialog as cancelled and return before anything is shown.
void OrderDialog::OnCreate() {
  creating_ = true;
  CreateControls();
  char title[kLTextSize];
  if (!form_.szKey[0]) {
    if (!ReserveOrderDraft(profile_, &form_)) {
      creating_ = false;
      MessageBox("The order could not be saved.", "New Purchase Order");
      EndDialog(kLCmdCancel);
      return;
    }
    InitNewOrderForm(profile_, itemKeyPreset_, hasLocationPreset_ ? locationPreset_ : nullptr, &form_);
    LStrCopyN(title, form_.bPurchase ? "New Purchase Order" : "New Sales Order", sizeof title);
  } else {
    i32 status = 0;
    // Taken before LoadOrderForm gets form_ to write to, so the title and editable_ follow the
    // kind the caller asked for.
    const bool bPurchase = form_.bPurchase;
    if (!LoadOrderForm(profile_, form_.szKey, &form_, &status)) {
      creating_ = false;
      EndDialog(kLCmdCancel);
      return;
    }
    // A stored order can be edited only if it was opened as a purchase order and its status is 0;
    // anything else is shown read-only.
    editable_ = bPurchase && status == 0;
    LFormatToBuffer(title, sizeof title, bPurchase ? "Edit Purchase Order [%s]" : "Edit Sales Order [%s]", form_.szKey);
    // A read-only order shows the rates it was written with, without asking.
    if (!editable_ && StoredOrderRatesChanged(profile_, form_.szKey)) {
      form_.bOldRates = true;
      // Marks the question as settled, so that OnTimer does not put it for a read-only order.
      oldRatesAsked_ = true;
    }
  }
  SetTitle(title);
  form_.action = PreferredOrderAction(profile_, form_.action);
  ShowForm();
  SetActionText();
  UpdateTotals();
  creating_ = false;
  // Leaves filling the supplier list and the tax rate question to OnTimer, which needs the
  // controls and form_ that are ready only now.
  SetTimer(0, 0);
}

// Undoes the Attach and the list set-up of CreateControls.
void OrderDialog::OnDestroy() {
  RemoveAll();
  totals_.Detach();
  LWindowLists::DestroyListView(this, kLinesId, kLineColumnsSettings);
}

// The counterpart of ReadControls: a field added to one normally belongs in the other. The lines
// are the exception, since they are shown here but not read back there.
void OrderDialog::ShowForm() {
  SetComboBoxText(kSupplierId, form_.szSupplier);
  const time_t issue = NoonOf(form_.szIssueDate);
  const time_t receipt = NoonOf(form_.szReceiptDate);
  SetDateTimeValue(kIssueDateId, &issue);
  SetDateTimeValue(kReceiptDateId, &receipt);
  SetPullDownListSelection(kOrderTaxId, form_.iOrderTax == 1 ? 1 : 0);
  Edit(kBillToId)->setPlainText(QString::fromUtf8(form_.strBillTo.c_str()));
  // The location goes in ahead of Ship To and the check box. The kCmdLocation handler clears that
  // box and replaces Ship To, so with this order the stored values have the last word.
  SelectPullDownListItemByText(kLocationId, form_.szLocation);
  Edit(kShipToId)->setPlainText(QString::fromUtf8(form_.strShipTo.c_str()));
  SetComboBoxText(kShipById, form_.szShipBy);
  SetItemText(kTrackingId, form_.szTracking);
  Edit(kNotesId)->setPlainText(QString::fromUtf8(form_.strNotes.c_str()));
  Edit(kInternalNotesId)->setPlainText(QString::fromUtf8(form_.strNotesInternal.c_str()));
  SetCheck(kSameAsBillToId, form_.bSameAsBillTo ? 1 : 0);
  ShowLines();
}

// Copies the controls into form_, which is all the saving code gets to see. Lines are left out
// because AddLine, EditLine, RemoveLines and Chosen have already changed form_.lines itself.
void OrderDialog::ReadControls() {
  GetComboBoxText(kSupplierId, form_.szSupplier);
  IsoOf(GetDateTimeValue(kIssueDateId), form_.szIssueDate);
  IsoOf(GetDateTimeValue(kReceiptDateId), form_.szReceiptDate);
  // Any selection other than Exempt, including none at all, is stored as 0, Default.
  form_.iOrderTax = GetPullDownListSelection(kOrderTaxId) == 1 ? 1 : 0;
  // The UTF-8 bytes belong to a temporary that lives only to the end of this statement.
  form_.strBillTo.Assign(Edit(kBillToId)->toPlainText().toUtf8().constData());
  form_.strShipTo.Assign(Edit(kShipToId)->toPlainText().toUtf8().constData());
  form_.bSameAsBillTo = IsButtonChecked(kSameAsBillToId);
  GetPullDownListSelectedText(kLocationId, form_.szLocation);
  GetComboBoxText(kShipById, form_.szShipBy);
  LTrimSpaces(form_.szShipBy);
  GetItemText(kTrackingId, form_.szTracking);
  form_.strNotes.Assign(Edit(kNotesId)->toPlainText().toUtf8().constData());
  form_.strNotesInternal.Assign(Edit(kInternalNotesId)->toPlainText().toUtf8().constData());
}

// Rewrites the cells of a row that must already exist, from the line with the same index. The
// total is formatted afresh on each call and not kept in the line.
void OrderDialog::ShowLine(i32 row) {
  const LOrderFormLine& line = form_.lines[static_cast<size_t>(row)];
  char total[kLTextSize];
  FormatOrderLineTotal(profile_, line, total);
  const char* cells[] = {line.szQuantity,  line.szItemCode, line.szDescription, line.szTaxName,
                         line.szUnitValue, total,           line.szMeasure};
  for (i32 column = 0; column < 7; ++column) LWindowLists::SetListItemText(this, kLinesId, row, column, cells[column]);
  // The declared widths would cut a long code: the lines size the columns.
  LWindowLists::FitListColumns(this, kLinesId);
}

// Rebuilds the list from nothing, which brings row numbers and line indexes back into step after
// lines were dropped. Each row is added empty first, because ShowLine only writes into existing
// rows.
void OrderDialog::ShowLines() {
  LWindowLists::DeleteAllListRows(this, kLinesId);
  for (size_t row = 0; row < form_.lines.size(); ++row) {
    LWindowLists::AddListRow(this, kLinesId, "", -1, row);
    ShowLine(static_cast<i32>(row));
  }
}

// Works from form_ and not from the controls, so callers must store their change in form_ first.
void OrderDialog::UpdateTotals() {
  LOrderTotalsTexts texts;
  FormatFormOrderTotals(profile_, form_, &texts);
  totals_.SetTexts(texts);
}

void OrderDialog::SetActionText() {
  SetButtonText(kLCmdOK, kActionTexts[static_cast<i32>(form_.action)]);
}

// Also started by ChooseSupplier and EditSupplier, so the supplier list is refilled after either
// window has been used.
void OrderDialog::OnTimer(int id) {
  if (id != 0) return;
  char typed[kLTextSize];
  // Clearing the box would lose what the user has entered, so the text is saved first and put back
  // once the names are in.
  GetComboBoxText(kSupplierId, typed);
  ClearComboBox(kSupplierId);
  LStringList names;
  ListSupplierNamesSorted(profile_, &names);
  for (u64 i = 0; i < names.count; ++i) AddComboBoxItem(kSupplierId, names[i]);
  SetComboBoxText(kSupplierId, typed);
  if (names.count == 0) {
    ShowBubbleTipAtControl(kSupplierId,
                           "For a new supplier enter the name here and the address below. A supplier record will be "
                           "created when the order is recorded.");
  }
  // An order written under other tax rates: asked once, never for a draft.
  if (!oldRatesAsked_ && !form_.bNewOrder && StoredOrderRatesChanged(profile_, form_.szKey)) {
    // Set before the question is put, so that timer 0 firing again while it is open cannot ask
    // twice.
    oldRatesAsked_ = true;
    // Use Old sets bOldRates, which turns IsEditable false, and the UpdateControls call below then
    // disables the inputs. Every answer other than 1 counts as Use New and leaves the order
    // editable.
    form_.bOldRates =
        AskQuestion(View(), "Tax rates or tax inclusivity has been changed. Do you want to use old tax rates?",
                    "Tax Rates", "Use Old", "Use New") == 1;
    UpdateTotals();
  }
  UpdateControls();
}

// The loop gives all inputs the same state, and the lines after it narrow single ones, so the loop
// must come first. With an editable order and no line selected, Remove and Edit are switched on by
// the loop and off again below.
void OrderDialog::UpdateControls() {
  const bool bEditable = IsEditable();
  for (i32 id : kInputs) {
    if (QWidget* control = GetCommandTarget(id)) EnableView(control, bEditable);
  }
  // The totals panel is not among kInputs and stays enabled for a read-only order too.
  if (totals_.pView) EnableView(totals_.pView, true);
  if (!bEditable) return;
  const bool bSelected = LWindowLists::GetListSelectedCount(this, kLinesId) > 0;
  EnableView(GetCommandTarget(kRemoveId), bSelected);
  EnableView(GetCommandTarget(kEditId), bSelected);
  char supplier[kLTextSize];
  GetComboBoxText(kSupplierId, supplier);
  LTrimSpaces(supplier);
  // Editing a supplier needs a name; a box holding only spaces counts as empty, as it does in
  // EditSupplier.
  EnableView(GetCommandTarget(kEditSupplierId), supplier[0] != 0);
  // While Ship To mirrors Bill To it is not open to typing, since the next change of Bill To would
  // overwrite it.
  EnableView(GetCommandTarget(kShipToId), !IsButtonChecked(kSameAsBillToId));
}

void OrderDialog::OnHelp() {
  LOpenHelpTopic(View(), "ordermain");
}

// The separators split the six actions into record and send (0 to 2), save (3 and 4) and preview
// (5). The check mark shows the current action.
void OrderDialog::ShowActionMenu() {
  LPopupMenu menu(this, "");
  for (i32 i = 0; i < 6; ++i) {
    if (i == 3 || i == 5) menu.AddSeparator();
    menu.AddItem(kCmdFirstAction + i, kActionTexts[i]);
  }
  menu.CheckItem(kCmdFirstAction + static_cast<i32>(form_.action), true);
  PopupMenuBelowItem(&menu, kLCmdOK);
}

void OrderDialog::FillShipBy() {
  FillSimpleListCombo(this, kShipById, profile_, kShipByList);
}

// Commands with a case here return without reaching the base class; all others, such as
// kCmdLineSelection and kCmdSupplierBox, are passed on to it.
void OrderDialog::OnCommand(u32 command, u32 extraDetail) {
  const i32 id = static_cast<i32>(command);
  // Covers commands 2001 to 2006, one for each entry of kActionTexts. The 6 must grow along with
  // that table and the loop in ShowActionMenu.
  if (id >= kCmdFirstAction && id < kCmdFirstAction + 6) {
    form_.action = static_cast<LOrderAction>(id - kCmdFirstAction);
    SetActionText();
    // Picking an action also carries it out. OK is posted and not called directly, so form_.action
    // and the button text are already in place when OnOK runs.
    PostCommand(kLCmdOK);
    return;
  }
  switch (id) {
    case kCmdActionMenu:
      ShowActionMenu();
      return;
    case kChooseSupplierId:
      ChooseSupplier();
      return;
    case kShipByListId:
      ChooseSimpleListComboEntry(this, kShipById, profile_, kShipByList);
      return;
    case kEditSupplierId:
      EditSupplier();
      return;
    // Sent by the textChanged connection in CreateControls, so Ship To follows Bill To as it is
    // typed.
    case kBillToId:
      if (IsButtonChecked(kSameAsBillToId)) Edit(kShipToId)->setPlainText(Edit(kBillToId)->toPlainText());
      return;
    case kAddId:
      AddLine();
      return;
    case kRemoveId:
      RemoveLines();
      return;
    case kEditId:
      EditLine();
      return;
    case kSameAsBillToId:
      // Clearing the box brings back the address of the chosen location. Ticking it copies Bill To
      // even when that is empty, which wipes a filled Ship To; only with both empty is there
      // nothing to copy.
      if (!IsButtonChecked(kSameAsBillToId)) {
        ShipToFromLocation();
      } else if (!Edit(kBillToId)->toPlainText().isEmpty() || !Edit(kShipToId)->toPlainText().isEmpty()) {
        Edit(kShipToId)->setPlainText(Edit(kBillToId)->toPlainText());
      }
      return;
    case kCmdOrderTax:
      // Must be stored before ApplyOrderTaxToLines, which gets the choice through form_. The lines
      // and totals are shown again because both can depend on it.
      form_.iOrderTax = GetPullDownListSelection(kOrderTaxId) == 1 ? 1 : 0;
      ApplyOrderTaxToLines(profile_, &form_);
      ShowLines();
      UpdateTotals();
      return;
    case kCmdLocation:
      // Unticked first, or the next change of Bill To would replace the address that the location
      // is about to supply.
      SetCheck(kSameAsBillToId, 0);
      ShipToFromLocation();
      return;
    default:
      break;
  }
  LResizableDialog::OnCommand(command, extraDetail);
}

// If the lookup returns false, Ship To keeps its text.
void OrderDialog::ShipToFromLocation() {
  char location[kLTextSize];
  GetPullDownListSelectedText(kLocationId, location);
  LStringLong shipTo;
  // The leading :: is needed: the member function of the same name hides the free one.
  if (::ShipToFromLocation(profile_, location, &shipTo)) {
    Edit(kShipToId)->setPlainText(QString::fromUtf8(shipTo.c_str()));
  }
}

// Supplies the choices when a Tax cell opens; for a read-only order it adds none.
void OrderDialog::Fill(i32 listId, i32 column, i32 row) {
  if (listId != kLinesId || column != kOrderLineColumnTax || !IsEditable()) return;
  std::vector<std::string> names;
  ListOrderLineTaxNames(profile_, &names);
  for (const std::string& name : names) AddItem(name.c_str());
}

// Stores the chosen tax by its title, not its index. The row is checked because it indexes
// form_.lines directly.
void OrderDialog::Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) {
  if (listId != kLinesId || column != kOrderLineColumnTax || row < 0 || row >= static_cast<i32>(form_.lines.size()) ||
      !IsEditable()) {
    return;
  }
  LOrderFormLine& line = form_.lines[static_cast<size_t>(row)];
  LStrCopyN(line.szTaxName, title, sizeof line.szTaxName);
  // The kept rate belonged to the former choice, so it is dropped before the line and the totals
  // are formatted again.
  line.bHasKeptRate = false;
  ShowLine(row);
  UpdateTotals();
}

// Puts the prefilled line into form_.lines and the list before the item dialog opens, then takes
// it out of both if that dialog is cancelled. With two lines present, the new one gets row 2.
void OrderDialog::AddLine() {
  LOrderFormLine line;
  PrefillOrderLine(profile_, &line);
  form_.lines.push_back(line);
  const i32 row = static_cast<i32>(form_.lines.size()) - 1;
  LWindowLists::AddListRow(this, kLinesId, "", -1, static_cast<u64>(row));
  ShowLine(row);
  LWindowLists::SelectListRow(this, kLinesId, row);
  // The dialog holds a pointer to the element inside form_.lines, so no line may be added or
  // removed until Run returns.
  OrderItemDialog dialog(profile_, &form_.lines.back(), /*isNew=*/true);
  if (!dialog.Run(View())) {
    form_.lines.pop_back();
    LWindowLists::DeleteListRow(this, kLinesId, row);
    return;
  }
  ShowLine(row);
  UpdateTotals();
}

void OrderDialog::EditLine() {
  // Repeated here because the command also comes from a double click on the list, not just from
  // the button.
  if (!IsEditable()) return;
  const i32 row = LWindowLists::GetListFirstSelectedRow(this, kLinesId);
  if (row < 0 || row >= static_cast<i32>(form_.lines.size())) return;
  // Edited as a copy, so that cancelling leaves the order's line as it was. If several rows are
  // selected, the first one is edited.
  LOrderFormLine edited = form_.lines[static_cast<size_t>(row)];
  OrderItemDialog dialog(profile_, &edited, /*isNew=*/false);
  if (!dialog.Run(View())) return;
  form_.lines[static_cast<size_t>(row)] = edited;
  ShowLine(row);
  UpdateTotals();
}

void OrderDialog::RemoveLines() {
  if (LWindowLists::GetListSelectedCount(this, kLinesId) == 0) return;
  if (AskQuestion(View(), "Are you sure you want to remove the selected item(s) from the order?", "Confirm Delete",
                  "Delete", "Cancel") != 1)
    return;
  // The row numbers are gathered in full before the first erase, while they still match the line
  // indexes.
  std::vector<i32> rows;
  for (LVSelectedIterator it(this, kLinesId); it.IsValid(); it.Next()) rows.push_back(it.GetRow());
  std::sort(rows.rbegin(), rows.rend());
  for (i32 row : rows) {
    if (row >= 0 && row < static_cast<i32>(form_.lines.size())) form_.lines.erase(form_.lines.begin() + row);
  }
  ShowLines();
  UpdateTotals();
}

// The supplier list is refilled even if nothing was chosen. The chosen name is put into the box at
// once, and OnTimer keeps it while refilling.
void OrderDialog::ChooseSupplier() {
  char name[kLTextSize] = {};
  const bool bChosen = ChooseSupplierFromList(View(), profile_, name);
  SetTimer(0, 0);
  if (bChosen) SetComboBoxText(kSupplierId, name);
}

void OrderDialog::EditSupplier() {
  char name[kLTextSize];
  GetComboBoxText(kSupplierId, name);
  LTrimSpaces(name);
  if (!name[0]) return;
  if (!EditSupplierNamed(View(), profile_, name)) return;
  // The name goes back as EditSupplierNamed left it in the buffer.
  SetComboBoxText(kSupplierId, name);
  SetTimer(0, 0);
}

// Places the controls from top to bottom, with y as the running top edge of the next row. Sizes
// that Qt reports, such as sizeHint() and width(), are in points and go through px before they are
// mixed with device pixels.
void OrderDialog::OnResize(i32 width, i32 height) {
  // Measures in points, given in the window's device pixels; a label or
  // button is at least as wide as its text in the font that draws it, so
  // larger text (a screen of more dots per inch) widens them rather than
  // cuts them.
  const double scale = GetScale();
  const auto px = [scale](double points) { return i32(points * scale); };
  const auto labels = [&](i32 least, std::initializer_list<i32> ids) {
    i32 w = px(least);
    for (i32 id : ids) w = std::max(w, MeasureItemTextWidth(id) + px(4));
    return w;
  };
  const i32 margin = px(12);
  const i32 row = px(32);
  const i32 labelWidth = labels(132, {100, 203, 300});
  // Two equal halves with a margin on each side and between them. For a width of 1000 at scale 1:
  // half is 482, rightX is 506, and the right half ends at 988.
  const i32 half = (width - 3 * margin) / 2;
  const i32 rightX = 2 * margin + half;
  i32 y = margin;
  // Supplier and dates. The dates stand at the right edge, their labels as
  // wide as their texts and the pickers as wide as a date needs; the
  // supplier's box takes all the room left between its label and them, so a
  // long name shows whole wherever the dialog has room for it.
  const i32 rightLabelWidth = labels(0, {200, 205});
  const QWidget* picker = GetCommandTarget(kIssueDateId);
  const i32 pickerWidth = std::max(px(110), picker ? px(picker->sizeHint().width()) : px(150));
  // Set against the right edge, but never further left than the right half begins.
  const i32 dateX = std::max(rightX, width - margin - pickerWidth - px(4) - rightLabelWidth);
  const i32 supplierEnd = dateX - margin;
  SetItemRect(100, margin, y + px(4), labelWidth, px(21));
  // With supplierEnd at 732 and scale 1, the box ends at 648, the "..." button spans 652 to 682
  // and Edit 686 to 732, leaving gaps of 4.
  SetItemRect(kSupplierId, margin + labelWidth, y, supplierEnd - px(84) - (margin + labelWidth), px(26));
  SetItemRect(kChooseSupplierId, supplierEnd - px(80), y, px(30), px(26));
  SetItemRect(kEditSupplierId, supplierEnd - px(46), y, px(46), px(26));
  SetItemRect(200, dateX, y + px(4), rightLabelWidth, px(21));
  SetItemRect(kIssueDateId, dateX + rightLabelWidth + px(4), y, pickerWidth, px(26));
  y += row;
  SetItemRect(203, margin, y + px(4), labelWidth, px(21));
  SetItemRect(kOrderTaxId, margin + labelWidth, y, px(140), px(26));
  SetItemRect(205, dateX, y + px(4), rightLabelWidth, px(21));
  SetItemRect(kReceiptDateId, dateX + rightLabelWidth + px(4), y, pickerWidth, px(26));
  y += row;
  // Addresses.
  SetItemRect(300, margin, y + px(4), labelWidth, px(21));
  const i32 shipToWidth = labels(80, {301});
  SetItemRect(301, rightX, y + px(4), shipToWidth, px(21));
  SetItemRect(kSameAsBillToId, rightX + shipToWidth + px(4), y + px(2), px(180), px(24));
  y += px(28);
  SetItemRect(kBillToId, margin, y, half, px(64));
  SetItemRect(kShipToId, rightX, y, half, px(64));
  y += px(72);
  // Location, shipping method and tracking.
  const i32 third = (width - 2 * margin) / 3;
  const i32 locationLabel = labels(130, {133});
  const i32 shipByLabel = labels(66, {303});
  const i32 trackingLabel = labels(106, {304});
  // The location pull-down is as wide as its longest name while the row has
  // room for it: the shipping method moves right by what it took beyond its
  // third, down to a box of 60 points beside its label. Where even that is
  // not enough, the pull-down is held to what is left and shows a long name
  // shortened; the label "Ship By:" is never covered.
  const i32 mostShift = std::max(0, third - shipByLabel - px(102));
  CapPullDownLeastWidth(kLocationId, third - locationLabel - px(10) + mostShift);
  SetItemRect(133, margin, y + px(4), locationLabel, px(21));
  SetItemRect(kLocationId, margin + locationLabel + px(2), y, third - locationLabel - px(10), px(26));
  const QWidget* location = GetCommandTarget(kLocationId);
  // Read after SetItemRect, because the pull-down may end up wider than it was asked to be. With
  // third 325 and a label of 130 it is asked for 185, which takes 0; at 240 wide it takes 55, and
  // the shipping method moves right by 55.
  const i32 taken = location ? margin + locationLabel + px(2) + px(location->width()) + px(8) - (margin + third) : 0;
  // clamp needs a lower bound no greater than the upper one, which the max with 0 in mostShift
  // guarantees.
  const i32 shift = std::clamp(taken, 0, mostShift);
  SetItemRect(303, margin + third + shift, y + px(4), shipByLabel, px(21));
  SetItemRect(kShipById, margin + third + shipByLabel + px(2) + shift, y, third - shipByLabel - px(42) - shift, px(26));
  // The button does not move with the shift; the box gives up in width what it moves, so its right
  // end stays 4 points short of the button.
  SetItemRect(kShipByListId, margin + 2 * third - px(36), y + px(1), px(28), px(24));
  SetItemRect(304, margin + 2 * third, y + px(4), trackingLabel, px(21));
  SetItemRect(kTrackingId, margin + 2 * third + trackingLabel + px(2), y, third - trackingLabel - px(2), px(26));
  y += row + px(4);
  // Lines, their buttons, notes and totals, then the button row.
  const i32 bottom = px(56);
  const i32 notesHeight = px(130);
  // The list gets the height that is left, where the 40 covers the gap of 6 and the button row of
  // 34 below it. At scale 1 and height 700, y is 212 and the list 262 high; the notes then end at
  // 644, exactly where the bottom strip of 56 begins. Below 80 points the list stops shrinking.
  const i32 listHeight = std::max(px(80), height - y - bottom - notesHeight - px(40));
  LWindowLists::SetListViewRect(this, kLinesId, 0, margin, y, width - 2 * margin, listHeight);
  y += listHeight + px(6);
  SetItemRect(kAddId, margin, y, px(90), px(26));
  SetItemRect(kRemoveId, margin + px(96), y, px(90), px(26));
  SetItemRect(kEditId, margin + px(192), y, px(90), px(26));
  y += px(34);
  const i32 totalsWidth = px(300);
  // Four margins come off: both edges and the two gaps between the three blocks. At width 1000 and
  // scale 1 each notes box is 326 wide, and the totals run from 688 to 988.
  const i32 notesWidth = (width - 3 * margin - totalsWidth - margin) / 2;
  SetItemRect(306, margin, y, notesWidth, px(21));
  SetItemRect(307, 2 * margin + notesWidth, y, notesWidth, px(21));
  SetItemRect(kNotesId, margin, y + px(22), notesWidth, notesHeight - px(22));
  SetItemRect(kInternalNotesId, 2 * margin + notesWidth, y + px(22), notesWidth, notesHeight - px(22));
  SetItemRect(kTotalsId, width - margin - totalsWidth, y, totalsWidth, notesHeight);
  SetItemRect(400, margin, height - bottom + px(4), width - 2 * margin, 2);
  SetItemRect(kLCmdHelp, margin, height - px(40), px(28), px(28));
  // The action button shows its longest action whole.
  i32 okWidth = px(180);
  for (const char* action : kActionTexts) okWidth = std::max(okWidth, MeasureTextWidth(i32(kLCmdOK), action) + px(48));
  const i32 cancelWidth = std::max(px(110), GetButtonIdealWidth(i32(kLCmdCancel)));
  SetItemRect(kLCmdCancel, width - margin - okWidth - px(8) - cancelWidth, height - px(40), cancelWidth, px(28));
  SetItemRect(kLCmdOK, width - margin - okWidth, height - px(40), okWidth, px(28));
}
