#pragma once

struct LWebRequest;

// "itemdelete": one location's stock rows of an item (the row of the item
// list), or the item with its last location, after the question; refusals of
// the engine (bills of materials, orders, history, transfers) are shown with a
// Return link to the list.
void WebItemDeleteHandler(LWebRequest* pRequest);
// "orderdelete": the order from the recorded, draft and recurring tables,
// after the question; then back to the order list of the request's "type".
void WebOrderDeleteHandler(LWebRequest* pRequest);
