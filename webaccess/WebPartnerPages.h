#pragma once

struct LWebRequest;

// The supplier page ("supplierprop") and the two pages of a customer
// ("customerprop": name, contact and billing; "customerotherprop": shipping,
// salesperson and notes).
void WebSupplierPageHandler(LWebRequest* pRequest);
void WebCustomerPageHandler(LWebRequest* pRequest);
void WebCustomerOtherPageHandler(LWebRequest* pRequest);
