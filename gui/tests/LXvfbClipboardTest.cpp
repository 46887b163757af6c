// On a real X display (run by gui_tests.xvfb under Xvfb): what the program
// copies is read by xclip, what xclip offers is pasted into a text input by
// a typed Ctrl+V, and a shortcut typed with xdotool reaches its command.
// Elsewhere these tests are skipped.
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <string>

#include "ControlTestSupport.h"
#include "gui/LClipboard.h"
#include "gui/LKeyDialog.h"
#include "gui/LShortcuts.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

class XvfbTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display (gui_tests.xvfb)";
  }
};

// Runs a tool to its end while the event loop keeps running: the owner of
// the clipboard (this program) has to answer the tool's requests.
std::string RunTool(const QStringList& command, const QByteArray& input = QByteArray()) {
  QProcess tool;
  tool.start(command.first(), command.mid(1));
  if (!tool.waitForStarted(5000)) return "(not started)";
  if (!input.isEmpty()) tool.write(input);
  tool.closeWriteChannel();
  if (!WaitFor([&] { return tool.state() == QProcess::NotRunning; }, 10000)) {
    tool.kill();
    return "(timed out)";
  }
  return tool.readAllStandardOutput().toStdString();
}

void TypeKeys(const char* keys) {
  (void)RunTool({QStringLiteral("xdotool"), QStringLiteral("key"), QString::fromLatin1(keys)});
  QTest::qWait(100);
}

class ShortcutDialog : public LKeyDialog {
 public:
  std::vector<u32> commands;
  void OnCreate() override {
    Attach(this);
    AddTextInput(1, nullptr, 10, 10, 260);
  }
  void OnCommand(u32 command, u32 extraDetail) override {
    if (command == 4711 || command == kLCmdCancel) commands.push_back(command);
    LKeyDialog::OnCommand(command, extraDetail);
  }
  bool OnShortcutKey(LKey key) override {
    static const LKeyToCommandMap keys[] = {{{kLKeyCommand | 'S'}, 4711}};
    return DispatchShortcut(this, key, keys, 1);
  }
};

std::string ItemText(LWindow& window, i32 id) {
  char buf[kLTextSize];
  window.GetItemText(id, buf);
  return buf;
}

}  // namespace

TEST_F(XvfbTest, ClipboardTextGoesBothWaysBetweenTheProgramAndXclip) {
  ShortcutDialog dialog;
  dialog.Create(300, 120, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, true));
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.PlatformWindow(), 5000));
  int changes = 0;
  LClipboardWatcher watcher([&] { ++changes; });

  // Copied by the program itself.
  LClipboardSetText("Stock count: 42 \xE2\x9C\x93");
  EXPECT_EQ(RunTool({"xclip", "-selection", "clipboard", "-o"}), "Stock count: 42 \xE2\x9C\x93");
  // Copied by a person from a text input: select all, Ctrl+C.
  dialog.SetItemText(1, "Copied from the item form");
  dialog.SetFocus(1);
  TypeKeys("ctrl+a");
  TypeKeys("ctrl+c");
  EXPECT_EQ(RunTool({"xclip", "-selection", "clipboard", "-o"}), "Copied from the item form");

  // Offered by xclip: seen by the program and pasted into the input.
  (void)RunTool({"xclip", "-selection", "clipboard", "-i"}, "Pasted by xclip");
  ASSERT_TRUE(WaitFor([&] {
    LStringLong text;
    LClipboardGetText(&text);
    return std::string(text.c_str()) == "Pasted by xclip";
  }));
  EXPECT_TRUE(LClipboardHasText());
  // The watcher heard of all three: two copies of ours and xclip's.
  EXPECT_TRUE(WaitFor([&] { return changes >= 3; }));
  dialog.SetItemText(1, "");
  dialog.SetFocus(1);
  TypeKeys("ctrl+v");
  EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, 1) == "Pasted by xclip"; }));
  SaveScreen(dialog.PlatformWindow(), "xvfb-pasted-from-xclip");
  dialog.Destroy();
}

TEST_F(XvfbTest, TypedShortcutReachesItsCommandAndEscapeClosesTheDialog) {
  ShortcutDialog dialog;
  dialog.Create(300, 120, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, true));
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.PlatformWindow(), 5000));
  dialog.SetFocus(1);
  TypeKeys("ctrl+s");
  EXPECT_TRUE(WaitFor([&] { return dialog.commands == std::vector<u32>{4711}; }));
  SaveScreen(dialog.PlatformWindow(), "xvfb-shortcut-dialog");
  TypeKeys("Escape");
  EXPECT_TRUE(WaitFor([&] { return !dialog.IsCreated(); }));
  EXPECT_EQ(dialog.commands, (std::vector<u32>{4711, kLCmdCancel}));
}
