// Escape, the close button and key handlers: every way of cancelling goes
// through 'not!' to OnCancel, which may refuse.
#include <QLineEdit>
#include <QTest>

#include "WindowTestSupport.h"
#include "gui/LKeyDialog.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using KWindowTest::After;
using KWindowTest::WaitFor;

namespace {

// Sends dialogs Escape or a close request, then checks how often OnCancel was asked and whether
// the window stayed up. CancelDialog counts the requests and can refuse them or use up the key
// first. RunModal blocks its caller, so the modal tests queue their input from OnReady with After
// and read the counters once the run has returned.
class CancelDialog : public LKeyDialog {
 public:
  int iCancels = 0;
  int iRefuseCancel = 0;
  bool bSwallowEscape = false;
  QLineEdit* pEdit = nullptr;
  std::function<void()> fnOnReady;

  void OnCreate() override {
    Attach(this);
    pEdit = new QLineEdit(View());
    pEdit->setGeometry(10, 10, 100, 24);
  }
  void OnReady() override {
    if (fnOnReady) fnOnReady();
  }
  bool OnCancel() override {
    ++iCancels;
    // Each refusal uses up one count: with 1 stored, the first request answers false and the
    // second true.
    if (iRefuseCancel > 0) {
      --iRefuseCancel;
      return false;
    }
    return true;
  }
  bool OnShortcutKey(LKey key) override {
    // True reports the key as used, so the base class does not get to see this Escape.
    if (bSwallowEscape && key.code == kLKeyEscape) return true;
    return LKeyDialog::OnShortcutKey(key);
  }
};

}  // namespace

TEST_F(WindowTest, EscapeCancelsAModalDialogEvenFromATextInput) {
  for (bool bFromEdit : {false, true}) {
    SCOPED_TRACE(bFromEdit ? "focus in text input" : "focus on window");
    CancelDialog dialog;
    dialog.Create(300, 100, kLStyleDialog, false, nullptr);
    dialog.fnOnReady = [&] {
      After(0, [&] {
        QWidget* target = bFromEdit ? static_cast<QWidget*>(dialog.pEdit) : dialog.PlatformWindow();
        QTest::keyClick(target, Qt::Key_Escape);
      });
    };
    EXPECT_FALSE(dialog.RunModal(nullptr, kLPlaceOnScreen));
    // Exactly one request, even when the text input had the focus and the key had to travel from
    // there to the window.
    EXPECT_EQ(dialog.iCancels, 1);
  }
}

TEST_F(WindowTest, EscapeClosesAModelessDialog) {
  CancelDialog dialog;
  dialog.Create(300, 100, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, true));
  QTest::keyClick(dialog.PlatformWindow(), Qt::Key_Escape);
  EXPECT_EQ(dialog.iCancels, 1);
  // No events are processed in between, so the key press itself must have ended the window.
  EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(WindowTest, KeyHandlerThatUsesEscapeKeepsTheWindowOpen) {
  CancelDialog dialog;
  dialog.bSwallowEscape = true;
  dialog.Create(300, 100, kLStyleDialog, false, nullptr);
  bool bStillOpen = false;
  dialog.fnOnReady = [&] {
    After(0, [&] {
      QTest::keyClick(dialog.PlatformWindow(), Qt::Key_Escape);
      // Read while the run is still going, because after RunModal the window is gone whatever
      // Escape did.
      bStillOpen = dialog.IsCreated();
      // Escape left the loop running, so the test ends it with OK, which also makes RunModal
      // answer true.
      dialog.SendCommand(kLCmdOK);
    });
  };
  EXPECT_TRUE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_TRUE(bStillOpen);
  EXPECT_EQ(dialog.iCancels, 0);
}

TEST_F(WindowTest, CloseButtonAsksOnCancelWhichMayRefuse) {
  CancelDialog dialog;
  dialog.iRefuseCancel = 1;
  dialog.Create(300, 100, kLStyleDialog, false, nullptr);
  bool bOpenAfterRefusal = false;
  dialog.fnOnReady = [&] {
    After(0, [&] {
      dialog.PlatformWindow()->close();
      bOpenAfterRefusal = dialog.IsCreated() && dialog.IsVisible();
      // The refused close keeps the loop alive, so this second request can still be delivered and
      // ends it.
      After(0, [&] { dialog.PlatformWindow()->close(); });
    });
  };
  EXPECT_FALSE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_TRUE(bOpenAfterRefusal);
  EXPECT_EQ(dialog.iCancels, 2);
}

TEST_F(WindowTest, EscapeClosesDialogsButNotOrdinaryWindows) {
  struct Plain : LDialog {
    int iCancels = 0;
    bool OnCancel() override {
      ++iCancels;
      return true;
    }
    void OnReady() override {
      After(0, [this] { QTest::keyClick(PlatformWindow(), Qt::Key_Escape); });
    }
  };
  // A dialog without a key handler: the window manager cancels it.
  Plain dialog;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  EXPECT_FALSE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_EQ(dialog.iCancels, 1);

  // A window that was only shown, not run as a dialog, ignores Escape.
  Plain window;
  window.Create(200, 100, kLStyleDialog, false, nullptr);
  window.Show(true);
  QTest::keyClick(window.PlatformWindow(), Qt::Key_Escape);
  EXPECT_EQ(window.iCancels, 0);
  EXPECT_TRUE(window.IsCreated());
  window.EndDialog(kLCmdOK);
}
