#pragma once

struct LWebRequest;

// The web user pages, for administrators only: the account list, the account
// form (new or existing) and the deletion after confirmation.
void WebUserListHandler(LWebRequest* pRequest);
void WebUserPageHandler(LWebRequest* pRequest);
void WebUserDeleteHandler(LWebRequest* pRequest);
