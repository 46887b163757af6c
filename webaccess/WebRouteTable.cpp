/*
 * Ties the page names of the browser interface to the functions that answer them. The table is
 * constant data, and nothing is served from it directly: RegisterWebRoutes walks it once per call
 * and hands each row to the page registry, as an ordinary page or as a raw-post page. Item
 * pictures are registered separately after the walk, by prefix and suffix.
 */
#include "webaccess/WebRouteTable.h"

#include "net/LWebPageRegistry.h"
#include "webaccess/WebCategoryPage.h"
#include "webaccess/WebCategoryRequests.h"
#include "webaccess/WebDeleteHandlers.h"
#include "webaccess/WebDocumentDownload.h"
#include "webaccess/WebHistoryPages.h"
#include "webaccess/WebItemBomPage.h"
#include "webaccess/WebItemInventoryPage.h"
#include "webaccess/WebItemListPage.h"
#include "webaccess/WebItemPage.h"
#include "webaccess/WebItemPicture.h"
#include "webaccess/WebItemPurchaseSellPage.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebLocationPage.h"
#include "webaccess/WebLogonPage.h"
#include "webaccess/WebOrderPages.h"
#include "webaccess/WebPages.h"
#include "webaccess/WebPartnerPages.h"
#include "webaccess/WebReportPages.h"
#include "webaccess/WebSyncRequests.h"
#include "webaccess/WebTransferPages.h"
#include "webaccess/WebTransferRequestPage.h"
#include "webaccess/WebUserPages.h"

// Several names may share one handler, which then has to tell its cases apart by something other
// than the row. The three names on WebGenerateReportHandler show this: it reads the query
// parameter "report", not the page name, so "reportlowlevel" with report=3 sends the low stock
// report, with report=6 the backorder report, and without the parameter redirects to "reports".
// The name "itemprop" stands twice on purpose of its two kinds: one row is an ordinary page, the
// other, marked true, a raw-post page with its own handler. Rows that leave the mark out count as
// false.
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
    {"itemdelete", &WebItemDeleteHandler},
    {"orderdelete", &WebOrderDeleteHandler},
    {"chooseprofile", &WebChooseProfileHandler},
    {"getsubcate", &WebSubcategoriesHandler},
    {"link-quantitychange", &WebLinkQuantityChangeHandler},
    {"link-sync", &WebLinkSyncHandler},
    {"link-locreq", &WebLinkLocationsHandler},
    {"catprop", &WebCategoryPageHandler},
    {"locprop", &WebLocationPageHandler},
    {"supplierprop", &WebSupplierPageHandler},
    {"customerprop", &WebCustomerPageHandler},
    {"customerotherprop", &WebCustomerOtherPageHandler},
    {"itemreceivelist", &WebReceiveHistoryHandler},
    {"itemselllist", &WebSalesHistoryHandler},
    {"itemtransfer", &WebItemTransferPageHandler},
    {"itemlist", &WebItemListHandler},
    {"itempurchasesell", &WebItemPurchaseSellHandler},
    {"iteminventoryprop", &WebItemInventoryHandler},
    {"itemprop", &WebItemPageHandler},
    {"itemprop", &WebItemPageUploadHandler, true},
    {"itembomprop", &WebItemBomHandler},
    {"reports", &WebReportsHandler},
    {"reportlocation", &WebReportLocationHandler},
    {"reportcatimage", &WebReportImageCategoryHandler},
    {"reportsupplier", &WebReportSupplierHandler},
    {"reportsales", &WebReportSalesHandler},
    {"reportredirect", &WebReportRedirectHandler},
    {"generatereport", &WebGenerateReportHandler},
    {"reportlowlevel", &WebGenerateReportHandler},
    {"reportbackorder", &WebGenerateReportHandler},
    {"generateloccatreport", &WebGenerateLocationCategoryHandler},
    {"generateimagecat", &WebGenerateImageCategoryHandler},
    {"generatesuppreport", &WebGenerateSupplierHandler},
    {"generatesales", &WebGenerateSalesHandler},
    {"orderlist", &WebOrderListHandler},
    {"itemonorderlist", &WebItemsOnOrderHandler},
    {"orderprop", &WebOrderPageHandler},
    {"ratechanged", &WebOrderRateChangedHandler},
    {"ocbtaxtselchange", &WebOrderLiveTotalsHandler},
    {"orderchangeloc", &WebOrderLocationAddressHandler},
    {"orderreceive", &WebOrderReceiveHandler},
    {"orderreturn", &WebOrderReturnHandler},
    {"orderregitems", &WebOrderRegisterItemsHandler},
    {"runrecurringorder", &WebRunRecurringOrderHandler},
    {"orderschedule", &WebOrderScheduleHandler},
    {"orderlowstockitems", &WebLowStockOrderHandler},
    {"transferlist", &WebTransferListHandler},
    {"transferview", &WebTransferViewHandler},
    {"transfernote", &WebTransferNoteHandler},
    {"transfersend", &WebTransferSendHandler},
    {"transferreceive", &WebTransferSendHandler},
    {"transfercancel", &WebTransferCancelHandler},
    {"generateOrderPDF", &WebGenerateOrderPdfHandler},
    {"generateTransferPDF", &WebGenerateTransferPdfHandler},
    {nullptr, nullptr},
};

void RegisterWebRoutes() {
  // The walk has no count to go by and stops at the first null name, so a new row belongs above
  // the closing entry; one placed below it would not be registered.
  for (const WebRoute* pRoute = WebRouteTable; pRoute->pageName != nullptr; ++pRoute) {
    // The mark alone picks the registry call, so an upload handler whose row lacks it would be
    // registered as an ordinary page.
    if (pRoute->bRawPost) {
      LWebRegisterRawPostPage(pRoute->pageName, pRoute->handler);
    } else {
      LWebRegisterPage(pRoute->pageName, pRoute->handler);
    }
  }
  // This family has no row in the table, so code that walks WebRouteTable does not meet the
  // picture pages.
  LWebRegisterPageFamily(kWebItemPicturePrefix, kWebItemPictureSuffix, &WebItemPictureHandler);
}
