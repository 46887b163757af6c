/*
 * Runs a web dialog within one request: opened without a button text it answers with an HTML form,
 * submitted it answers with JavaScript that the form's own script evaluates. Run picks the path
 * after CheckAccess and calls OnInitDialog, AddControls and OnOK at their points. Field values are
 * not kept in the controls but read from the request's parameters, with the control's id as the
 * name. Hints and an error message are set aside first and take effect when the page or the answer
 * is written. The onok and oncancel targets travel through the page as hidden fields.
 */
#include "net/LWebAccountForm.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebCsrf.h"
#include "net/LWebJsString.h"
#include "net/LWebRedirectTarget.h"
#include "net/LWebRequest.h"

namespace {

// The %s takes extra header lines. Each must end with its own line break, because the blank line
// that closes the headers follows directly.
constexpr char kPageHead[] =
    "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/html; "
    "charset=utf-8\r\n%s\r\n<html><head><title>Kestrova Stock Manager</title><link href=s.css type='text/css' "
    "rel=stylesheet></head><body>";

// The client side of the submit: posts every control of the form with the
// pressed button and runs the JavaScript answer.
constexpr char kFormScript[] =
    "function DisableSubmits(bDisable) {var s = document.getElementsByName('submit');"
    "for (var i = 0; i < s.length; i++) {s[i].disabled = bDisable;}}\n"
    "function ShowControlError(id, text) {var old = document.getElementById('invalidTag');"
    "if (old) {var r = old.parentNode.parentNode; r.parentNode.removeChild(r);}"
    "var row = document.getElementById('row' + id); if (!row) return;"
    "var tr = document.createElement('tr'); var td = document.createElement('td'); td.colSpan = 2;"
    "var d = document.createElement('div'); d.id = 'invalidTag'; d.style.color = '#a00000';"
    "d.textContent = text; td.appendChild(d); tr.appendChild(td); row.parentNode.insertBefore(tr, row);"
    "var c = document.getElementById('' + id); if (c) c.focus(); window.scroll(0, 0);}\n"
    "function CmSubmit() {var f = document.getElementById('dialogform');"
    "var d = new URLSearchParams(new FormData(f)); d.delete('submit');"
    "d.append('submit', document.pressed || f.submitdef.value); DisableSubmits(true);"
    "fetch(f.getAttribute('action'), {method: 'POST', body: d, credentials: 'same-origin'})"
    ".then(function(r) {return r.text();}).then(function(t) {eval(t);}, function() {DisableSubmits(false);});"
    "return false;}\n";

// Leading blanks are skipped before the copy so that they use up no room in the buffer. Text made
// of blanks alone comes out empty.
void TrimInto(const char* szText, char out[kLTextSize]) {
  while (*szText == ' ' || *szText == '\t' || *szText == '\r' || *szText == '\n') ++szText;
  LStrCopyN(out, szText, kLTextSize);
  u64 iLength = std::strlen(out);
  while (iLength > 0 && (out[iLength - 1] == ' ' || out[iLength - 1] == '\t' || out[iLength - 1] == '\r' ||
                         out[iLength - 1] == '\n')) {
    out[--iLength] = 0;
  }
}

}  // namespace

LWebAccountForm::LWebAccountForm(LWebRequest* pReq, const char* szPageName, const char* szPageTitle)
    : pRequest(pReq), szPage(szPageName), szTitle(szPageTitle) {}

// On false the redirect has already been sent as the answer, so the caller must write nothing
// more.
bool LWebAccountForm::CheckAccess() {
  if (pRequest->session.IsLoggedOn()) return true;
  LWebRedirectToLogon(pRequest, szPage);
  return false;
}

void LWebAccountForm::Run() {
  if (!CheckAccess()) return;
  const char* szPressed = pRequest->params.Get("submit", "");
  // The hidden submitdef field holds the OK label, so a submit that names no button is handled as
  // OK.
  if (szPressed[0] == 0) szPressed = pRequest->params.Get("submitdef", "");
  if (szPressed[0] == 0) {
    OnInitDialog();
    AddControls();
    WritePage();
    return;
  }
  // OnInitDialog is not run for a submit. A default target set there still counts, because the
  // page sent it out as a hidden field and the form posts it back.
  AddControls();
  HandleSubmit(szPressed);
}

// The id becomes the parameter name, the HTML id and, after "row", the id of the table row, so it
// must be unique in the form. It must not be 0, which stands for "none" in iErrorId and iFocusId.
void LWebAccountForm::AddText(int iId, const char* szLabel, int iSize) {
  controls.push_back(Control{Kind::kText, iId, iSize, LStringLong(szLabel), {}, {}});
}
void LWebAccountForm::AddEmail(int iId, const char* szLabel, int iSize) {
  controls.push_back(Control{Kind::kEmail, iId, iSize, LStringLong(szLabel), {}, {}});
}
void LWebAccountForm::AddPassword(int iId, const char* szLabel, int iSize) {
  controls.push_back(Control{Kind::kPassword, iId, iSize, LStringLong(szLabel), {}, {}});
}
// Static texts and links hold no value; the id -1 keeps them apart from the input fields when
// FindControl searches.
void LWebAccountForm::AddStaticText(const char* szText) {
  controls.push_back(Control{Kind::kStatic, -1, 0, LStringLong(szText), {}, {}});
}
void LWebAccountForm::AddLink(const char* szUrl, const char* szText) {
  controls.push_back(Control{Kind::kLink, -1, 0, LStringLong(szText), LStringLong(szUrl), {}});
}
// Just the name is kept. WritePage fills in the value from the current request, which carries a
// parameter from the opening of the page to its submit.
void LWebAccountForm::AddHidden(const char* szName) {
  hiddenNames.emplace_back(szName);
}
// A form has one check box at most: a second call replaces the first. It is drawn beside the
// buttons, not among the controls.
void LWebAccountForm::SetCheckBox(int iId, const char* szLabel) {
  iCheckBoxId = iId;
  strCheckBoxLabel.Assign(szLabel);
}
void LWebAccountForm::AddTopLink(const char* szUrl, const char* szText, bool bNewWindow) {
  topLinks.push_back(TopLink{LStringLong(szUrl), LStringLong(szText), bNewWindow});
}
void LWebAccountForm::SetHint(int iId, const char* szText) {
  // Hints are set before the controls exist (OnInitDialog); keep them aside.
  hints.emplace_back(iId, LStringLong(szText));
}
// A target already in the request wins over this default, even when it is empty.
void LWebAccountForm::SetDefaultOnOK(const char* szUrl) {
  if (!pRequest->params.Contains("onok")) pRequest->params.Set("onok", szUrl);
}
void LWebAccountForm::SetDefaultOnCancel(const char* szUrl) {
  if (!pRequest->params.Contains("oncancel")) pRequest->params.Set("oncancel", szUrl);
}
// Holds one error, the latest. It reaches the browser when OnOK then returns false.
void LWebAccountForm::SetControlError(int iId, const char* szText) {
  iErrorId = iId;
  strError.Assign(szText);
}
// Control 12 is read from the parameter "12". This works on opening too, so a parameter set in
// OnInitDialog or given in the address fills the field beforehand.
void LWebAccountForm::GetValue(int iId, char out[kLTextSize]) const {
  char szName[16];
  LFormatToBuffer(szName, sizeof szName, "%d", iId);
  TrimInto(pRequest->params.Get(szName, ""), out);
}

LWebAccountForm::Control* LWebAccountForm::FindControl(int iId) {
  for (Control& control : controls) {
    if (control.iId == iId) return &control;
  }
  return nullptr;
}

void LWebAccountForm::WritePage() {
  // A hint whose id has no control is dropped, and of two hints for the same id the later one
  // stays.
  for (const auto& [iId, strHint] : hints) {
    if (Control* pControl = FindControl(iId)) pControl->strHint.Assign(strHint.c_str());
  }
  LStringLong html;
  html.Reserve(8192);
  html.Format(kPageHead, "");
  html.Append("<div class=toplinks>");
  for (const TopLink& link : topLinks) {
    html.AppendFormat("<a href='%H'%s>%H</a> ", link.strUrl.c_str(), link.bNewWindow ? " target=_blank" : "",
                      link.strText.c_str());
  }
  html.AppendFormat("</div><h2>%H</h2><div id=dialogcontainer>", szTitle);
  html.AppendFormat("<form id=dialogform action='%H' method=post onsubmit='return CmSubmit()'>", szPage);
  html.Append("<table class=dialogtable>");
  for (const Control& control : controls) {
    switch (control.kind) {
      case Kind::kStatic:
        html.AppendFormat("<tr><td colspan=2>%H</td></tr>", control.strLabel.c_str());
        break;
      case Kind::kLink:
        html.AppendFormat("<tr><td></td><td><a href='%H'>%H</a></td></tr>", control.strUrl.c_str(),
                          control.strLabel.c_str());
        break;
      default: {
        char szValue[kLTextSize] = {};
        // A password is never written back into a page.
        if (control.kind != Kind::kPassword) GetValue(control.iId, szValue);
        const char* szType = control.kind == Kind::kPassword ? "password"
                             : control.kind == Kind::kEmail  ? "email"
                                                             : "text";
        // ShowControlError looks up the row by this id and inserts the message above it; for an id
        // without such a row it shows nothing.
        html.AppendFormat(
            "<tr id=row%d><td><label for=%d>%H</label></td><td><input type=%s id=%d name=%d size=%d value='%H' "
            "title='%H'></td></tr>",
            control.iId, control.iId, control.strLabel.c_str(), szType, control.iId, control.iId, control.iSize,
            szValue, control.strHint.c_str());
      }
    }
  }
  html.Append("<tr><td>");
  if (iCheckBoxId != 0) {
    html.AppendFormat("<label><input type=checkbox id=%d name=%d value=1>%H</label>", iCheckBoxId, iCheckBoxId,
                      strCheckBoxLabel.c_str());
  }
  html.Append("</td><td style='text-align:right;'>");
  // CmSubmit builds the form data itself, and that data does not contain the pressed button, so
  // the click leaves the label in document.pressed for it.
  html.AppendFormat("<input type=submit name=submit value='%H' onclick='document.pressed=this.value'>", szOKLabel);
  if (szCancelLabel != nullptr) {
    html.AppendFormat("&nbsp;<input type=submit name=submit value='%H' onclick='document.pressed=this.value'>",
                      szCancelLabel);
  }
  html.AppendFormat("<input type=hidden name=submitdef value='%H'></td></tr></table>", szOKLabel);
  char szTarget[kLTextSize];
  LWebSafeRedirectTarget(pRequest->params.Get("onok", kLWebDefaultRedirect), szTarget);
  html.AppendFormat("<input type=hidden name=onok value='%H'>", szTarget);
  // The buffer still holds the OK target here, so a request without oncancel leads to the same
  // place by either button.
  LWebSafeRedirectTarget(pRequest->params.Get("oncancel", szTarget), szTarget);
  html.AppendFormat("<input type=hidden name=oncancel value='%H'>", szTarget);
  for (const LStringLong& name : hiddenNames) {
    html.AppendFormat("<input type=hidden name='%H' value='%H'>", name.c_str(), pRequest->params.Get(name.c_str(), ""));
  }
  // Must go with the check in HandleSubmit, which uses the same flag: with the flag set, a page
  // without this field could not be submitted.
  if (bRequireFormToken) LWebAppendCsrfField(&html, &pRequest->session);
  html.AppendFormat("</form></div><script>\n%s", kFormScript);
  if (iFocusId != 0) html.AppendFormat("document.getElementById('%d').focus();\n", iFocusId);
  html.Append("</script></body></html>");
  (void)pRequest->PrintfHtml("%s", html.c_str());
}

void LWebAccountForm::HandleSubmit(const char* szPressed) {
  LStringLong noHeaders;
  LStringLong script;
  // Tested before OnOK so that a refused submit changes nothing. The browser's fetch delivers the
  // body of a 403 as well, so the alert still appears.
  if (bRequireFormToken && !LWebCheckCsrfToken(pRequest)) {
    script.Assign("alert(\"This page has expired. Please open it again.\");\n");
    SendAnswer("403 Forbidden", noHeaders, script);
    return;
  }
  const char* szNext = nullptr;
  // Buttons are told apart by their label, so the OK and Cancel labels must differ; with equal
  // ones OK would be taken.
  const bool bOK = std::strcmp(szPressed, szOKLabel) == 0;
  if (bOK) {
    if (!OnOK()) {
      // OnOK may fail without naming a control; then the buttons just become usable again.
      if (iErrorId != 0) {
        script.AppendFormat("ShowControlError(%d, ", iErrorId);
        LWebAppendJsString(&script, strError.c_str());
        script.Append(");\n");
      }
      // CmSubmit disabled the buttons before posting. Without this line the user could not correct
      // the input and try again.
      script.Append("DisableSubmits(false);\n");
      SendAnswer("200 OK", noHeaders, script);
      return;
    }
    szNext = "onok";
  } else if (szCancelLabel != nullptr && std::strcmp(szPressed, szCancelLabel) == 0) {
    szNext = "oncancel";
  } else {
    // A pressed text that matches no button gets no further answer.
    SendAnswer("200 OK", noHeaders, script);
    return;
  }
  char szTarget[kLTextSize];
  LWebSafeRedirectTarget(pRequest->params.Get(szNext, kLWebDefaultRedirect), szTarget);
  script.AppendFormat("window.location = '%s';\n", szTarget);
  // The success headers go out after a successful OnOK, not after Cancel.
  SendAnswer("200 OK", bOK ? strSuccessHeaders : noHeaders, script);
}

// Content-Length counts the script alone. As in the page head, each extra header line needs its
// own line break at the end.
void LWebAccountForm::SendAnswer(const char* szStatus, const LStringLong& headers, const LStringLong& script) {
  (void)pRequest->Printf(
      "HTTP/1.1 %s\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/plain\r\nContent-Length: "
      "%zu\r\n%s\r\n%s",
      szStatus, script.length, headers.c_str(), script.c_str());
}

// The page name is passed as onok, the parameter that names where to go next. The length of 0
// tells the client that no body follows, which it must know on a connection that stays open.
void LWebRedirectToLogon(LWebRequest* pRequest, const char* szPage) {
  pRequest->bKeepAlive = 1;
  (void)pRequest->Printf("HTTP/1.1 302 Found\r\nLocation: logon?onok=%U\r\nContent-Length: 0\r\n\r\n", szPage);
}

// The title is formatted with %H, but szHtml is inserted as it stands, so the caller must have
// escaped any plain text in it.
void LWebSendSimplePage(LWebRequest* pRequest, const char* szTitle, const char* szHtml, const char* szExtraHeaders) {
  LStringLong html;
  html.Format(kPageHead, szExtraHeaders);
  html.AppendFormat("<h2>%H</h2>%s</body></html>", szTitle, szHtml);
  (void)pRequest->PrintfHtml("%s", html.c_str());
}
