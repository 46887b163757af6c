// One-line text inputs with their field editors in a shown window: a field
// with a paste command refuses pastes and sends it, Tab moves between fields
// without typing, leaving a field drops its selection, undo stays in its
// field, and the digits-only rule.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <vector>

#include "gui/cocoa/LWindowViewMethods.h"
#include "gui/tests/ControlTestSupport.h"
#include "views/text/LCocoaTextInputFieldEditor.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using Commands = std::vector<u32>;

namespace {

// Drives two text inputs in a shown dialog, and one bare line edit, with synthetic key events and
// checks the text, focus, selection and commands that result. The dialog tests share TwoFields,
// which gives a paste command to the first input only, so the second serves as the plain
// counterpart. The last test needs no dialog: it installs the delegate as an event filter on its
// own field.
constexpr i32 kFirst = 741;
constexpr i32 kSecond = 742;
constexpr u32 kCmdPasteRefused = 5301;

struct TwoFields {
  ShownControlDialog dialog{[](ControlDialog* d) {
    d->AddTextInput(kFirst, nullptr, 10, 10, 200);
    d->AddTextInput(kSecond, nullptr, 10, 50, 200);
    LWindowSpecific::SetCommandId(LWindow::FindControlById(d->View(), kFirst), LEventKind::kPaste, kCmdPasteRefused);
    LWindowTextViews::AttachFieldEditors(d);
  }};
  // The result is null when the control is not a QLineEdit.
  QLineEdit* Field(i32 id) { return qobject_cast<QLineEdit*>(dialog.Control(id)); }
};

TEST_F(WindowTest, FieldWithPasteCommandRefusesPastingAndSaysSo) {
  TwoFields w;
  QLineEdit* first = w.Field(kFirst);
  QLineEdit* second = w.Field(kSecond);
  ASSERT_NE(first, nullptr);
  QApplication::clipboard()->setText("pasted");
  first->setFocus();
  // Commands queued up to here are thrown away, so the comparison below sees just what the paste
  // key sends.
  first->setText("typed");
  (void)w.dialog->TakeCommands();
  QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(first->text().toStdString(), "typed");
  EXPECT_EQ(w.dialog->TakeCommands(), Commands({kCmdPasteRefused}));
  // The other field has no paste command: it pastes.
  second->setFocus();
  QTest::keyClick(second, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(second->text().toStdString(), "pasted");
  SaveScreen(w.dialog->View(), "field_editor");
}

TEST_F(WindowTest, TabMovesBetweenFieldsAndLeavingDropsTheSelection) {
  TwoFields w;
  QLineEdit* first = w.Field(kFirst);
  QLineEdit* second = w.Field(kSecond);
  first->setFocus();
  ASSERT_TRUE(WaitFor([&] { return first->hasFocus(); }));
  // Typed as key events because QLineEdit's setText clears the undo history that the end of this
  // test relies on.
  QTest::keyClicks(first, "Bolt");
  first->selectAll();
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_TRUE(WaitFor([&] { return second->hasFocus(); }));
  EXPECT_EQ(first->text().toStdString(), "Bolt") << "no tab typed";
  EXPECT_FALSE(first->hasSelectedText()) << "coming back shows no old selection";
  QTest::keyClicks(second, "Nut");
  QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(WaitFor([&] { return first->hasFocus(); }));
  // Undo in the first field undoes its own typing only.
  first->undo();
  EXPECT_EQ(second->text().toStdString(), "Nut");
}

TEST(LCocoaTextViewDelegateTest, DigitsOnlyRule) {
  KWindowTest::EnsureApp();
  QLineEdit field;
  LCocoaTextViewDelegate rule(&field);
  field.installEventFilter(&rule);
  struct Case {
    bool bOn;
    const char* typed;
    const char* expected;
  };
  // Each character is its own key event, so a refused one drops out alone: "1.5" loses the point
  // and leaves "15".
  const Case cases[] = {
      {true, "12", "12"}, {true, "-1", "1"}, {true, "1.5", "15"}, {true, "007", "007"}, {false, "-1.5", "-1.5"}};
  for (const Case& c : cases) {
    rule.setAllowsPositiveIntegersOnly(c.bOn);
    field.clear();
    QTest::keyClicks(&field, c.typed);
    EXPECT_EQ(field.text().toStdString(), c.expected) << c.typed;
  }
  rule.setAllowsPositiveIntegersOnly(true);
  field.setText("12");
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text().toStdString(), "1") << "deleting is always accepted";
  // U+0663 is a digit in Unicode but not in ASCII, so it is refused; an empty replacement is a
  // deletion and passes.
  EXPECT_FALSE(rule.shouldChangeText(QStringLiteral("\u0663")));
  EXPECT_TRUE(rule.shouldChangeText(QString()));
}

}  // namespace
