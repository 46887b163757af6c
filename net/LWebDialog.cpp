/*
 * Serves one request for a browser form: Run either prints the whole page or handles a submit and
 * answers with script. Control values, the pressed button and the return targets are all read from
 * the request's parameters, so preset and typed values take the same path. During a submit,
 * bAnswering makes AppendAnswer collect text, bInSubmit lets the error methods write script, and
 * bRedirected tells Run that a handler has already chosen the next page. WriteForm depends on its
 * order: validate scripts are filled before the form tag, and the bottom button row leaves a cell
 * open for the hidden fields.
 */
#include "net/LWebDialog.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/LTextRoutines.h"
#include "foundation/LThreadNames.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"
#include "net/LWebUpload.h"

namespace {

constexpr char kExpiredMessage[] = "This page has expired. Please reload it and try again.";

// Returns the text escaped for a script string. The result is a temporary that lives to the end of
// the full expression, so its c_str() may be passed straight to a format call but must not be
// kept.
LStringLong ScriptText(const char* szText) {
  LStringLong out;
  out.Reserve(kLTextSize);
  LWebAppendScriptString(&out, szText);
  return out;
}

void IdText(i32 iId, char out[16]) {
  LFormatToBuffer(out, 16, "%d", iId);
}

// Trims blanks and line ends from both sides, then cuts to size - 1 bytes. The size must be at
// least 1, because the terminator is written in any case.
void TrimInto(const char* szText, char* out, u64 size) {
  while (*szText == ' ' || *szText == '\t' || *szText == '\r' || *szText == '\n') ++szText;
  u64 length = std::strlen(szText);
  while (length > 0 && (szText[length - 1] == ' ' || szText[length - 1] == '\t' || szText[length - 1] == '\r' ||
                        szText[length - 1] == '\n')) {
    --length;
  }
  const u64 copy = length < size ? length : size - 1;
  std::memcpy(out, szText, copy);
  out[copy] = 0;
}

// The DOM script of a message: its text node lines with <br> between them.
void AppendMessageNodes(LStringLong* pOut, const char* szVar, const char* szMessage) {
  // Declares t and i, so callers place it inside a function of their own. The lines become text
  // nodes, which shows markup in a message as plain characters; no br precedes the first line
  // because i is 0 there.
  pOut->AppendFormat(
      "var t = \"%s\".split('\\n');for (var i = 0; i < t.length; i++) {if (i) "
      "%s.appendChild(document.createElement('br'));%s.appendChild(document.createTextNode(t[i]));}",
      ScriptText(szMessage).c_str(), szVar, szVar);
}

}  // namespace

LWebDialogButton::LWebDialogButton(const char* szLabelText, const char* szUrlText) {
  LStrCopyN(szLabel, szLabelText != nullptr ? szLabelText : "", sizeof szLabel);
  LStrCopyN(szUrl, szUrlText != nullptr ? szUrlText : "", sizeof szUrl);
}

LWebDialog::LWebDialog(LWebRequest* pRequest, i32 iWidth) : LWebHtmlPage(pRequest), iTableWidth(iWidth) {
  LSetThreadName(pRequest->szPage);
  // CmSubmit disables the buttons before the call and enables them again through its two
  // callbacks. It sends document.pressed, set by the clicked button, as "submit", and returns
  // false so that the browser does not post the form itself as well.
  AddScriptOnce(this,
                "function CmSubmit() {window.onbeforeunload = null;DisableSubmits(true);SimpleAjaxCall('%s', "
                "GetParams('dialogform') + 'submit=' + encodeURIComponent(document.pressed), HandleAjaxJSReturn, "
                "function() { DisableSubmits(false); }, function() { DisableSubmits(false); }, 1200000);return false;}",
                ScriptText(pRequest->szPage).c_str());
  AppendScriptOnce(
      "function DisableSubmits(bDisable) {submits = document.getElementsByName('submit');for (i = 0; i < "
      "submits.length; i++) {submits[i].disabled = bDisable;}}");
}

LWebDialog::~LWebDialog() {
  while (pExtraButtons != nullptr) {
    // Read before the delete, since the link lies inside the button being freed.
    LWebDialogButton* pNext = pExtraButtons->pNext;
    delete pExtraButtons;
    pExtraButtons = pNext;
  }
  LWebFreeUploadedFiles(&pUploads);
}

void LWebDialog::OnInitDialog() {}
bool LWebDialog::OnOK() {
  return true;
}
void LWebDialog::OnCancel() {}
void LWebDialog::AddEnableScripts() {}

void LWebDialog::SetDefaultOnOK(const char* szUrl) {
  // Tests for presence, not for content: a parameter that came with the request wins over the
  // default even when it is empty.
  if (!pRequest->params.Contains("onok")) pRequest->params.Set("onok", szUrl);
}

void LWebDialog::SetDefaultOnCancel(const char* szUrl) {
  if (!pRequest->params.Contains("oncancel")) pRequest->params.Set("oncancel", szUrl);
}

void LWebDialog::AddExtraButton(std::unique_ptr<LWebDialogButton> pButton) {
  // ppEnd points at the link to fill, so an empty list needs no special case. Appending keeps the
  // order of the calls, which is the order the buttons are written in and compared in by Run.
  LWebDialogButton** ppEnd = &pExtraButtons;
  while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
  *ppEnd = pButton.release();  // freed by the destructor with the rest of the list
}

// ---- Values ----

const char* LWebDialog::GetValue(i32 iId) const {
  char szId[16];
  IdText(iId, szId);
  return pRequest->params.Get(szId, "");
}

void LWebDialog::GetValueCopy(i32 iId, char out[kLTextSize]) const {
  LStrCopyN(out, GetValue(iId), kLTextSize);
}

void LWebDialog::GetValueTrimmed(i32 iId, char out[kLTextSize]) const {
  TrimInto(GetValue(iId), out, kLTextSize);
}

void LWebDialog::GetValueString(i32 iId, LStringLong* pOut) const {
  const char* szValue = GetValue(iId);
  pOut->Clear();
  // Room for the whole value and its terminator, so that TrimInto, which is bounded by the
  // capacity, cuts nothing.
  pOut->Reserve(std::strlen(szValue) + 1);
  TrimInto(szValue, pOut->data, pOut->capacity);
  // TrimInto wrote straight into the buffer, so the length has to be brought in line with the
  // text.
  pOut->SetLength(std::strlen(pOut->data));
}

i32 LWebDialog::GetIntValue(i32 iId) const {
  // strtol stops at the first character that is no digit: "12abc" gives 12, and an empty or
  // non-numeric value gives 0, which callers can't tell from a typed 0.
  return static_cast<i32>(std::strtol(GetValue(iId), nullptr, 10));
}

void LWebDialog::SetValue(i32 iId, const char* szText) {
  char szId[16];
  IdText(iId, szId);
  pRequest->params.Set(szId, szText != nullptr ? szText : "");
}

void LWebDialog::SetIntValue(i32 iId, i32 iValue) {
  char szValue[16];
  IdText(iValue, szValue);
  SetValue(iId, szValue);
}

// Radio buttons whose ids share the same hundreds form one group, and the group's parameter holds
// the id of the chosen button: checking 1203 sets "rbg12" to "1203". Passing false leaves the
// group as it is, so it does not clear an earlier choice.
void LWebDialog::SetRadioChecked(i32 iId, bool bChecked) {
  if (!bChecked) return;
  char szGroup[24];
  char szValue[16];
  LFormatToBuffer(szGroup, sizeof szGroup, "rbg%d", iId / 100);
  IdText(iId, szValue);
  pRequest->params.Set(szGroup, szValue);
}

bool LWebDialog::IsRadioChecked(i32 iId) const {
  char szGroup[24];
  LFormatToBuffer(szGroup, sizeof szGroup, "rbg%d", iId / 100);
  const char* szValue = pRequest->params.Get(szGroup, "");
  // An empty group converts to 0, so without the first test a button with id 0 would count as
  // checked.
  return szValue[0] != 0 && std::strtol(szValue, nullptr, 10) == iId;
}

void LWebDialog::SetSelectText(i32 iId, const char* szText) {
  // A select's value carries its text after a "$"; here nothing stands before it, as just the text
  // is known. GetSelectText reads the same form back.
  LStringLong value("$");
  value.Append(szText != nullptr ? szText : "");
  SetValue(iId, value.c_str());
}

void LWebDialog::GetSelectText(i32 iId, char out[kLTextSize]) const {
  // Takes what follows the first "$": "3$Paris" gives "Paris", "3$A$B" gives "A$B", and a value
  // without "$" gives "".
  const char* szDollar = std::strchr(GetValue(iId), '$');
  LStrCopyN(out, szDollar != nullptr ? szDollar + 1 : "", kLTextSize);
}

bool LWebDialog::GetDateValue(i32 iId, LDateTime* pOut) const {
  char szValue[kLTextSize];
  GetValueTrimmed(iId, szValue);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char szRest[kLTextSize] = {};
  // Gives 3 for a bare date and 4 when anything follows the day. The width 259 leaves room for the
  // terminator in szRest.
  const int fields = std::sscanf(szValue, "%4d-%2d-%2d%259[^\n]", &year, &month, &day, szRest);
  pOut->iTime = 0;
  // The month is checked first, so LDaysInMonth is asked about months 1 to 12 alone. "2023-02-29"
  // has three fields but fails here, because 29 is more than 28; pOut has already been emptied by
  // then.
  if (fields < 3 || month < 1 || month > 12 || day < 1 || day > LDaysInMonth(year, month)) return false;
  // All three parts of the time are needed. For "2024-05-01 10:30" the inner scan gives 2, so the
  // time is ignored and the date gets 12:00:00, like a date with no time.
  if (fields == 4 && std::sscanf(szRest, " %2d:%2d:%2d", &hour, &minute, &second) == 3) {
    pOut->Set(year, month, day, hour, minute, second);
  } else {
    pOut->Set(year, month, day, 12, 0, 0);
  }
  return !pOut->IsEmpty();
}

void LWebDialog::SetControlHints(const LWebControlHint* pHints, u64 count) {
  for (u64 i = 0; i < count; ++i) {
    char szId[16];
    IdText(pHints[i].iId, szId);
    hints.Set(szId, pHints[i].szHint != nullptr ? pHints[i].szHint : "");
  }
}

const char* LWebDialog::GetControlHint(i32 iId) const {
  char szId[16];
  IdText(iId, szId);
  return hints.Get(szId, "");
}

// ---- Errors and answers ----

void LWebDialog::AppendAnswer(const char* szText) {
  if (bAnswering) {
    strAnswer.Append(szText);
    return;
  }
  (void)LWebSendText(pRequest, szText);
}

bool LWebDialog::AddReplyHeader(const char* szName, const char* szValue) {
  // Outside a submit this stops before the request is touched, so no header is added.
  return bAnswering && pRequest->AddReplyHeader(szName, szValue);
}

void LWebDialog::SetError(const char* szText) {
  // Stored in either case: when the error is set before the first display, WriteForm prints it
  // above the form.
  strErrorText.Assign(szText != nullptr ? szText : "");
  if (!bInSubmit || std::strchr(strErrorText.c_str(), '\n') != nullptr) return;
  LStringLong script;
  // Removes the row of an earlier control error, then reuses the errorTag box or creates it in
  // front of the form, and empties it, so that a repeated submit replaces the old message instead
  // of adding to it.
  script.Append(
      "(function() {var o = document.getElementById('invalidTag');while (o && o.tagName != 'TR') o = "
      "o.parentNode;if (o) o.parentNode.removeChild(o);var e = document.getElementById('errorTag');if (!e) {e = "
      "document.createElement('div');e.id = 'errorTag';e.className = 'centerwrapper';e.style.textAlign = "
      "'center';var c = document.getElementById('dialogcontainer');c.parentNode.insertBefore(e, c);}while "
      "(e.firstChild) e.removeChild(e.firstChild);var d = document.createElement('div');d.style.fontWeight = "
      "'bold';d.style.fontSize = 'medium';d.style.color = '#a00000';");
  AppendMessageNodes(&script, "d", strErrorText.c_str());
  script.Append("e.appendChild(d);})();\n");
  AppendAnswer(script.c_str());
}

void LWebDialog::SetControlError(i32 iId, const char* szMessage) {
  iErrorControl = iId;
  iFocusControl = iId;
  char szId[16];
  IdText(iId, szId);
  ShowControlError(szId, szMessage);
}

void LWebDialog::ShowControlError(const char* szId, const char* szMessage) {
  strControlErrorMessage.Assign(szMessage != nullptr ? szMessage : "");
  const char* szText = strControlErrorMessage.c_str();
  // The message goes into the script as an escaped string and onto the page
  // as text, so quotation marks ("The entered value "12,50" is not valid.")
  // and line breaks are shown as they are.
  if (!bInSubmit) return;
  LStringLong script;
  // The counterpart of SetError's script: it removes the general error and the previous control
  // error, then inserts a new row above the row that holds the control. If the control is not on
  // the page, r is null and no row is inserted.
  script.Append(
      "(function() {var o = document.getElementById('errorTag');if (o) o.parentNode.removeChild(o);o = "
      "document.getElementById('invalidTag');while (o && o.tagName != 'TR') o = o.parentNode;if (o) "
      "o.parentNode.removeChild(o);");
  script.AppendFormat("var c = document.getElementById('%s');", ScriptText(szId).c_str());
  script.Append(
      "var r = c;while (r && r.tagName != 'TR') r = r.parentNode;var row = document.createElement('tr');var "
      "cell = document.createElement('td');cell.colSpan = 2;var d = document.createElement('div');d.id = "
      "'invalidTag';d.style.color = '#a00000';");
  AppendMessageNodes(&script, "d", szText);
  script.Append(
      "cell.appendChild(d);row.appendChild(cell);if (r) r.parentNode.insertBefore(row, r);if (c && c.focus) "
      "c.focus();})();\nwindow.scroll(0,0);\n");
  AppendAnswer(script.c_str());
}

void LWebDialog::Redirect(const char* szUrl) {
  WriteAnswer("window.location = '%s';\n", ScriptText(szUrl).c_str());
  // Tells Run that the handler has picked the target, so that Run does not append its own redirect
  // after it.
  if (bInSubmit) bRedirected = true;
}

void LWebDialog::RedirectToParameter(const char* szName) {
  char szTarget[kLTextSize];
  // The target came with the request, so it passes through LWebSafeRedirectTarget before it
  // reaches the script.
  LWebSafeRedirectTarget(pRequest->params.Get(szName, ""), szTarget);
  Redirect(szTarget);
}

void LWebDialog::RefuseSubmit() {
  // Run refuses before it has set this flag, and without it SetError would store the message but
  // write no script for it.
  bInSubmit = true;
  SetError(kExpiredMessage);
  AppendAnswer("DisableSubmits(false);\n");
}

void LWebDialog::SendAnswer() {
  LStringLong reply;
  LWebAppendReplyHeader(pRequest, kLWebPlainTextHeader, &reply);
  reply.AppendString(strAnswer);
  (void)LWebSendText(pRequest, reply.c_str());
}

// ---- Run ----

void LWebDialog::Run() {
  if (!CheckAccess()) return;
  if (HandleAjaxControl()) return;
  const char* szPressed = pRequest->params.Get("submit", "");
  // The hidden submitdef field holds the OK label, so a submit that names no pressed button is
  // handled as OK.
  if (szPressed[0] == 0) szPressed = pRequest->params.Get("submitdef", "");
  if (szPressed[0] == 0) {
    OnInitDialog();
    WriteForm();
    return;
  }
  // Set before the token check, so that a refusal is collected too and leaves through SendAnswer
  // with its header.
  bAnswering = true;
  if (!LWebCheckFormToken(pRequest)) {
    RefuseSubmit();
    SendAnswer();
    return;
  }
  LStringLong pressed(szPressed);
  // A button is known by its label, which the browser sends back as the value. OK and Cancel must
  // match byte for byte, including the blanks in "  OK  ". They are compared first, so an extra
  // button with the same label as one of them would not be reached.
  if (szOkLabel != nullptr && std::strcmp(pressed.c_str(), szOkLabel) == 0) {
    bInSubmit = true;
    const bool bDone = OnOK();
    // A redirect made inside OnOK wins over the onok target, whatever OnOK returned.
    if (!bRedirected) {
      if (bDone) {
        RedirectToParameter("onok");
      } else {
        // The page stays open after a failed OnOK, so the buttons that CmSubmit disabled have to
        // work again.
        AppendAnswer("DisableSubmits(false);\n");
      }
    }
  } else if (szCancelLabel != nullptr && std::strcmp(pressed.c_str(), szCancelLabel) == 0) {
    bInSubmit = true;
    OnCancel();
    if (!bRedirected) RedirectToParameter("oncancel");
  } else {
    for (LWebDialogButton* pButton = pExtraButtons; pButton != nullptr; pButton = pButton->pNext) {
      // Extra buttons are compared without regard to case, unlike OK and Cancel. The first match
      // ends the loop, and it runs the same OnOK, so a handler that must tell the buttons apart
      // has to look at the submitted label.
      if (strcasecmp(pressed.c_str(), pButton->szLabel) != 0) continue;
      bInSubmit = true;
      const bool bDone = OnOK();
      if (bRedirected) break;
      if (!bDone) {
        AppendAnswer("DisableSubmits(false);\n");
        break;
      }
      char szTarget[kLTextSize];
      // A url given by the application is used as it stands; an empty one falls back on the
      // Referer, or "main".
      if (pButton->szUrl[0] != 0) {
        LStrCopyN(szTarget, pButton->szUrl, sizeof szTarget);
      } else {
        LWebRefererTarget(pRequest, "main", szTarget);
      }
      Redirect(szTarget);
      break;
    }
  }
  SendAnswer();
}

// ---- The form ----

void LWebDialog::GetOnOkTarget(char out[kLTextSize]) const {
  // An empty parameter counts as missing, so it too falls back on the Referer.
  const char* szOnOk = pRequest->params.Get("onok", nullptr);
  if (szOnOk != nullptr && szOnOk[0] != 0) {
    LWebSafeRedirectTarget(szOnOk, out);
    return;
  }
  LWebRefererTarget(pRequest, "main", out);
}

void LWebDialog::WriteForm() {
  WriteHeader();
  IncludeScript("ajax.js");
  if (bHasUploads) {
    AddGetOffsetScript();
    IncludeScript("postfile.js");
  }
  // Has to run before the form tag is written, because the tag's onsubmit depends on whether
  // strValidateScript is empty.
  AddEnableScripts();
  if (!strErrorText.IsEmpty()) {
    (void)pRequest->PrintfHtml("<div%s style='color:#a00000; font-weight:bold; padding:0px 12px;'>%H</div><br>",
                               bCentred ? " class=centerwrapper" : "", strErrorText.c_str());
  }
  if (bCentred) (void)LWebSendText(pRequest, "<div class=centerwrapper>");
  (void)pRequest->PrintfHtml("<table id=dialogcontainer border=0%s><tr><td>",
                             bCentred ? " style='margin:auto; text-align:left'" : "");
  // Puts the validation in front of the submit call, as in "validatedata() && CmSubmit()", so a
  // false result sends nothing. Validation text must be present by now: added later, in
  // AddControls, it would define the function but the tag would not call it.
  const char* szValidate = strValidateScript.IsEmpty() ? "" : "validatedata() && ";
  (void)pRequest->PrintfHtml("<form id=dialogform action='%H' method=post style='width:100%%'", pRequest->szPage);
  // An upload form is posted by the browser itself into the hidden iframe written further down,
  // whose name must match this target. Other forms go through CmSubmit.
  if (bHasUploads) {
    (void)pRequest->PrintfHtml(
        " enctype='multipart/form-data' target=uploadIFrame onsubmit='return (%sstartUpload());'", szValidate);
  } else {
    (void)pRequest->PrintfHtml(" onsubmit='return (%sCmSubmit())'", szValidate);
  }
  (void)LWebSendText(pRequest, ">");
  char szWidth[32];
  if (iTableWidth > 0) {
    LFormatToBuffer(szWidth, sizeof szWidth, "%d%%", iTableWidth);
  } else {
    LStrCopyN(szWidth, "auto", sizeof szWidth);
  }
  (void)pRequest->PrintfHtml("<table id=controltable style='border:#bbbbbb 1px solid; width:%s'>", szWidth);
  // A form's navigation is the first row of its control table.
  if (pNavigation != nullptr) {
    (void)LWebSendText(pRequest, "<tr><td colspan=2>");
    pNavigation->Write(pRequest);
    (void)LWebSendText(pRequest, "</td></tr>");
  }
  // The heading and the top buttons share one row of two cells, so the row is closed after
  // WriteButtonRow("top"), which writes just a cell. Without top buttons the heading spans both
  // columns.
  if (szHeading[0] != 0)
    (void)pRequest->PrintfHtml("<tr class=dc><td%s>%H</td>", bButtonsOnTop ? "" : " colspan=2", szHeading);
  if (bButtonsOnTop) WriteButtonRow("top");
  if (szHeading[0] != 0) (void)LWebSendText(pRequest, "</tr>");
  // The grid of labels and fields; the style sheet keeps its label column as
  // wide as the labels.
  (void)pRequest->PrintfHtml(
      "<tr style='background-color:#fbfbfb;'><td colspan=2 style='%sborder-bottom: 1px solid #bbbbbb;'><table "
      "border=0 class=controlgrid>",
      szHeading[0] == 0 && bButtonsOnTop ? "border-top: 1px solid #bbbbbb; " : "");
  AddControls();
  (void)LWebSendText(pRequest, "</table></td></tr>");
  WriteButtonRow("bottom");
  char szOnOk[kLTextSize];
  GetOnOkTarget(szOnOk);
  char szOnCancel[kLTextSize];
  const char* szCancelParam = pRequest->params.Get("oncancel", "");
  if (szCancelParam[0] != 0) {
    LWebSafeRedirectTarget(szCancelParam, szOnCancel);
  } else {
    // Without a cancel target of its own, Cancel leads to the same page as OK. Both targets are
    // written as hidden fields, because the submit is a new request and RedirectToParameter looks
    // for them in its parameters.
    LStrCopyN(szOnCancel, szOnOk, sizeof szOnCancel);
  }
  (void)pRequest->PrintfHtml("<input type=hidden name=onok value='%H'>", szOnOk);
  (void)pRequest->PrintfHtml("<input type=hidden name=oncancel value='%H'>", szOnCancel);
  char szToken[kLWebFormTokenSize];
  // The submit is checked against this field by LWebCheckFormToken; when no token can be had, the
  // field is left out.
  if (LWebGetFormToken(pRequest, szToken)) {
    (void)pRequest->PrintfHtml("<input type=hidden name=%s id=%s value='%H'>", kLWebFormTokenField, kLWebFormTokenField,
                               szToken);
  }
  (void)LWebSendText(pRequest, "</td></tr></table></form></td>");
  if (iSidePanelWidth > 0) {
    (void)pRequest->PrintfHtml("<td style='vertical-align:top; width:%d%%;'>", iSidePanelWidth);
    WriteSidePanel();
    (void)LWebSendText(pRequest, "</td>");
  }
  (void)LWebSendText(pRequest, "</tr></table>");
  if (bCentred) (void)LWebSendText(pRequest, "</div>");
  // Tested after AddControls, so rules that the controls add while they are written are still
  // included. The function runs once on load to set the starting state.
  if (!strEnableScript.IsEmpty()) {
    AddScriptOnce(this, "function enablectls() {%s\n}\nLAddEventListener(window, 'onload', enablectls);",
                  strEnableScript.c_str());
  }
  if (!strValidateScript.IsEmpty()) {
    // The added "return true;" lets the collected checks fall through on success; each check has
    // to return false just to stop the submit.
    AddScriptOnce(this, "function validatedata() {%s\nreturn true;}\n", strValidateScript.c_str());
  }
  if (iFocusControl != 0) {
    // The short timeout moves the focus call behind the load handlers that are still running.
    AddScriptOnce(this,
                  "LAddEventListener(window, 'onload', function() {setTimeout('document.getElementById(%d).focus();', "
                  "1)});",
                  iFocusControl);
  }
  if (bHasUploads) {
    (void)LWebSendText(pRequest,
                       "<iframe id=uploadIFrame name=uploadIFrame onload=uploadDone()  height=1 width=1 "
                       "style='visibility:hidden;'></iframe>");
  }
  WriteControlScripts();
  // Comes after the last AddScriptOnce and WriteControlScripts, so that their script is part of
  // what is written before the footer.
  FlushScript(/*bBare=*/false);
  LWebWritePageFooter(pRequest);
}

void LWebDialog::WriteButtonCheckBox(const char* szWhere, bool bInDiv) {
  // Any non-empty value shows the box as checked, even "0". The id gets szWhere appended (1200 and
  // "bottom" give "1200bottom") while the name stays 1200, the name GetValue reads after the
  // submit. The table-cell variant also opens the right-hand cell for the buttons that follow.
  const char* szValue = GetValue(iCheckBox);
  (void)pRequest->PrintfHtml(
      bInDiv ? "<div style='font-size:x-small;'><label style='vertical-align: middle;'><input type=checkbox "
               "title='%H' id=%d%H name=%d%s%s style='vertical-align: middle;'/>%H</label></div>&nbsp;"
             : "<td style='font-size:x-small;'><label style='vertical-align: middle;'><input type=checkbox "
               "title='%H' id=%d%H name=%d%s%s style='vertical-align: middle;'/>%H</label></td><td "
               "style='text-align:right;'>",
      GetControlHint(iCheckBox), iCheckBox, szWhere, iCheckBox, szValue[0] != 0 ? " checked" : "",
      bCheckBoxEnables ? " onclick=enablectls()" : "", szCheckBoxLabel);
}

void LWebDialog::WriteButtonRow(const char* szWhere) {
  const bool bTop = std::strcmp(szWhere, "top") == 0;
  // The nested layout is needed when extra buttons stand beside OK or Cancel, and it is used in
  // the bottom row alone, since the top row leaves the extra buttons out.
  const bool bExtraLayout = !bTop && pExtraButtons != nullptr && (szOkLabel != nullptr || szCancelLabel != nullptr);
  // The top row's tr belongs to WriteForm, which shares it with the heading.
  if (!bTop) (void)LWebSendText(pRequest, "<tr>");
  if (szOkLabel == nullptr && szCancelLabel == nullptr) {
    (void)LWebSendText(pRequest, "<td style='text-align:left;'>");
  } else if (!bExtraLayout) {
    if (iCheckBox != 0 && !bTop) {
      WriteButtonCheckBox(szWhere, /*bInDiv=*/false);
    } else {
      (void)pRequest->PrintfHtml("<td %sstyle='text-align:right;'>", bTop ? "" : "colspan=2 ");
    }
  } else {
    (void)LWebSendText(pRequest,
                       "<td colspan=2 style='padding:0px'><table class=submittable><tr style='vertical-align:bottom'>"
                       "<td></td><td rowspan=2 style='text-align:right;'>");
    if (iCheckBox != 0) WriteButtonCheckBox(szWhere, /*bInDiv=*/true);
  }
  // Both button rows can be on one page, so each copy gets its own id, while the equal value makes
  // Run treat them alike.
  if (szOkLabel != nullptr) {
    (void)pRequest->PrintfHtml(
        "<input type=submit name=submit value='%H' id=%d onclick='document.pressed=this.value' "
        "style='font-family: Arial,sans-serif; font-size: 10pt;'>",
        szOkLabel, bTop ? 54545 : 54546);
    // Written with the bottom row alone, so the form holds this field once even when buttons stand
    // on top as well.
    if (!bTop) (void)pRequest->PrintfHtml("<input type=hidden name=submitdef value='%H'>", szOkLabel);
  }
  if (szCancelLabel != nullptr) {
    (void)pRequest->PrintfHtml(
        "&nbsp;<input type=submit name=submit value='%H' id=%d onclick='%s' style='font-family: Arial,sans-serif; "
        "font-size: 10pt;'>",
        szCancelLabel, bTop ? 54547 : 54548,
        bHasUploads ? "document.pressed=this.value; cancelUpload();" : "document.pressed=this.value");
  }
  // The OK and Cancel cell spans two rows, so this second row fills the left side: the extra
  // buttons follow in the markup but appear to the left.
  if (bExtraLayout) (void)LWebSendText(pRequest, "</td></tr><tr><td style='text-align:left;'>");
  if (!bTop && pExtraButtons != nullptr) {
    for (const LWebDialogButton* pButton = pExtraButtons; pButton != nullptr; pButton = pButton->pNext) {
      (void)pRequest->PrintfHtml(
          "<input type=submit name=submit value='%H' onclick='document.pressed=this.value' style='font-family: "
          "Arial,sans-serif; font-size: 10pt;'%s>&nbsp;",
          pButton->szLabel, pButton->strAttributes.c_str());
    }
    (void)LWebSendText(pRequest, "</td><td style='text-align:right;'>");
  }
  // Closes the nested table and opens a fresh cell. In each layout the bottom row ends with a cell
  // still open, into which WriteForm writes the hidden fields before closing cell, row, table and
  // form; an override of this method has to leave one open too.
  if (bExtraLayout) (void)LWebSendText(pRequest, "</table></td></tr><tr><td>");
  if (bTop) (void)LWebSendText(pRequest, "</td>");
}
