/*
 * Shows the form that requests a transfer of one item between two locations, and hands a valid
 * submit to RequestTransfer. AddControls reads the item's stock rows for the table and the origin
 * list, then the locations and salespeople for the other lists. OnSave checks the places, the
 * quantity and the requester in that order, stops at the first problem, and translates a refusal
 * of the engine into an error beside one of the form's controls. The item's id travels in a hidden
 * field, so showing and saving find the same record.
 */
#include "webaccess/WebTransferRequestPage.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LTransferRequest.h"
#include "net/LHtmlTable.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"

namespace {

constexpr i32 kQuantityId = 101;
constexpr i32 kTableRowId = 102;
constexpr i32 kFromId = 109;
constexpr i32 kToId = 110;
// This number and the next also stand as literals, 114 and 115, in the onchange texts of
// AddControls; change them together.
constexpr i32 kRequestedById = 114;
constexpr i32 kRequestedByListId = 115;

constexpr char kSameLocation[] = "Cannot transfer items to the same location.";
constexpr char kQuantityInvalid[] = "The quantity is not valid.";
constexpr char kQuantityNotPositive[] = "The quantity must be positive.";
constexpr char kRequesterMissing[] = "Please select your name from the Requested By: list.";
constexpr char kNotEnough[] = "Not enough items.";
constexpr char kPending[] = "Pending transfers prevent this transfer.";

constexpr LHtmlTableColumnSpec kColumns[] = {{"Item", 15, 0, 1, nullptr},
                                             {"Description", 20, 0, 1, nullptr},
                                             {"Location", 15, 0, 1, nullptr},
                                             {"Quantity", 10, 0, 1, nullptr},
                                             {nullptr, 0, 0, 0, nullptr}};

// A texts array for the select writer: the strings and a null at the end.
struct TextList {
  std::vector<std::string> texts;
  // The result points into texts, so it holds only while this list lives and stays unchanged. The
  // null at the end tells the reader where to stop: two texts give three entries.
  std::vector<const char*> Pointers() const {
    std::vector<const char*> out;
    for (const std::string& text : texts) out.push_back(text.c_str());
    out.push_back(nullptr);
    return out;
  }
};

class WebItemTransferPage : public WebFormPage {
 public:
  explicit WebItemTransferPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"itemlist", "Items List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/stocktransferweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    LStrCopyN(szHeading, "Transfer Stock", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("itemlist");
    SetDefaultOnCancel("itemlist");
    // Picking a name copies it into the element right after the list, so the text input must
    // directly follow the list in the page. The second function is empty but has to exist, because
    // the input's onchange calls it. Passing the script through "%s" keeps it from being read as a
    // format.
    AddScriptOnce(
        this, "%s",
        "function doSalesPersonChange(id) {\n"
        "  var list = document.getElementById(id);\n"
        "  var input = list ? list.nextElementSibling : null;\n"
        "  if (list && input && list.selectedIndex >= 0) input.value = list.options[list.selectedIndex].text;\n"
        "}\n"
        "function onSalesPersonEditChange(id) {}\n");
  }

  void AddControls() override {
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    table.SetColumns(kColumns);
    TextList origins;
    TextList destinations;
    TextList people;
    // An empty first choice, so that the list does not start on somebody's name.
    people.texts.emplace_back("");
    if (bHasBusiness && !business.bDeleted) {
      LProfile profile(business.szFolder);
      LRecord item;
      if (szId_[0] != 0 && item.Open(profile.TablePath(kTableItems), szId_)) {
        char szCode[kLTextSize];
        char szDescription[kLTextSize];
        item.GetString(kItemName, "", szCode);
        item.GetString(kItemDescription, "", szDescription);
        LStringLong text;
        item.GetStringLong(kItemLocationsAndQuantities, "", &text);
        LocationQuantityList list;
        ParseLocationsAndQuantities(&list, text.c_str());
        // Origins are only the locations where the item has a stock row, whatever its quantity;
        // destinations, filled further down, are all locations of the business.
        for (const LocationQuantity* pRow = list.first; pRow != nullptr; pRow = pRow->next) {
          char szLocation[kLTextSize];
          GetLocationName(&profile, pRow->locationId, szLocation);
          char szQuantity[kLTextSize];
          LLocaleFormatFloatToText(&profile, szQuantity, pRow->quantity);
          char szKey[kLTextSize];
          // A key whose text order is the numeric order: adding 1e15 keeps negatives in line and
          // the zeros give a fixed width. 5 becomes 0001000000000000005.0000 and -2 becomes
          // 0000999999999999998.0000, which sorts before it.
          LFormatToBuffer(szKey, sizeof szKey, "%024.4f", pRow->quantity + 1e15);
          auto pTableRow = std::make_unique<LHtmlTableRow>();
          pTableRow->AddCellf("%H", szCode);
          pTableRow->AddCellf("%H", szDescription);
          pTableRow->AddCellf("%H", szLocation);
          pTableRow->AddCellfWithKey(szKey, "%H", szQuantity);
          table.AddRow(std::move(pTableRow));
          origins.texts.emplace_back(szLocation);
        }
      }
      LRecord record;
      auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableLocations), &record);
      while (record.IsBound()) {
        char szName[kLTextSize];
        record.GetString(kLocationName, "", szName);
        destinations.texts.emplace_back(szName);
        pEnum->Next(&record);
      }
      pEnum = LRecordTable::Enumerate(profile.TablePath(kTableSalesPerson), &record);
      while (record.IsBound()) {
        people.texts.emplace_back(record.Key());
        pEnum->Next(&record);
      }
    }
    AddHidden("id", szId_);
    AddTable(&table, 100, kTableRowId, 0);
    AddSpacer(1);
    // The pointer array is a temporary that ends with this statement, so it serves for the length
    // of the call and no longer.
    AddSelectRow(kFromId, "From Location:", origins.Pointers().data(), true, nullptr);
    AddSelectRow(kToId, "Transfer To Location:", destinations.Pointers().data(), true, nullptr);
    AddText(kQuantityId, "Quantity:", 24);
    // The requester: typed, or picked from the salespeople.
    WriteEditableComboStyle();
    WriteEditableCombo(kRequestedByListId, kRequestedById, "Requested By:", people.Pointers().data(),
                       "onchange=\"doSalesPersonChange(115)\"", "onchange=\"onSalesPersonEditChange(114)\"");
  }

  bool OnSave() override {
    if (!BusinessOpenForSave()) return false;
    char szOrigin[kLTextSize];
    char szDestination[kLTextSize];
    GetSelectText(kFromId, szOrigin);
    GetSelectText(kToId, szDestination);
    // Two empty names are equal too, so a submit that names neither place also stops here.
    if (std::strcmp(szOrigin, szDestination) == 0) {
      SetControlError(kToId, kSameLocation);
      return false;
    }
    LProfile profile(business.szFolder);
    char szQuantity[kLTextSize];
    GetValueTrimmed(kQuantityId, szQuantity);
    double dQuantity = 0;
    const LQuantityReading reading = ReadQuantityAsStored(&profile, szQuantity, &dQuantity);
    if (szQuantity[0] == 0 || reading == LQuantityReading::kNotANumber || reading == LQuantityReading::kTooLarge) {
      SetControlError(kQuantityId, kQuantityInvalid);
      return false;
    }
    // Text that is a number but too small to store gets this message, not the one for invalid
    // text. The negated comparison also refuses a value that is not a number. dQuantity serves
    // this check alone; the request below carries the text.
    if (reading == LQuantityReading::kRoundsToZero || !(dQuantity > 0)) {
      SetControlError(kQuantityId, kQuantityNotPositive);
      return false;
    }
    char szRequester[kLTextSize];
    if (!RequiredValue(kRequestedById, kRequesterMissing, szRequester)) return false;
    LRecord item;
    char szCode[kLTextSize] = {};
    if (szId_[0] != 0 && item.Open(profile.TablePath(kTableItems), szId_)) item.GetString(kItemName, "", szCode);
    const char* codes[] = {szCode};
    // The request holds bare pointers to local buffers, so these must stay unchanged until
    // RequestTransfer returns.
    LTransferRequest request;
    request.pszOrigin = szOrigin;
    request.pszDestination = szDestination;
    request.ppszItemCodes = codes;
    // The array has one slot in any case; a count of 0 tells the engine that the item was not
    // found or has no name.
    request.iItemCount = szCode[0] != 0 ? 1 : 0;
    request.pszQuantity = szQuantity;
    request.pszRequestedBy = szRequester;
    LTransferRequestResult result;
    // Success takes both a true result and an empty message; a true result with a message is
    // handled like a refusal.
    if (RequestTransfer(&profile, request, &result) && result.szMessage[0] == 0) return true;
    switch (result.place) {
      case LTransferRequestPlace::kOrigin:
      case LTransferRequestPlace::kDestination:
        SetControlError(kToId, kSameLocation);
        break;
      // The form has no control for items, so this refusal appears beside the quantity.
      case LTransferRequestPlace::kItems:
        SetControlError(kQuantityId, kNotEnough);
        break;
      case LTransferRequestPlace::kRequestedBy:
        SetControlError(kRequestedById, kRequesterMissing);
        break;
      case LTransferRequestPlace::kQuantity:
      case LTransferRequestPlace::kNone:
        // Only the first seven characters are compared, so a message beginning with "Pending" is
        // replaced by this page's own wording, another one is shown as it is, and an empty one
        // becomes kNotEnough. The choice depends on how the engine words its message.
        SetControlError(kQuantityId, std::strncmp(result.szMessage, "Pending", 7) == 0 ? kPending
                                     : result.szMessage[0] != 0                        ? result.szMessage
                                                                                       : kNotEnough);
        break;
    }
    return false;
  }

 private:
  char szId_[kLTextSize] = {};
};

}  // namespace

void WebItemTransferPageHandler(LWebRequest* pRequest) {
  WebItemTransferPage page(pRequest);
  page.Run();
}
