/*
 * Edits a single preference, the gateway domain that faxes are sent through. Run shows the window
 * laid out by Build, OnCreate puts the stored domain into the input, and OnOK passes the typed
 * text to LSaveFaxGateway. The window closes on OK only after that save succeeds.
 */
#include "windows/net/LFaxGatewayDialog.h"

#include "foundation/LPreferencesStore.h"
#include "gui/LControlFormats.h"
#include "net/LEmailSettingsSave.h"

namespace {

constexpr char kGatewaysPage[] = "https://www.orrindalesoftware.com/kestrova/faxgateways.html";

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  w->AddStaticText(103,
                   "To send faxes you need an electronic gateway to send direct from your PC using email protocols.  "
                   "Click on the recommended gateways link below for more information.",
                   &text, x + 18, y + 14, 604, 55);
  w->AddStaticText(108, "Gateway domain (after @):", &text, x + 18, y + 99, 294, 21);
  w->AddTextInput(LFaxGatewayDialog::kGatewayId, &input, x + 320, y + 97, 302);
  w->AddHyperlinkDefaultHeight(LFaxGatewayDialog::kLinkId, "Click here to see recommended gateways", kGatewaysPage, 0,
                               x + 320, y + 129, 302);
  w->AddSeparator(9501, x + 18, y + 161, 604);
  w->AddHelpButton(x + 18, y + 171);
  w->AddCancelButton(x + 408, y + 171, 100);
  w->AddOKButton(x + 522, y + 171, 100);
}

}  // namespace

const LDialogTemplate LFaxGatewayDialog::kTemplate{640, 208, "Fax Settings", true, Build};

bool LFaxGatewayDialog::Run(QWidget* parentView) {
  LFaxGatewayDialog dialog;
  return dialog.RunModalFromTemplate(parentView, &kTemplate);
}

void LFaxGatewayDialog::OnCreate() {
  char gateway[kLTextSize];
  LPreferencesStore::ReadUserString("Fax", "Gateway", "", gateway);
  SetItemText(kGatewayId, gateway);
}

bool LFaxGatewayDialog::OnOK() {
  char gateway[kLTextSize];
  GetItemText(kGatewayId, gateway);
  LRefusal refusal;
  // The text is passed on just as typed, because the save does the tidying and checking: "
  // @fax.example.com " is stored as "fax.example.com", while "nodot" is refused and its message
  // appears at the input. Returning false then keeps the dialog open for a correction.
  if (LSaveFaxGateway(gateway, &refusal)) return true;
  ShowBubbleTipAtControl(kGatewayId, refusal.szMessage);
  return false;
}

void LFaxGatewayDialog::OnHelp() {
  LOpenHelpTopic(View(), "faxsettings");
}
