// The control writers and enable rules of LWebDialog.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "net/LHtmlTable.h"
#include "net/LWebDialog.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"

namespace {

// Writes a dialog's controls as rows of a two-column HTML table, sent to pRequest as each method
// is called, so the order of calls is the order on the page. Most controls sit between
// BeginControlRow and EndControlRow, which open and close the row according to the shared state
// iHorizontal, iIndent and iErrorControl. In between, a method either writes its label, closes the
// first cell and opens the second, or fills one cell that spans both. Current values come from
// GetValue and tooltips from GetControlHint. The enable rules are not sent here but gather as
// JavaScript text in strEnableScript.
constexpr i32 kIndentPixels = 24;

}  // namespace

// Opens the table cell a control is written into, and its row unless a horizontal group already
// has one open. iHorizontal is 0 outside a group, 1 when a group has begun but has no row yet, and
// above 1 once its row is open. With bSpanning false the caller must close this cell and open the
// second one itself. An iHeight of 0 or less leaves the height out.
void LWebDialog::BeginControlRow(i32 iId, bool bSpanning, i32 iHeight) {
  if (iHorizontal > 1) {
    if (iHeight > 0) {
      (void)pRequest->PrintfHtml(bSpanning ? "<td colspan=2 height=%d>" : "<td height=%d>", iHeight);
    } else {
      (void)LWebSendText(pRequest, bSpanning ? "<td colspan=2>" : "<td>");
    }
    ++iHorizontal;
    return;
  }
  // The message takes a row of its own, so it has to be written before the control's row is
  // opened. This branch does not use iHeight.
  if (iId == iErrorControl) {
    (void)pRequest->PrintfHtml("<tr><td colspan=2><font color=#a00000>%H</font></td></tr>",
                               strControlErrorMessage.c_str());
    (void)LWebSendText(pRequest, bSpanning ? "<tr bgcolor=#ffe0e0><td colspan=2>" : "<tr><td>");
  } else if (iHeight > 0) {
    (void)pRequest->PrintfHtml(bSpanning ? "<tr><td colspan=2 height=%d>" : "<tr><td height=%d>", iHeight);
  } else {
    (void)LWebSendText(pRequest, bSpanning ? "<tr><td colspan=2>" : "<tr><td>");
  }
  // Only the cell that opens a row is indented; later cells of a horizontal group have returned
  // above.
  for (i32 i = 0; i < iIndent; ++i) (void)LWebSendText(pRequest, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
  // Moves a group from 1 to 2, so that its next control adds a cell instead of a row.
  if (iHorizontal > 0) ++iHorizontal;
}

// Inside a horizontal group only the cell is closed; the row stays open for the next control until
// EndHorizontal.
void LWebDialog::EndControlRow() { (void)LWebSendText(pRequest, iHorizontal > 0 ? "</td>" : "</td></tr>"); }

// Writes nothing yet: the first control that follows opens the shared row. Must be paired with
// EndHorizontal, or later controls keep joining that row.
void LWebDialog::BeginHorizontal() { iHorizontal = 1; }

void LWebDialog::EndHorizontal() {
  // The value is still 1 when the group had no controls; no row was opened then, so none is
  // closed.
  if (iHorizontal > 1) (void)LWebSendText(pRequest, "</tr>");
  iHorizontal = 0;
}

// The label goes in the cell BeginControlRow opened, the input in a second one that EndControlRow
// closes. szType and szExtra go in through %s, outside any quotes, so a non-empty szExtra must
// begin with a space to stay apart from the value attribute.
void LWebDialog::WriteLabelledInput(i32 iId, const char* szLabel, const char* szType, const char* szExtra,
                                    i32 iSize) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pRequest->PrintfHtml(
      "<label for=%d>%H</label></td><td><input id=%d name=%d type=%s value='%H'%s size=%d title='%H'>", iId, szLabel,
      iId, iId, szType, GetValue(iId), szExtra, iSize, GetControlHint(iId));
  EndControlRow();
}

void LWebDialog::AddText(i32 iId, const char* szLabel, i32 iSize) {
  WriteLabelledInput(iId, szLabel, "text", "", iSize);
}

void LWebDialog::AddPassword(i32 iId, const char* szLabel, i32 iSize) {
  WriteLabelledInput(iId, szLabel, "password", "", iSize);
}

void LWebDialog::AddEmail(i32 iId, const char* szLabel, i32 iSize) {
  WriteLabelledInput(iId, szLabel, "email", "", iSize);
}

// The input is readonly rather than disabled because browsers leave disabled fields out of a
// submit, while a readonly one is still sent.
void LWebDialog::AddReadOnlyText(i32 iId, const char* szLabel, i32 iSize) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pRequest->PrintfHtml(
      "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' readonly size=%d "
      "style='background-color:#cccccc;' title='%H'>",
      iId, szLabel, iId, iId, GetValue(iId), iSize, GetControlHint(iId));
  EndControlRow();
}

// Writes no cell or row, so a cell must already be open; AddCheckBoxRow supplies one. Any
// non-empty value counts as checked, even "0".
void LWebDialog::AddCheckBox(i32 iId, const char* szLabel, bool bEnables) {
  (void)pRequest->PrintfHtml("<label><input type=checkbox title='%H' id=%d name=%d%s%s>%H</label>",
                             GetControlHint(iId), iId, iId, GetValue(iId)[0] != 0 ? " checked" : "",
                             bEnables ? " onclick='enablectls()'" : "", szLabel);
}

void LWebDialog::AddCheckBoxRow(i32 iId, const char* szLabel, bool bEnables) {
  BeginControlRow(iId, /*bSpanning=*/true, 0);
  AddCheckBox(iId, szLabel, bEnables);
  EndControlRow();
}

// Radio buttons are grouped by the hundreds of their ids: 1201 and 1205 both get the name rbg12
// and exclude each other, while 1301 falls into rbg13. The chosen button's id is what the form
// sends. Without bOwnRow the caller must have a cell open.
void LWebDialog::AddRadio(i32 iId, const char* szLabel, bool bEnables, bool bDisabled, bool bOwnRow) {
  if (bOwnRow) BeginControlRow(iId, /*bSpanning=*/true, 0);
  (void)pRequest->PrintfHtml("<label><input type=radio title='%H' name=rbg%d id=%d value=%d%s%s%s>%H</label>",
                             GetControlHint(iId), iId / 100, iId, iId, IsRadioChecked(iId) ? " checked" : "",
                             bEnables ? " onclick='enablectls()'" : "", bDisabled ? " disabled" : "", szLabel);
  if (!bOwnRow) return;
  (void)LWebSendText(pRequest, "</td><td>");
  EndControlRow();
}

// Each option's value is its index, a dollar sign and its text, such as "2$Blue". pTexts ends with
// a null entry; a null pTexts gives an empty list. With a label this closes the caller's cell and
// opens another. szAttributes is inserted as it stands.
void LWebDialog::WriteSelect(i32 iId, const char* szLabel, const char* const* pTexts, const char* szAttributes) {
  const char* szAttr = szAttributes != nullptr ? szAttributes : "";
  if (szLabel != nullptr) {
    (void)pRequest->PrintfHtml("<label for=%d>%H</label></td><td><select id=%d name=%d title='%H' %s>", iId, szLabel,
                               iId, iId, GetControlHint(iId), szAttr);
  } else {
    (void)pRequest->PrintfHtml("<select id=%d name=%d title='%H' %s>", iId, iId, GetControlHint(iId), szAttr);
  }
  const char* szValue = GetValue(iId);
  // The current value takes two forms. "$blue" selects by text, ignoring case; "2" or a submitted
  // "2$Blue" selects by index, since strtol stops at the dollar sign. An empty value parses as 0
  // and so selects the first option.
  const bool bByText = szValue[0] == '$';
  const long iSelected = bByText ? -1 : std::strtol(szValue, nullptr, 10);
  for (i32 i = 0; pTexts != nullptr && pTexts[i] != nullptr; ++i) {
    const bool bSelected = bByText ? strcasecmp(pTexts[i], szValue + 1) == 0 : i == iSelected;
    (void)pRequest->PrintfHtml("<option value='%d$%H'%s>%H</option>", i, pTexts[i], bSelected ? " selected" : "",
                               pTexts[i]);
  }
  (void)LWebSendText(pRequest, "</select>");
}

void LWebDialog::AddSelectRow(i32 iId, const char* szLabel, const char* const* pTexts, bool bOwnRow,
                              const char* szAttributes) {
  // Without a label there is nothing for the first column, so the list spans both.
  if (bOwnRow) BeginControlRow(iId, /*bSpanning=*/szLabel == nullptr, 0);
  WriteSelect(iId, szLabel, pTexts, szAttributes);
  if (bOwnRow) EndControlRow();
}

// Finishes a textarea whose opening tag the caller has just written: sends the escaped value, then
// the closing tag. The reserved size is that of the unescaped text, only a starting point, as
// escaping can lengthen it.
void LWebDialog::WriteTextAreaValue(i32 iId) {
  LStringLong text;
  text.Reserve(std::strlen(GetValue(iId)) + 1);
  LWebAppendTextAreaEscaped(&text, GetValue(iId));
  (void)LWebSendText(pRequest, text.c_str());
  (void)LWebSendText(pRequest, "</textarea>");
}

void LWebDialog::AddTextArea(i32 iId, const char* szLabel, i32 iRows, i32 iCols) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  // Below 1, cols is left out and the browser's default width applies.
  if (iCols >= 1) {
    (void)pRequest->PrintfHtml(
        "<label for=%d>%H</label></td><td><textarea name=%d id=%d rows=%d title='%H' cols=%d "
        "style='overflow-y:auto'>",
        iId, szLabel, iId, iId, iRows, GetControlHint(iId), iCols);
  } else {
    (void)pRequest->PrintfHtml(
        "<label for=%d>%H</label></td><td><textarea name=%d id=%d rows=%d title='%H' style='overflow-y:auto'>", iId,
        szLabel, iId, iId, iRows, GetControlHint(iId));
  }
  WriteTextAreaValue(iId);
  EndControlRow();
}

void LWebDialog::AddTextAreaNoLabel(i32 iId, i32 iRows, i32 iCols) {
  BeginControlRow(iId, /*bSpanning=*/true, 0);
  (void)pRequest->PrintfHtml("<textarea cols=%d name=%d id=%d rows=%d title='%H' style='overflow-y:auto'>", iCols,
                             iId, iId, iRows, GetControlHint(iId));
  WriteTextAreaValue(iId);
  EndControlRow();
}

void LWebDialog::AddReadOnlyTextArea(i32 iId, const char* szLabel, i32 iRows) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pRequest->PrintfHtml(
      "<label for=%d>%H</label></td><td><textarea id=%d name=%d rows=%d readonly title='%H' "
      "style='background-color:lightgrey;overflow-y:auto'>",
      iId, szLabel, iId, iId, iRows, GetControlHint(iId));
  WriteTextAreaValue(iId);
  EndControlRow();
}

// Leaves the label column empty and puts szLabel on the button itself. Being of type button, it
// does not submit the form by itself; an action has to come from szAttributes, which is inserted
// as it stands, or from a script.
void LWebDialog::AddButton(i32 iId, const char* szLabel, const char* szAttributes) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pRequest->PrintfHtml("</td><td><button id=%d name=%d value='%H' type=button %s title='%H'>%H</button>", iId,
                             iId, GetValue(iId), szAttributes != nullptr ? szAttributes : "", GetControlHint(iId),
                             szLabel);
  EndControlRow();
}

void LWebDialog::AddLink(i32 iId, const char* szUrl, const char* szText) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  (void)pRequest->PrintfHtml("</td><td><font size=-2><a id=%d name=%d href='%H' title='%H'>%H</a></font>", iId, iId,
                             szUrl, GetControlHint(iId), szText);
  EndControlRow();
}

void LWebDialog::AddStaticText(const char* szText) {
  // The -1 stands in for a control id, as plain text has none.
  BeginControlRow(-1, /*bSpanning=*/true, 0);
  (void)pRequest->PrintfHtml("%H", szText);
  EndControlRow();
}

void LWebDialog::AddBoldText(const char* szText) {
  BeginControlRow(-1, /*bSpanning=*/true, 0);
  (void)pRequest->PrintfHtml("<b>%H</b>", szText);
  EndControlRow();
}

void LWebDialog::AddSmallText(const char* szText) {
  BeginControlRow(-1, /*bSpanning=*/true, 0);
  (void)pRequest->PrintfHtml("<font size=-2>%H</font>", szText);
  EndControlRow();
}

// Counts 16 pixels a line, so 2 lines make a row 32 high. With 0 lines the row gets no height
// attribute.
void LWebDialog::AddSpacer(i32 iLines) {
  BeginControlRow(-1, /*bSpanning=*/true, iLines * 16);
  EndControlRow();
}

void LWebDialog::AddDateInput(i32 iId, const char* szLabel) {
  BeginControlRow(iId, /*bSpanning=*/false, 0);
  WriteDateInput(iId, szLabel, GetValue(iId), GetControlHint(iId));
  EndControlRow();
}

void LWebDialog::AddTable(LHtmlTable* pTable, i32 iWidthPercent, i32 iRowId, u32 iFlags) {
  IncludeScript("table.js");
  BeginControlRow(iRowId, /*bSpanning=*/true, 0);
  // The spaces BeginControlRow writes shift only inline text, not a table, which starts on a line
  // of its own. The padding moves it instead: an iIndent of 2 gives 48 pixels.
  if (iIndent > 0) (void)pRequest->PrintfHtml("<div style='padding-left:%dpx;'>", iIndent * kIndentPixels);
  // Only the lowest bit of iFlags is used.
  pTable->Write(pRequest, iWidthPercent, -1, (iFlags & 1) != 0);
  if (iIndent > 0) (void)LWebSendText(pRequest, "</div>");
  EndControlRow();
}

// Opens a nested table inside a full-width row, so the controls that follow become rows of the
// inner table until EndFieldset closes it. It writes its own row whatever iHorizontal says, so it
// belongs outside a horizontal group.
void LWebDialog::BeginFieldset(const char* szTitle) {
  (void)pRequest->PrintfHtml("<tr><td colspan=2><fieldset><legend>&nbsp;%H&nbsp;</legend><table>", szTitle);
}

void LWebDialog::EndFieldset() { (void)LWebSendText(pRequest, "</table></fieldset></td></tr>"); }

// The name doubles as the id, so scripts can find the field either way. The row is written without
// BeginControlRow and takes no part in horizontal groups.
void LWebDialog::AddHidden(const char* szName, const char* szText) {
  (void)pRequest->PrintfHtml("<tr><td style='padding:0px'><input name='%H' id='%H' type=hidden value='%H'></td></tr>",
                             szName, szName, szText);
}

void LWebDialog::AddHiddenInt(const char* szName, i32 iValue) {
  (void)pRequest->PrintfHtml("<tr><td style='padding:0px'><input name='%H' id='%H' type=hidden value=%d></td></tr>",
                             szName, szName, iValue);
}

// The control follows the check box, but is disabled whenever the check box is itself disabled.
// Rules run in the order they were added, so in a chain the rule that sets a check box must be
// added before the rules that depend on it.
void LWebDialog::AddEnableOnCheckScript(i32 iControl, i32 iCheckBox) {
  strEnableScript.AppendFormat(
      "if (!document.getElementById('%d').disabled) {document.getElementById('%d').disabled = "
      "!document.getElementById('%d').checked;} else {document.getElementById('%d').disabled = true;};",
      iCheckBox, iControl, iCheckBox, iControl);
}

// Both lists hold option indexes and end with ~0u; a null list adds nothing. With pEnable {1, ~0u}
// and pDisable {0, ~0u}, option 1 enables the control, option 0 disables it, and option 2 leaves
// it as it was.
void LWebDialog::AddEnableOnSelectScript(i32 iControl, i32 iSelect, const u32* pEnable, const u32* pDisable) {
  for (const u32* p = pEnable; p != nullptr && *p != ~0u; ++p) {
    strEnableScript.AppendFormat(
        "if (document.getElementById('%d').disabled == false && document.getElementById('%d').selectedIndex == %d) "
        "{ document.getElementById('%d').disabled = false; }\n",
        iSelect, iSelect, *p, iControl);
  }
  // These statements come after the enabling ones, so an index in both lists ends up disabled.
  // They also carry a disabled select over to the control, which takes at least one entry in
  // pDisable.
  for (const u32* p = pDisable; p != nullptr && *p != ~0u; ++p) {
    strEnableScript.AppendFormat(
        "if ( document.getElementById('%d').disabled == true || document.getElementById('%d').selectedIndex == %d) "
        "{ document.getElementById('%d').disabled = true; }\n",
        iSelect, iSelect, *p, iControl);
  }
}

// A datetime.js entry in scriptFiles is the sign that this has already run. Returning then matters
// because a second gmtzone field would turn forms[0].gmtzone into a list, and setting its value
// would no longer fill the field. The inline script runs as it is parsed, so it must come after
// the field, and the dialog's form must be the first on the page. The offset is negative east of
// UTC: UTC+2 gives -120.
void LWebDialog::IncludeDatePickerScripts() {
  for (u64 i = 0; i < scriptFiles.count; ++i) {
    if (std::strcmp(scriptFiles[i], "datetime.js") == 0) return;
  }
  LWebHtmlPage::IncludeDatePickerScripts();
  IncludeScript("datetime.js");
  // The browser's offset from UTC in minutes travels with the form.
  AddHidden("gmtzone", "");
  (void)LWebSendText(pRequest,
                     "<script type='text/javascript'>document.forms[0].gmtzone.value=(new "
                     "Date).getTimezoneOffset();</script>");
}
