#pragma once

struct LWebRequest;

// The browser's reports: the menu "reports", the four choice forms, the
// download page "reportredirect" and the handlers that send each report as a
// PDF of the session's business.
void WebReportsHandler(LWebRequest* pRequest);
void WebReportLocationHandler(LWebRequest* pRequest);
void WebReportImageCategoryHandler(LWebRequest* pRequest);
void WebReportSupplierHandler(LWebRequest* pRequest);
void WebReportSalesHandler(LWebRequest* pRequest);
void WebReportRedirectHandler(LWebRequest* pRequest);

void WebGenerateLocationCategoryHandler(LWebRequest* pRequest);
void WebGenerateImageCategoryHandler(LWebRequest* pRequest);
void WebGenerateSupplierHandler(LWebRequest* pRequest);
void WebGenerateSalesHandler(LWebRequest* pRequest);
// "generatereport", "reportlowlevel" and "reportbackorder": the report
// numbered by the query parameter "report" (1, 3 or 6).
void WebGenerateReportHandler(LWebRequest* pRequest);
