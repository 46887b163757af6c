#pragma once

#include <memory>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "foundation/LTypes.h"
#include "net/LWebHtmlPage.h"

class LHtmlTable;
struct LWebUploadedFile;

// An extra submit button of a form, written after OK and Cancel: after a
// successful OnOK the browser goes to its url (empty: the Referer).
struct LWebDialogButton {
  LWebDialogButton* pNext = nullptr;
  char szLabel[kLTextSize] = {};
  char szUrl[kLTextSize] = {};
  LStringLong strAttributes;

  LWebDialogButton(const char* szLabelText, const char* szUrlText);
};

// A control hint of a static table: {control id, hint}.
struct LWebControlHint {
  i32 iId;
  const char* szHint;
};

// A browser form: a table of labelled controls addressed by numeric control
// ids. A control's value is the request parameter named by the decimal id, so
// one parameter set both pre-fills the form and carries what was typed.
//
// Run serves one request. Without "submit" (or "submitdef") it is the first
// display: OnInitDialog, then the whole page. Otherwise it is the form's
// AJAX submit, answered text/plain with JavaScript that the browser runs:
// a redirect when the form is done, or an error shown beside a control and
// the buttons enabled again. A submit of a logged-on session must carry the
// session's form token (every form writes it as a hidden field); one without
// it changes nothing and is told the page has expired.
//
// The submit answer is collected and sent after the handlers ran, so that
// OnOK may add reply headers (AddReplyHeader) as well as script (WriteAnswer).
class LWebDialog : public LWebHtmlPage {
 public:
  LWebDialog(LWebRequest* pRequest, i32 iTableWidth);
  ~LWebDialog() override;

  // One request: first display or submit.
  void Run();

  // The form's controls (the rows of the control table).
  virtual void AddControls() = 0;
  // A form's body is its controls.
  void WriteBody() override { AddControls(); }
  void IncludeDatePickerScripts() override;
  // Writes "window.location = '<url>';" into the answer.
  void Redirect(const char* szUrl) override;
  virtual void OnInitDialog();
  // Validates and saves the submitted values; true when the form is done. A
  // failure calls SetControlError or SetError and returns false.
  virtual bool OnOK();
  virtual void OnCancel();
  // Fills the enable and validate scripts before the form is written.
  virtual void AddEnableScripts();
  // "top" or "bottom".
  virtual void WriteButtonRow(const char* szWhere);

  void SetDefaultOnOK(const char* szUrl);
  void SetDefaultOnCancel(const char* szUrl);
  // The dialog keeps the button (freed with the dialog).
  void AddExtraButton(std::unique_ptr<LWebDialogButton> pButton);

  // Values.
  const char* GetValue(i32 iId) const;
  void GetValueCopy(i32 iId, char out[kLTextSize]) const;
  void GetValueTrimmed(i32 iId, char out[kLTextSize]) const;
  void GetValueString(i32 iId, LStringLong* pOut) const;
  i32 GetIntValue(i32 iId) const;
  void SetValue(i32 iId, const char* szText);
  void SetIntValue(i32 iId, i32 iValue);
  void SetRadioChecked(i32 iId, bool bChecked);
  bool IsRadioChecked(i32 iId) const;
  void SetSelectText(i32 iId, const char* szText);
  void GetSelectText(i32 iId, char out[kLTextSize]) const;
  // "YYYY-MM-DD" optionally followed by a blank and "HH:MM:SS"; false (and no
  // date) when the value holds no date.
  bool GetDateValue(i32 iId, LDateTime* pOut) const;
  void SetControlHints(const LWebControlHint* pHints, u64 count);
  const char* GetControlHint(i32 iId) const;

  // Errors.
  void SetError(const char* szText);
  void SetControlError(i32 iId, const char* szMessage);
  void ShowControlError(const char* szId, const char* szMessage);

  // Control writers.
  void BeginControlRow(i32 iId, bool bSpanning, i32 iHeight);
  void EndControlRow();
  // Makes the following controls cells of one row until EndHorizontal.
  void BeginHorizontal();
  void EndHorizontal();
  void AddText(i32 iId, const char* szLabel, i32 iSize);
  void AddPassword(i32 iId, const char* szLabel, i32 iSize);
  void AddEmail(i32 iId, const char* szLabel, i32 iSize);
  void AddReadOnlyText(i32 iId, const char* szLabel, i32 iSize);
  void AddCheckBox(i32 iId, const char* szLabel, bool bEnables);
  void AddCheckBoxRow(i32 iId, const char* szLabel, bool bEnables);
  void AddRadio(i32 iId, const char* szLabel, bool bEnables, bool bDisabled, bool bOwnRow);
  void AddSelectRow(i32 iId, const char* szLabel, const char* const* pTexts, bool bOwnRow, const char* szAttributes);
  void AddTextArea(i32 iId, const char* szLabel, i32 iRows, i32 iCols);
  void AddTextAreaNoLabel(i32 iId, i32 iRows, i32 iCols);
  void AddReadOnlyTextArea(i32 iId, const char* szLabel, i32 iRows);
  void AddButton(i32 iId, const char* szLabel, const char* szAttributes);
  void AddLink(i32 iId, const char* szUrl, const char* szText);
  void AddStaticText(const char* szText);
  void AddBoldText(const char* szText);
  void AddSmallText(const char* szText);
  void AddSpacer(i32 iLines);
  void AddDateInput(i32 iId, const char* szLabel);
  void AddTable(LHtmlTable* pTable, i32 iWidthPercent, i32 iRowId, u32 iFlags);
  void BeginFieldset(const char* szTitle);
  void EndFieldset();
  void AddHidden(const char* szName, const char* szText);
  void AddHiddenInt(const char* szName, i32 iValue);

  // Enable rules.
  void AddEnableOnCheckScript(i32 iControl, i32 iCheckBox);
  // Both index lists end with ~0u.
  void AddEnableOnSelectScript(i32 iControl, i32 iSelect, const u32* pEnable, const u32* pDisable);

  // The uploaded file of control iId: its temporary path and the browser's
  // file name; false (both "") when the form received none.
  bool GetUploadedFile(i32 iId, char szPath[kLTextSize], char szName[kLTextSize]) const;
  // For an upload form's raw-POST handler: checks access; a multipart body
  // must carry the form token in the query and is received (at most
  // iMaxBytes, 0: the 20 MB cap) into the parameters and the upload list;
  // any other body is read as a URL-encoded form (LWebReadFormBody), whose
  // submit Run checks like every form's. False when the request was refused
  // or the body failed; the refusal has been answered and the files of a
  // broken body are deleted.
  [[nodiscard]] bool ReceiveUploads(u64 iMaxBytes);

  // The submit answer: JavaScript collected while a submit is handled (sent
  // straight to the socket otherwise).
  template <class... A>
  void WriteAnswer(const char* szFormat, const A&... args) {
    LStringLong text;
    text.Format(szFormat, args...);
    AppendAnswer(text.c_str());
  }
  void AppendAnswer(const char* szText);
  // A header line of the submit answer; refused (false) when the name or the
  // value holds a control byte, or outside a submit.
  bool AddReplyHeader(const char* szName, const char* szValue);

  // The state of the form, filled by the application before Run.
  // Button labels (static texts); null: no such button.
  const char* szOkLabel = "  OK  ";
  const char* szCancelLabel = "Cancel";
  LWebDialogButton* pExtraButtons = nullptr;
  char szHeading[kLTextSize] = {};
  LStringMap hints;
  i32 iIndent = 0;
  i32 iHorizontal = 0;
  LStringLong strValidateScript;
  LStringLong strEnableScript;
  LStringLong strErrorText;
  i32 iErrorControl = -2;
  LStringLong strControlErrorMessage;
  i32 iFocusControl = 0;
  i32 iTableWidth = 0;
  bool bHasUploads = false;
  i32 iCheckBox = 0;
  char szCheckBoxLabel[kLTextSize] = {};
  bool bCheckBoxEnables = false;
  bool bCentred = true;
  bool bButtonsOnTop = true;
  bool bRedirected = false;
  bool bInSubmit = false;
  LWebUploadedFile* pUploads = nullptr;

  // The largest upload a form takes.
  static constexpr u64 kMaxUploadBytes = 20ull * 1024 * 1024;

 protected:
  // The first display: the whole page.
  void WriteForm();
  // The value of the hidden onok field: the parameter, else the Referer, else "main".
  void GetOnOkTarget(char out[kLTextSize]) const;
  void WriteButtonCheckBox(const char* szWhere, bool bInDiv);
  void WriteLabelledInput(i32 iId, const char* szLabel, const char* szType, const char* szExtra, i32 iSize);
  void WriteTextAreaValue(i32 iId);
  void WriteSelect(i32 iId, const char* szLabel, const char* const* pTexts, const char* szAttributes);
  void SendAnswer();
  void RedirectToParameter(const char* szName);
  // Writes the row that answers a submit whose token is missing or wrong.
  void RefuseSubmit();

  LStringLong strAnswer;
  bool bAnswering = false;
};
