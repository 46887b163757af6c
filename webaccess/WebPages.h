#pragma once

#include "net/LWebDialog.h"
#include "net/LWebHtmlPage.h"
#include "net/LWebTaskPage.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebFormHelper.h"

// The bases of the application's browser pages. Each is built on the
// connection thread's stack for one request; its access check is
// AuthorizeWebPage, which runs before the page writes or changes anything.

// A list page: its title is the company name of the session's business; a
// deleted business clears session "profile" and leaves the title empty.
class WebListPage : public LWebHtmlPage {
 public:
  WebListPage(LWebRequest* pRequest, const char* szTitle);
  bool CheckAccess() override { return AuthorizeWebPage(pRequest); }

  // Filter controls written inline above a list's table; a control's value
  // is the request parameter named by its id.
  void SetSelectText(i32 iId, const char* szText);
  void SetIntValue(i32 iId, i32 iValue);
  void WriteInlineSelect(i32 iId, const char* szLabel, const char* const* pOptions, const char* szAttributes);
  void WriteInlineButton(i32 iId, const char* szLabel, const char* szAttributes);
  void WriteInlineDateInput(i32 iId, const char* szLabel, const char* szAttributes, bool bEnabled);
  void WriteInlineTextInput(i32 iId, const char* szLabel, i32 iSize);

 protected:
  const char* ControlValue(i32 iId) const;
  WebSessionBusiness business;
  bool bHasBusiness = false;
};

// A form page: the title is the company name of the session's business.
// Viewers see the form, but their OK saves nothing: OnSave is not called, they
// are told so and the form stays open.
class WebFormPage : public LWebDialog, public WebFormHelper {
 public:
  explicit WebFormPage(LWebRequest* pRequest);
  bool CheckAccess() override { return Authorize(); }
  bool OnOK() final;
  // The page's own checks and save, for users and administrators; true when
  // the form is done.
  virtual bool OnSave() { return true; }

 protected:
  // True when the session's business can take the save; otherwise the form
  // shows "The business could not be opened." and the answer is false.
  [[nodiscard]] bool BusinessOpenForSave();
  // The trimmed value of input iId; false, with szMissing shown at the input,
  // when it is empty.
  [[nodiscard]] bool RequiredValue(i32 iId, const char* szMissing, char out[kLTextSize]);

  WebSessionBusiness business;
  bool bHasBusiness = false;
};

inline constexpr char kWebViewerFormRefusal[] = "Your account may view data only. Nothing was saved.";

// "main" and "": the task page with the menu the user's privilege allows.
class WebMainPage : public LWebTaskPage {
 public:
  explicit WebMainPage(LWebRequest* pRequest);
  bool CheckAccess() override { return AuthorizeWebPage(pRequest); }
  void Render() override;
};

void WebMainPageHandler(LWebRequest* pRequest);
