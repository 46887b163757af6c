#pragma once

#include "foundation/LRecord.h"
#include "foundation/LTypes.h"
#include "inventory/LProfile.h"
#include "net/LWebHtmlPage.h"
#include "webaccess/WebPages.h"

class LStringMap;
struct LWebRequest;

// The base of the item editor's two tabs (Item and Inventory): the item the
// request names by "id" (none for a new item), the business it belongs to,
// and whether the session says either tab's values were carried across.
class WebItemTabPage : public WebFormPage {
 protected:
  // The editor's top links and the tab row with pTabs selected.
  WebItemTabPage(LWebRequest* pRequest, const LWebNavigationLink* pTabs);

  // Reads the request and the session: the carried-values flags, the id, the
  // heading ("Edit Item" or "Add New Item", also the title when none is set),
  // the OK label ("Save", or szAddLabel for a new item) and "itemlist" as the
  // OK and cancel target; then opens the business and the item when the
  // session's business is usable.
  void OpenItem(const char* szAddLabel);

  // False, with "The item could not be found." shown, when the business is
  // not open or the item named by the request could not be opened; an item
  // whose record another writer holds is named as in use instead.
  [[nodiscard]] bool ItemFound();

  // The answer to a save refused because the item's stock changed after the
  // page showed it: szMessage in an alert, then the Inventory tab showing the
  // stock as it is stored now (its rows and their stamp, read together) and
  // carrying every other value the person typed: the item tab's values
  // (pItemTab, by their hand-over names; null when none were typed) and the
  // inventory tab's warning e-mail flag and default supplier (the select's
  // value). A Save there stores them over the current stock. Returns false
  // (the form is not done).
  bool ShowCurrentStock(const char* szMessage, const LStringMap* pItemTab, bool bEmail, const char* szSupplier);

  LProfile profile_;
  LRecord item_;
  LWebNavigation navigation_;
  bool bOpen_ = false;
  bool bItem_ = false;
  bool bItemSessData_ = false;
  bool bInventorySessData_ = false;
  char szId_[kLTextSize] = {};
};
