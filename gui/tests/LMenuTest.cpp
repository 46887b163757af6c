// Menus built from menu tables (menu bar and pop-up), their commands, the
// main menu going off while modal windows run, and shortcuts from key
// tables with their names as this desktop shows them.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>

#include "ControlTestSupport.h"
#include "gui/LAppModal.h"
#include "gui/LKeyDialog.h"
#include "gui/LMenuText.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using Commands = std::vector<u32>;
using KWindowTest::After;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kOpen = 1001;
constexpr i32 kSave = 1002;
constexpr i32 kExport = 1003;
constexpr i32 kPdf = 1004;

const LMenuTableRow kFileMenu[] = {
    {-1, "&File", 0},   {kOpen, "&Open...\tCtrl+O", 0}, {0, nullptr, 0},  {kSave, "&Save", 0},
    {-1, "E&xport", 0}, {kPdf, "As &PDF && Print", 0},  {-1, nullptr, 0}, {-1, nullptr, 0},
    {-1, "&Edit", 0},   {-kExport, "Export again", 0},  {-1, nullptr, 0},
};
constexpr i32 kFileMenuRows = i32(sizeof(kFileMenu) / sizeof(kFileMenu[0]));

const LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'S'}, u32(kSave)}, {{0x33000000}, u32(kExport)},  // Backspace
};

std::string Title(QWidget* menu, i32 command) {
  char buf[kLTextSize];
  return LCocoaMenuImpl::getItemTitle(menu, command, buf) ? std::string(buf) : std::string("(none)");
}

std::string ShortcutText(u32 code) {
  const LKey key{code, false};
  char buf[kLTextSize];
  LMakeShortcutTextBuf(&key, buf);
  return buf;
}

// Opens the top-level menu of the bar and clicks the item, as a person does.
void ChooseFromMenuBar(QMenuBar* bar, const char* menuTitle, i32 command) {
  QTest::qWait(50);  // the bar takes its height once its items are in
  QAction* top = nullptr;
  for (QAction* a : bar->actions()) {
    if (a->menu() && a->menu()->title() == QString::fromUtf8(menuTitle)) top = a;
  }
  ASSERT_NE(top, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
  QMenu* menu = top->menu();
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  QTest::qWait(200);  // a release at once would count as part of the opening click
  QAction* item = LCocoaMenuImpl::findFirstItem(menu, command);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

class KeyTableDialog : public LKeyDialog {
 public:
  Commands commands;
  void OnCreate() override {
    Attach(this);
    // What the picture of the dialog shows: the keys of its table.
    AddStaticText(1, "Ctrl+S saves, Backspace exports, Esc closes.", nullptr, 12, 12, 276, 20);
    AddStaticText(2, "Shortcuts come from this dialog's key table.", nullptr, 12, 40, 276, 20);
  }
  void OnCommand(u32 command, u32 extraDetail) override {
    if (command != kLCmdWindowReady) commands.push_back(command);
    LKeyDialog::OnCommand(command, extraDetail);
  }
  bool OnShortcutKey(LKey key) override { return DispatchShortcut(this, key, kKeys, 2); }
};

}  // namespace

TEST(MenuTextTest, MnemonicsAndShortcutTextsLeaveTheTitle) {
  struct Case {
    const char* text;
    const char* withoutMnemonics;
    const char* title;
  };
  const Case cases[] = {
      {"&Open...\tCtrl+O", "Open...\tCtrl+O", "Open..."},
      {"Save && Close", "Save & Close", "Save & Close"},
      {"&&&x", "&x", "&x"},
      {"", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    LRemoveMenuMnemonics(out, c.text);
    EXPECT_STREQ(out, c.withoutMnemonics);
    LMenuTitleFromText(out, c.text);
    EXPECT_STREQ(out, c.title);
  }
  const std::string longText(400, 'x');
  char out[kLTextSize];
  LMenuTitleFromText(out, longText.c_str());
  EXPECT_EQ(std::string(out).size(), size_t(kLTextSize - 1));
}

TEST(ShortcutTextTest, KeysAreNamedTheWayThisDesktopShowsThem) {
  struct Case {
    u32 code;
    const char* text;
  };
  const Case cases[] = {
      {kLKeyCommand | 'S', "Ctrl+S"},
      {kLKeyCommand | kLKeyShift | 'S', "Ctrl+Shift+S"},
      {kLKeyCommand | kLKeyShift | '/', "Ctrl+Shift+/"},  // the Help key: the keys that are pressed
      {kLKeyCommand | kLKeyShift | '?', "Ctrl+Shift+?"},
      {kLKeyCommand | kLKeyOption | 'H', "Ctrl+Alt+H"},
      {kLKeyControl | 'A', "Meta+A"},
      {kLKeyCommand | ',', "Ctrl+,"},
      {kLKeyCommand | 0x20, "Ctrl+Space"},
      {0x33010000, "Ctrl+Backspace"},
      {0x35000000, "Esc"},
      {kLKeyCommand | (0x60u << 24), "Ctrl+F5"},
      {kLKeyCommand | 13, "Ctrl+Unknown"},  // a control character names no key
      {kLKeyCommand | kLKeyShift, "Ctrl+Shift"},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutText(c.code), c.text) << std::hex << c.code;
}

TEST_F(WindowTest, MenuBarFromATableSendsTheChosenCommandToItsWindow) {
  ShownControlDialog dialog([](ControlDialog*) {}, 420, 240);
  ControlDialog& d = dialog.get();
  i32 w0 = 0, h0 = 0;
  d.GetClientSize(&w0, &h0);
  std::unique_ptr<LPopupMenu> bar = LPopupMenu::CreateMenuBar(&d, kKeys, 2);
  ASSERT_NE(bar, nullptr);
  bar->AddTable(kFileMenu, kFileMenuRows);
  // The bar lies outside the client area, which keeps its size.
  i32 w = 0, h = 0;
  d.GetClientSize(&w, &h);
  EXPECT_EQ(h, h0);
  EXPECT_EQ(w, w0);

  QWidget* menu = bar->Menu();
  EXPECT_EQ(LCocoaMenuImpl::getItemCount(menu), 2u);  // File and Edit
  QMenu* file = LCocoaMenuImpl::getSubmenuByTitle(menu, "File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(LCocoaMenuImpl::getItemCount(file), 4u);  // Open, separator, Save, Export
  EXPECT_EQ(Title(menu, kOpen), "Open...");
  EXPECT_EQ(Title(menu, kPdf), "As PDF & Print");
  EXPECT_EQ(Title(menu, kExport), "Export again");
  // The key of the table shows beside its command.
  EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu, kSave)->text(), QStringLiteral("Save\tCtrl+S"));

  ChooseFromMenuBar(static_cast<QMenuBar*>(menu), "File", kSave);
  EXPECT_EQ(d.TakeCommands(), Commands{kSave});
  SaveScreen(d.PlatformWindow(), "menu-bar");

  // Building the table again replaces the menus of the same titles.
  bar->AddTable(kFileMenu, kFileMenuRows);
  EXPECT_EQ(LCocoaMenuImpl::getItemCount(menu), 2u);
  std::vector<QAction*> opens;
  LCocoaMenuImpl::findItems(menu, kOpen, &opens);
  EXPECT_EQ(opens.size(), 1u);

  // Enabling reaches every item of the command; checking only the first.
  LCocoaMenuImpl::insertItemAfterCommand(menu, kOpen, kSave, "Open again");
  LCocoaMenuImpl::findItems(menu, kOpen, &(opens = {}));
  ASSERT_EQ(opens.size(), 2u);
  LCocoaMenuImpl::enableItem(menu, kOpen, false);
  EXPECT_FALSE(opens[0]->isEnabled());
  EXPECT_FALSE(opens[1]->isEnabled());
  LCocoaMenuImpl::enableItem(menu, kOpen, true);
  LCocoaMenuImpl::checkItem(menu, kOpen, true);
  EXPECT_TRUE(opens[0]->isChecked());
  EXPECT_FALSE(opens[1]->isChecked());
  EXPECT_TRUE(LCocoaMenuImpl::removeItem(menu, kOpen));
  EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu, kOpen), nullptr);
  EXPECT_FALSE(LCocoaMenuImpl::removeItem(menu, kOpen));
  EXPECT_FALSE(LCocoaMenuImpl::isItemEnabled(menu, -1));

  // A chosen item of a window that is gone does nothing.
  QAction* save = LCocoaMenuImpl::findFirstItem(menu, kSave);
  d.Destroy();
  save->trigger();
  EXPECT_EQ(d.TakeCommands(), Commands{});
}

TEST_F(WindowTest, MainMenuIsOffWhileModalWindowsRunAlsoNested) {
  ShownControlDialog main([](ControlDialog*) {}, 420, 240);
  std::unique_ptr<LPopupMenu> bar = LPopupMenu::CreateMenuBar(&main.get());
  ASSERT_NE(bar, nullptr);
  bar->AddTable(kFileMenu, kFileMenuRows);
  LSetMainMenu(bar.get());
  QWidget* menu = bar->Menu();
  auto topEnabled = [&] {
    int on = 0;
    for (QAction* a : menu->actions()) on += a->isEnabled() ? 1 : 0;
    return on;
  };
  ASSERT_EQ(topEnabled(), 2);

  std::vector<std::pair<int, i32>> seen;  // (top items on, modal count) at each step
  ControlDialog outer;
  ControlDialog inner;
  outer.fnOnReady = [&] {
    seen.push_back({topEnabled(), LGetAppModalCount()});
    inner.fnOnReady = [&] {
      seen.push_back({topEnabled(), LGetAppModalCount()});
      // A menu added meanwhile is off like the rest.
      QMenu* late = LCocoaMenuImpl::createMenu("Late");
      LCocoaMenuImpl::addSubmenu(menu, "Late", late);
      seen.push_back({topEnabled(), LGetAppModalCount()});
      SaveScreen(main->PlatformWindow(), "menu-bar-off-during-modal");
      inner.EndDialog(kLCmdOK);
    };
    inner.Create(200, 100, kLStyleDialog, false, outer.View());
    (void)inner.RunModal(&outer, kLPlaceOnOwner);
    seen.push_back({topEnabled(), LGetAppModalCount()});
    outer.EndDialog(kLCmdOK);
  };
  outer.Create(300, 150, kLStyleDialog, false, main->View());
  EXPECT_TRUE(outer.RunModal(&main.get(), kLPlaceOnOwner));
  const std::vector<std::pair<int, i32>> expected = {{0, 1}, {0, 2}, {0, 2}, {0, 1}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(topEnabled(), 3);  // Late came back on with the others
  EXPECT_EQ(LGetAppModalCount(), 0);
  LSetMainMenu(nullptr);
}

TEST_F(WindowTest, PopupMenuItemsSpeakToTheWindowShowingThem) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddPushButton(7, "Menu", 10, 10, 80, 24); }, 300, 200);
  ControlDialog& d = dialog.get();
  LPopupMenu popup(nullptr, "Context", kKeys, 2);
  popup.AddItem(kSave, "&Save");
  popup.AddSeparator();
  popup.AddItemWithShortcut(kOpen, "Open", LKey{kLKeyCommand | 'O'});
  popup.AddItemWithShortcut(kPdf, "PDF", LKey{0});
  auto* menu = static_cast<QMenu*>(popup.Menu());
  EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu, kOpen)->text(), QStringLiteral("Open\tCtrl+O"));
  EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu, kPdf)->text(), QStringLiteral("PDF"));

  After(100, [&] {
    SaveScreen(menu, "popup-menu");
    QAction* item = LCocoaMenuImpl::findFirstItem(menu, kOpen);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  });
  d.PopupMenuBelowItem(&popup, 7);
  EXPECT_EQ(d.TakeCommands(), Commands{kOpen});
  EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuWindow(), nullptr);
}

TEST_F(WindowTest, KeyTableShortcutsReachTheirCommandsAndEscapeFollowsTheWindowKind) {
  KeyTableDialog dialog;
  dialog.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, true));
  QWidget* window = dialog.PlatformWindow();
  (void)QTest::qWaitForWindowActive(window, 2000);

  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);  // not in the table
  QTest::keyClick(window, Qt::Key_Backspace, Qt::ControlModifier);              // stands in for Backspace
  QTest::keyClick(window, Qt::Key_Backspace);
  EXPECT_EQ(dialog.commands, (Commands{kSave, kExport, kExport}));
  SaveScreen(window, "key-table-dialog");
  // The table does not use Escape, so the dialog closes.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(dialog.IsCreated());
  EXPECT_EQ(dialog.commands.back(), kLCmdCancel);

  // Run modally, Escape closes it.
  KeyTableDialog modal;
  modal.Create(300, 200, kLStyleDialog, false, nullptr);
  After(100, [&] { QTest::keyClick(modal.PlatformWindow(), Qt::Key_Escape); });
  EXPECT_FALSE(modal.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_EQ(modal.commands.back(), kLCmdCancel);
}
