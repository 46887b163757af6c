#pragma once

#include "foundation/LFormat.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

struct LWebRequest;

// A top link of the banner: {url, text, opens a new window}; arrays end with
// a null text.
struct LWebLink {
  const char* szUrl;
  const char* szText;
  bool bNewWindow;
};

// The root of every browser page. A page handler builds its page on the
// connection thread's stack, fills it, renders it once and destroys it; a
// page never outlives its request.
//
// While it is written a page collects JavaScript (AddScriptOnce) and writes
// it at its end (FlushScript); script files are included once per page.
class LWebPage {
 public:
  explicit LWebPage(LWebRequest* pRequest);
  virtual ~LWebPage();
  LWebPage(const LWebPage&) = delete;
  LWebPage& operator=(const LWebPage&) = delete;

  // Writes the whole reply: a plain page with the body of WriteBody.
  virtual void Render();
  // True when the request is logged on; otherwise the browser is sent to the
  // logon page (RedirectToLogon) and false.
  virtual bool CheckAccess();
  // The page's own content.
  virtual void WriteBody() = 0;

  // Appends "<a ...>" top links to the nav links; a link named "Help" points
  // to the online help topic named by its url's file title.
  void AddTopLinks(const LWebLink* pLinks);
  // The getOffset() helper script, once per page.
  void AddGetOffsetScript();
  // Writes "<script ... src=name>" unless the page included that file already.
  void IncludeScript(const char* szFile);
  // Writes the collected script, wrapped in a script element unless bare.
  void FlushScript(bool bBare);
  const char* GetExtraCss() const { return strExtraCss.c_str(); }
  // Appends text to the script unless the script already holds it.
  void AppendScriptOnce(const char* szText);

  // Sends the browser to "logon?onok=<page>%3F<parameters>" (or to "logon"
  // when the parameters are too long to carry).
  static void RedirectToLogon(LWebRequest* pRequest);

  LWebRequest* pRequest;
  LStringLong strScript;
  LStringList scriptFiles;
  bool bGetOffsetAdded = false;
  LStringLong strExtraCss;
  // The top links' HTML (written by the framed pages).
  LStringLong strNavLinks;
};

// Formats a script piece and appends it to the page's script unless the
// script already holds that exact text.
template <class... A>
void AddScriptOnce(LWebPage* pPage, const char* szFormat, const A&... args) {
  LStringLong text;
  text.Format(szFormat, args...);
  pPage->AppendScriptOnce(text.c_str());
}

// The address of the help of a topic: its page under "help/", which the
// service serves with the other client files.
void LWebGetOnlineHelpUrl(const char* szTopic, char out[kLTextSize]);

// The script block that defines LAddEventListener, written after every page
// header; every generated script registers its handlers through it.
extern const char kLWebAddEventListenerBlock[];
