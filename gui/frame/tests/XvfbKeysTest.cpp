// Keys typed on a real X display (xdotool), with a window manager and
// without one: the function keys and the Help key reach the key handler with
// their own codes, the Help shortcut is the one its text names, and the main
// window's shortcuts work while the About box is in front.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/LKeyDialog.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/tests/FrameTestSupport.h"
#include "gui/tests/WindowTestSupport.h"
#include "gui/tests/XvfbTestSupport.h"
#include "testsupport/TestPatience.h"

using KWindowTest::WaitFor;

namespace {

class XvfbKeysTest : public KXvfbTest::XvfbWindowTest {};

// Types the keys (xdotool's names) into whatever window has the keyboard,
// the event loop running meanwhile. The keys reach the program after the
// tool has sent them: the caller waits for what they do.
void Type(const QStringList& keys) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"),
             QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
  ASSERT_TRUE(tool.waitForStarted(KTest::PatienceMs()));
  EXPECT_TRUE(WaitFor([&] { return tool.state() == QProcess::NotRunning; }, KTest::PatienceMs()));
}

// A dialog that notes every key going down and every call for help.
class KeyLogDialog : public LKeyDialog {
 public:
  std::vector<u32> downs;
  int helps = 0;
  void OnCreate() override {
    Attach(this);
    AddStaticText(1, "Press a key", nullptr, 10, 10, 200, 20);
  }
  bool OnShortcutKey(LKey key) override {
    if (!(key.code & ~kLKeyModifierMask)) return false;  // a modifier alone
    downs.push_back(key.code);
    return LKeyDialog::OnShortcutKey(key);
  }
  void OnHelp() override { ++helps; }
};

// A main window whose key table has Ctrl+N for a new item.
class ShortcutMainWindow : public TestMainWindow {
 public:
  static constexpr u32 kNewItem = 3022;
  bool OnShortcutKey(LKey key) override {
    static const LKeyToCommandMap keys[] = {{{kLKeyCommand | 'N'}, kNewItem}};
    return DispatchShortcut(this, key, keys, 1);
  }
};

// The window manager's stacking order of the client windows, bottom first
// (empty without a window manager).
std::vector<WId> StackingOrder() {
  QProcess tool;
  tool.start(QStringLiteral("xprop"),
             QStringList{QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  if (!tool.waitForFinished(5000)) return {};
  const QString text = QString::fromUtf8(tool.readAllStandardOutput());
  std::vector<WId> order;
  const qsizetype hash = text.indexOf('#');
  if (hash < 0) return order;
  for (const QString& part : text.mid(hash + 1).split(',')) {
    bool bOk = false;
    const WId id = part.trimmed().toULongLong(&bOk, 16);
    if (bOk) order.push_back(id);
  }
  return order;
}

// Whether the window is stacked above the other one (both in the order).
bool IsAbove(const std::vector<WId>& order, WId window, WId other) {
  const auto at = std::find(order.begin(), order.end(), window);
  const auto below = std::find(order.begin(), order.end(), other);
  return at != order.end() && below != order.end() && at > below;
}

// A main window whose Ctrl+N opens its new-item dialog over itself, as the
// program's does, and notes, once the dialog is up, whether it is in front
// (the active window) and which window it belongs to.
class NewItemMainWindow : public ShortcutMainWindow {
 public:
  bool bDialogActive = false;
  QWindow* dialogOwner = nullptr;
  WId dialogId = 0;
  WId aboutId = 0;
  bool bAboveAbout = false;
  void OnCommand(u32 command, u32 extraDetail) override {
    if (command != kNewItem) {
      ShortcutMainWindow::OnCommand(command, extraDetail);
      return;
    }
    commands.push_back(command);
    KeyLogDialog dialog;
    QTimer::singleShot(0, [&] {
      QWidget* platform = dialog.PlatformWindow();
      bDialogActive = WaitFor([&] { return platform && QApplication::activeWindow() == platform; });
      if (platform && platform->windowHandle()) dialogOwner = platform->windowHandle()->transientParent();
      if (platform && platform->windowHandle()) dialogId = platform->windowHandle()->winId();
      // The window manager restacks on its own time: its order is waited for.
      if (std::getenv("KESTROVA_TEST_WINDOW_MANAGER"))
        bAboveAbout = WaitFor([&] { return IsAbove(StackingOrder(), dialogId, aboutId); });
      KWindowTest::SaveScreen(platform, "xvfb-new-item-over-about-box");
      dialog.EndDialog(kLCmdOK);
    });
    (void)dialog.CreateAndRunModal(View(), 300, 120);
  }
};

}  // namespace

TEST_F(XvfbKeysTest, FunctionKeysAndTheHelpKeyReachTheHandlerWithTheirOwnCodes) {
  KeyLogDialog dialog;
  dialog.Create(300, 120, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, true));
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.PlatformWindow(), KTest::PatienceMs()));
  // The Help key by its keysym: xdotool takes the word for its own help.
  Type({"F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "0xff6a", "Insert", "ctrl+F6"});
  EXPECT_TRUE(WaitFor([&] { return dialog.downs.size() >= 11; }, KTest::PatienceMs())) << dialog.downs.size();
  EXPECT_EQ(dialog.downs, (std::vector<u32>{0x60000000, 0x61000000, 0x62000000, 0x64000000, 0x65000000, 0x6D000000,
                                            0x67000000, 0x6F000000, 0x72000000, 0x72000000, 0x61010000}));
  dialog.EndDialog(kLCmdOK);
}

TEST_F(XvfbKeysTest, TheHelpShortcutIsTheOneItsTextNames) {
  const LKey help{0x3002F};
  char text[kLTextSize];
  LMakeShortcutTextBuf(&help, text);
  EXPECT_STREQ(text, "Ctrl+Shift+/");
  KeyLogDialog dialog;
  dialog.Create(300, 120, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, true));
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.PlatformWindow(), KTest::PatienceMs()));
  // The keys the text names, as a person presses them.
  Type({"ctrl+shift+slash"});
  EXPECT_TRUE(WaitFor([&] { return dialog.helps == 1; }, KTest::PatienceMs())) << dialog.helps;
  dialog.EndDialog(kLCmdOK);
}

TEST_F(XvfbKeysTest, TheMainWindowsShortcutsWorkWithTheAboutBoxInFront) {
  ShortcutMainWindow window;
  window.swallowed = {ShortcutMainWindow::kNewItem, kLCmdQuit};
  OpenedMainWindow opened(&window);
  window.SendCommand(kLCmdAbout);
  QWidget* about = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        about = QApplication::activeWindow();
        return about && about != window.PlatformWindow() && about->windowTitle() == "About Kestrova";
      },
      KTest::PatienceMs()))
      << "the About box is not in front";
  KWindowTest::SaveScreen(about, "xvfb-about-box-in-front");
  window.commands.clear();
  Type({"ctrl+n"});
  Type({"ctrl+q"});
  EXPECT_TRUE(WaitFor([&] { return window.commands.size() >= 2; }, KTest::PatienceMs()));
  EXPECT_EQ(window.commands, (std::vector<u32>{ShortcutMainWindow::kNewItem, kLCmdQuit}));
  // Plain typing stays with the box (Escape closes it).
  Type({"Escape"});
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() != about; }, KTest::PatienceMs()));
}

// A window that a key opens with the About box in front comes in front of
// the About box (which floats above the main window): it is the About box's
// own window, which the window manager keeps above it, and it has the
// keyboard.
TEST_F(XvfbKeysTest, AWindowOpenedByAKeyComesInFrontOfTheAboutBox) {
  NewItemMainWindow window;
  window.swallowed = {kLCmdQuit};
  OpenedMainWindow opened(&window);
  window.SendCommand(kLCmdAbout);
  QWidget* about = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    about = QApplication::activeWindow();
    return about && about != window.PlatformWindow() && about->windowTitle() == "About Kestrova";
  })) << "the About box is not in front";
  window.aboutId = about->windowHandle()->winId();
  window.commands.clear();
  Type({"ctrl+n"});
  ASSERT_TRUE(WaitFor([&] { return !window.commands.empty(); }));
  EXPECT_EQ(window.commands.front(), ShortcutMainWindow::kNewItem);
  EXPECT_TRUE(window.bDialogActive) << "the new window does not have the keyboard";
  EXPECT_EQ(window.dialogOwner, about->windowHandle()) << "the new window is not the About box's";
  // Framed by a window manager: above the About box in its stacking order.
  if (std::getenv("KESTROVA_TEST_WINDOW_MANAGER")) {
    EXPECT_TRUE(window.bAboveAbout) << "the new window is behind the About box";
  }
  Type({"Escape"});
}
