#pragma once

#include "net/LWebRequest.h"

// The process-wide registry of page handlers by page name: a normal list and
// a raw-POST list. Pages are registered before the server starts and never
// removed; afterwards the registry is only read, from any thread. The name
// text is not copied and must stay valid for the life of the process. Of two
// registrations of one name in one list the later one is found.

// A page that the request loop calls after reading the request's parameters
// (and, for a POST, its URL-encoded body).
void LWebRegisterPage(const char* szName, LWebPageHandler handler);
// A page whose POST requests are handed over before the body is read: the
// handler reads the body itself from the socket (uploads). A page that also
// takes ordinary requests registers the same name with LWebRegisterPage.
void LWebRegisterRawPostPage(const char* szName, LWebPageHandler handler);

// A family of pages: every name made of the prefix, at least one character
// other than '/', and the suffix (as "item12image.bmp" for "item" and
// "image.bmp"), for files that are served only to some sessions. Names
// registered one by one come first.
void LWebRegisterPageFamily(const char* szPrefix, const char* szSuffix, LWebPageHandler handler);

// The handler for a request: for a POST the raw-POST list first, then the
// normal list, then the families. *pRaw tells whether the raw-POST list
// answered. Null when none has the name.
LWebPageHandler LWebFindPage(const char* szName, bool bPost, bool* pRaw);

// Empties the lists and families, for tests that register their own pages.
void LWebClearPagesForTesting();
