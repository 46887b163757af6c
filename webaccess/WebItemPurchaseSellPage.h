#pragma once

struct LWebRequest;

// "itempurchasesell": receives ("purchase" set) or sells one item at one
// location, with its history line.
void WebItemPurchaseSellHandler(LWebRequest* pRequest);
