#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "net/LWebPage.h"

// A tab or sub-link of the navigation: {url, text, active}; arrays end with a
// null url.
struct LWebNavigationLink {
  const char* szUrl;
  const char* szText;
  bool bActive;
};

// The navigation tabs below the banner and an optional row of sub-links.
struct LWebNavigation {
  const LWebNavigationLink* pTabs = nullptr;
  const LWebNavigationLink* pSublinks = nullptr;

  // Writes nothing without tabs.
  void Write(LWebRequest* pRequest) const;
};

// A framed HTML page: banner (title, top links, the user's name), optional
// navigation and side panel, the content of WriteBody, and the script the
// page collected. Its own controls may call the page back by AJAX: a control
// registered with AddAjaxControl sends its event to the same page with
// isComAJAX=1 and MainControlId=<id>, and OnAjaxControl writes the JavaScript
// that the browser runs as the answer.
class LWebHtmlPage : public LWebPage {
 public:
  explicit LWebHtmlPage(LWebRequest* pRequest);
  ~LWebHtmlPage() override;

  void Render() override;
  // Answers an AJAX call of control iId (szId its element id); default nothing.
  virtual void OnAjaxControl(i32 iId, const char* szId);
  // The client-side check run before a control's AJAX call; default none.
  virtual void GetControlScript(LStringLong* pOut, i32 iId, const char* szId);
  virtual void WriteSidePanel();
  virtual void IncludeDatePickerScripts();
  virtual void WriteDatePickerButton(i32 iId);
  virtual void WriteDateInput(i32 iId, const char* szLabel, const char* szValue, const char* szHint);
  // Sends the browser to url (a plain 302).
  virtual void Redirect(const char* szUrl);
  // The frame's header and the LAddEventListener block.
  virtual void WriteHeader();

  // Registers a control whose event (for instance "onchange") calls the page;
  // the values of the elements in pArgIds (null-ended, may be null) travel
  // with the call.
  void AddAjaxControl(const char* szId, const char* szEvent, const char* const* pArgIds);
  // Answers an AJAX call (isComAJAX=1 with a MainControlId); true when it did.
  bool HandleAjaxControl();
  // The content division: side panel, body, control scripts and the script.
  void WriteContent();
  // Writes the scripts that connect the registered controls to the page.
  void WriteControlScripts();

  i32 iSidePanelWidth = 0;
  char szTitle[kLTextSize] = {};
  const LWebNavigation* pNavigation = nullptr;

 protected:
  struct AjaxControl;
  AjaxControl* pAjaxControls = nullptr;
};
