#pragma once

#include "foundation/LTypes.h"

class LWebDialog;
struct LWebRequest;

// What every application form page embeds: its access check and the form
// controls the pages share beyond the kit's. A control's value and hint come
// from the form (the request parameter named by its id, the hint table).
// Every text from records or requests is written HTML-escaped.
class WebFormHelper {
 public:
  WebFormHelper(LWebDialog* pDialog, LWebRequest* pRequestOfForm) : pFormPage(pDialog), pFormRequest(pRequestOfForm) {}
  virtual ~WebFormHelper() = default;

  virtual bool Authorize();
  i32 GetWebUserPrivileges();

  // A button without a row.
  void WriteButton(i32 iId, const char* szLabel, const char* szAttributes);
  void WriteTextWithButton(i32 iId, const char* szLabel, const char* szButtonLabel, const char* szButtonAttributes,
                           i32 iSize);
  // The style block that lays a text input over a select.
  void WriteEditableComboStyle();
  void WriteEditableCombo(i32 iId, i32 iTextId, const char* szLabel, const char* const* pOptions,
                          const char* szSelectAttributes, const char* szTextAttributes);
  void WriteCombo(i32 iId, const char* szLabel, const char* const* pOptions, const char* szAttributes);

  LWebDialog* pFormPage;
  LWebRequest* pFormRequest;
};

// The options of a select: option k has the value "k$text". The value "$text"
// selects the option with exactly that text; any other value is read as a
// decimal index ("$" alone selects none).
void WriteWebSelectOptions(LWebRequest* pRequest, const char* szValue, const char* const* pOptions);
// The index the value selects, or -1.
[[nodiscard]] i64 SelectedWebOption(const char* szValue, const char* const* pOptions);
