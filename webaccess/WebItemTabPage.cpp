#include "webaccess/WebItemTabPage.h"

#include <cstring>

#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "net/LWebRequest.h"
#include "webaccess/WebItemFormHelpers.h"

WebItemTabPage::WebItemTabPage(LWebRequest* pRequest, const LWebNavigationLink* pTabs) : WebFormPage(pRequest) {
  AddTopLinks(kItemEditorTopLinks);
  navigation_.pTabs = pTabs;
}

void WebItemTabPage::OpenItem(const char* szAddLabel) {
  bItemSessData_ = std::strcmp(pRequest->session.values.Get("bItemSessData", "0"), "1") == 0;
  bInventorySessData_ = std::strcmp(pRequest->session.values.Get("bInventorySessData", "0"), "1") == 0;
  LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
  LStrCopyN(szHeading, szId_[0] != 0 ? "Edit Item" : "Add New Item", sizeof szHeading);
  if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
  szOkLabel = szId_[0] != 0 ? "Save" : szAddLabel;
  SetDefaultOnOK("itemlist");
  SetDefaultOnCancel("itemlist");
  if (!bHasBusiness || business.bDeleted) return;
  profile_.SetDataFolder(business.szFolder);
  bOpen_ = true;
  bItem_ = szId_[0] != 0 && item_.Open(profile_.TablePath(kTableItems), szId_);
}

bool WebItemTabPage::ItemFound() {
  if (bOpen_ && (szId_[0] == 0 || bItem_)) return true;
  SetError("The item could not be found.");
  return false;
}
