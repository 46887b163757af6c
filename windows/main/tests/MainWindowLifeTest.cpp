// The main window's life over the fixture business: the first run on a
// business without a name, and a close that comes before the first run's
// wizard could open.

#include <sys/stat.h>

#include <functional>
#include <string>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/frame/LMainWindowStartup.h"
#include "inventory/LMiscRecords.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "windows/main/tests/MainWindowTestSupport.h"
#include "windows/settings/QuickStartWizard.h"

namespace {

using KMainTest::MainWindowTest;
using KWindowTest::ShownWindows;

class MainWindowLifeTest : public MainWindowTest {
 protected:
  // The business as the first start finds it: no company name.
  void Unname() {
    LRecord company;
    OpenMiscRecord(profile.get(), kMiscCompany, &company);
    company.SetString("Name", "");
    ASSERT_TRUE(company.Save());
  }
  std::string CompanyName() {
    LRecord company;
    OpenMiscRecord(profile.get(), kMiscCompany, &company);
    char name[kLTextSize];
    company.GetString("Name", "", name);
    return name;
  }
};

TEST_F(MainWindowLifeTest, AFirstStartNamesTheBusinessInTheWizardAndTheTitleShowsIt) {
  Unname();
  std::string title;
  bool bTodoShown = true;
  KDialogTest::WhenModal([&] {
    title = KDialogTest::ModalWindow()->windowTitle().toStdString();
    // Behind the wizard: no recurring order is due, so no "Todo" task.
    bTodoShown = window->ExplorerBar().GetCommandTarget(5007)->isVisible();
    KDialogTest::TypeModal(StartupDialog::kNameId, "Corner Hardware");
    KDialogTest::SaveModal("main-window-first-run");
    KDialogTest::ClickModal(i32(kLCmdFinish));
  });
  OpenWindow();
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return CompanyName() == "Corner Hardware"; }));
  EXPECT_EQ(title, "Kestrova Quick Start Wizard");
  EXPECT_FALSE(bTodoShown);
  EXPECT_TRUE(KWindowTest::WaitFor(
      [&] {
        return window->PlatformWindow()->windowTitle().toStdString().find("Corner Hardware") != std::string::npos;
      },
      2000));
  // The new-item task of the explorer bar shows, and a tip points at it.
  BubbleTip* tip = window->ExplorerBar().WindowBubbleTip();
  EXPECT_TRUE(KWindowTest::WaitFor([&] { return tip->tip && tip->tip->isShown(); }));
  ASSERT_NE(tip->tip, nullptr);
  EXPECT_EQ(tip->tip->text().toStdString(), "Click here to add your first item");
  EXPECT_EQ(tip->anchor, window->ExplorerBar().GetCommandTarget(3022));
  KWindowTest::SaveScreen(window->View(), "main-window-after-first-run");

  // A business with a name never asks again.
  CloseWindow();
  ShownWindows shown;
  OpenWindow();
  KWindowTest::WaitFor([] { return false; }, 300);
  EXPECT_FALSE(shown.Saw("Kestrova Quick Start Wizard"));
}

TEST_F(MainWindowLifeTest, AWindowClosedBeforeItsFirstRunOpensNoWizardOnTheWay) {
  Unname();
  ShownWindows shown;
  // Should a window come up anyway, it is cancelled, so a fault shows as a
  // failure rather than a hang.
  bool bWatching = true;
  std::function<void()> cancelAny = [&] {
    if (!bWatching) return;
    if (KDialogTest::ModalWindow()) KDialogTest::ClickModal(i32(kLCmdCancel));
    KWindowTest::After(50, cancelAny);
  };
  KWindowTest::After(50, cancelAny);
  window = std::make_unique<MainDialog>();
  CreateMainWindow(window.get());
  // The first run's timer is armed; the close comes first (as a terminate
  // signal right after the start would).
  window->Close();
  EXPECT_EQ(window->View(), nullptr);
  KWindowTest::WaitFor([] { return false; }, 300);
  bWatching = false;
  EXPECT_FALSE(shown.Saw("Kestrova Quick Start Wizard"));
  EXPECT_EQ(CompanyName(), "");
}

TEST_F(MainWindowLifeTest, TheSplitTestsOtherToolbarPutsPreferencesWhereWebAccessWouldBe) {
  struct Case {
    const char* stored;  // Software/SVar
    std::vector<i32> expected;
  };
  const Case cases[] = {
      {"KESTROVARemoveWebAccessIcnOn", {3022, 103, 3000, 3024, 3025, 3026, 0, 2001}},
      {"KESTROVARemoveWebAccessIcnOff", {3022, 103, 3000, 3024, 3025, 3026, 0, 2002, 2001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Software", "SVar", c.stored));
    OpenWindow();
    // The application's own buttons come first, the library's tail after.
    std::vector<i32> commands;
    std::vector<std::string> labels;
    for (const auto& item : window->Items()) {
      if (commands.size() == c.expected.size()) break;
      commands.push_back(item->command);
      labels.push_back(item->label);
    }
    EXPECT_EQ(commands, c.expected);
    EXPECT_EQ(labels.back(), "Preferences");
    if (c.expected.size() == 8) KWindowTest::SaveScreen(window->View(), "main-window-split-test-toolbar");
    CloseWindow();
  }
  // A store with neither name chooses one and keeps it.
  ASSERT_TRUE(LPreferencesStore::DeleteKey(kLCurrentUser, "Software"));
  OpenWindow();
  char chosen[kLTextSize];
  LPreferencesStore::ReadUserString("Software", "SVar", "", chosen);
  EXPECT_TRUE(std::string(chosen) == "KESTROVARemoveWebAccessIcnOn" ||
              std::string(chosen) == "KESTROVARemoveWebAccessIcnOff")
      << chosen;
}

}  // namespace

TEST_F(MainWindowLifeTest, OpeningGivesTheHelpPagesParagraphsAWidthOnce) {
  const std::string web = KTest::MakeTempDir("web");
  ASSERT_EQ(mkdir((web + "/help").c_str(), 0700), 0);
  ASSERT_TRUE(KTest::WriteFile(web + "/help/hlp.css", "body{margin:0}\n"));
  setenv("KESTROVA_WEB_RESOURCES", web.c_str(), 1);
  OpenWindow();
  KWindowTest::SaveScreen(window->View(), "main-window-help-style-sheet");
  CloseWindow();
  OpenWindow();
  unsetenv("KESTROVA_WEB_RESOURCES");
  EXPECT_EQ(KTest::ReadFile(web + "/help/hlp.css"), "body{margin:0}\np{width: 800px}");
}
