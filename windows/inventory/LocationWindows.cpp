/*
 * Provides the dialog that adds or changes one location and the list window that manages or
 * chooses locations. The list window gets its tools, keys and menu from a shared layout and
 * supplies the filling, editing and deleting itself; its edit step opens the dialog. The dialog
 * saves through SaveLocation, directly for a new or unrenamed location and under a progress window
 * for a rename, because a rename also rewrites history files.
 */
#include "windows/inventory/LocationWindows.h"

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LProfile.h"
#include "purchasing/LLocationDelete.h"
#include "views/dialogs/LTaskProgressWindow.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/WindowControlHelpers.h"

namespace {

// Bit 0 of flags asks for the buttons; without it the layout ends at the separator.
void BuildLocationDialog(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  w->AddStaticText(102, "Name:", &label, x0 + 18, y0 + 16, 80, 21);
  w->AddTextInput(LocationDialog::kNameId, &input, x0 + 100, y0 + 14, 362);
  w->AddStaticText(104, "Address:", &label, x0 + 18, y0 + 48, 80, 21);
  LEditFlags edit;
  edit.bBorder = true;
  edit.bVerticalScroll = true;
  LWindowTextViews::AddEditView(w, LocationDialog::kAddressId, &edit, x0 + 100, y0 + 46, 362, 64);
  w->AddSeparator(9501, x0 + 18, y0 + 124, 444);
  if (!(flags & 1)) return;
  w->AddHelpButton(x0 + 18, y0 + 134);
  w->AddCancelButton(x0 + 248, y0 + 134, 100);
  w->AddOKButton(x0 + 362, y0 + 134, 100);
}

// The width is the 444 of the separator plus a margin of 18 on each side.
const LDialogTemplate kLocationTemplate{480, 171, "Add/change location details", false, BuildLocationDialog};

// The save of a location under the progress window, which the history
// rename reports to and which its Cancel stops.
class LocationRenameTask : public LTaskProgressWindow {
 public:
  // Keeps the pointers without copying the texts, so the caller's buffers must last until the task
  // has run.
  LocationRenameTask(const LProfile* pProfile, char* name, const char* entered, const char* address)
      : LTaskProgressWindow("Converting Transaction Data"),
        pProfile(pProfile),
        pName(name),
        pEntered(entered),
        pAddress(address) {}

  // Passes itself to SaveLocation as the job context, so progress and cancelling go through this
  // window. The returned number merges a refusal and a failure into 2, so LocationDialog reads the
  // result member to tell them apart.
  i32 RunTask() override {
    result = SaveLocation(pProfile, this, pName, pEntered, pAddress, message);
    return result == LLocationSave::kCancelled ? 1 : (result == LLocationSave::kSaved ? 0 : 2);
  }

  // Starts as a failure, so a task that never got to run is not taken for a save.
  LLocationSave result = LLocationSave::kFailed;
  char message[kLTextSize] = {};

 private:
  const LProfile* pProfile;
  char* pName;
  const char* pEntered;
  const char* pAddress;
};

constexpr LVColDynamicGlobal kColumns[] = {
    {"Location", 20, 0, false}, {"Address", 30, 0, true}, {nullptr, 0, 0, false}};

using W = LocationListWindow;

constexpr LListTool kTools[] = {
    {{kLToolBarButton, i32(W::kCmdSelect), 344, "Select", "Select", "Select this location"}, kLListChoosingOnly},
    {{kLToolBarButton, i32(W::kCmdAdd), 341, "Add", "Add", "Add new"}},
    {{kLToolBarButton, i32(W::kCmdDelete), 343, "Delete", "Delete", "Delete selected"}},
    {{kLToolBarButton, i32(W::kCmdEdit), 342, "Edit", "Edit", "Edit selected"}},
};

constexpr LKey kReturn{0x24000000u};
constexpr LKey kForwardDelete{0x75000000u};
// Return does what a double click does: edits the location here, selects
// it when the window was opened to choose one.
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, W::kCmdAdd},
    {{kLKeyCommand | 'E'}, W::kCmdEdit},
    {kForwardDelete, W::kCmdDelete},
    {kReturn, W::kCmdOpen},
};
// Used when the window was opened to choose: Return selects here, where the other table opens the
// entry.
constexpr LKeyToCommandMap kChooseKeys[] = {
    {kReturn, W::kCmdSelect},
    {{kLKeyCommand | 'N'}, W::kCmdAdd},
    {kForwardDelete, W::kCmdDelete},
    {{kLKeyCommand | 'E'}, W::kCmdEdit},
};

constexpr LListMenuEntry kMenu[] = {
    {W::kCmdSelect, "Select ", kReturn, 0, -1, 1, 1, kLListChoosingOnly},
    {W::kCmdAdd, "Add New ", {kLKeyCommand | 'N'}, 0, -1, 0, -1, kLListManagingOnly},
    {W::kCmdDelete, "Delete this ", kForwardDelete, 0, -1, 1, -1, kLListManagingOnly},
    {W::kCmdEdit, "Edit this ", {kLKeyCommand | 'E'}, 0, -1, 1, 1, kLListManagingOnly},
};

// Built by a function called on the spot, so that the two delete texts can be filled in while the
// finished layout stays const.
const LListFrameLayout kLayout = [] {
  LListFrameLayout layout =
      MakeListFrameLayout("%s Locations", "LocationList", "locationslist", kTools, std::size(kTools), kKeys,
                          kChooseKeys, kMenu, W::kListId, kColumns, EntryListCommands<W>());
  layout.deleteHeading = "Delete Locations";
  layout.deleteQuestion = "Are you sure you want to delete the selected location(s)?";
  return layout;
}();

}  // namespace

// An empty name means a new location. For a known name without a matching record the name is still
// shown and the address stays blank.
void LocationDialog::OnCreate() {
  if (!pName[0]) {
    SetTitle("New Location");
    return;
  }
  SetTitle("Change Location");
  SetItemText(kNameId, pName);
  LRecord location;
  if (!FindLocationByName(pProfile->TablePath(kTableLocations), &location, pName)) return;
  LStringLong address;
  location.GetStringLong(kLocationAddress, "", &address);
  SetMultilineText(this, kAddressId, address.c_str());
}

// Only a completed save answers true and closes the dialog. A refusal points at the name, and a
// failure shows a warning.
bool LocationDialog::OnOK() {
  char entered[kLTextSize];
  GetItemText(kNameId, entered);
  LStringLong address;
  GetMultilineText(this, kAddressId, &address);
  char trimmed[kLTextSize];
  // The trimmed copy serves only the comparison; SaveLocation gets the text as entered. With
  // "Shop" stored, "Shop " counts as unchanged and is saved directly, while "Store" goes through
  // the progress window.
  LStrCopyN(trimmed, entered, sizeof trimmed);
  LTrimSpaces(trimmed);
  LLocationSave result;
  char message[kLTextSize] = {};
  if (pName[0] && std::strcmp(trimmed, pName) != 0) {
    // A changed name rewrites the history files: show it, and let it be stopped.
    LocationRenameTask task(pProfile, pName, entered, address.c_str());
    (void)task.Run(View());
    result = task.result;
    LStrCopyN(message, task.message, sizeof message);
  } else {
    // A new location or a changed address has no history to rewrite, so it runs without a window.
    LSyncJobContext job;
    result = SaveLocation(pProfile, &job, pName, entered, address.c_str(), message);
  }
  if (result == LLocationSave::kRefused) {
    ShowBubbleTipAtControl(kNameId, message);
    SetFocus(kNameId);
    return false;
  }
  if (result == LLocationSave::kFailed) {
    ShowWarning(this, "The location could not be saved.", "Add/change location details");
    return false;
  }
  // A cancelled rename also ends here: it answers false without a message, and the dialog stays
  // open with the entered text.
  return result == LLocationSave::kSaved;
}

void LocationDialog::OnHelp() {
  LOpenHelpTopic(View(), "createchangelocation");
}

// The name is both input and the buffer handed to SaveLocation, so the caller has to pass a
// writable array of full size.
bool RunLocationDialog(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]) {
  LocationDialog dialog(pProfile, name);
  return dialog.RunModalFromTemplate(parentView, &kLocationTemplate);
}

LocationListWindow::LocationListWindow(const LProfile* pProfile, bool bChoose)
    : NamedRecordListWindow(&kLayout, pProfile, bChoose) {}

// Rebuilds all rows from the table. The selection is remembered as a row number because the rows
// themselves are deleted.
void LocationListWindow::Fill() {
  const i32 selected = LWindowLists::GetListFirstSelectedRow(this, kListId);
  LWindowLists::DeleteAllListRows(this, kListId);
  LRecord location;
  auto locations = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
  // The enumeration binds the record to each location in turn; an unbound record marks the end,
  // and an empty table skips the loop.
  while (location.IsBound()) {
    char name[kLTextSize];
    location.GetString(kLocationName, "", name);
    LStringLong address;
    location.GetStringLong(kLocationAddress, "", &address);
    std::string oneLine;
    for (const char* p = address.c_str(); *p; ++p) {
      // The list shows an address on one line, so each line break becomes one space: "1 High
      // St\r\nLeeds" gives "1 High St Leeds". Looking at p[1] stays inside the text, since it is
      // at worst the closing zero.
      if (p[0] == '\r' && p[1] == '\n') {
        oneLine += ' ';
        ++p;
      } else {
        oneLine += *p;
      }
    }
    (void)LWindowLists::AddListRowTexts(this, kListId, {name, oneLine.c_str()});
    locations->Next(&location);
  }
  // Sorting comes before selecting, because the remembered number refers to the row's place in the
  // sorted list.
  sorter.Sort();
  if (selected >= 0) LWindowLists::SelectListRow(this, kListId, selected);
}

bool LocationListWindow::RunEntryDialog(char name[kLTextSize]) {
  return RunLocationDialog(View(), pProfile, name);
}

// Locations are deleted by their name, and the message buffer is passed through for DeleteLocation
// to fill.
bool LocationListWindow::DeleteEntry(const char* text, char message[kLTextSize]) {
  return DeleteLocation(pProfile, text, message);
}

// With bChoose set the window offers Select, and name is the buffer for the choice.
bool RunLocationListWindow(QWidget* parentView, const LProfile* pProfile, bool bChoose, char name[kLTextSize]) {
  LocationListWindow window(pProfile, bChoose);
  return RunListWindowForChoice(&window, parentView, "LocationList", 60, 20, 40, 12, name);
}
