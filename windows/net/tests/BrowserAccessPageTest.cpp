// The browser access page and the advanced routing options under the
// offscreen platform: local access off takes internet access with it,
// internet access on turns the server on and runs the routing wizard at
// once, and the advanced options mark the routing untested only when
// something changed, asking before a port browsers refuse.

#include <string>

#include "foundation/LPreferencesStore.h"
#include "net/LIPv4.h"
#include "net/LPublicAddress.h"
#include "net/tests/MailTestSupport.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "windows/net/LBrowserAccessPage.h"
#include "windows/net/tests/SettingsTestSupport.h"

using KDialogTest::ClickModal;
using KSettingsTest::Click;
using KSettingsTest::WhenNextModal;
using KSettingsTest::WhenUp;
using KWindowTest::After;

namespace {

std::string Setting(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "", value);
  return value;
}

bool Checked(i32 id) {
  QWidget* control = KSettingsTest::Control(id);
  return control != nullptr && control->property("checked").toBool();
}

class BrowserAccessPageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Routing");
    // The maker's test service is a closed loopback port, and the machine
    // has a public address of its own, so no router is searched.
    MailTest::RawServer probe;
    ASSERT_TRUE(probe.Start([](int) {}));
    const std::string closed = "127.0.0.1:" + std::to_string(probe.Port());
    probe.Stop();
    ASSERT_TRUE(LSetPreferenceString("Maker", "TestServiceHost", closed.c_str()));
    LSetMachineIPv4ForTesting(LIPv4FromOctets(198, 51, 100, 5));
  }
  void TearDown() override {
    LSetMachineIPv4ForTesting(0);
    WindowTest::TearDown();
  }
  // Runs the page in a sheet of its own with fn acting on it.
  bool RunPage(const std::function<void()>& fn) {
    LPropertySheet sheet;
    LBrowserAccessPage page;
    sheet.AddPage(&page, &LBrowserAccessPage::kTemplate, nullptr);
    WhenUp(fn);
    return sheet.DoModal(nullptr, "Kestrova Stock Manager Preferences", 0);
  }
};

TEST_F(BrowserAccessPageTest, LocalAccessOffTakesInternetAccessWithItAndInternetOnRunsTheWizard) {
  ASSERT_TRUE(LSetPreferenceString("WebServer", "Enabled", "1"));
  ASSERT_TRUE(LSetPreferenceString("WebServer", "PublicEnabled", "1"));
  std::string states;
  EXPECT_TRUE(RunPage([&] {
    states += std::string(Checked(LBrowserAccessPage::kLocalId) ? "L" : "l") +
              (Checked(LBrowserAccessPage::kPublicId) ? "P " : "p ");
    Click(LBrowserAccessPage::kLocalId);
    After(100, [&] {
      states += std::string(Checked(LBrowserAccessPage::kLocalId) ? "L" : "l") +
                (Checked(LBrowserAccessPage::kPublicId) ? "P " : "p ");
      states += Setting("WebServer", "Enabled") + Setting("WebServer", "PublicEnabled") + " ";
      KDialogTest::SaveModal("browser-access-off");
      Click(LBrowserAccessPage::kPublicId);
      After(100, [&] {
        states += std::string(Checked(LBrowserAccessPage::kLocalId) ? "L" : "l") +
                  (Checked(LBrowserAccessPage::kPublicId) ? "P " : "p ");
        states += Setting("WebServer", "Enabled") + Setting("WebServer", "PublicEnabled") +
                  Setting("WebServer", "AutoRouting");
        KDialogTest::SaveModal("browser-access-on");
        ClickModal(i32(kLCmdOK));
      });
    });
  }));
  EXPECT_EQ(states, "LP lp 00 LP 111");
  // The wizard ran: the routing was tested.
  EXPECT_EQ(Setting("Routing", "Tested"), "1");
}

TEST_F(BrowserAccessPageTest, AdvancedRoutingMarksOnlyChangesAndAsksBeforePort21) {
  ASSERT_TRUE(LSetPreferenceString("WebServer", "Enabled", "1"));
  ASSERT_TRUE(LSetPreferenceString("WebServer", "PublicEnabled", "1"));
  ASSERT_TRUE(LSetPreferenceString("Routing", "Tested", "1"));
  std::string question;
  std::string testedAfterUnchanged;
  EXPECT_TRUE(RunPage([&] {
    WhenNextModal([&] {
      KDialogTest::SaveModal("advanced-routing");
      ClickModal(i32(kLCmdOK));
      After(100, [&] {
        testedAfterUnchanged = Setting("Routing", "Tested");
        WhenNextModal([&] {
          KSettingsTest::Type(LAdvancedRoutingDialog::kPublicPortId + 1, "21");
          WhenNextModal([&] {
            question = KSettingsTest::MessageText();
            ClickModal(2);  // "Cancel": the dialog stays
            After(100, [&] {
              ClickModal(i32(kLCmdCancel));
              After(100, [] { ClickModal(i32(kLCmdOK)); });
            });
          });
          ClickModal(i32(kLCmdOK));
        });
        Click(LBrowserAccessPage::kAdvancedId);
      });
    });
    Click(LBrowserAccessPage::kAdvancedId);
  }));
  EXPECT_EQ(testedAfterUnchanged, "1");
  EXPECT_EQ(question,
            "Many web browsers do not allow http or https access to port 21.\n\nAre you sure you want to continue?");
  EXPECT_EQ(Setting("WebServer", "PublicPort"), "");
}

TEST_F(BrowserAccessPageTest, ARoutingProblemIsToldOnce) {
  ASSERT_TRUE(LSetPreferenceString("Routing", "Error", "Router configuration required."));
  ASSERT_TRUE(LSetPreferenceString("Routing", "ErrorKB", "10046"));
  std::string told;
  WhenUp([&] {
    told = KSettingsTest::MessageText();
    KDialogTest::SaveModal("routing-problem");
    ClickModal(2);  // "Continue"
  });
  EXPECT_TRUE(ShowRoutingError(nullptr));
  EXPECT_EQ(told, "Router configuration required.");
  // Told already: no window this time.
  KDialogTest::CancelWhenModal();
  EXPECT_TRUE(ShowRoutingError(nullptr));
}

}  // namespace
