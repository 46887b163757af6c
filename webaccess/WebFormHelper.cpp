/*
 * Writes the form controls that application pages share and works out which option of a select a
 * request value denotes. Each control takes its current value and hint from pFormPage and sends
 * its markup through pFormRequest. Controls with a row stand between BeginControlRow and
 * EndControlRow, and their markup closes the label's cell itself. Both combos leave their options
 * to WriteWebSelectOptions, which asks SelectedWebOption for the one to mark.
 */
#include "webaccess/WebFormHelper.h"

#include <cstdlib>
#include <cstring>

#include "net/LWebDialog.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"

bool WebFormHelper::Authorize() {
  return AuthorizeWebPage(pFormRequest);
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
i32 WebFormHelper::GetWebUserPrivileges() {
  return ::GetWebUserPrivileges(pFormRequest);
}

// With the options Red and Blue, "$Blue" and "1" both give 1. So does "1$Blue", the form an option
// sends back: the digits decide and the text after them is not compared.
i64 SelectedWebOption(const char* szValue, const char* const* pOptions) {
  if (szValue == nullptr || szValue[0] == 0) return -1;
  i64 count = 0;
  while (pOptions != nullptr && pOptions[count] != nullptr) ++count;
  if (szValue[0] == '$') {
    for (i64 k = 0; k < count; ++k) {
      // The second test keeps "$" alone from matching an option whose text is empty.
      if (std::strcmp(pOptions[k], szValue + 1) == 0 && szValue[1] != 0) return k;
    }
    return -1;
  }
  char* end = nullptr;
  const long index = std::strtol(szValue, &end, 10);
  // When end has not moved, no digits were read, as for "Blue".
  if (end == szValue || index < 0 || index >= count) return -1;
  return index;
}

void WriteWebSelectOptions(LWebRequest* pRequest, const char* szValue, const char* const* pOptions) {
  const i64 selected = SelectedWebOption(szValue, pOptions);
  for (i64 k = 0; pOptions != nullptr && pOptions[k] != nullptr; ++k) {
    (void)pRequest->PrintfHtml("<option value=\"%d$%H\"%s>%H</option>", k, pOptions[k],
                               k == selected ? " selected" : "", pOptions[k]);
  }
}

// szAttributes goes out through %s as ready markup, so callers pass HTML attributes there, not
// text from records.
void WebFormHelper::WriteButton(i32 iId, const char* szLabel, const char* szAttributes) {
  (void)pFormRequest->PrintfHtml("<button id=%d name=%d value=\"%H\" type=button %s title=\"%H\">%H</button>", iId, iId,
                                 pFormPage->GetValue(iId), szAttributes, pFormPage->GetControlHint(iId), szLabel);
}

// The button has neither id nor name, so a script reaches it only through szButtonAttributes.
void WebFormHelper::WriteTextWithButton(i32 iId, const char* szLabel, const char* szButtonLabel,
                                        const char* szButtonAttributes, i32 iSize) {
  pFormPage->BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pFormRequest->PrintfHtml(
      "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value=\"%H\" size=%d title=\"%H\"><button "
      "type=button %s >%H</button>",
      iId, szLabel, iId, iId, pFormPage->GetValue(iId), iSize, pFormPage->GetControlHint(iId), szButtonAttributes,
      szButtonLabel);
  pFormPage->EndControlRow();
}

void WebFormHelper::WriteEditableComboStyle() {
  (void)LWebSendText(pFormRequest,
                     "<style>\n"
                     ".select-editable { position:relative; background-color:white; border:solid grey 1px;  "
                     "width:200px; height:18px; }\n"
                     ".select-editable select { position:absolute; top:0px; left:0px; font-size:14px; border:none; "
                     "width:200px; margin:0; }\n"
                     ".select-editable input { position:absolute; top:0px; left:0px; width:182px; padding:1px; "
                     "font-size:14px; border:none; }\n"
                     ".select-editable select:focus, .select-editable input:focus { outline:none; }\n"
                     "</style>\n");
}

// The text input is filled only from a value that starts with '$': "$Blue" shows Blue there, while
// "1$Blue" leaves it empty and selects option 1. The overlay needs the style block of
// WriteEditableComboStyle on the page.
void WebFormHelper::WriteEditableCombo(i32 iId, i32 iTextId, const char* szLabel, const char* const* pOptions,
                                       const char* szSelectAttributes, const char* szTextAttributes) {
  pFormPage->BeginControlRow(iId, /*bSpanning=*/false, 0);
  const char* szValue = pFormPage->GetValue(iId);
  (void)pFormRequest->PrintfHtml(
      "%H</td><td class=\"select-editable\" style=\"height:20px;\"><select id=%d name=%d title=\"%H\" %s>", szLabel,
      iId, iId, pFormPage->GetControlHint(iId), szSelectAttributes);
  WriteWebSelectOptions(pFormRequest, szValue, pOptions);
  (void)pFormRequest->PrintfHtml("</select><input type=\"text\" name=%d maxlength=15 id=%d value=\"%H\" %s/>", iTextId,
                                 iTextId, szValue[0] == '$' ? szValue + 1 : "", szTextAttributes);
  pFormPage->EndControlRow();
}

void WebFormHelper::WriteCombo(i32 iId, const char* szLabel, const char* const* pOptions, const char* szAttributes) {
  pFormPage->BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pFormRequest->PrintfHtml("%H</td><td><select name=%d id=%d title=\"%H\" %s>", szLabel, iId, iId,
                                 pFormPage->GetControlHint(iId), szAttributes);
  WriteWebSelectOptions(pFormRequest, pFormPage->GetValue(iId), pOptions);
  (void)LWebSendText(pFormRequest, "</select>");
  pFormPage->EndControlRow();
}
