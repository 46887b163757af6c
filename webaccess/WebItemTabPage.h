#pragma once

#include "foundation/LRecord.h"
#include "foundation/LTypes.h"
#include "inventory/LProfile.h"
#include "net/LWebHtmlPage.h"
#include "webaccess/WebPages.h"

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
  // not open or the item named by the request could not be opened.
  [[nodiscard]] bool ItemFound();

  LProfile profile_;
  LRecord item_;
  LWebNavigation navigation_;
  bool bOpen_ = false;
  bool bItem_ = false;
  bool bItemSessData_ = false;
  bool bInventorySessData_ = false;
  char szId_[kLTextSize] = {};
};
