// On a real X display (run by gui_tests.xvfb under Xvfb): what the program
// copies is read by xclip, what xclip offers is pasted into a text input by
// a typed Ctrl+V, a shortcut typed with xdotool reaches its command, text
// and files dragged with the mouse from one window drop on another, and hot
// spots follow the pointer a person moves.
// Elsewhere these tests are skipped.
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "ControlTestSupport.h"
#include "XvfbTestSupport.h"
#include "gui/LClipboard.h"
#include "gui/LDragDrop.h"
#include "gui/LHotSpotMouseHandler.h"
#include "gui/LKeyDialog.h"
#include "gui/LMouseHandler.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "testsupport/TestPatience.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using KXvfbTest::DragWithTheMouse;

namespace {

class XvfbTest : public KXvfbTest::XvfbWindowTest {};

// Runs a tool to its end while the event loop keeps running: the owner of
// the clipboard (this program) has to answer the tool's requests.
std::string RunTool(const QStringList& command, const QByteArray& input = QByteArray()) {
  QProcess tool;
  tool.start(command.first(), command.mid(1));
  if (!tool.waitForStarted(KTest::PatienceMs())) return "(not started)";
  if (!input.isEmpty()) tool.write(input);
  tool.closeWriteChannel();
  if (!WaitFor([&] { return tool.state() == QProcess::NotRunning; })) {
    tool.kill();
    return "(timed out)";
  }
  return tool.readAllStandardOutput().toStdString();
}

// The keys reach the program after the tool has sent them: the caller waits
// for what they do.
void TypeKeys(const char* keys) {
  (void)RunTool({QStringLiteral("xdotool"), QStringLiteral("key"), QString::fromLatin1(keys)});
}

std::string ClipboardText() {
  LStringLong text;
  LClipboardGetText(&text);
  return text.c_str();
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.PlatformWindow(), KTest::PatienceMs()));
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
  EXPECT_TRUE(WaitFor([&] { return ClipboardText() == "Copied from the item form"; })) << ClipboardText();
  EXPECT_EQ(RunTool({"xclip", "-selection", "clipboard", "-o"}), "Copied from the item form");

  // Offered by xclip: seen by the program and pasted into the input.
  (void)RunTool({"xclip", "-selection", "clipboard", "-i"}, "Pasted by xclip");
  ASSERT_TRUE(WaitFor([&] { return ClipboardText() == "Pasted by xclip"; }));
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.PlatformWindow(), KTest::PatienceMs()));
  dialog.SetFocus(1);
  TypeKeys("ctrl+s");
  EXPECT_TRUE(WaitFor([&] { return dialog.commands == std::vector<u32>{4711}; }));
  SaveScreen(dialog.PlatformWindow(), "xvfb-shortcut-dialog");
  TypeKeys("Escape");
  EXPECT_TRUE(WaitFor([&] { return !dialog.IsCreated(); }));
  EXPECT_EQ(dialog.commands, (std::vector<u32>{4711, kLCmdCancel}));
}

namespace {

// A window whose whole area starts a drag once the mouse moves with the
// button down.
class DragSourceWindow : public LDialog {
 public:
  std::function<bool(LDragSource*)> fnDrag;
  LDragSource source;
  int iDrags = 0;
  bool bDropped = false;
  struct Starter : LMouseHandler {
    DragSourceWindow* pOwner = nullptr;
    bool bDown = false;
    void OnLButtonDown(i32, i32) override { bDown = true; }
    void OnLButtonUp(i32, i32) override { bDown = false; }
    void OnMouseMove(i32, i32) override {
      if (!bDown || pOwner->iDrags > 0) return;
      ++pOwner->iDrags;
      bDown = false;
      pOwner->bDropped = pOwner->fnDrag(&pOwner->source);
    }
  } starter;
  void OnCreate() override {
    AddStaticText(1, "Drag from here", nullptr, 10, 10, 180, 20);
    starter.pOwner = this;
    starter.Attach(this, View());
    source.Attach(this, View());
  }
  void OnDestroy() override {
    starter.Detach();
    source.Detach();
  }
};

class DropWindow : public LDialog {
 public:
  struct Target : LDropTarget {
    using LDropTarget::LDropTarget;
    std::vector<std::string> files;
    std::string bytes;
    int iDrops = 0;
    void OnDrop(u32 flavour, std::unique_ptr<LDropData>* data) override {
      ++iDrops;
      if (auto* list = dynamic_cast<LDroppedFiles*>(data->get())) files = list->paths;
      if (auto* block = dynamic_cast<LDroppedData*>(data->get())) bytes = block->bytes;
    }
  } target;
  explicit DropWindow(u32 flavour) : target(flavour) {}
  void OnCreate() override {
    AddStaticText(1, "Drop here", nullptr, 10, 10, 180, 20);
    target.Attach(this, View());
  }
  void OnDestroy() override { target.Detach(); }
};

QPoint CentreOnScreen(LWindow& window) {
  return window.View()->mapToGlobal(window.View()->rect().center());
}

void ShowAt(LDialog& window, i32 x, i32 y) {
  window.Create(220, 160, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
  window.SetWindowPosition(x, y);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.PlatformWindow(), KTest::PatienceMs()));
}

// Shows both windows side by side and drags from the middle of one to the
// middle of the other; the drop must have arrived by the end.
void DragBetween(DragSourceWindow& from, DropWindow& to) {
  ShowAt(from, 100, 100);
  ShowAt(to, 600, 100);
  QTest::qWait(200);
  QProcess tool;
  DragWithTheMouse(tool, CentreOnScreen(from), CentreOnScreen(to));
  EXPECT_TRUE(WaitFor([&] { return to.target.iDrops == 1; }));
  EXPECT_TRUE(WaitFor([&] { return tool.state() == QProcess::NotRunning; }));
}

}  // namespace

TEST_F(XvfbTest, TextDraggedWithTheMouseDropsOnAnotherWindow) {
  DragSourceWindow from;
  from.fnDrag = [](LDragSource* source) { return source->DragText("12 boxes of nails"); };
  DropWindow to(LPasteboardTypes::GetId("text/plain"));
  DragBetween(from, to);
  EXPECT_EQ(to.target.bytes, "12 boxes of nails");
  EXPECT_TRUE(from.bDropped);
  SaveScreen(to.PlatformWindow(), "xvfb-text-dropped");
  from.Destroy();
  to.Destroy();
}

TEST_F(XvfbTest, PromisedFilesAreWrittenWhenDroppedAndReachTheWindow) {
  int writes = 0;
  DragSourceWindow from;
  from.fnDrag = [&](LDragSource* source) {
    return source->DragPromisedFiles({"order-17.csv", "../escape.csv"}, [&](const char* path) {
      ++writes;
      std::ofstream(path) << "item,qty\r\nnails,12\r\n";
      return true;
    });
  };
  DropWindow to(LPasteboardTypes::kFileList);
  DragBetween(from, to);
  // One file, written once, under its own name in a private folder; a name
  // that would leave the folder is not written.
  ASSERT_EQ(to.target.files.size(), 1u);
  EXPECT_EQ(writes, 1);
  const std::string path = to.target.files[0];
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "order-17.csv");
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "item,qty\r\nnails,12\r\n");
  SaveScreen(to.PlatformWindow(), "xvfb-files-dropped");
  from.Destroy();
  to.Destroy();
}

TEST_F(XvfbTest, HotSpotsFollowThePointerOfThePerson) {
  ShortcutDialog dialog;
  dialog.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceAsCreated, true));
  dialog.SetWindowPosition(100, 100);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.PlatformWindow(), KTest::PatienceMs()));
  LHotSpotMouseHandler hot;
  hot.pCommandWindow = &dialog;
  hot.AddHotSpot(1, 10, 60, 80, 30, 4711, 0);  // clicks save
  hot.AddHotSpot(2, 150, 60, 80, 30, 0, 0);
  hot.Attach(&dialog, dialog.View());
  auto onScreen = [&](int x, int y) {
    const QPoint p = dialog.View()->mapToGlobal(QPoint(x, y));
    return QStringList{QString::number(p.x()), QString::number(p.y())};
  };
  (void)RunTool(QStringList{"xdotool", "mousemove"} + onScreen(40, 70));
  EXPECT_TRUE(WaitFor([&] { return hot.CurrentHotSpot() == 1; }));
  EXPECT_EQ(dialog.View()->cursor().shape(), Qt::PointingHandCursor);
  (void)RunTool(QStringList{"xdotool", "mousemove"} + onScreen(180, 70));
  EXPECT_TRUE(WaitFor([&] { return hot.CurrentHotSpot() == 2; }));
  (void)RunTool(QStringList{"xdotool", "mousemove"} + onScreen(120, 150));
  EXPECT_TRUE(WaitFor([&] { return !hot.IsHovering(); }));
  EXPECT_EQ(dialog.View()->cursor().shape(), Qt::ArrowCursor);
  (void)RunTool(QStringList{"xdotool", "mousemove"} + onScreen(20, 65) + QStringList{"click", "1"});
  EXPECT_TRUE(WaitFor([&] { return dialog.commands == std::vector<u32>{4711}; }));
  SaveScreen(dialog.PlatformWindow(), "xvfb-hot-spots");
  hot.Detach();
  dialog.Destroy();
}
