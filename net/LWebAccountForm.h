#pragma once

#include <utility>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

struct LWebRequest;

// The small forms of the account pages (log on, change, reset and set a
// password). A form serves one request: the first display writes the page
// with a table of labelled controls; a submit (an AJAX post of every control
// plus "submit", or "submitdef" for Enter) runs OnOK and answers with
// JavaScript that either moves the browser on or shows the error beside the
// failing control. A control's value is the request parameter named by its
// decimal id.
//
// The answer of a successful submit is built before its headers are sent, so
// a form can add headers (the session cookie of the logon). Forms that change
// the data of a logged-on user require the session's form token; a submit
// without it is refused with 403 and changes nothing. Where the browser goes
// next (onok, oncancel) is always one of our own pages.
class LWebAccountForm {
 public:
  LWebAccountForm(LWebRequest* pRequest, const char* szPage, const char* szTitle);
  virtual ~LWebAccountForm() = default;
  LWebAccountForm(const LWebAccountForm&) = delete;
  LWebAccountForm& operator=(const LWebAccountForm&) = delete;

  // Handles the request: access check, then first display or submit.
  void Run();

 protected:
  // True when the page may be used; otherwise it has answered (by default:
  // logged on, else a redirect to the logon page).
  virtual bool CheckAccess();
  virtual void OnInitDialog() {}
  virtual void AddControls() = 0;
  // Validates and acts; false after SetControlError.
  virtual bool OnOK() = 0;

  void AddText(int iId, const char* szLabel, int iSize);
  void AddEmail(int iId, const char* szLabel, int iSize);
  void AddPassword(int iId, const char* szLabel, int iSize);
  void AddStaticText(const char* szText);
  void AddLink(const char* szUrl, const char* szText);
  // A parameter carried through the form unchanged.
  void AddHidden(const char* szName);
  void SetCheckBox(int iId, const char* szLabel);
  void AddTopLink(const char* szUrl, const char* szText, bool bNewWindow);
  void SetHint(int iId, const char* szText);
  void SetFocus(int iId) { iFocusId = iId; }
  // The parameters "onok" / "oncancel" unless the request has them.
  void SetDefaultOnOK(const char* szUrl);
  void SetDefaultOnCancel(const char* szUrl);
  // Shows the text beside the control when the submit is answered.
  void SetControlError(int iId, const char* szText);
  // A control's value without surrounding blanks.
  void GetValue(int iId, char out[kLTextSize]) const;

  LWebRequest* pRequest;
  const char* szPage;
  const char* szTitle;
  const char* szOKLabel = "  OK  ";
  const char* szCancelLabel = nullptr;
  bool bRequireFormToken = false;
  // Header lines sent with the answer of a successful submit.
  LStringLong strSuccessHeaders;

 private:
  enum class Kind : u8 { kText, kEmail, kPassword, kStatic, kLink };
  struct Control {
    Kind kind;
    int iId;
    int iSize;
    LStringLong strLabel;
    LStringLong strUrl;
    LStringLong strHint;
  };
  struct TopLink {
    LStringLong strUrl;
    LStringLong strText;
    bool bNewWindow;
  };

  void WritePage();
  void HandleSubmit(const char* szPressed);
  void SendAnswer(const char* szStatus, const LStringLong& headers, const LStringLong& script);
  Control* FindControl(int iId);

  std::vector<Control> controls;
  std::vector<TopLink> topLinks;
  std::vector<LStringLong> hiddenNames;
  std::vector<std::pair<int, LStringLong>> hints;
  int iCheckBoxId = 0;
  LStringLong strCheckBoxLabel;
  int iFocusId = 0;
  int iErrorId = 0;
  LStringLong strError;
};

// The 302 answer that sends the browser to the logon page and back to the
// page afterwards.
void LWebRedirectToLogon(LWebRequest* pRequest, const char* szPage);
// A complete small HTML page (title, text as given, not escaped) that ends
// the connection.
void LWebSendSimplePage(LWebRequest* pRequest, const char* szTitle, const char* szHtml, const char* szExtraHeaders);
