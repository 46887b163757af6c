/*
 * Writes a framed page and answers the AJAX calls of its own controls. One request takes one of
 * two paths through Render: a call goes to OnAjaxControl and ends there, anything else gets
 * header, navigation, content and footer. Controls are kept in a linked list that the page owns,
 * and WriteControlScripts turns that list into listeners at the end of the content. Controls must
 * therefore be registered before that point, at the latest in WriteBody or WriteSidePanel.
 */
#include "net/LWebHtmlPage.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"

// One registered control, linked in order of registration. The id and event are copies, so the
// caller's strings need not outlive AddAjaxControl.
struct LWebHtmlPage::AjaxControl {
  AjaxControl* pNext = nullptr;
  char szId[kLTextSize] = {};
  char szEvent[kLTextSize] = {};
  std::unique_ptr<LStringList> pArgs;  // null when the call carries no values
};

namespace {

// Returns the escaped text without quotes; the script templates below put it between their own.
LStringLong ScriptText(const char* szText) {
  LStringLong out;
  out.Reserve(kLTextSize);
  LWebAppendScriptString(&out, szText);
  return out;
}

void WriteNavigationLinks(LWebRequest* pRequest, const LWebNavigationLink* pLinks) {
  // A null url ends the array, so an array without that last entry would be read past its end.
  for (const LWebNavigationLink* pLink = pLinks; pLink->szUrl != nullptr; ++pLink) {
    (void)pRequest->PrintfHtml(
        pLink->bActive ? "<td class=activetab><div style='%s'><a href='%H' %sclass=active>%H</a></div></td>"
                       : "<td class=inactivetab><div style='%s'><a href='%H' %sclass=inactive>%H</a></div></td>",
        "padding: 2px 15px;", pLink->szUrl, "", pLink->szText);
  }
}

}  // namespace

void LWebNavigation::Write(LWebRequest* pRequest) const {
  // Without tabs the sub-links are left out too, even when pSublinks is set.
  if (pTabs == nullptr) return;
  (void)LWebSendText(pRequest, "<table id=navtable border=0 class=noprint><tr>");
  WriteNavigationLinks(pRequest, pTabs);
  (void)LWebSendText(pRequest, "</tr></table><table id=sublinktable border=0><tr class=subnavrow>");
  // Both branches open a cell, and the shared text at the end closes it.
  if (pSublinks != nullptr) {
    (void)LWebSendText(pRequest, "<td>");
    for (const LWebNavigationLink* pLink = pSublinks; pLink->szUrl != nullptr; ++pLink) {
      // The separator goes before each link but the first, so none trails the row.
      if (pLink != pSublinks) (void)LWebSendText(pRequest, "&nbsp;|&nbsp;");
      (void)pRequest->PrintfHtml("<a href='%H' class=subnavlink>%H</a>", pLink->szUrl, pLink->szText);
    }
  } else {
    (void)LWebSendText(pRequest, "<td style='height: 10px'>");
  }
  (void)LWebSendText(pRequest, "</td></tr></table>");
}

LWebHtmlPage::LWebHtmlPage(LWebRequest* pRequest) : LWebPage(pRequest) {}

LWebHtmlPage::~LWebHtmlPage() {
  while (pAjaxControls != nullptr) {
    // The next pointer is read before the delete, as the node is gone afterwards.
    AjaxControl* pNext = pAjaxControls->pNext;
    delete pAjaxControls;
    pAjaxControls = pNext;
  }
}

void LWebHtmlPage::OnAjaxControl(i32 /*iId*/, const char* /*szId*/) {}

void LWebHtmlPage::GetControlScript(LStringLong* /*pOut*/, i32 /*iId*/, const char* /*szId*/) {}

void LWebHtmlPage::WriteSidePanel() {}

void LWebHtmlPage::Redirect(const char* szUrl) {
  LWebRedirect(pRequest, szUrl);
}

void LWebHtmlPage::WriteHeader() {
  // A session without a "user" value gives null here, and the null is passed on to the header
  // writer.
  const char* szUser = pRequest->session.values.Get("user", nullptr);
  LWebWritePageHeader(pRequest, strNavLinks.c_str(), szTitle, szUser, GetExtraCss());
  (void)LWebSendText(pRequest, kLWebAddEventListenerBlock);
}

// Builds the node under a unique_ptr and gives up ownership only when it is linked in. Id and
// event are cut to kLTextSize.
void LWebHtmlPage::AddAjaxControl(const char* szId, const char* szEvent, const char* const* pArgIds) {
  auto pControl = std::make_unique<AjaxControl>();
  LStrCopyN(pControl->szId, szId, sizeof pControl->szId);
  LStrCopyN(pControl->szEvent, szEvent, sizeof pControl->szEvent);
  // Null and an empty array differ: with null no list is made, and WriteControlScripts writes a
  // listener without the SimpleAjaxCall; an empty array still makes the call, with no element
  // values.
  if (pArgIds != nullptr) {
    pControl->pArgs = std::make_unique<LStringList>();
    for (const char* const* p = pArgIds; *p != nullptr; ++p) (void)pControl->pArgs->AddString(*p);
  }
  // Walks the links themselves, not the nodes, so an empty list needs no special case. Adding at
  // the end keeps the scripts in registration order.
  AjaxControl** ppEnd = &pAjaxControls;
  while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
  *ppEnd = pControl.release();  // freed by the destructor with the rest of the list
}

// True means that the reply has been started and Render must write nothing more, which also holds
// when the token check refuses the call.
bool LWebHtmlPage::HandleAjaxControl() {
  const char* szId = pRequest->params.Get("MainControlId", "");
  // The "" defaults make reading the first character valid when a parameter is absent.
  if (pRequest->params.Get("isComAJAX", "")[0] != '1' || szId[0] == 0) return false;
  (void)LWebSendText(pRequest, kLWebPlainTextHeader);
  // A control's call may change data: without the session's token (a call
  // made by another site) it gets no answer.
  if (!LWebCheckFormToken(pRequest)) return true;
  // The number is read from the front of the id: "12" gives 12, and an id without leading digits
  // gives 0. Such ids can be told apart only by szId.
  OnAjaxControl(static_cast<i32>(std::strtol(szId, nullptr, 10)), szId);
  return true;
}

// The access check comes first, so a control's call is also refused when access is. The AJAX test
// must precede WriteHeader, because a call's answer starts with its own plain-text header.
void LWebHtmlPage::Render() {
  if (!CheckAccess()) return;
  if (HandleAjaxControl()) return;
  WriteHeader();
  if (pNavigation != nullptr) pNavigation->Write(pRequest);
  WriteContent();
  LWebWritePageFooter(pRequest);
}

void LWebHtmlPage::WriteContent() {
  // The "" default gives strstr a valid string when the browser sends no User-Agent.
  const bool bFullWidth = std::strstr(pRequest->GetHeader("User-Agent", ""), "MSIE") != nullptr;
  (void)pRequest->PrintfHtml("<div class=contenttable%s%s>", bFullWidth ? " style='width:100%;'" : "", "");
  if (iSidePanelWidth > 0) {
    (void)LWebSendText(pRequest, "<table border=0 style='border-spacing:0px'><tr><td valign=top>");
  }
  WriteBody();
  // The width is tested again after WriteBody. A body that changes it between zero and a positive
  // number would leave the table opened without its end, or the reverse. A width of 25 is written
  // as width='25%'.
  if (iSidePanelWidth > 0) {
    (void)pRequest->PrintfHtml("</td><td width=10></td><td width='%d%%' valign=top>", iSidePanelWidth);
    WriteSidePanel();
    (void)LWebSendText(pRequest, "</td></tr></table>");
  }
  (void)LWebSendText(pRequest, "</div>");
  // Runs after the body, so controls registered there are included and their elements already
  // stand in the page when getElementById looks for them. It must come before FlushScript, which
  // writes what it collects.
  WriteControlScripts();
  FlushScript(/*bBare=*/false);
}

// Builds one script piece per control: find the element, define the optional check, then attach a
// listener that runs the check and sends the call.
void LWebHtmlPage::WriteControlScripts() {
  if (pAjaxControls == nullptr) return;
  // The file's tag is written at once, ahead of the collected script that calls into it.
  IncludeScript("ajax.js");
  const LStringLong page = ScriptText(pRequest->szPage);
  // The calls carry the session's form token like a form's submit.
  char szToken[kLWebFormTokenSize];
  // Stays empty when the session has no token to give; the call is then sent without one.
  // Otherwise it ends in "&", ready for the arguments that follow.
  LStringLong tokenParam;
  if (LWebGetFormToken(pRequest, szToken)) {
    tokenParam.Format("%s=", kLWebFormTokenField);
    LWebAppendScriptString(&tokenParam, szToken);
    tokenParam.Append("&");
  }
  for (const AjaxControl* pControl = pAjaxControls; pControl != nullptr; pControl = pControl->pNext) {
    const LStringLong id = ScriptText(pControl->szId);
    LStringLong piece;
    piece.AppendFormat("registeredControl = document.getElementById('%s');", id.c_str());
    LStringLong check;
    // The check's text becomes the body of a function named after the id, for instance JScript12
    // for "12", so an id with a check must fit in a JavaScript name. The added "return true" lets
    // a check pass that ends without returning.
    GetControlScript(&check, static_cast<i32>(std::strtol(pControl->szId, nullptr, 10)), pControl->szId);
    if (!check.IsEmpty()) piece.AppendFormat("function JScript%s(evt) {%s\nreturn true;}\n", id.c_str(), check.c_str());
    piece.AppendFormat(
        "LAddEventListener(registeredControl, '%s', function(evt) {if (!evt.target) evt.target = evt.srcElement;\n",
        ScriptText(pControl->szEvent).c_str());
    // A check that returns false leaves the listener before any call is made.
    if (!check.IsEmpty()) piece.AppendFormat("if (!JScript%s(evt)) return false;\n", id.c_str());
    if (pControl->pArgs != nullptr) {
      // The listener takes the id from the event. registeredControl is one global that each later
      // piece overwrites, so it cannot be used once the page is set up.
      piece.Append("var ajaxArgs = '';var elementId = evt.target.id;var nextArg = '';");
      // Each argument is read in the browser when the event fires, not when the page is written;
      // an empty GetArg result is left out.
      for (u64 i = 0; i < pControl->pArgs->count; ++i) {
        piece.AppendFormat(
            "nextArg = GetArg(document.getElementById('%s'));if (nextArg.length != 0) {ajaxArgs += '&' + "
            "nextArg;nextArg = '';}\n",
            ScriptText((*pControl->pArgs)[i]).c_str());
      }
      piece.AppendFormat(
          "ajaxArgs += '&MainControlId=' + elementId;SimpleAjaxCall('%s', 'isComAJAX=1&%s' + ajaxArgs, "
          "HandleAjaxJSReturn);",
          page.c_str(), tokenParam.c_str());
    }
    piece.Append("});\n");
    // Registering the same control, event and arguments twice gives identical text, which is added
    // once and so attaches one listener.
    AppendScriptOnce(piece.c_str());
  }
}

// The tags of both files are written at once, while the name arrays wait in the collected script.
// Code in the files can therefore use the arrays only when it runs later, such as on a click.
void LWebHtmlPage::IncludeDatePickerScripts() {
  AddGetOffsetScript();
  IncludeScript("popup.js");
  AppendScriptOnce(
      "var aMonthNames = [\"January\", "
      "\"February\",\"March\",\"April\",\"May\",\"June\",\"July\",\"August\",\"September\",\"October\","
      "\"November\",\"December\"];var aWeekDayNames = [\"Mon\", \"Tue\", \"Wed\", \"Thu\", \"Fri\", \"Sat\", "
      "\"Sun\"];var aSelectDate = \"Select Date\";var aTodayIs = \"Today is\";");
  IncludeScript("datepicker.js");
}

void LWebHtmlPage::WriteDatePickerButton(i32 iId) {
  // Large enough for any 32-bit id: "-2147483648_datepick" takes 20 characters and the terminator.
  char szName[32];
  LFormatToBuffer(szName, sizeof szName, "%d_datepick", iId);
  (void)pRequest->PrintfHtml(
      "&nbsp;<button name=%s type=button style=\"position: relative; bottom: -3;\" onclick='NewCalendar(event, "
      "%d)'><img src='cal.gif' width=16 height=16 border=0 alt='%H' title='%H'></button>",
      szName, iId, "Click to select a date.", "Click to select a date.");
}

// Starts inside a table cell that the caller has opened, closes it after the label, and leaves the
// second cell open for the caller to close. The same iId names the input and goes to NewCalendar,
// which ties the button to the field.
void LWebHtmlPage::WriteDateInput(i32 iId, const char* szLabel, const char* szValue, const char* szHint) {
  (void)pRequest->PrintfHtml(
      "%H</td><td><input type=text name=%d id=%d value='%H' maxlength=15 size=15 style='font-family: "
      "Arial,sans-serif; font-size: 10pt;' title='%H'>",
      szLabel, iId, iId, szValue, szHint);
  WriteDatePickerButton(iId);
}
