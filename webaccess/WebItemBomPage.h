#pragma once

struct LWebRequest;

// "itembomprop": the bill of materials of one item, with its computed unit cost.
void WebItemBomHandler(LWebRequest* pRequest);
