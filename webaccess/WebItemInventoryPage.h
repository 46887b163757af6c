#pragma once

struct LWebRequest;

// "iteminventoryprop": the Inventory tab of the item editor (stock rows,
// warning e-mail flag, default supplier).
void WebItemInventoryHandler(LWebRequest* pRequest);
