/*
 * Names a profile's business through a wizard of one page. Finish reaches the page's OnOK, which
 * passes the text to RenameBusiness and either lets the wizard end or shows a tip at the input and
 * keeps it open. A wizard that ends in another way falls back to NameUnnamedBusiness, and the
 * first-run entry then adds a notice.
 */
#include "windows/settings/QuickStartWizard.h"

#include "gui/LControlFormats.h"
#include "inventory/LBusinesses.h"
#include "shell/settings/LCompanyPreferences.h"
#include "windows/settings/SettingsWindowSupport.h"
#include "windows/settings/SettingsWindowsEntry.h"

namespace {

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  w->AddStaticText(43600, "Welcome to Kestrova.", &text, x + 18, y + 10, 572, 21);
  w->AddStaticText(43602, "To get started, please enter your business name:", &text, x + 18, y + 44, 572, 21);
  w->AddTextInput(StartupDialog::kNameId, &input, x + 18, y + 76, 572);
}

}  // namespace

const LDialogTemplate StartupDialog::kTemplate{608, 130, "Quick Start", false, Build};

void StartupDialog::OnCreate() {
  SetTextInputPrompt(kNameId, "eg. Acme Corporation, Inc");
  // The one thing the page asks for takes the typing at once.
  SetFocus(kNameId);
}

bool StartupDialog::OnOK() {
  char name[kLTextSize];
  GetItemText(kNameId, name);
  // The text is passed on as typed. The tests expect "  New Shop " to be stored as "New Shop" and
  // a name of blanks to be refused as empty.
  switch (RenameBusiness(pProfile, name)) {
    case LRenameResult::kRenamed:
    case LRenameResult::kNotSaved:  // not reported: the wizard would not return
      return true;
    case LRenameResult::kEmptyName:
      ShowBubbleTipAtControl(kNameId, kMessageBusinessNameEmpty);
      return false;
    case LRenameResult::kNameExists:
      ShowBubbleTipAtControl(kNameId, kMessageBusinessNameExists);
      return false;
  }
  return false;
}

void StartupDialog::OnHelp() {
  LOpenHelpTopic(View(), "startup");
}

bool QuickStartWizard(LProfile* pProfile, QWidget* parentView) {
  LWizard wizard;
  StartupDialog page(pProfile);
  // With a single page there is nothing to go on to, so Finish takes the place of Next.
  page.bShowNext = false;
  page.bShowFinish = true;
  wizard.AddPageFromTemplate(&page, &StartupDialog::kTemplate, "Quick Start", "", /*bShowHelp=*/true);
  const bool bFinished = wizard.DoModal(parentView, "Kestrova Quick Start Wizard");
  if (!bFinished) NameUnnamedBusiness(pProfile);
  return bFinished;
}

bool RunFirstRunWizard(LProfile* pProfile, QWidget* parentView) {
  if (QuickStartWizard(pProfile, parentView)) return true;
  // Shown after QuickStartWizard has returned, because the text speaks of the default name as
  // already given.
  ShowNotice(parentView, "Wizard Cancelled",
             "The wizard was cancelled.\n\nA default Company name has been created.  Please change the name later in "
             "Preferences.\n\n");
  return false;
}
