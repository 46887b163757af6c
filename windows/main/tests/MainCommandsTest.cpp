// The main window's own commands over the fixture business: finding items,
// deleting rows, the keys, and the commands whose windows are not built yet.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "gui/frame/LCocoaToolbarImpl.h"
#include "gui/frame/LMainWindowHooks.h"
#include "gui/tests/FakeOpener.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "net/LWebAccount.h"
#include "startup/desktop/LDesktopIntegration.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "windows/main/MainDialogTables.h"
#include "windows/main/MainWindowEntries.h"
#include "windows/main/tests/MainWindowTestSupport.h"
#include "windows/net/LBrowserAccessPage.h"
#include "windows/settings/OptionsAccountsTab.h"

namespace {

using Texts = std::vector<std::string>;
using KMainTest::MainWindowTest;

const Texts kAllRows = {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "HAMMER@Van=1!",
                        "PRIMER@Van=2.5"};

// The heading and text of the message box that is up, then clicks its button.
struct SeenMessage {
  std::string heading, text;
};
void AnswerMessage(SeenMessage* seen, i32 button, const char* screen = nullptr, QWidget* other = nullptr) {
  KDialogTest::WhenModal(
      [seen, button, screen] {
        if (auto* heading = qobject_cast<QLabel*>(KDialogTest::ModalControl(11)))
          seen->heading = heading->text().toStdString();
        if (auto* text = qobject_cast<QLabel*>(KDialogTest::ModalControl(12))) seen->text = text->text().toStdString();
        if (screen) KDialogTest::SaveModal(screen);
        KDialogTest::ClickModal(button);
      },
      other);
}

class MainCommandsTest : public MainWindowTest {
 protected:
  i32 Selected() { return LWindowLists::GetListFirstSelectedRow(window.get(), kMainListId); }
  std::string Field(const std::string& key, const char* name) {
    LRecord item;
    if (!item.Open(profile->TablePath(kTableItems), key.c_str())) return "<missing>";
    char text[kLTextSize];
    item.GetString(name, "", text);
    return text;
  }
};

TEST_F(MainCommandsTest, ARightClickOnTheToolbarOffersToHideIt) {
  OpenWindow();
  QToolBar* toolbar = window->Impl()->toolbar();
  ASSERT_NE(toolbar, nullptr);
  ASSERT_TRUE(toolbar->isVisible());
  std::vector<std::string> offered;
  KWindowTest::After(100, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) offered.push_back(action->text().toStdString());
    menu->close();
  });
  // On the toolbar's first button, as a person clicks: through the window.
  QWidget* top = toolbar->window();
  const QPoint at = toolbar->mapTo(top, QPoint(12, toolbar->height() / 2));
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  QTest::qWait(300);
  EXPECT_EQ(offered, (std::vector<std::string>{"Hide Toolbar"}));
}

// Help -> Check for New Version runs the update check with the hooks the
// desktop start-up installs. Offline (the maker's version host a loopback
// port where nothing listens) it answers that no version information is
// available.
TEST_F(MainCommandsTest, CheckForNewVersionOfflineSaysNoVersionInformation) {
  struct KeepHooks {
    LMainWindowHooks saved = LGetMainWindowHooks();
    ~KeepHooks() {
      LSetMainWindowHooks(saved);
      (void)LDeleteSetting("Maker", "VersionHost");
    }
  } const keep;
  // A port nothing listens on: bound, then released.
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(probe, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  close(probe);
  ASSERT_TRUE(
      LSetPreferenceString("Maker", "VersionHost", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str()));
  LInstallMainWindowHooks();
  OpenWindow();
  // The box's heading and text (kept apart from this test's stack: a check
  // that shows nothing leaves the look-out running after it).
  auto seen = std::make_shared<std::pair<std::string, std::string>>();
  KDialogTest::WhenShowing("No Version Information", [seen] {
    if (auto* label = qobject_cast<QLabel*>(KDialogTest::ModalControl(11))) seen->first = label->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(KDialogTest::ModalControl(12))) seen->second = label->text().toStdString();
    KDialogTest::SaveModal("main-window-no-version-information");
    KDialogTest::ClickModal(1);
  });
  window->SendCommand(kLCmdCheckForUpdates);
  EXPECT_EQ(seen->first, "No Version Information");
  EXPECT_EQ(seen->second, "Online version information for Kestrova is not currently available.");
}

TEST_F(MainCommandsTest, HiddenInTheBackgroundTheWindowLeavesATrayIconWithTheBackgroundMenu) {
  const bool bTray = true;
  MainTrayIcon::SetTrayAvailableForTesting(&bTray);
  OpenWindow();
  ASSERT_NE(window->TrayIcon(), nullptr);
  EXPECT_EQ(window->TrayIcon()->Icon(), nullptr) << "no icon while the window shows";
  window->SendCommand(kLCmdCloseWindow);
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return !window->View()->window()->isVisible(); }));
  QSystemTrayIcon* icon = window->TrayIcon()->Icon();
  ASSERT_NE(icon, nullptr);
  // The program's picture, not a blank: its pixels are not all one colour.
  const QImage picture = icon->icon().pixmap(QSize(32, 32)).toImage();
  ASSERT_FALSE(picture.isNull()) << "the tray icon has no picture";
  bool bOneColour = true;
  for (int y = 0; y < picture.height() && bOneColour; ++y) {
    for (int x = 0; x < picture.width() && bOneColour; ++x) bOneColour = picture.pixel(x, y) == picture.pixel(0, 0);
  }
  EXPECT_FALSE(bOneColour) << "the tray icon is blank";
  std::vector<std::string> offered;
  KWindowTest::After(100, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) offered.push_back(action->text().toStdString());
    }
    menu->close();
  });
  emit icon->activated(QSystemTrayIcon::Context);
  QTest::qWait(300);
  EXPECT_EQ(offered,
            (std::vector<std::string>{"Open Kestrova Stock Manager", "Exit (Close to Tray)", "Exit (Turn Off)"}));
  // Opened again from the menu, the window takes the icon's place.
  window->SendCommand(3001);
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return window->View()->window()->isVisible(); }));
  EXPECT_EQ(window->TrayIcon()->Icon(), nullptr);
  MainTrayIcon::SetTrayAvailableForTesting(nullptr);
}

TEST_F(MainCommandsTest, FindPrefersACodeAndFindNextGoesOn) {
  (void)AddItem({{"Name", "AXE"}, {"Description", "goes with the saw"}, {"LocationsAndQuantities", "\"1/1/0/0\","}});
  (void)AddItem({{"Name", "SAW"}, {"Description", "hand saw"}, {"LocationsAndQuantities", "\"1/1/0/0\","}});
  OpenWindow();
  const Texts rows = {"AXE@Main Warehouse=1", "BARE@=0!",       "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5",
                      "HAMMER@Van=1!",        "PRIMER@Van=2.5", "SAW@Main Warehouse=1"};
  ASSERT_EQ(WaitForRows(rows), rows);
  // The code of row 6 wins over the description of row 0.
  ASSERT_TRUE(window->FindItem("SAW", 0));
  EXPECT_EQ(Selected(), 6);
  EXPECT_FALSE(window->FindItem("saw", 7));
  // Only descriptions hold "claw": the first from the start row.
  ASSERT_TRUE(window->FindItem("CLAW", 4));
  EXPECT_EQ(Selected(), 4);
  EXPECT_FALSE(window->FindItem("anvil", 0));
  EXPECT_EQ(Selected(), -1);

  // The command asks for the text, then the next one continues after it.
  KDialogTest::WhenModal([] {
    KDialogTest::TypeModal(102, "  hammer ");
    KDialogTest::ClickModal(i32(kLCmdOK));
  });
  window->SendCommand(3023);
  EXPECT_EQ(Selected(), 3);
  window->SendCommand(3028);
  EXPECT_EQ(Selected(), 4);
  SeenMessage seen;
  AnswerMessage(&seen, 1);
  window->SendCommand(3028);
  EXPECT_EQ(seen.heading, "Search Complete");
  EXPECT_EQ(seen.text, "No more items matching 'hammer' could be found.");
  window->SendCommand(3028);
  EXPECT_EQ(Selected(), 3) << "the search starts again from the top";
}

TEST_F(MainCommandsTest, DeletingRowsKeepsItemsStockedElsewhere) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  // Cancel changes nothing.
  LWindowLists::SelectListRow(window.get(), kMainListId, 3);
  SeenMessage asked;
  AnswerMessage(&asked, 2);
  window->SendCommand(4023);
  EXPECT_EQ(asked.heading, "Delete Items");
  EXPECT_EQ(asked.text, "Are you sure you want to delete the selected item(s)?");
  EXPECT_EQ(Rows(), kAllRows);

  // The hammer's Van row goes; its warehouse row stays with the totals of what is left.
  AnswerMessage(&asked, 1, "main-window-delete-question");
  window->SendCommand(4023);
  const Texts left = {"BARE@=0!", "DRILL@Main Warehouse=0", "HAMMER@Main Warehouse=5", "PRIMER@Van=2.5"};
  EXPECT_EQ(WaitForRows(left), left);
  EXPECT_EQ(Field(hammer, "Quantity"), "5.000000");
  EXPECT_EQ(Field(hammer, "LocationsAndQuantities").find("/1.00/"), std::string::npos);

  // An item that is part of a bill of materials stays.
  (void)AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"PRIMER/1\","}});
  window->ItemList().RequestRefresh();
  Settle();
  window->ItemList().Sorter()->SortByColumnAscending(kItemColumnCode, true);
  const i32 primerRow = LWindowLists::FindListRow(window.get(), kMainListId, kItemColumnCode, "PRIMER", 0);
  ASSERT_GE(primerRow, 0);
  LWindowLists::SelectListRow(window.get(), kMainListId, primerRow);
  SeenMessage refused;
  KDialogTest::WhenModal([&] {
    QWidget* question = KDialogTest::ModalWindow();
    KDialogTest::ClickModal(1);
    AnswerMessage(&refused, 1, nullptr, question);
  });
  window->SendCommand(4023);
  EXPECT_EQ(refused.text, "This item cannot be deleted because it is being used in another item's Bill of Materials.");
  EXPECT_NE(Field(primer, "Name"), "<missing>");
}

// A row whose item holds nothing at its other locations takes the whole item
// with it; one named by a history line is refused and stays as it was.
TEST_F(MainCommandsTest, DeletingTheLastStockedRowDeletesTheItemOrRefuses) {
  const std::string saw = AddItem(
      {{"Name", "SAW"}, {"LocationsAndQuantities", ("\"1/4.00/1.00/2.00\",\"" + van + "/0.00/3.00/4.00\",").c_str()}});
  const std::string level =
      AddItem({{"Name", "LEVEL"},
               {"LocationsAndQuantities", ("\"1/6.00/0.00/0.00\",\"" + van + "/0.00/0.00/0.00\",").c_str()}});
  ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), level.c_str(), "Main Warehouse", "C", "2026-12-14", "", 100, 2, 1));
  const std::string levelBefore = Field(level, "LocationsAndQuantities");
  OpenWindow();
  window->ItemList().Sorter()->SortByColumnAscending(kItemColumnCode, true);
  Settle();
  // The item's row at the main warehouse.
  const auto selectRow = [&](const char* code) {
    for (i32 row = 0; (row = LWindowLists::FindListRow(window.get(), kMainListId, kItemColumnCode, code, row)) >= 0;
         ++row) {
      char location[kLTextSize];
      LWindowLists::GetListItemText(window.get(), kMainListId, row, kItemColumnLocation, location);
      if (std::string(location) == "Main Warehouse") {
        LWindowLists::SelectListRow(window.get(), kMainListId, row);
        return;
      }
    }
    ADD_FAILURE() << code << " has no row at Main Warehouse";
  };

  selectRow("SAW");
  SeenMessage asked;
  AnswerMessage(&asked, 1);
  window->SendCommand(4023);
  EXPECT_EQ(asked.text, "Are you sure you want to delete the selected item(s)?");
  EXPECT_EQ(Field(saw, "Name"), "<missing>");

  selectRow("LEVEL");
  SeenMessage refused;
  KDialogTest::WhenModal([&] {
    QWidget* question = KDialogTest::ModalWindow();
    KDialogTest::ClickModal(1);
    AnswerMessage(&refused, 1, "main-window-delete-referenced", question);
  });
  window->SendCommand(4023);
  EXPECT_EQ(refused.heading, "Delete Items");
  EXPECT_EQ(refused.text, "Item LEVEL cannot be deleted because it is referenced in a transaction.");
  EXPECT_EQ(Field(level, "LocationsAndQuantities"), levelBefore);
}

// Closes every modal window that comes up while it lives, as a person who
// changes their mind does: Cancel, else a message box's last button
// (Discard, No, Cancel), else Escape. The click runs outside the timer's own
// call, so a question the click brings up is closed in turn.
class CloseEveryModal : public QObject {
 public:
  CloseEveryModal() { timer = startTimer(30); }
  ~CloseEveryModal() override { killTimer(timer); }
  void timerEvent(QTimerEvent*) override {
    QWidget* modal = QApplication::activeModalWidget();
    if (bClicking || modal == nullptr || !modal->isVisible()) return;
    bClicking = true;
    QTimer::singleShot(0, this, [this, watched = QPointer<QWidget>(modal)] {
      bClicking = false;
      if (watched.isNull() || QApplication::activeModalWidget() != watched) return;
      for (const i32 id : {i32(kLCmdCancel), 3, 2, 1}) {
        if (KDialogTest::ModalWindow() == watched && KDialogTest::ModalControl(id) != nullptr) {
          KDialogTest::ClickModal(id);
          return;
        }
      }
      QTest::keyClick(watched, Qt::Key_Escape);
    });
  }

 private:
  int timer;
  bool bClicking = false;
};

// Every command of the menus, the toolbar, its drop-downs, the explorer bar,
// the list's pop-up menu and the keys opens its window (the row of the
// hammer in the warehouse selected). The commands that open no window (the
// pop-up menus, Find Next, hiding the toolbar and the window) and the
// launchers of the maker's other programs have tests of their own.
TEST_F(MainCommandsTest, EveryCommandOpensItsWindow) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  struct Case {
    u32 command;
    const char* title;  // of the first window it opens
  };
  const Case cases[] = {
      {3022, "Add New Item"},
      {2004, "Edit Existing Item"},
      {2003, "Duplicate Item"},
      {4023, "Delete Items"},
      {3023, "Find Item"},
      {3032, "Kestrova Stock Manager Order List"},
      {3026, "Sell Stock"},
      {3126, "Sell Stock"},
      {3025, "Receive Stock"},
      {3125, "Receive Stock"},
      {3024, "New Purchase Order"},
      {3029, "New Purchase Order"},
      {3027, "Transfer Stock"},
      {3010, "Return Stock to Supplier"},
      {4022, "Locate a file"},
      {2006, "Multiple Businesses"},
      {3062, "Add New Category"},
      {3012, "Kestrova Stock Manager Categories"},
      {3063, "New Location"},
      {3064, "Kestrova Stock Manager Locations"},
      {3021, "Add Supplier"},
      {3002, "Kestrova Stock Manager Suppliers"},
      {3033, "Customer"},
      {3034, "Kestrova Stock Manager Customers"},
      {3127, "Kestrova Stock Manager Salesperson"},
      {3039, "Kestrova Stock Manager Transfer List"},
      {3036, "Kestrova Stock Manager Recurring Orders"},
      {3031, "View Receive History"},
      {3030, "View Sales History"},
      {3037, "View Items On Order"},
      {3038, "Order Low Stock Items"},
      {4008, "Report: Inventory Report"},
      {4009, "Choose location and category"},
      {4011, "Choose category"},
      {4010, "Report: Low Level Stock"},
      {4012, "Choose supplier"},
      {4013, "Report: Backorder Report"},
      {4014, "Choose Date Range"},
      {4036, "Run Recurring Orders"},
      {5007, "Run Recurring Orders"},
      {4031, "Back Up Data"},
      {4032, "Confirm Restore"},
      {2002, "Kestrova Stock Manager Preferences"},
      {2001, "Kestrova Stock Manager Preferences"},
      {5002, "Kestrova Stock Manager Preferences"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    LWindowLists::SelectListRow(window.get(), kMainListId, 2);
    KWindowTest::ShownWindows shown(("main-window-command-" + std::to_string(c.command)).c_str());
    {
      const CloseEveryModal closer;
      window->SendCommand(c.command);
    }
    ASSERT_FALSE(shown.titles.empty()) << "no window opened";
    EXPECT_EQ(shown.titles.front(), c.title);
  }
  EXPECT_TRUE(window->IsVisible());
}

// Open Web Access: the settings while browser access is off, then the web
// accounts while there is none to log on with (either closed without OK
// ends the command), then this computer's address in the browser.
TEST_F(MainCommandsTest, OpenWebAccessAsksForWhatIsMissingThenOpensTheBrowser) {
  FakeOpener opener("web-access-opener");
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Port", "18095"));
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  struct Case {
    const char* name;
    const char* enabled;
    bool bAccount;
    i32 shownTabControl;  // a control of the tab the settings open on; 0: none open
  };
  const Case cases[] = {
      {"off", "0", false, LBrowserAccessPage::kLocalId},
      {"no-account", "1", false, OptionsAccountsTab::kListId},
      {"ready", "1", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Enabled", c.enabled));
    if (c.bAccount) {
      char folder[kLTextSize];
      LWebAccount::GetFolder(folder);
      LRecord account;
      account.BindKey(folder, "ann@example.org");
      account.SetString("DisplayName", "Ann");
      ASSERT_TRUE(account.Save());
    }
    bool bSheet = false, bTabShown = false;
    KDialogTest::WhenModal([&] {
      bSheet = true;
      QWidget* control = KDialogTest::ModalControl(c.shownTabControl);
      bTabShown = control != nullptr && control->isVisible();
      KDialogTest::SaveModal((std::string("main-window-web-access-") + c.name).c_str());
      KDialogTest::ClickModal(i32(kLCmdCancel));
    });
    window->SendCommand(2002);
    KDialogTest::CancelWhenModal();
    EXPECT_EQ(bSheet, c.shownTabControl != 0);
    EXPECT_EQ(bTabShown, c.shownTabControl != 0);
  }
  // Only the last case got as far as the browser.
  const std::string opened = opener.Opened();
  EXPECT_EQ(opened.rfind("http://", 0), 0u) << opened;
  EXPECT_EQ(opened.substr(opened.size() - 6), ":18095") << opened;
}

TEST_F(MainCommandsTest, PreferencesOpenFromTheMenuAndCancelLeavesTheBusiness) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  std::string title;
  KDialogTest::WhenModal([&] {
    title = KDialogTest::ModalWindow()->windowTitle().toStdString();
    KDialogTest::SaveModal("main-window-preferences");
    KDialogTest::ClickModal(i32(kLCmdCancel));
  });
  window->SendCommand(2001);
  EXPECT_EQ(title, "Kestrova Stock Manager Preferences");
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(WaitForRows(kAllRows), kAllRows);
}

TEST_F(MainCommandsTest, KeysOpenFindAndRefresh) {
  OpenWindow();
  ASSERT_EQ(WaitForRows(kAllRows), kAllRows);
  // Return on a selected row opens it, as a double click does.
  LCocoaListViewImpl* list = LWindowLists::GetListView(window.get(), kMainListId);
  LWindowLists::SelectListRow(window.get(), kMainListId, 2);
  window->View()->window()->activateWindow();
  list->setFocus();
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return list->hasFocus(); }));
  std::string sheetTitle;
  KDialogTest::WhenModal([&] {
    sheetTitle = KDialogTest::ModalWindow()->windowTitle().toStdString();
    KDialogTest::SaveModal("main-window-item-opened");
    KDialogTest::ClickModal(i32(kLCmdCancel));
  });
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(sheetTitle, "Edit Existing Item");

  // Ctrl+F asks for the text (Command is Ctrl here).
  bool bAsked = false;
  KDialogTest::WhenModal([&] {
    bAsked = true;
    KDialogTest::ClickModal(i32(kLCmdCancel));
  });
  QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(bAsked);

  // Typing in the search box and Return filters the list.
  auto* search = qobject_cast<QLineEdit*>(window->GetCommandTarget(kSearchBoxId));
  ASSERT_NE(search, nullptr);
  window->View()->window()->activateWindow();
  search->setFocus();
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return search->hasFocus(); }));
  QTest::keyClicks(search, "prim");
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(WaitForRows({"PRIMER@Van=2.5"}), Texts{"PRIMER@Van=2.5"});
  // Forward Delete at the end of the text leaves it as it is; in front of a
  // character it removes that one.
  QTest::keyClick(search, Qt::Key_Delete);
  EXPECT_EQ(search->text().toStdString(), "prim");
  search->setCursorPosition(0);
  QTest::keyClick(search, Qt::Key_Delete);
  EXPECT_EQ(search->text().toStdString(), "rim");
  EXPECT_EQ(search->cursorPosition(), 0);
}

TEST_F(MainCommandsTest, ANewItemOrOrderWithoutALocationAsksForOneFirst) {
  // The business as it is before any location was made.
  for (const auto& entry : std::filesystem::directory_iterator(profile->TablePath(kTableLocations)))
    std::filesystem::remove_all(entry.path());
  OpenWindow();
  const char* itemQuestion = "You must create location before creating item.\n Do you want to proceed?";
  const char* orderQuestion =
      "You must create a location before creating a purchase order.\n Do you want to create one now?";
  struct Case {
    const char* label;
    u32 command;
    const char* question;
    i32 answer;                // 1 Yes, 2 No
    const char* locationName;  // typed into the location dialog (null: cancelled)
    const char* nextWindow;    // what opens afterwards ("" for nothing)
  };
  const Case cases[] = {
      {"item, no", 3022, itemQuestion, 2, nullptr, ""},
      {"item, yes, location cancelled", 3022, itemQuestion, 1, nullptr, ""},
      {"order, no", 3024, orderQuestion, 2, nullptr, ""},
      {"order, yes, location made", 3024, orderQuestion, 1, "Shop", "New Purchase Order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SeenMessage seen;
    std::string locationTitle, next;
    KDialogTest::WhenModal([&] {
      QWidget* question = KDialogTest::ModalWindow();
      if (auto* heading = qobject_cast<QLabel*>(KDialogTest::ModalControl(11)))
        seen.heading = heading->text().toStdString();
      if (auto* text = qobject_cast<QLabel*>(KDialogTest::ModalControl(12))) seen.text = text->text().toStdString();
      KDialogTest::SaveModal("main-window-empty-location");
      if (c.answer == 1) {
        KDialogTest::WhenModal(
            [&, question] {
              QWidget* location = KDialogTest::ModalWindow();
              locationTitle = location->windowTitle().toStdString();
              if (!c.locationName) {
                KDialogTest::ClickModal(i32(kLCmdCancel));
                return;
              }
              KDialogTest::WhenModal(
                  [&] {
                    next = KDialogTest::ModalWindow()->windowTitle().toStdString();
                    KDialogTest::ClickModal(i32(kLCmdCancel));
                  },
                  location);
              KDialogTest::TypeModal(101, c.locationName);
              KDialogTest::ClickModal(i32(kLCmdOK));
            },
            question);
      }
      KDialogTest::ClickModal(c.answer);
    });
    window->SendCommand(c.command);
    EXPECT_EQ(seen.heading, "Empty Location");
    EXPECT_EQ(seen.text, c.question);
    EXPECT_EQ(locationTitle, c.answer == 1 ? "New Location" : "");
    EXPECT_EQ(next, c.nextWindow);
    KDialogTest::CancelWhenModal();
  }
  // With a location the item sheet opens at once.
  std::string sheet;
  KDialogTest::WhenModal([&] {
    sheet = KDialogTest::ModalWindow()->windowTitle().toStdString();
    KDialogTest::ClickModal(i32(kLCmdCancel));
  });
  window->SendCommand(3022);
  EXPECT_EQ(sheet, "Add New Item");
  EXPECT_EQ(PullDownTexts(kLocationFilterId), Texts({"All", "Shop"}));
}

TEST_F(MainCommandsTest, TheLaunchMenuStartsTheMakersOtherProgramsWhereTheyAreInstalled) {
  // Installed programs are found among the applications of the data folder.
  const std::string applications = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  std::filesystem::create_directories(applications);
  const std::string started = folder + "/started.txt";
  for (const char* key : {"BrivaneAccounts", "BrivaneInvoice"}) {
    const std::string program = applications + "/" + key;
    ASSERT_TRUE(KTest::WriteFile(program, std::string("#!/bin/sh\necho ") + key + " >> '" + started + "'\n"));
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  OpenWindow();
  KWindowTest::ShownWindows shown("main-window-launch");
  window->SendCommand(3128);
  window->SendCommand(3132);
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return KTest::ReadFile(started).size() >= 31; }));
  // The two programs start side by side, so either may write its line first.
  const std::string lines = KTest::ReadFile(started);
  EXPECT_TRUE(lines == "BrivaneAccounts\nBrivaneInvoice\n" || lines == "BrivaneInvoice\nBrivaneAccounts\n") << lines;
  EXPECT_TRUE(shown.Saw("Run BrivaneAccounts"));
  EXPECT_TRUE(shown.Saw("Run BrivaneInvoice"));
  EXPECT_TRUE(window->IsVisible());
}

}  // namespace
