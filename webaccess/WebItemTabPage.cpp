/*
 * Shared work of the item editor's tab pages: opening the item a request names, reporting one that
 * cannot be opened, and answering a save whose stock has changed meanwhile. OpenItem sets the
 * flags and the id that ItemFound and ShowCurrentStock use, so it must run before them.
 * ShowCurrentStock passes values to the next page through its address and marks them in the
 * session, where OpenItem finds the mark again as bInventorySessData_.
 */
#include "webaccess/WebItemTabPage.h"

#include <cstring>
#include <vector>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSave.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"
#include "webaccess/WebItemEditing.h"
#include "webaccess/WebItemFormHelpers.h"

namespace {

constexpr char kItemTabItemMissing[] = "The item could not be found.";

}  // namespace

WebItemTabPage::WebItemTabPage(LWebRequest* pRequest, const LWebNavigationLink* pTabs) : WebFormPage(pRequest) {
  AddTopLinks(kItemEditorTopLinks);
  navigation_.pTabs = pTabs;
}

void WebItemTabPage::OpenItem(const char* szAddLabel) {
  // Only the exact text "1" counts as set; a missing value reads as "0".
  bItemSessData_ = std::strcmp(pRequest->session.values.Get("bItemSessData", "0"), "1") == 0;
  bInventorySessData_ = std::strcmp(pRequest->session.values.Get("bInventorySessData", "0"), "1") == 0;
  LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
  LStrCopyN(szHeading, szId_[0] != 0 ? "Edit Item" : "Add New Item", sizeof szHeading);
  if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
  szOkLabel = szId_[0] != 0 ? "Save" : szAddLabel;
  SetDefaultOnOK("itemlist");
  SetDefaultOnCancel("itemlist");
  // The heading, title, label and targets are set above this return, so a page without a usable
  // business still has them.
  if (!bHasBusiness || business.bDeleted) return;
  profile_.SetDataFolder(business.szFolder);
  bOpen_ = true;
  bItem_ = szId_[0] != 0 && item_.Open(profile_.TablePath(kTableItems), szId_);
}

bool WebItemTabPage::ItemFound() {
  // A new item passes with an empty id, so a true result does not mean that item_ is open.
  if (bOpen_ && (szId_[0] == 0 || bItem_)) return true;
  // An item whose record another writer holds is named as in use, not as gone.
  char message[kLTextSize];
  if (bOpen_) {
    FormatUnopenedItem(&profile_, szId_, kItemTabItemMissing, message);
  } else {
    LStrCopyN(message, kItemTabItemMissing, sizeof message);
  }
  SetError(message);
  return false;
}

bool WebItemTabPage::ShowCurrentStock(const char* szMessage, const LStringMap* pItemTab, bool bEmail,
                                      const char* szSupplier) {
  LStringLong address;
  address.AppendFormat("iteminventoryprop?id=%U", szId_);
  // A separate record is opened to read the stock as stored now, not as item_ holds it. If that
  // fails, the address carries the id alone.
  LRecord now;
  if (bOpen_ && now.Open(profile_.TablePath(kTableItems), szId_)) {
    address.AppendFormat("&bItemSessData=%d&bInventorySessData=1&tabName=webItemInventoryTab",
                         pItemTab != nullptr ? 1 : 0);
    LStringLong text;
    now.GetStringLong(kItemLocationsAndQuantities, "", &text);
    std::vector<LocationQuantity> rows;
    ForEachLocationQuantity(text.c_str(), [&](const LocationQuantity& row) { rows.push_back(row); });
    // The tab shows carried rows in the reverse of their numbering: numbered
    // from the last, they are shown in the order they are stored.
    i32 j = 0;
    // With rows A, B, C in store, C becomes number 1, B number 2 and A number 3, and iCount is 3.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      char szName[kLTextSize];
      GetLocationName(&profile_, row->locationId, szName);
      char szQuantity[kLTextSize], szIdeal[kLTextSize], szWarning[kLTextSize];
      LLocaleFormatFloatToText(&profile_, szQuantity, row->quantity);
      LLocaleFormatFloatToText(&profile_, szIdeal, row->idealQuantity);
      LLocaleFormatFloatToText(&profile_, szWarning, row->warnQuantity);
      ++j;
      // "%%24" prints as "%24", the address form of the "$" that precedes a select's value.
      address.AppendFormat("&location%d=%%24%U&quantity%d=%U&idealquantity%d=%U&warnquantity%d=%U", j, szName, j,
                           szQuantity, j, szIdeal, j, szWarning);
    }
    address.AppendFormat("&iCount=%d&email=%s", j, bEmail ? "on" : "");
    if (pItemTab != nullptr) {
      for (const char* szName : kWebItemTabValueNames) {
        address.AppendFormat("&%s=%U", szName, pItemTab->Get(szName, ""));
      }
    }
    char szStamp[33];
    ItemStockStamp(now, szStamp);
    address.AppendFormat("&defaultSupplier=%U&stockstamp=%s", szSupplier, szStamp);
    // The tab shows the values carried in its address for this item.
    pRequest->session.Set("bInventorySessData", "1");
    pRequest->session.Set("iLastIDInv", szId_);
  }
  // The message stands inside a quoted script string, so it is escaped before it is written.
  LStringLong message;
  LWebAppendScriptString(&message, szMessage);
  WriteAnswer("alert('%s');\n", message.c_str());
  Redirect(address.c_str());
  return false;
}
