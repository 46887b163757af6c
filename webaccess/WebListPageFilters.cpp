/*
 * Writes the filter controls of list pages in one line with their labels, and reads and sets their
 * values. A control's number, as decimal text, is its name, its id and the key of its value among
 * the request's parameters. The setters store into those same parameters, so a value must be set
 * before its control is written.
 */
#include "foundation/LFormat.h"
#include "net/LWebRequest.h"
#include "webaccess/WebFormHelper.h"
#include "webaccess/WebPages.h"

namespace {

// Sixteen bytes hold any i32: the longest, "-2147483648", takes 11 characters and the terminator.
void ControlName(i32 iId, char out[16]) {
  LFormatToBuffer(out, 16, "%d", iId);
}

}  // namespace

const char* WebListPage::ControlValue(i32 iId) const {
  char szName[16];
  ControlName(iId, szName);
  return pRequest->params.Get(szName, "");
}

// A select's value carries a leading "$", so "Main" is stored as "$Main" and ControlValue returns
// it in that form.
void WebListPage::SetSelectText(i32 iId, const char* szText) {
  char szName[16];
  ControlName(iId, szName);
  LStringLong value;
  value.Format("$%s", szText);
  pRequest->params.Set(szName, value.c_str());
}

void WebListPage::SetIntValue(i32 iId, i32 iValue) {
  char szName[16];
  ControlName(iId, szName);
  char szValue[16];
  LFormatToBuffer(szValue, sizeof szValue, "%d", iValue);
  pRequest->params.Set(szName, szValue);
}

// The label is escaped, but szAttributes is written as it stands and must be finished markup.
void WebListPage::WriteInlineSelect(i32 iId, const char* szLabel, const char* const* pOptions,
                                    const char* szAttributes) {
  (void)pRequest->PrintfHtml("%H&nbsp;<select id=%d name=%d %s>", szLabel, iId, iId, szAttributes);
  WriteWebSelectOptions(pRequest, ControlValue(iId), pOptions);
  (void)pRequest->PrintfHtml("%s", "</select>");
}

void WebListPage::WriteInlineButton(i32 iId, const char* szLabel, const char* szAttributes) {
  (void)pRequest->PrintfHtml("&nbsp;<button id=\"%d\" name=\"%d\" value=\"%H\" type=button %s>%H</button>", iId, iId,
                             ControlValue(iId), szAttributes, szLabel);
}

void WebListPage::WriteInlineDateInput(i32 iId, const char* szLabel, const char* szAttributes, bool bEnabled) {
  // Both the input and its calendar button are disabled. Browsers do not submit a disabled input,
  // so the next request has no value for it.
  const char* szDisabled = bEnabled ? "" : " disabled=\"disabled\"";
  (void)pRequest->PrintfHtml(
      "%H&nbsp;<input type=text %s%s name=%d id=%d value=\"%H\" maxlength=15 size=15 style=\"font-family: "
      "Arial,sans-serif; font-size: 10pt;\">&nbsp;<button name=%d_datepick type=button%s onclick=\"javascript:"
      "NewCalendar(event, %d)\"><img src=\"cal.gif\" width=16 height=16 border=0 alt=\"%H\" title=\"%H\"></button>",
      szLabel, szAttributes, szDisabled, iId, iId, ControlValue(iId), iId, szDisabled, iId, "Click to select a date.",
      "Click to select a date.");
}

void WebListPage::WriteInlineTextInput(i32 iId, const char* szLabel, i32 iSize) {
  (void)pRequest->PrintfHtml("<label for=%d>%H</label>&nbsp;&nbsp;<input id=%d name=%d type=text value=\"%H\" size=%d>",
                             iId, szLabel, iId, iId, ControlValue(iId), iSize);
}
