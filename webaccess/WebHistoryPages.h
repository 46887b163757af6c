#pragma once

struct LWebRequest;

// "itemreceivelist" and "itemselllist": the receipts and the sales (with
// write-offs) of a range of days, filtered by item, location and supplier or
// customer, as a sortable table. The filter is kept in the session and shared
// by both pages.
void WebReceiveHistoryHandler(LWebRequest* pRequest);
void WebSalesHistoryHandler(LWebRequest* pRequest);
