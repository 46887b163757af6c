/*
 * Puts the preference pages together in one modal sheet and opens the e-mail and fax dialogs on
 * their own. Both web shortcuts go through the same sheet function and differ only in the tab it
 * starts on. The sheet and its pages are locals of one call, so each opening builds new page
 * objects.
 */
#include "integration/LServiceAgent.h"
#include "views/dialogs/LPropertySheet.h"
#include "windows/net/LBrowserAccessPage.h"
#include "windows/net/LEmailSettingsDialog.h"
#include "windows/net/LFaxGatewayDialog.h"
#include "windows/settings/OptionsAccountsTab.h"
#include "windows/settings/OptionsCompanyTab.h"
#include "windows/settings/OptionsCustomTab.h"
#include "windows/settings/OptionsOrderTab.h"
#include "windows/settings/OptionsRegionalTab.h"
#include "windows/settings/OptionsTaxTab.h"
#include "windows/settings/SettingsWindowsEntry.h"

namespace {

// The Web Access tab: while it is up, starting and stopping the background
// service (which turning browser access on and off does) shows its progress
// windows over it.
class OptionsWebAccessTab : public LBrowserAccessPage {
 public:
  // The ownership is taken once the base has created the page and released before the base
  // destroys it, so it is held only while the page's view is in use.
  void OnCreate() override {
    LBrowserAccessPage::OnCreate();
    owner.Take(View());
  }
  void OnDestroy() override {
    owner.Release();
    LBrowserAccessPage::OnDestroy();
  }

 private:
  LServiceTaskOwnership owner;
};

}  // namespace

bool ShowPreferencesSheet(QWidget* parentView, LProfile* pProfile, i32 startTab) {
  LPropertySheet sheet;
  OptionsCompanyTab company(pProfile);
  OptionsOrderTab order(pProfile);
  OptionsTaxTab tax(pProfile);
  OptionsRegionalTab regional(pProfile);
  OptionsCustomTab custom(pProfile);
  OptionsWebAccessTab webAccess;
  OptionsAccountsTab accounts;
  // The order of these calls decides the tab numbers: webAccess is added sixth and so has index 5,
  // which is kPreferencesTabWebAccess. Moving a page means changing the kPreferencesTab constants
  // with it.
  sheet.AddPage(&company, &OptionsCompanyTab::kTemplate, nullptr);
  sheet.AddPage(&order, &OptionsOrderTab::kTemplate, nullptr);
  sheet.AddPage(&tax, &OptionsTaxTab::kTemplate, nullptr);
  sheet.AddPage(&regional, &OptionsRegionalTab::kTemplate, nullptr);
  sheet.AddPage(&custom, &OptionsCustomTab::kTemplate, nullptr);
  sheet.AddPage(&webAccess, &LBrowserAccessPage::kTemplate, nullptr);
  sheet.AddPage(&accounts, &OptionsAccountsTab::kTemplate, nullptr);
  // DoModal returns only after the sheet is closed, so the page objects handed over by address
  // outlive its run.
  return sheet.DoModal(parentView, "Kestrova Stock Manager Preferences", startTab);
}

bool ShowWebAccounts(QWidget* parentView, LProfile* pProfile) {
  return ShowPreferencesSheet(parentView, pProfile, kPreferencesTabWebAccounts);
}

bool ShowWebAccessSettings(QWidget* parentView, LProfile* pProfile) {
  return ShowPreferencesSheet(parentView, pProfile, kPreferencesTabWebAccess);
}

bool ShowEmailSettings(QWidget* parentView) {
  return LEmailSettingsDialog::Run(parentView);
}

bool ShowFaxSettings(QWidget* parentView) {
  return LFaxGatewayDialog::Run(parentView);
}
