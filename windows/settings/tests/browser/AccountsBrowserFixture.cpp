// Prepares a data root for the browser checks of the web account dialog: its
// own HOME and XDG folders, browser access on a free loopback port, the
// business "Main Co", and three accounts made the way a person makes them,
// by typing into the desktop's account dialog under the offscreen platform:
// the administrator ann@example.org (ann-secret-1), the viewer
// vic@example.org (vic-secret-1) and the disabled dot@example.org
// (dot-secret-1). Prints the service's environment, ACCOUNTS=<folder> and
// PORT=<port>.

#include <cstdio>
#include <string>

#include "gui/LCommandIds.h"
#include "gui/tests/WindowTestSupport.h"
#include "net/LWebAccount.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/browser/BrowserFixtureRoot.h"
#include "windows/net/tests/SettingsTestSupport.h"
#include "windows/settings/UserAccountDialog.h"

namespace {

struct Person {
  const char* name;
  const char* email;
  const char* password;
  i32 privilege;  // the radio button
  bool bEnabled;
};

bool MakeInDialog(const Person& person) {
  KSettingsTest::WhenUp([&] {
    KSettingsTest::Type(UserAccountDialog::kNameId, person.name);
    KSettingsTest::Type(UserAccountDialog::kEmailId, person.email);
    KSettingsTest::Type(UserAccountDialog::kPasswordId, person.password);
    KSettingsTest::Click(person.privilege);
    if (!person.bEnabled) KSettingsTest::Click(UserAccountDialog::kEnabledId);
    KDialogTest::ClickModal(i32(kLCmdOK));
  });
  UserAccountDialog dialog("");
  return dialog.Run(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const u16 port = PrepareBrowserFixtureRoot(argv[1]);
  (void)ServiceData::NameMainBusiness("Main Co");
  KWindowTest::EnsureApp();
  const Person people[] = {
      {"Ann Admin", "Ann@Example.org", "ann-secret-1", UserAccountDialog::kAdministratorId, true},
      {"Vic Viewer", "vic@example.org", "vic-secret-1", UserAccountDialog::kViewerId, true},
      {"Dot Disabled", "dot@example.org", "dot-secret-1", UserAccountDialog::kUserId, false},
  };
  for (const Person& person : people) {
    if (!MakeInDialog(person)) {
      std::fprintf(stderr, "the account dialog refused %s\n", person.email);
      return 1;
    }
  }
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  std::printf("ACCOUNTS=%s\n", folder);
  std::printf("PORT=%u\n", static_cast<unsigned>(port));
  return 0;
}
