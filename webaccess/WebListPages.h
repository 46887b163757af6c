#pragma once

struct LWebRequest;

// The category, location, supplier and customer lists, their deletions
// (after a confirmation whose Yes link carries the session's form token),
// and the log-off handler.
void WebCategoryListHandler(LWebRequest* pRequest);
void WebLocationListHandler(LWebRequest* pRequest);
void WebSupplierListHandler(LWebRequest* pRequest);
void WebCustomerListHandler(LWebRequest* pRequest);
void WebCategoryDeleteHandler(LWebRequest* pRequest);
void WebLocationDeleteHandler(LWebRequest* pRequest);
void WebSupplierDeleteHandler(LWebRequest* pRequest);
void WebCustomerDeleteHandler(LWebRequest* pRequest);
void WebLogoffHandler(LWebRequest* pRequest);

// The refusal a viewer gets for any change.
inline constexpr char kWebViewerRefusal[] = "Your account may view data only. Nothing was changed.";
