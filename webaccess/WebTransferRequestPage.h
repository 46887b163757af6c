#pragma once

struct LWebRequest;

// "itemtransfer": requests the transfer of one item's stock from one location
// to another. The request moves no stock; it waits as a "Requested" transfer.
void WebItemTransferPageHandler(LWebRequest* pRequest);
