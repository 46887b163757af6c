/*
 * Three modal prompts, for a fax number, email addresses and a line of text, built from fixed
 * templates. Run stores the caller's pointers in a dialog on the stack and runs it; a Build
 * function places the controls, OnCreate fills in the starting values, and OnOK writes the input
 * back through the same pointers. The fax and email prompts check their input there and answer
 * false to refuse it. The fax prompt also needs a stored gateway, or an opener set through
 * LSetFaxSettingsOpener that answers true.
 */
#include "views/dialogs/LPromptDialogs.h"

#include <QLineEdit>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "net/LEmailAddress.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"

namespace {

constexpr i32 kSeparatorId = 9501;

// The row of Help, Cancel and OK of a template, when the run asks for it.
void AddButtonRow(LWindow* window, i32 x0, i32 y, i32 cancelX, i32 okX, i32 flags) {
  // The lowest bit of flags asks for the buttons. The x values bring OK's right edge in line with
  // the fields: in the fax prompt 362 + 100 equals 18 + 444, in the email prompt 522 + 100 equals
  // 18 + 604.
  if (!(flags & 1)) return;
  window->AddHelpButton(x0 + 18, y);
  window->AddCancelButton(x0 + cancelX, y, 100);
  window->AddOKButton(x0 + okX, y, 100);
}

// The box carries the fax dialog's id in the email prompt too, so kRememberId must be the same
// number in both classes.
void AddRememberBox(LWindow* window, i32 x0, i32 y, i32 width, const char* text) {
  window->AddCheckBox(LFaxNumberDialog::kRememberId, text, x0 + 18, y, width, 21);
}

// The caller's label replaces the check box's, or hides it when empty.
void ApplyRememberLabel(LWindow* window, const char* label, bool remember) {
  window->SetCheck(LFaxNumberDialog::kRememberId, remember ? 1 : 0);
  // Null keeps the template's text. An empty label hides the box, and OnOK then leaves the
  // caller's flag as it was.
  if (!label) return;
  if (!*label) {
    window->ShowItem(LFaxNumberDialog::kRememberId, false);
    return;
  }
  window->SetButtonText(LFaxNumberDialog::kRememberId, label);
}

void BuildFax(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  w->AddStaticText(102, "Please enter the number you want to fax to:", &label, x0 + 18, y0 + 14, 444, 21);
  w->AddTextInput(LFaxNumberDialog::kNumberId, &input, x0 + 18, y0 + 40, 444);
  AddRememberBox(w, x0, y0 + 72, 444, "Remember this fax number");
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 98, 444);
  AddButtonRow(w, x0, y0 + 108, 248, 362, flags);
}

void BuildEmail(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  w->AddStaticText(102, "Please enter the address(es) you want to send to:", &label, x0 + 18, y0 + 14, 604, 21);
  w->AddTextInput(LEmailAddressDialog::kAddressId, &input, x0 + 18, y0 + 40, 604);
  AddRememberBox(w, x0, y0 + 72, 604, "Remember this email address");
  w->AddStaticText(106, "You may enter a comment to be included in the email:", &label, x0 + 18, y0 + 114, 604, 21);
  // The comment: a multi-line edit view with a border and a vertical scroller.
  LEditFlags comment;
  comment.bBorder = comment.bVerticalScroll = true;
  LWindowTextViews::AddEditView(w, LEmailAddressDialog::kCommentId, &comment, x0 + 18, y0 + 140, 604, 102);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 252, 604);
  AddButtonRow(w, x0, y0 + 262, 408, 522, flags);
}

void BuildText(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  w->AddStaticText(LTextPromptDialog::kLabelId, "Put your text here:", &label, x0 + 18, y0 + 14, 444, 21);
  w->AddTextInput(LTextPromptDialog::kTextId, &input, x0 + 18, y0 + 40, 444);
  w->AddSeparator(kSeparatorId, x0 + 18, y0 + 72, 444);
  AddButtonRow(w, x0, y0 + 82, 248, 362, flags);
}

// The sizes follow from the rows: 480 is 18 + 444 + 18, and the second number is the button row's
// y plus 37 (108 + 37 = 145, 262 + 37 = 299, 82 + 37 = 119). Moving a button row means changing it
// here as well.
const LDialogTemplate kFaxTemplate{480, 145, "Fax Number", false, BuildFax};
const LDialogTemplate kEmailTemplate{640, 299, "Email Address", false, BuildEmail};
const LDialogTemplate kTextTemplate{480, 119, "Enter your text", false, BuildText};

// True for an empty text, so the fax prompt tests for that first. A plus sign, dash or space makes
// it false.
bool IsDigits(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// Null until LSetFaxSettingsOpener is called, and shared by all fax prompts.
LFaxSettingsOpener gfnFaxSettingsOpener = nullptr;

}  // namespace

bool LFaxNumberDialog::Run(QWidget* owner, char* number, bool* remember, const char* rememberLabel) {
  LFaxNumberDialog dialog;
  dialog.pNumber = number;
  dialog.pRemember = remember;
  dialog.pRememberLabel = rememberLabel;
  return dialog.RunModalFromTemplate(owner, &kFaxTemplate);
}

void LFaxNumberDialog::OnCreate() {
  SetItemText(kNumberId, pNumber);
  ApplyRememberLabel(this, pRememberLabel, pRemember && *pRemember);
}

bool LFaxNumberDialog::OnOK() {
  // The caller's buffer is also the work buffer: it already holds the trimmed text when the checks
  // below run. It must not be null and needs room for kLTextSize bytes.
  GetItemTextBuf(kNumberId, pNumber, kLTextSize);
  LTrimSpaces(pNumber);
  if (!*pNumber) {
    ShowBubbleTipAtControl(kNumberId, "Please enter the fax number");
    SetFocus(kNumberId);
    return false;
  }
  if (!IsDigits(pNumber)) {
    ShowBubbleTipAtControl(kNumberId, "Please enter only numbers as the fax number.");
    SetFocus(kNumberId);
    return false;
  }
  if (pRemember && (!pRememberLabel || *pRememberLabel)) *pRemember = IsButtonChecked(kRememberId);
  char gateway[kLTextSize];
  // A valid number is not enough without a gateway: the opener gets this dialog's view, and its
  // answer decides whether OK goes through. With no opener set, OK is refused.
  LPreferencesStore::ReadUserString("Fax", "Gateway", "", gateway);
  if (*gateway) return true;
  return gfnFaxSettingsOpener != nullptr && gfnFaxSettingsOpener(View());
}

void LFaxNumberDialog::OnHelp() {
  LOpenHelpTopic(View(), "faxnumber");
}

bool LEmailAddressDialog::Run(QWidget* owner, char* addresses, bool* remember, LStringLongTemplate<char>* comment,
                              const char* rememberLabel) {
  LEmailAddressDialog dialog;
  dialog.pAddresses = addresses;
  dialog.pRemember = remember;
  dialog.pComment = comment;
  dialog.pRememberLabel = rememberLabel;
  return dialog.RunModalFromTemplate(owner, &kEmailTemplate);
}

void LEmailAddressDialog::OnCreate() {
  if (QWidget* field = LWindowPlatform::FindControlById(View(), kAddressId)) {
    field->setToolTip(QStringLiteral("Multiple email addresses are separated with a comma"));
  }
  if (pAddresses) SetItemText(kAddressId, pAddresses);
  ApplyRememberLabel(this, pRememberLabel, pRemember && *pRemember);
  LWindowTextViews::SetPromptText(this, kCommentId, "[Optional text for email]");
  SetButtonText(i32(kLCmdOK), "Send");
}

bool LEmailAddressDialog::OnOK() {
  // Without an address buffer nothing is read or checked, and OK goes through.
  if (pAddresses) {
    GetItemTextBuf(kAddressId, pAddresses, kLTextSize);
    LTrimSpaces(pAddresses);
    if (!LValidateEmailList(pAddresses)) {
      ShowBubbleTipAtControl(kAddressId, "Please enter a valid email address");
      SetFocus(kAddressId);
      return false;
    }
  }
  if (pRemember && (!pRememberLabel || *pRememberLabel)) *pRemember = IsButtonChecked(kRememberId);
  // Read only after the addresses have passed. OnCreate puts no earlier comment in the field, so
  // this parameter only carries text out.
  if (pComment) LWindowTextViews::GetItemTextLong(this, kCommentId, pComment);
  return true;
}

void LEmailAddressDialog::OnHelp() {
  LOpenHelpTopic(View(), "emailprompt");
}

bool LTextPromptDialog::Run(char* text, const char* title, QWidget* owner, const char* label, const char* helpTopic,
                            const char* prompt) {
  LTextPromptDialog dialog;
  dialog.pText = text;
  dialog.pTitle = title ? title : "";
  dialog.pLabel = label;
  dialog.pHelpTopic = helpTopic;
  dialog.pPrompt = prompt;
  return dialog.RunModalFromTemplate(owner, &kTextTemplate);
}

void LTextPromptDialog::OnCreate() {
  SetTitle(pTitle);
  char label[kLTextSize];
  if (pLabel) {
    LStrCopyN(label, pLabel, sizeof label);
  } else {
    // The title doubles as the label: "Name" gives "Name:". Run has already turned a null title
    // into an empty text, so there is a string to format.
    LFormatToBuffer(label, sizeof label, "%s:", pTitle);
  }
  SetStaticText(kLabelId, label);
  if (pPrompt) SetTextInputPrompt(kTextId, pPrompt);
  SetItemText(kTextId, pText);
  // The starting text is selected as a whole so that typing replaces it. The cast gives null for a
  // control that is no line edit, and focus and selection are then left alone.
  if (auto* field = qobject_cast<QLineEdit*>(LWindowPlatform::FindControlById(View(), kTextId))) {
    field->setFocus();
    field->selectAll();
  }
}

bool LTextPromptDialog::OnOK() {
  // Taken as typed, with no trimming or check here, so an empty text is accepted too.
  GetItemTextBuf(kTextId, pText, kLTextSize);
  return true;
}

void LTextPromptDialog::OnHelp() {
  LOpenHelpTopic(View(), pHelpTopic ? pHelpTopic : "index");
}

// Passing null removes the opener again.
void LSetFaxSettingsOpener(LFaxSettingsOpener fnOpen) {
  gfnFaxSettingsOpener = fnOpen;
}

// While this is false, the fax prompt refuses OK as long as no gateway is stored.
bool LIsFaxSettingsOpenerSet() {
  return gfnFaxSettingsOpener != nullptr;
}
