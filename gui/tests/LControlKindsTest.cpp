// The rest of the control API by id: tooltips with the key of their
// command, command links, the second entries of text and picture calls, and
// control kinds that a library above the toolkit plugs in.
#include <QPlainTextEdit>
#include <QTest>

#include <string>

#include "ControlTestSupport.h"
#include "gui/LControlKinds.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "views/LGuiImage.h"

using Commands = std::vector<u32>;
using KWindowTest::SaveScreen;

namespace {

std::string Tip(ShownControlDialog& dialog, i32 id) {
  return dialog.Control(id)->toolTip().toStdString();
}

// A kind of control of the sort list and edit libraries add: a multi-line
// note editor inside a scroll container, known by the container's id.
QPlainTextEdit* NoteOf(QWidget* control) {
  // The casts give null for a control of another kind or a container holding something else. The
  // callbacks below turn that null into false or a null target, so they leave foreign controls
  // untouched.
  auto* container = dynamic_cast<LCustomCocoaScrollView*>(control);
  return container ? dynamic_cast<QPlainTextEdit*>(container->widget()) : nullptr;
}
// Lives at namespace scope because registration takes its address, which has to stay valid until
// it is unregistered.
const LControlKind kNoteKind = [] {
  LControlKind kind;
  kind.fnSetText = [](QWidget* control, const char* text) {
    QPlainTextEdit* note = NoteOf(control);
    if (note) note->setPlainText(QString::fromUtf8(text));
    return note != nullptr;
  };
  kind.fnGetText = [](QWidget* control, LStringLong* out) {
    QPlainTextEdit* note = NoteOf(control);
    // The UTF-8 bytes are a temporary that ends with this statement, so the pointer must not be
    // kept beyond the Assign call.
    if (note) out->Assign(note->toPlainText().toUtf8().constData());
    return note != nullptr;
  };
  kind.fnCommandTarget = [](QWidget* control) -> QWidget* { return NoteOf(control); };
  return kind;
}();

}  // namespace

TEST_F(WindowTest, TooltipsShowTheKeyOfTheirCommand) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddPushButton(1001, "Save", 10, 10, 90, 24);
    d->AddPushButton(1002, "Print", 110, 10, 90, 24);
    d->AddStaticText(3, "Label", nullptr, 10, 50, 90, 20);
  });
  // Each entry ties a key to a command id, and the tooltip finds its key through the id it shares
  // with the control. The Command bit is shown as Ctrl.
  const LKeyToCommandMap keys[] = {{{kLKeyCommand | 'S'}, 1001}, {{kLKeyCommand | kLKeyShift | 'P'}, 1002}};
  // Id 3 has no key, so its text stays bare. Id 77 has no control and must simply be passed over.
  const LToolTipEntry tips[] = {{1001, "Save the order"}, {1002, "Print it"}, {3, "Just a label"}, {77, "nobody"}};
  // The counts are given by hand and must follow the lengths of the two arrays.
  dialog->SetItemToolTips(tips, 4, keys, 2);
  EXPECT_EQ(Tip(dialog, 1001), "Save the order (Ctrl+S)");
  EXPECT_EQ(Tip(dialog, 1002), "Print it (Ctrl+Shift+P)");
  EXPECT_EQ(Tip(dialog, 3), "Just a label");
  // Setting a single tip replaces the whole text, including the key that was added before.
  dialog->SetItemToolTip(1001, "Plain");
  EXPECT_EQ(Tip(dialog, 1001), "Plain");
}

TEST_F(WindowTest, CommandLinkSendsItsIdAndKnowsItsSize) {
  ShownControlDialog dialog(
      [](ControlDialog* d) {
        d->AddCommandLink(41, "Receive the whole order", "All open quantities go into stock.");
        d->AddCommandLink(42, "Receive part of it", "Choose the quantities yourself.");
      },
      420, 220);
  ControlDialog& d = dialog.get();
  i32 w = 0, h = 0;
  d.GetCommandLinkIdealSize(41, &w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // Unplaced until placed.
  i32 x, y, cw, ch;
  ASSERT_TRUE(d.GetItemRect(41, &x, &y, &cw, &ch));
  // A link is created without a position and lies above the visible area until SetItemRect places
  // it.
  EXPECT_LT(y, 0);
  d.SetItemRect(41, 10, 10, w, h);
  // The second link starts at 20 + h: the first one's top of 10, its height h and a gap of 10.
  d.SetItemRect(42, 10, 20 + h, w, h);
  // Clicked in the reverse order of creation, so the expected 42, 41 can only follow the clicks.
  QTest::mouseClick(dialog.Control(42), Qt::LeftButton);
  QTest::mouseClick(dialog.Control(41), Qt::LeftButton);
  EXPECT_EQ(d.TakeCommands(), (Commands{42, 41}));
  // Starts at 5 so that the 0 below proves the call wrote its outputs even for an unknown id.
  i32 none = 5;
  d.GetCommandLinkIdealSize(99, &none, &none);
  EXPECT_EQ(none, 0);
  SaveScreen(d.PlatformWindow(), "command-links");
}

TEST_F(WindowTest, SecondEntriesActLikeTheFirst) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddTextInput(1, nullptr, 10, 10, 200);
    d->AddGroupBoxEx(2, "Group", 10, 40, 200, 80, 0, 0);
    d->AddImageControl(3, 10, 130, 32, 32);
  });
  ControlDialog& d = dialog.get();
  d.SetItemTextAlt(1, "alt");
  char buf[kLTextSize];
  d.GetItemTextDefault(1, buf);
  EXPECT_STREQ(buf, "alt");
  d.SetItemTextForward(1, "forward");
  // Room for three characters and the terminator, so "forward" is cut to "for". The call returns
  // the buffer it was given, or null when the control holds no text field.
  char small[4];
  EXPECT_EQ(d.GetControlText(1, small, sizeof(small)), small);
  EXPECT_STREQ(small, "for");
  EXPECT_EQ(d.GetControlText(2, buf, sizeof(buf)), nullptr);  // a group box is no text field
  EXPECT_NE(dialog.Control(2), nullptr);
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  LGuiImage image;
  image.InitFromCGImages(&picture, nullptr);
  d.SetImage(3, &image);
  SaveScreen(d.PlatformWindow(), "second-entries");
}

TEST_F(WindowTest, ControlKindOfAnotherLibraryAnswersTheTextCallsById) {
  LRegisterControlKind(&kNoteKind);
  // A second registration must not add a second entry. The single unregister at the end would
  // otherwise leave one behind, and the last SetItemText would still change the note.
  LRegisterControlKind(&kNoteKind);  // once only
  ShownControlDialog dialog([](ControlDialog*) {}, 360, 240);
  ControlDialog& d = dialog.get();
  // Id 9 belongs to the container, not to the editor inside, so each call by id has to go through
  // the registered kind to reach the text.
  auto* container = new LCustomCocoaScrollView(d.View(), QRect(10, 10, 200, 100), 9);
  auto* note = new QPlainTextEdit;
  container->setSubView(note);
  container->setWidgetResizable(true);
  container->show();

  d.SetItemText(9, "Deliver to the back door.\nRing twice.");
  EXPECT_EQ(note->toPlainText().toStdString(), "Deliver to the back door.\nRing twice.");
  char buf[kLTextSize];
  EXPECT_NE(d.GetItemTextBuf(9, buf, sizeof(buf)), nullptr);
  EXPECT_STREQ(buf, "Deliver to the back door.\nRing twice.");
  LStringLong text;
  d.GetItemTextLong(9, &text);
  EXPECT_STREQ(text.c_str(), "Deliver to the back door.\nRing twice.");
  // The target is the inner editor, since that is the widget that can act on commands, not the
  // container with the id.
  EXPECT_EQ(d.GetCommandTarget(9), note);
  SaveScreen(d.PlatformWindow(), "control-kind-note");

  // The kind is registered outside the dialog, so removing it also keeps it from staying around
  // for later tests.
  LUnregisterControlKind(&kNoteKind);
  d.SetItemText(9, "ignored");
  EXPECT_EQ(note->toPlainText().toStdString(), "Deliver to the back door.\nRing twice.");
}
