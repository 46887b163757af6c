/*
 * Runs the page of the item sheet that edits stock per location, the supplier, the warning e-mail
 * choice and the picture. OnCreate builds the list and loads the item's record into the controls
 * and the shared sheet state. From then on the list's own texts are the working copy: EditRow and
 * RemoveRows change them, ShowTotals adds them up and FillEdit parses them into an edit, so no
 * stock is stored from here. The picture and the stock fingerprint travel in the shared state. For
 * an item with a stored bill of materials the rows are computed from its parts, and they stay
 * locked.
 */
#include "windows/inventory/ItemInventoryPage.h"

#include <sys/stat.h>

#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemPictureFile.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/pictures/LItemPicture.h"
#include "views/LGuiImage.h"
#include "views/dialogs/LFilePanels.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/ItemLocationDialog.h"
#include "windows/inventory/ItemSheet.h"
#include "windows/inventory/ItemSheetHooks.h"
#include "windows/inventory/WindowControlHelpers.h"

namespace {

// ShowPicture falls back to this image when no picture is set or its file cannot be loaded.
constexpr i32 kPlaceholderImage = 361;
// Width and height are unscaled; OnCreate multiplies them by the window's scale, so at a scale of
// 2 the picture takes 240 by 144.
constexpr i32 kPictureWidth = 120;
constexpr i32 kPictureHeight = 72;

// Positions are relative to the x and y passed in, apart from the picture, which is created at 0,
// 0 and gets its place in OnCreate. The label ids written as plain numbers have no constants;
// 25623 is used again there to find the picture's place, so both must change together.
void BuildInventoryPage(LWindow* w, i32 x, i32 y, i32) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  LListFlags flags;
  flags.bytes[1] = 1;
  LWindowLists::AddListView(w, ItemInventoryPage::kListId, &flags, x + 12, y + 12, 520, 200);
  w->AddPushButton(ItemInventoryPage::kAddId, "Add", x + 544, y + 12, 128, 26);
  w->AddPushButton(ItemInventoryPage::kRemoveId, "Remove", x + 544, y + 44, 128, 26);
  w->AddPushButton(ItemInventoryPage::kEditId, "Edit", x + 544, y + 76, 128, 26);
  w->AddStaticText(25602, "Totals: ", &label, x + 12, y + 222, 120, 21);
  w->AddTextInput(ItemInventoryPage::kTotalQuantityId, &input, x + 140, y + 220, 120);
  w->AddTextInput(ItemInventoryPage::kTotalIdealId, &input, x + 270, y + 220, 120);
  w->AddTextInput(ItemInventoryPage::kTotalWarningId, &input, x + 400, y + 220, 120);
  w->AddCheckBox(ItemInventoryPage::kWarningEmailId, "Send an email when quantity goes down to warning.", x + 12,
                 y + 254, 520, 21);
  w->AddPushButton(ItemInventoryPage::kReceiveHistoryId, "View Receive History...", x + 12, y + 284, 220, 26);
  w->AddPushButton(ItemInventoryPage::kSalesHistoryId, "View Sales History...", x + 244, y + 284, 220, 26);
  w->AddGroupBox(25616, "Supplier", x + 12, y + 322, 660, 96);
  w->AddStaticText(25618, "Default Supplier:", &label, x + 24, y + 346, 200, 21);
  w->AddComboBox(ItemInventoryPage::kSupplierId, x + 230, y + 344, 300);
  w->AddPushButton(ItemInventoryPage::kSuppliersButtonId, "...", x + 536, y + 342, 34, 26);
  w->AddStaticText(25621, "Supplier Part Number:", &label, x + 24, y + 378, 200, 21);
  w->AddTextInput(ItemInventoryPage::kSupplierCodeId, &input, x + 230, y + 376, 300);
  w->AddStaticText(25623, "Image:", &label, x + 24, y + 436, 100, 21);
  w->AddImageControl(ItemInventoryPage::kPictureId, 0, 0, kPictureWidth, kPictureHeight);
  w->AddPushButton(ItemInventoryPage::kAddPictureId, "Add Image...", x + 280, y + 436, 150, 26);
  w->AddPushButton(ItemInventoryPage::kRemovePictureId, "Remove Image", x + 280, y + 468, 150, 26);
}

// The order is a contract: ShowRows, ShowTotals, EditRow and FillEdit address the columns by
// number, 0 for the location, then 1 quantity, 2 ideal and 3 warning. The entry with the null
// title ends the table.
constexpr LVColDynamicGlobal kColumns[] = {{"Location", 15, 0, true},
                                           {"Quantity", 10, 1, false},
                                           {"Ideal Qty", 10, 1, false},
                                           {"Warn Qty", 10, 1, false},
                                           {nullptr, 0, 0, false}};

// Returns a string of its own, so a c_str() taken from it inside a call's arguments stays valid
// until that call has returned, which ShowRows and ShowTotals rely on.
std::string Quantity(const LProfile* pProfile, double value) {
  char text[kLTextSize];
  FormatQuantity(pProfile, text, value);
  return text;
}

// A number of the rows: as the row dialog wrote it, or as typed when a
// refused dialog was cancelled (its texts stay in the row), read and rounded
// as the row dialog reads it. False, with the dialog's message, for a text
// that is no quantity or one that rounds to nothing.
bool RowNumber(const LProfile* pProfile, const char* text, double* value, char message[kLTextSize]) {
  return ReadDialogQuantity(pProfile, text, value, message);
}

// True only for a regular file: a folder, a missing path or one that stat cannot read gives false.
bool FileExists(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const LDialogTemplate kInventoryPageTemplate{684, 551, "Inventory", false, BuildInventoryPage};

// The order matters in several places: the suppliers must be listed before the stored one is put
// into the box, the columns must exist before PlaceTotals can measure them, and the picture path
// must be in the state before ShowPicture reads it.
void ItemInventoryPage::OnCreate() {
  const LProfile* pProfile = pState->pProfile;
  // The picture sits under its label, in device pixels.
  i32 x = 0, y = 0, w = 0, h = 0;
  // The picture starts 8 pixels right of the label's edge. With a label at x 24 and 100 wide, that
  // is 24 + 100 + 8 = 132.
  if (GetItemRect(25623, &x, &y, &w, &h)) {
    SetItemRect(kPictureId, x + w + 8, y, i32(kPictureWidth * GetScale()), i32(kPictureHeight * GetScale()));
  }
  FillSuppliers();
  // The first supplier is only a starting value for an item without a record; the record's
  // supplier replaces it further down.
  if (GetComboBoxItemCount(kSupplierId) > 0) SelectComboBoxItem(kSupplierId, 0);
  const LToolTipEntry tips[] = {
      {kListId, "This is the list of locations.  Click on the Add button to add a new item."},
      {kAddId, "Click this button to add a new location."},
      {kRemoveId, "Click this button to remove the selected location."},
      {kEditId, "Click this button to edit the selected location."},
      {kSuppliersButtonId, "Open the supplier list window."},
      {kAddPictureId, "Click to select an image for this item."},
  };
  SetItemToolTips(tips, std::size(tips), nullptr, 0);
  LWindowLists::InitListView(this, kListId, kColumns);
  LWindowLists::SetListAlternatingRows(this, kListId);
  LWindowLists::SetListDefaultText(this, kListId, "Click on the Add button to add locations/quantities to this item.");
  // A double click sends the same command as the Edit button, so both go through EditRow.
  LWindowLists::SetListDoubleClickCommand(this, kListId, kEditId);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, i32(kCmdSelectionChanged));
  // The last column copies the width of the ideal quantity column less one pixel. This comes
  // before PlaceTotals, which takes the widths as they are then.
  LWindowLists::SetListColumnWidth(this, kListId, 3, LWindowLists::GetListColumnWidth(this, kListId, 2) - 1);
  LWindowLists::SetListColumnsChangeCommand(this, kListId, i32(kCmdColumnsChanged));
  PlaceTotals();

  LRecord record;
  // A new item has an empty key and skips the whole block, leaving the controls as set up so far.
  if (pState->itemKey[0] && record.Open(pProfile->TablePath(kTableItems), pState->itemKey)) {
    const LItemView item(record);
    SetCheck(kWarningEmailId, item.WantsWarningEmail() ? 1 : 0);
    char text[kLTextSize];
    item.Supplier(text);
    SetComboBoxText(kSupplierId, text);
    item.SupplierCode(text);
    SetItemText(kSupplierCodeId, text);
    item.Picture(pState->picture);
    // storedPicture records the picture of the item being edited. A duplicate leaves it alone,
    // because the picture it starts with belongs to the item it was copied from.
    if (!pState->bDuplicate) LStrCopyN(pState->storedPicture, pState->picture, kLTextSize);
    // The stamp is taken from the same open record as the fields above. FillEdit hands it on with
    // the save, and OnOK renews it when the stock turned out to have changed.
    ItemStockStamp(record, pState->stockStamp);
  }
  // Read once, when the page is created, and kept: RowsLocked and FillEdit go by what was stored
  // then, not by later changes to the bill of materials on the sheet.
  bStoredBill = ItemHasBillOfMaterials(pProfile, pState->EditedKey());
  ShowRows();
  ShowPicture();
  // The totals are results, not input, so their boxes stay disabled; ShowTotals and ShowRows write
  // them.
  for (i32 id : {kTotalQuantityId, kTotalIdealId, kTotalWarningId}) EnableControl(id, false);
  const bool bStored = pState->EditedKey()[0] != 0;
  EnableControl(kReceiveHistoryId, bStored);
  EnableControl(kSalesHistoryId, bStored);
}

// Clears the box before adding, so it can be called again after the supplier list was edited. The
// names come sorted; keeping the user's text is left to the caller.
void ItemInventoryPage::FillSuppliers() {
  ClearComboBox(kSupplierId);
  for (const std::string& name : SortedTableNames(pState->pProfile, kTableSuppliers)) {
    (void)AddComboBoxItem(kSupplierId, name.c_str());
  }
}

// Rebuilds the list from the stored record, dropping any row edits not yet saved. There are three
// outcomes: without a record the list is empty and its totals are zero, a built item gets one row
// per location with computed units, and other items get their stored stock rows.
void ItemInventoryPage::ShowRows() {
  const LProfile* pProfile = pState->pProfile;
  LWindowLists::DeleteAllListRows(this, kListId);
  LRecord record;
  if (!pState->itemKey[0] || !record.Open(pProfile->TablePath(kTableItems), pState->itemKey)) {
    ShowTotals();
    return;
  }
  const LItemView item(record);
  // This asks the record just opened rather than bStoredBill, so the rows follow the item they are
  // loaded from.
  if (RecordHasBillOfMaterials(&record)) {
    // A built item's stock is what its parts allow at each location.
    LStringLong bill;
    item.BillOfMaterials(&bill);
    LRecord location;
    auto locations = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
    // The enumerator rebinds the one location record on every step; when it is no longer bound,
    // the table is done. An empty table therefore adds no rows.
    while (location.IsBound()) {
      char name[kLTextSize];
      location.GetString(kLocationName, "", name);
      const int units = BomBuildableQuantityAtLocation(pProfile, name, bill.c_str(), nullptr);
      (void)LWindowLists::AddListRowTexts(this, kListId, {name, Quantity(pProfile, units).c_str(), "-", "-"});
      locations->Next(&location);
    }
    // Units that can be built at each location are not added up, and ideal and warning quantities
    // show a dash, so the totals get dashes too. Returning here keeps the stored totals from
    // overwriting them.
    for (i32 id : {kTotalQuantityId, kTotalIdealId, kTotalWarningId}) SetItemText(id, "-");
    return;
  }
  LStringLong text;
  item.StockRows(&text);
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    char name[kLTextSize];
    // Stock rows store a location id while the list shows and edits names, so the id is resolved
    // here and FillEdit later hands back the name.
    GetLocationName(pProfile, row->locationId, name);
    (void)LWindowLists::AddListRowTexts(
        this, kListId,
        {name, Quantity(pProfile, row->quantity).c_str(), Quantity(pProfile, row->idealQuantity).c_str(),
         Quantity(pProfile, row->warnQuantity).c_str()});
  }
  // Right after loading, the totals are those kept in the record. Once a row is edited or removed,
  // ShowTotals replaces them with sums of the list.
  SetItemText(kTotalQuantityId, Quantity(pProfile, item.Quantity()).c_str());
  SetItemText(kTotalIdealId, Quantity(pProfile, item.IdealQuantity()).c_str());
  SetItemText(kTotalWarningId, Quantity(pProfile, item.WarnQuantity()).c_str());
}

// Adds up what the list shows, including unsaved edits, by parsing the texts again. Column 1 goes
// to sums[0], column 2 to sums[1] and column 3 to sums[2]: quantities 2 and 3 in two rows give a
// first total of 5. An empty list gives zeros.
void ItemInventoryPage::ShowTotals() {
  double sums[3] = {};
  for (LVIterator it(this, kListId); it.IsValid(); it.Next()) {
    for (i32 column = 1; column <= 3; ++column) {
      char text[kLTextSize];
      (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), column, text);
      // A text that is no quantity counts nothing: the save refuses it.
      double value = 0;
      char refusal[kLTextSize];
      if (RowNumber(pState->pProfile, text, &value, refusal)) sums[column - 1] += value;
    }
  }
  SetItemText(kTotalQuantityId, Quantity(pState->pProfile, sums[0]).c_str());
  SetItemText(kTotalIdealId, Quantity(pState->pProfile, sums[1]).c_str());
  SetItemText(kTotalWarningId, Quantity(pState->pProfile, sums[2]).c_str());
}

// Takes the left edge and width from the column but keeps the box's own top and height. A column
// without a rectangle leaves its box where it was. It runs once in OnCreate and again whenever the
// list reports changed columns.
void ItemInventoryPage::PlaceTotals() {
  // Each total stands under the column it adds up, as wide as it, however
  // the columns were fitted or sized.
  constexpr i32 totals[] = {kTotalQuantityId, kTotalIdealId, kTotalWarningId};
  for (i32 column = 1; column <= 3; ++column) {
    i32 x = 0, y = 0, w = 0, h = 0;
    if (!LWindowLists::GetListColumnRect(this, kListId, column, &x, &y, &w, &h)) continue;
    const i32 id = totals[column - 1];
    i32 boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    if (GetItemRect(id, &boxX, &boxY, &boxW, &boxH)) SetItemRect(id, x, boxY, w, boxH);
  }
}

bool ItemInventoryPage::RowsLocked() const {
  return bStoredBill;
}

// Depends on the selection and on the shared state, so it runs after each command that OnCommand
// handles itself, apart from column changes. Remove takes one or more rows but Edit exactly one:
// with two rows selected, Remove is enabled and Edit is not.
void ItemInventoryPage::UpdateControls() {
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  EnableControl(kRemovePictureId, pState->picture[0] != 0);
  EnableControl(kAddId, !pState->bUseBillOfMaterials && !RowsLocked());
  EnableControl(kListId, !pState->bUseBillOfMaterials && !RowsLocked());
  EnableControl(kRemoveId, selected >= 1 && !RowsLocked());
  EnableControl(kEditId, selected == 1 && !RowsLocked());
}

void ItemInventoryPage::OnHelp() {
  LOpenHelpTopic(View(), "itemother");
}

void ItemInventoryPage::OnCommand(u32 command, u32 extraDetail) {
  switch (i32(command)) {
    case kAddId:
      EditRow(/*bAdd=*/true);
      break;
    case kEditId:
      EditRow(/*bAdd=*/false);
      break;
    case kRemoveId:
      RemoveRows();
      break;
    case kReceiveHistoryId:
    case kSalesHistoryId:
      // Without an edited key there is no stored item whose history could be shown, the same
      // condition that disables the two buttons in OnCreate.
      if (pState->EditedKey()[0]) {
        RunItemHistory(View(), pState->pProfile, pState->itemKey, i32(command) == kSalesHistoryId);
      }
      break;
    case kSuppliersButtonId:
      ChooseSupplier();
      break;
    case kAddPictureId:
      AddPicture();
      break;
    case kRemovePictureId:
      RemovePicture();
      break;
    // Nothing to do but leave the switch, which leads to UpdateControls below and so fits the
    // buttons to the new selection.
    case i32(kCmdSelectionChanged):
      break;
    // Resizing columns changes neither selection nor state, so this returns without updating the
    // controls.
    case i32(kCmdColumnsChanged):
      PlaceTotals();
      return;
    default:
      LPropertyPage::OnCommand(command, extraDetail);
      return;
  }
  UpdateControls();
}

// Adding puts a provisional row into the list first and then edits it like an existing one, so
// both cases share the dialog and the code that copies its texts back. Only the list changes; the
// stock is stored with the sheet.
void ItemInventoryPage::EditRow(bool bAdd) {
  if (RowsLocked()) return;
  i32 row = -1;
  if (bAdd) {
    char first[kLTextSize];
    FirstLocationName(pState->pProfile, first);
    // A new row proposes the first location with zero quantities. When there is no location, all
    // four texts start empty.
    row = first[0] ? LWindowLists::AddListRowTexts(this, kListId, {first, "0", "0", "0"})
                   : LWindowLists::AddListRowTexts(this, kListId, {"", "", "", ""});
    ShowTotals();
    LWindowLists::SelectListRow(this, kListId, row);
  } else {
    row = LWindowLists::GetListFirstSelectedRow(this, kListId);
    if (row < 0) return;
  }
  ItemLocationDialog dialog(pState->pProfile);
  dialog.bAdd = bAdd;
  (void)LWindowLists::GetListItemText(this, kListId, row, 0, dialog.location);
  (void)LWindowLists::GetListItemText(this, kListId, row, 1, dialog.quantity);
  (void)LWindowLists::GetListItemText(this, kListId, row, 2, dialog.ideal);
  (void)LWindowLists::GetListItemText(this, kListId, row, 3, dialog.warning);
  // A cancelled add takes its provisional row out again. The test uses the parameter because the
  // dialog clears its own bAdd on cancel. A cancelled edit goes to the other branch, where the
  // texts written back equal the old ones unless an OK was refused before.
  if (!dialog.Run(View()) && bAdd) {
    LWindowLists::DeleteListRow(this, kListId, row);
  } else {
    LWindowLists::SetListItemText(this, kListId, row, 0, dialog.location);
    LWindowLists::SetListItemText(this, kListId, row, 1, dialog.quantity);
    LWindowLists::SetListItemText(this, kListId, row, 2, dialog.ideal);
    LWindowLists::SetListItemText(this, kListId, row, 3, dialog.warning);
  }
  ShowTotals();
}

// Takes the rows out of the list only; the stored stock stays until FillEdit's rows are saved.
// With nothing selected it returns before asking.
void ItemInventoryPage::RemoveRows() {
  if (LWindowLists::GetListSelectedCount(this, kListId) < 1) return;
  if (!AskTwoButtons(this, "Are you sure you want to remove the selected location(s) from the item?", "Confirm Delete",
                     "Delete", "Cancel")) {
    return;
  }
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    LWindowLists::DeleteListRow(this, kListId, it.GetRow());
  }
  ShowTotals();
}

void ItemInventoryPage::ShowPicture() {
  LGuiCocoaImage image;
  // A path that fails to load shows the placeholder but stays in the state, so a file that is
  // unreachable for the moment does not clear the item's picture.
  if (!pState->picture[0] || !image.LoadFile(pState->picture)) {
    SetImageResource(kPictureId, kPlaceholderImage);
    return;
  }
  SetImage(kPictureId, &image);
}

// The state changes only at the end, after the file was found and a thumbnail could be made from
// it. Cancelling, or a file that fails either test, leaves the previous picture in place.
void ItemInventoryPage::AddPicture() {
  char path[kLTextSize] = {};
  char folder[kLTextSize] = {};
  if (!LChooseFileToOpen(View(), path, "Select Picture", folder, "Image File\0*.jpg;*.jpeg;*.bmp;*.gif\0", "jpg")) {
    return;
  }
  if (!FileExists(path)) return;
  // The picture is tried as the item's thumbnail would be made; the trial
  // file goes at once, the item's own is made when the sheet is saved.
  char trial[kLTextSize];
  if (!MakeItemThumbnail(pState->pProfile, path, trial)) {
    LMessageBox box(View(), "Please find a different image.", "Image is corrupted.");
    box.iAlertStyle = 2;
    (void)box.Run();
    return;
  }
  (void)DiscardItemPicture(pState->pProfile, trial);
  LStrCopyN(pState->picture, path, kLTextSize);
  ShowPicture();
}

// Only empties the path in the state and shows the placeholder; no file is deleted here.
void ItemInventoryPage::RemovePicture() {
  if (!AskTwoButtons(this,
                     "Are you sure you want to remove the image?\nThe image will not be removed until the changes will "
                     "be saved!",
                     "Warning!", "Remove", "Cancel")) {
    return;
  }
  pState->picture[0] = 0;
  ShowPicture();
}

// The chooser may also change the supplier table, so the box is refilled whether or not a supplier
// was chosen. The text from before is kept aside and put back when nothing was chosen.
void ItemInventoryPage::ChooseSupplier() {
  char previous[kLTextSize];
  GetComboBoxText(kSupplierId, previous);
  char chosen[kLTextSize] = {};
  const bool bChosen = RunSupplierChooser(View(), pState->pProfile, chosen);
  FillSuppliers();
  SetComboBoxText(kSupplierId, bChosen ? chosen : previous);
}

// The supplier fields and flags are filled first and the rows last. On false the edit already
// holds those fields and any rows before the refused one, so it must not be saved.
bool ItemInventoryPage::FillEdit(LItemEdit* edit, std::string* supplier, std::string* supplierCode,
                                 char message[kLTextSize]) {
  message[0] = 0;
  char text[kLTextSize];
  const bool bWarn = IsButtonChecked(kWarningEmailId);
  edit->warningEmail = bWarn ? 1 : 0;
  GetComboBoxText(kSupplierId, text);
  *supplier = text;
  // The edit gets pointers into the caller's strings because the local buffer is reused for the
  // part number and ends with this method.
  edit->supplier = supplier->c_str();
  edit->bSupplierToList = true;
  GetItemText(kSupplierCodeId, text);
  *supplierCode = text;
  edit->supplierCode = supplierCode->c_str();
  edit->bStockRows = true;
  edit->bKeepBuiltItemStock = true;
  edit->bRowsAtFirstLocation = true;
  edit->bRowsWarnBySetting = true;
  edit->bRowsWarningEmail = bWarn;
  edit->stockStamp = pState->EditedKey()[0] ? pState->stockStamp : "";
  // A built item's rows show what its parts allow, not stock of its own: they
  // never become stock rows, also not when the item stops being built.
  if (bStoredBill) return true;
  for (LVIterator it(this, kListId); it.IsValid(); it.Next()) {
    char location[kLTextSize], quantity[kLTextSize], ideal[kLTextSize], warning[kLTextSize];
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 0, location);
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 1, quantity);
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 2, ideal);
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 3, warning);
    const LProfile* pProfile = pState->pProfile;
    LItemStockRowInput row;
    row.location = location;
    // Reading stops at the first refused text, so the message belongs to that one. Within a row
    // the order is quantity, warning, ideal.
    if (!RowNumber(pProfile, quantity, &row.quantity, message) ||
        !RowNumber(pProfile, warning, &row.warning, message) || !RowNumber(pProfile, ideal, &row.ideal, message)) {
      return false;
    }
    edit->rows.push_back(row);
  }
  return true;
}

// Passes at once unless a save reported changed stock. In that case it shows the refusal, reloads
// the rows and returns false, so the user sees the current stock before trying again. Row edits
// made on this page are lost by the reload.
bool ItemInventoryPage::OnOK() {
  if (!pState->bStockChanged) return true;
  // Cleared before anything else, so the notice appears once per refused save and the next OK is
  // not held back by it.
  pState->bStockChanged = false;
  ShowWarning(this, pState->refusal.szMessage, "");
  // The rows show the stock as it is now, with its new fingerprint.
  LRecord record;
  // If the item can no longer be opened, the old fingerprint stays and ShowRows leaves an empty
  // list with zero totals.
  if (record.Open(pState->pProfile->TablePath(kTableItems), pState->itemKey)) {
    ItemStockStamp(record, pState->stockStamp);
  }
  ShowRows();
  return false;
}
