#pragma once

struct LWebRequest;

// "itemlist": one row per item and stock location of the session's business,
// with the filter bar whose values the session remembers.
void WebItemListHandler(LWebRequest* pRequest);
