#pragma once

struct LWebRequest;

// The PDF downloads of one order ("generateOrderPDF") or one transfer
// ("generateTransferPDF"), fetched by the download page after the "Create PDF"
// button of the order form or the transfer view stored the number in a
// session value. The business is always the session's own, whatever the
// stored value names. The file goes out as an attachment "order-<number>.pdf"
// or "transfer-<number>.pdf"; its temporary file is deleted afterwards.
void WebGenerateOrderPdfHandler(LWebRequest* pRequest);
void WebGenerateTransferPdfHandler(LWebRequest* pRequest);
