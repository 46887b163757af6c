#pragma once

struct LWebRequest;

// "itemprop": the Item tab of the item editor. The GET and form handler, and
// the raw POST handler that receives the form with its picture upload.
void WebItemPageHandler(LWebRequest* pRequest);
void WebItemPageUploadHandler(LWebRequest* pRequest);
