/*
 * Shows and saves the form for one stock location, for adding and for editing alike. The id
 * parameter decides which: empty means a new location, otherwise it names the record to open.
 * OnInitDialog fills the controls from that record, AddControls sends the id back as a hidden
 * field, and OnSave opens the record again before handing the old and new names to SaveLocation.
 */
#include "webaccess/WebLocationPage.h"

#include <strings.h>

#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LProfile.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"

namespace {

constexpr i32 kNameId = 101;
constexpr i32 kAddressId = 102;

constexpr char kNameMissing[] = "Enter a location name.";
constexpr char kNameTaken[] = "There is another location with the same name already exists.";

class WebLocationPage : public WebFormPage {
 public:
  explicit WebLocationPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"loclist", "Location List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/locationmainweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    LStrCopyN(szHeading, szId_[0] != 0 ? "Edit Location" : "Add New Location", sizeof szHeading);
    // A title that is already set is kept; the heading stands in only for an empty one.
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("loclist");
  }

  void OnInitDialog() override {
    static constexpr LWebControlHint kHints[] = {{kNameId, "Enter a location name"}};
    SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
    if (szId_[0] == 0 || !bHasBusiness) return;
    LProfile profile(business.szFolder);
    LRecord location;
    // A record that cannot be opened leaves the fields blank here; OnSave then reports the missing
    // location.
    if (!location.Open(profile.TablePath(kTableLocations), szId_)) return;
    char szText[kLTextSize];
    location.GetString(kLocationName, "", szText);
    SetValue(kNameId, szText);
    // The address is held in a growing string rather than a kLTextSize buffer, here and in OnSave,
    // so a long one is not cut to that size.
    LStringLong address;
    location.GetStringLong(kLocationAddress, "", &address);
    SetValue(kAddressId, address.c_str());
  }

  void AddControls() override {
    AddHidden("id", szId_);
    AddText(kNameId, "Location Name:", 24);
    AddTextArea(kAddressId, "Address:", 4, 0);
  }

  bool OnSave() override {
    char szName[kLTextSize];
    if (!RequiredValue(kNameId, kNameMissing, szName)) return false;
    if (!BusinessOpenForSave()) return false;
    LProfile profile(business.szFolder);
    const char* szTable = profile.TablePath(kTableLocations);
    // The name the location had; "" adds one.
    char szOldName[kLTextSize] = {};
    // The old name comes from the stored record and not from the request, so SaveLocation gets the
    // name as it stands now.
    if (szId_[0] != 0) {
      LRecord location;
      if (!location.Open(szTable, szId_)) {
        SetError("This location no longer exists.");
        return false;
      }
      location.GetString(kLocationName, "", szOldName);
    }
    // The comparison ignores case, so changing "Main" to "MAIN" is no rename and skips the search,
    // which could otherwise find the location itself and refuse the name. A new location is always
    // searched for.
    const bool bRenamed = szId_[0] == 0 || strcasecmp(szName, szOldName) != 0;
    LRecord other;
    if (bRenamed && FindLocationByName(szTable, &other, szName)) {
      SetControlError(kNameId, kNameTaken);
      return false;
    }
    LStringLong address;
    GetValueString(kAddressId, &address);
    char szMessage[kLTextSize] = {};
    LSyncJobContext job;
    switch (SaveLocation(&profile, &job, szOldName, szName, address.c_str(), szMessage)) {
      case LLocationSave::kSaved:
        return true;
      case LLocationSave::kRefused:
        // SaveLocation can refuse a name too. Its own name-taken message is swapped for this
        // page's wording, so both checks read alike; other refusals show their text unchanged.
        SetControlError(kNameId, std::strcmp(szMessage, kLocationNameTaken) == 0 ? kNameTaken : szMessage);
        return false;
      case LLocationSave::kCancelled:
      case LLocationSave::kFailed:
        // Both outcomes fall through to the general error after the switch.
        break;
    }
    SetError("The location could not be saved. Nothing was changed.");
    return false;
  }

 private:
  char szId_[kLTextSize] = {};
};

}  // namespace

void WebLocationPageHandler(LWebRequest* pRequest) {
  WebLocationPage page(pRequest);
  page.Run();
}
