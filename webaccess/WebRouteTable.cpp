#include "webaccess/WebRouteTable.h"

#include "net/LWebPageRegistry.h"
#include "webaccess/WebCategoryRequests.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebLogonPage.h"
#include "webaccess/WebPages.h"
#include "webaccess/WebSyncRequests.h"
#include "webaccess/WebUserPages.h"

const WebRoute WebRouteTable[] = {
    {"", &WebMainPageHandler},
    {"logon", &WebLogonPageHandler},
    {"logoff", &WebLogoffHandler},
    {"main", &WebMainPageHandler},
    {"userlist", &WebUserListHandler},
    {"userprop", &WebUserPageHandler},
    {"userdelete", &WebUserDeleteHandler},
    {"checkcat", &WebCheckCategoryHandler},
    {"catlist", &WebCategoryListHandler},
    {"catdelete", &WebCategoryDeleteHandler},
    {"supplierlist", &WebSupplierListHandler},
    {"supplierdelete", &WebSupplierDeleteHandler},
    {"customerlist", &WebCustomerListHandler},
    {"customerdelete", &WebCustomerDeleteHandler},
    {"loclist", &WebLocationListHandler},
    {"locdelete", &WebLocationDeleteHandler},
    {"chooseprofile", &WebChooseProfileHandler},
    {"getsubcate", &WebSubcategoriesHandler},
    {"link-quantitychange", &WebLinkQuantityChangeHandler},
    {"link-sync", &WebLinkSyncHandler},
    {"link-locreq", &WebLinkLocationsHandler},
    {nullptr, nullptr},
};

void RegisterWebRoutes() {
  for (const WebRoute* pRoute = WebRouteTable; pRoute->pageName != nullptr; ++pRoute) {
    LWebRegisterPage(pRoute->pageName, pRoute->handler);
  }
}
