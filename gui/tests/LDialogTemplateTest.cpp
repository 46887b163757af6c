// Dialogs made from templates and run modally: built by their build
// function, ended by OK (a pending edit committed first) and by Escape, with
// the standard button row laid out at the bottom.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ControlTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using KWindowTest::After;
using KWindowTest::WaitFor;

namespace {

// BuildNameDialog creates the controls under these ids, NameDialog asks for their contents by the
// same ids, and the tests look the widgets up with FindControlById, so a changed number is
// followed everywhere.
constexpr i32 kNameInput = 101;
constexpr i32 kNameLabel = 102;
constexpr i32 kKindDaily = 103;
constexpr i32 kKindWeekly = 104;

// Runs through the build pointer of NameTemplate. Every position is an offset from x and y, so the
// whole layout moves with the origin it is given; flags is not used.
void BuildNameDialog(LWindow* window, i32 x, i32 y, i32 flags) {
  LStaticTextFormat label;
  window->AddStaticText(kNameLabel, "Location name:", &label, x + 20, y + 20, 110, 21);
  LTextInputFormat input;
  window->AddTextInput(kNameInput, &input, x + 135, y + 20, 200);
  window->AddRadioButton(kKindDaily, "Count daily", x + 135, y + 55, 150, 20);
  window->AddRadioButton(kKindWeekly, "Count weekly", x + 135, y + 78, 150, 20);
  // Daily starts out checked, so weekly reads as checked in OnOK only if the choice was really
  // changed while the dialog ran.
  window->SetCheck(kKindDaily, 1);
  window->CreateOKCancelHelpButtons();
}

// The title is copied into an array inside the template, so its text and the terminating null must
// fit there. The build function is held as a plain pointer, which is why it is a free function and
// not a capturing lambda.
LDialogTemplate NameTemplate(bool bClosable) {
  LDialogTemplate t;
  t.width = 360;
  t.height = 160;
  std::strcpy(t.title, "New Location");
  t.closable = bClosable;
  t.build = &BuildNameDialog;
  return t;
}

// Remembers what the input said when its editing ended and what OnOK saw.
class NameDialog : public ControlDialog {
 public:
  // Overwritten by each command of the name input, whereas seenInOK is a snapshot taken from it at
  // the moment OnOK runs.
  std::string stored;
  std::string seenInOK;
  bool bWeeklyInOK = false;

  void OnCommand(u32 command, u32 extraDetail) override {
    // The id is an i32 and the command a u32, hence the cast. The base class still gets every
    // command afterwards, the input's included.
    if (command == u32(kNameInput)) {
      char buf[kLTextSize];
      GetItemText(kNameInput, buf);
      stored = buf;
    }
    ControlDialog::OnCommand(command, extraDetail);
  }
  bool OnOK() override {
    // Reads stored and not the control itself, so the text is right only if the input's command
    // came before OnOK. That order is what the OK test checks.
    seenInOK = stored;
    bWeeklyInOK = IsButtonChecked(kKindWeekly);
    return true;
  }
};

// With KESTROVA_SCREENSHOT_PNG set (for a look at the dialog on a real
// display, such as Xvfb), the dialog as it is drawn is saved there.
void SaveScreenshotWhenAsked(QWidget* window) {
  // An unset and an empty variable both mean no screenshot, so ordinary runs skip the wait below.
  const char* path = getenv("KESTROVA_SCREENSHOT_PNG");
  if (!path || !*path) return;
  // qWait keeps the event loop running, which gives the window time to paint before it is grabbed.
  QTest::qWait(200);
  EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(path), "PNG"));
}

// The window must be an LCocoaWindowImpl, since the static_cast does not check it. The button is
// searched for in the content view, by the number the message box answers for it.
void ClickButton(QWidget* window, i32 id) {
  QWidget* content = static_cast<LCocoaWindowImpl*>(window)->contentView();
  QTest::mouseClick(LWindow::FindControlById(content, id), Qt::LeftButton);
}

}  // namespace

TEST_F(WindowTest, TemplateDialogEndedByOKSeesThePendingEditAndTheRadioChoice) {
  for (bool bByReturn : {false, true}) {
    SCOPED_TRACE(bByReturn ? "Return key" : "OK button");
    NameDialog dialog;
    const LDialogTemplate t = NameTemplate(/*bClosable=*/true);
    // RunModalFromTemplate does not return until the dialog has ended, so the whole user session
    // is set up beforehand. The lambdas refer to locals of this pass, which live until after that
    // call.
    dialog.fnOnReady = [&] {
      After(0, [&] {
        EXPECT_EQ(dialog.PlatformWindow()->windowTitle().toStdString(), "New Location");
        QWidget* input = LWindow::FindControlById(dialog.View(), kNameInput);
        input->setFocus();
        QTest::keyClicks(input, "Back store");
        QTest::mouseClick(LWindow::FindControlById(dialog.View(), kKindWeekly), Qt::LeftButton);
        input->setFocus();
        QTest::keyClicks(input, " 2");
        SaveScreenshotWhenAsked(dialog.PlatformWindow());
        // Moving the focus to the radio button may already have stored "Back store". Clearing it
        // here means that "Back store 2" in seenInOK can come only from a commit made by Return or
        // by the OK click.
        dialog.stored.clear();
        if (bByReturn) {
          QTest::keyClick(input, Qt::Key_Return);
        } else {
          QTest::mouseClick(LWindow::FindControlById(dialog.View(), kLCmdOK), Qt::LeftButton);
        }
      });
    };
    EXPECT_TRUE(dialog.RunModalFromTemplate(nullptr, &t));
    EXPECT_EQ(dialog.seenInOK, "Back store 2");
    EXPECT_TRUE(dialog.bWeeklyInOK);
    // The view is gone once the modal run returns, so results have to be read from the dialog's
    // own fields.
    EXPECT_EQ(dialog.View(), nullptr);
  }
}

TEST_F(WindowTest, TemplateDialogEndedByEscapeOrCancelAnswersFalse) {
  for (bool bEscape : {true, false}) {
    SCOPED_TRACE(bEscape ? "Escape" : "Cancel button");
    NameDialog dialog;
    const LDialogTemplate t = NameTemplate(/*bClosable=*/true);
    dialog.fnOnReady = [&] {
      After(0, [&] {
        QWidget* input = LWindow::FindControlById(dialog.View(), kNameInput);
        QTest::keyClicks(input, "typed");
        if (bEscape) {
          QTest::keyClick(input, Qt::Key_Escape);
        } else {
          QTest::mouseClick(LWindow::FindControlById(dialog.View(), kLCmdCancel), Qt::LeftButton);
        }
      });
    };
    EXPECT_FALSE(dialog.RunModalFromTemplate(nullptr, &t));
    // seenInOK is assigned nowhere but in OnOK, so an empty string fits a dialog that ended
    // without it. Whether "typed" reached stored on the way out is left unchecked.
    EXPECT_EQ(dialog.seenInOK, "");
  }
}

TEST_F(WindowTest, TemplateLaysOutTheButtonRowAndHonoursTheCloseFlag) {
  for (bool bClosable : {true, false}) {
    SCOPED_TRACE(bClosable ? "closable" : "no close button");
    NameDialog dialog;
    const LDialogTemplate t = NameTemplate(bClosable);
    // Created without a modal run, so the test can measure the controls directly and must destroy
    // the window itself.
    ASSERT_TRUE(dialog.CreateFromTemplate(&t));
    EXPECT_EQ(bool(dialog.PlatformWindow()->windowFlags() & Qt::WindowCloseButtonHint), bClosable);
    i32 cw = 0, ch = 0;
    dialog.GetClientSize(&cw, &ch);
    const double scale = dialog.GetScale();
    // The template's size is in points and the client size in pixels: at a scale of 2, 360 by 160
    // becomes 720 by 320. The cast drops any fraction.
    EXPECT_EQ(cw, i32(360 * scale));
    EXPECT_EQ(ch, i32(160 * scale));
    // Each array holds x, y, width and height in that order, so [0] + [2] is a right edge and [1]
    // + [3] a bottom edge.
    i32 ok[4], cancel[4], help[4], input[4];
    ASSERT_TRUE(dialog.GetItemRect(i32(kLCmdOK), &ok[0], &ok[1], &ok[2], &ok[3]));
    ASSERT_TRUE(dialog.GetItemRect(i32(kLCmdCancel), &cancel[0], &cancel[1], &cancel[2], &cancel[3]));
    ASSERT_TRUE(dialog.GetItemRect(i32(kLCmdHelp), &help[0], &help[1], &help[2], &help[3]));
    ASSERT_TRUE(dialog.GetItemRect(kNameInput, &input[0], &input[1], &input[2], &input[3]));
    // OK at the right, Cancel left of it, help at the left, all on one row
    // at the bottom, inside the window and below the other controls.
    EXPECT_LE(ok[0] + ok[2], cw);
    EXPECT_LE(cancel[0] + cancel[2], ok[0]);
    EXPECT_LE(help[0] + help[2], cancel[0]);
    EXPECT_GE(help[0], 0);
    EXPECT_EQ(ok[1], cancel[1]);
    EXPECT_EQ(ok[1], help[1]);
    EXPECT_LE(ok[1] + ok[3], ch);
    EXPECT_GE(ok[1], input[1] + input[3]);
    // The OK button is at least 96 points wide, which is 192 pixels at a scale of 2.
    EXPECT_GE(ok[2], i32(96 * scale));
    // A second creation shows the same window instead of making another.
    QWidget* first = dialog.PlatformWindow();
    ASSERT_TRUE(dialog.CreateFromTemplate(&t));
    EXPECT_EQ(dialog.PlatformWindow(), first);
    dialog.Destroy();
  }
}

TEST_F(WindowTest, MessageBoxAnswersTheButtonChosen) {
  struct Case {
    const char* label;
    std::function<void(QWidget* window)> act;
    i32 expected;
  };
  // The expected numbers are the ids ClickButton looks for. Escape gives the same 3 as a click on
  // the third button, the one labelled Cancel below.
  const Case cases[] = {
      {"Return: the first button", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, 1},
      {"second button", [](QWidget* w) { ClickButton(w, 2); }, 2},
      {"third button", [](QWidget* w) { ClickButton(w, 3); }, 3},
      {"Escape: the Cancel button", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LMessageBox box(nullptr, "Delete the location \"Back store\"?", "Delete Location");
    std::strcpy(box.szFirstButton, "Delete");
    std::strcpy(box.szSecondButton, "Keep");
    std::strcpy(box.szThirdButton, "Cancel");
    // Queued before Run, which blocks until a button is chosen. By the time it fires the box must
    // be up, or activeModalWidget finds nothing.
    After(50, [&] {
      QWidget* top = QApplication::activeModalWidget();
      ASSERT_NE(top, nullptr);
      c.act(top);
    });
    EXPECT_EQ(box.Run(), c.expected);
  }
}

TEST_F(WindowTest, MessageBoxLeavesTheSuppressionStateInTheRecord) {
  LMessageBox box(nullptr, "The count file was written.", "Done");
  // Set before Run, as the check box has to be there for the click. Its state is read back from
  // the same record after Run, when the window is no longer needed.
  box.bShowSuppression = true;
  std::strcpy(box.szSuppressionLabel, "Do not show this message again");
  After(0, [&] {
    auto* window = static_cast<LCocoaWindowImpl*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    QWidget* content = window->contentView();
    QTest::mouseClick(LWindow::FindControlById(content, LMessageBox::kSuppressionCheckBoxId), Qt::LeftButton);
    // A single-button box: Escape answers that button.
    QTest::keyClick(window, Qt::Key_Escape);
  });
  // No button texts are set here, and Escape answers 1, where the three-button box above answered
  // 3.
  EXPECT_EQ(box.Run(), 1);
  EXPECT_TRUE(box.bSuppressionState);
}

TEST_F(WindowTest, DialogBuiltInOnCreateRunsAtASizeInUnitsOfTwoPoints) {
  ControlDialog dialog;
  dialog.fnBuild = [](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(1, &format, 10, 10, 100);
    d->AddOKButton(10, 50, 80);
  };
  // Filled in while the dialog is up, because its client area can no longer be measured after the
  // modal run.
  i32 w = 0, h = 0;
  dialog.fnOnReady = [&] {
    After(0, [&] {
      dialog.GetClientSize(&w, &h);
      QTest::keyClicks(LWindow::FindControlById(dialog.View(), 1), "7");
      QTest::keyClick(LWindow::FindControlById(dialog.View(), 1), Qt::Key_Return);
    });
  };
  // 100 by 40 units are 200 by 80 points, so at a scale of 2 the client area measured above is 400
  // by 160 pixels.
  EXPECT_TRUE(dialog.CreateAndRunModal(nullptr, 100, 40));
  const double scale = LWindow::GetBackingScale(nullptr);
  EXPECT_EQ(w, i32(200 * scale));
  EXPECT_EQ(h, i32(80 * scale));
}
