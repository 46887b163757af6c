// The life of a window: the show sequence, modeless and modal runs, ending,
// re-running, and commands that arrive from timers and worker threads.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"
#include "gui/LAppModal.h"
#include "gui/LDialog.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LWindowViewMethods.h"

using KWindowTest::After;
using KWindowTest::WaitFor;

namespace {

// A dialog that writes down what happens to it.
class RecordingDialog : public LDialog {
 public:
  // One entry per event in order of arrival. Several tests compare the whole list, so another
  // entry here changes what they expect.
  std::vector<std::string> log;
  // Taken inside OnReady, because the window may be gone by the time a test looks.
  bool bVisibleAtReady = false;
  int iRefuseOK = 0;  // how many OK commands to refuse
  std::function<void()> fnOnReady;

  void OnCreate() override { log.push_back("create"); }
  void OnReady() override {
    log.push_back("ready");
    bVisibleAtReady = IsVisible();
    // Calling an empty std::function throws, and not every test sets one.
    if (fnOnReady) fnOnReady();
  }
  void OnDestroy() override { log.push_back("destroy"); }
  bool OnOK() override {
    log.push_back("ok");
    // Counts down, so a value of 1 refuses the first OK and accepts the next.
    if (iRefuseOK > 0) {
      --iRefuseOK;
      return false;
    }
    return true;
  }
  bool OnCancel() override {
    log.push_back("cancel");
    return true;
  }
  // Counts refreshes and does nothing else, so tests can compare the number before and after a
  // command.
  void UpdateControls() override { ++iUpdates; }
  void OnCommand(u32 command, u32 extraDetail) override {
    if (command == kLCmdWindowReady) log.push_back("wrdy");
    // Small numbers are the tests' own commands: 42 is logged as "cmd42". OK and the ready command
    // lie above the limit, or they would add entries to the sequences compared below.
    if (command < 1000) log.push_back("cmd" + std::to_string(command));
    // The base class comes last because it leads on to OnReady and OnOK. Logging after it would
    // put "ready" in front of "wrdy".
    LDialog::OnCommand(command, extraDetail);
  }
  int iUpdates = 0;
};

int CountOf(const std::vector<std::string>& log, const std::string& entry) {
  return int(std::count(log.begin(), log.end(), entry));
}

}  // namespace

TEST_F(WindowTest, ShowSequenceRunsCreateThenReadyOnceVisible) {
  RecordingDialog dialog;
  dialog.Create(300, 200, kLStyleDialog, /*bPanel=*/false, nullptr);
  ASSERT_TRUE(dialog.IsCreated());
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceOnScreen, /*bShow=*/true));
  // 'wrdy' is posted, so it has not arrived while the show ran.
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"create"}));
  EXPECT_TRUE(dialog.IsBuilt());
  EXPECT_GE(dialog.iUpdates, 1);
  // WaitFor lets the main loop run, which delivers the posted command and with it OnReady.
  ASSERT_TRUE(WaitFor([&] { return CountOf(dialog.log, "ready") == 1; }));
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"create", "wrdy", "ready"}));
  EXPECT_TRUE(dialog.bVisibleAtReady);
  // 2 stands for placed on the screen. A window placed on its owner answers 1.
  EXPECT_EQ(dialog.Positioned(), 2);

  dialog.EndDialog(kLCmdOK);
  // EndDialog takes effect before it returns: the window is gone without any further event
  // handling.
  EXPECT_FALSE(dialog.IsCreated());
  EXPECT_EQ(dialog.View(), nullptr);
  EXPECT_EQ(dialog.log.back(), "destroy");
}

TEST_F(WindowTest, ModalRunAnswersHowItWasEnded) {
  struct Case {
    const char* label;
    u32 command;
    bool bExpected;
    // The log entry that the matching handler writes. It must appear exactly once.
    const char* slot;
  } cases[] = {
      {"OK", kLCmdOK, true, "ok"},
      {"Cancel", kLCmdCancel, false, "cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingDialog dialog;
    dialog.Create(200, 100, kLStyleDialog, false, nullptr);
    // The command is queued, not sent from OnReady directly, so OnReady has returned before the
    // dialog is ended.
    dialog.fnOnReady = [&] { After(0, [&] { dialog.SendCommand(c.command); }); };
    EXPECT_EQ(dialog.RunModal(nullptr, kLPlaceOnScreen), c.bExpected);
    EXPECT_EQ(CountOf(dialog.log, c.slot), 1);
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(dialog.IsRunningModal());
  }
}

TEST_F(WindowTest, RefusedOKKeepsTheDialogOpen) {
  RecordingDialog dialog;
  dialog.iRefuseOK = 1;
  bool bOpenAfterRefusal = false;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  dialog.fnOnReady = [&] {
    After(0, [&] {
      dialog.SendCommand(kLCmdOK);
      // Checked right after the refused command, while the run is still going. Once RunModal
      // returns, the window is gone.
      bOpenAfterRefusal = dialog.IsCreated() && dialog.IsVisible();
      // The first OK was refused, so the loop is still running and can deliver this second one.
      After(0, [&] { dialog.SendCommand(kLCmdOK); });
    });
  };
  EXPECT_TRUE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_TRUE(bOpenAfterRefusal);
  EXPECT_EQ(CountOf(dialog.log, "ok"), 2);
}

TEST_F(WindowTest, DialogObjectRunsAgainAfterItEnded) {
  RecordingDialog dialog;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Each run is compared with the complete sequence, so entries of the previous run must go.
    dialog.log.clear();
    // Ending a run destroys the window but not the object, so it needs a new Create before it can
    // run again.
    dialog.Create(200, 100, kLStyleDialog, false, nullptr);
    dialog.fnOnReady = [&] { After(0, [&] { dialog.SendCommand(kLCmdOK); }); };
    EXPECT_TRUE(dialog.RunModal(nullptr, kLPlaceOnScreen));
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"create", "wrdy", "ready", "ok", "destroy"}));
  }
}

TEST_F(WindowTest, NestedModalLoopsEachEndTheirOwnRun) {
  // in order: inner ends first; out of order: the outer window is ended by
  // a timer while the inner one still runs, and each run still answers its
  // own code.
  for (bool bOuterFirst : {false, true}) {
    SCOPED_TRACE(bOuterFirst ? "outer ended first" : "inner ended first");
    RecordingDialog outer;
    RecordingDialog inner;
    // Starts as true so that the false expected when the outer window ends first has to come from
    // RunModal.
    bool bInnerResult = true;
    bool bOuterGoneBeforeInnerEnded = false;
    outer.Create(400, 300, kLStyleDialog, false, nullptr);
    outer.fnOnReady = [&] {
      After(0, [&] {
        // This runs inside the outer loop, so the inner run sits on top of the outer one on the
        // call stack.
        inner.Create(200, 100, kLStyleDialog, false, outer.View());
        inner.fnOnReady = [&] {
          if (bOuterFirst) {
            After(10, [&] { outer.SendCommand(kLCmdOK); });
            // Both timers fire in the inner loop. At 10 ms the outer window is ended, and at 30 ms
            // it must already be hidden although its RunModal cannot return before the inner one
            // does.
            After(30, [&] {
              bOuterGoneBeforeInnerEnded = !outer.IsVisible();
              inner.SendCommand(kLCmdCancel);
            });
          } else {
            After(10, [&] { inner.SendCommand(kLCmdOK); });
          }
        };
        // Blocks this callback until the inner run has ended.
        bInnerResult = inner.RunModal(&outer, kLPlaceOnOwner);
        // When the outer window was ended first there is nothing left to cancel. Otherwise its run
        // is still waiting for a command.
        if (!bOuterFirst) outer.SendCommand(kLCmdCancel);
      });
    };
    const bool bOuterResult = outer.RunModal(nullptr, kLPlaceOnScreen);
    if (bOuterFirst) {
      // The outer run answers the OK it got, although the inner run was cancelled after it.
      EXPECT_TRUE(bOuterResult);
      EXPECT_FALSE(bInnerResult);
      EXPECT_TRUE(bOuterGoneBeforeInnerEnded);
    } else {
      EXPECT_FALSE(bOuterResult);
      EXPECT_TRUE(bInnerResult);
    }
    EXPECT_EQ(inner.Positioned(), 1);
    EXPECT_FALSE(inner.IsCreated());
    EXPECT_FALSE(outer.IsCreated());
  }
}

TEST_F(WindowTest, CommandsPostedFromWorkerThreadsEndTheRightLoop) {
  RecordingDialog outer;
  RecordingDialog inner;
  // Declared out here so that it outlives the callbacks and can be joined. Destroying a
  // std::thread that is still joinable terminates the process.
  std::thread worker;
  bool bInnerResult = false;
  outer.Create(400, 300, kLStyleDialog, false, nullptr);
  outer.fnOnReady = [&] {
    After(0, [&] {
      inner.Create(200, 100, kLStyleDialog, false, outer.View());
      inner.fnOnReady = [&] {
        // The worker ends the inner window with OK and then the outer one
        // with Cancel; both posts travel through the main loop in order.
        worker = std::thread([&] {
          inner.PostCommand(kLCmdOK);
          outer.PostCommand(kLCmdCancel);
        });
      };
      // The post for the outer window may arrive while this run is still ending. It must end the
      // outer loop and not change the inner result.
      bInnerResult = inner.RunModal(&outer, kLPlaceOnOwner);
    });
  };
  const bool bOuterResult = outer.RunModal(nullptr, kLPlaceOnScreen);
  // Both runs have ended, so both posts were made and the worker has nothing left to wait for.
  worker.join();
  // The two results differ on purpose: mixed up commands would swap them.
  EXPECT_TRUE(bInnerResult);
  EXPECT_FALSE(bOuterResult);
  EXPECT_EQ(CountOf(inner.log, "ok"), 1);
  EXPECT_EQ(CountOf(outer.log, "cancel"), 1);
}

TEST_F(WindowTest, PostToAWindowEndedBeforeDeliveryIsDropped) {
  RecordingDialog dialog;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceAsCreated, true));
  // Only queued here. No events are handled before EndDialog, so the command is still on its way
  // when its window goes.
  dialog.PostCommand(42);
  dialog.EndDialog(kLCmdCancel);
  // Created again before the post arrives: still not the window it was
  // posted to.
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  QCoreApplication::processEvents();
  // A second pass delivers what the first one may have queued in turn, so a late command would be
  // noticed.
  QCoreApplication::processEvents();
  EXPECT_EQ(CountOf(dialog.log, "cmd42"), 0);
  // This second window was created but not shown or run, so it is destroyed directly.
  dialog.Destroy();
}

TEST_F(WindowTest, PostsFromOneThreadArriveInOrder) {
  RecordingDialog dialog;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceAsCreated, true));
  std::thread worker([&] {
    for (u32 command = 1; command <= 5; ++command) dialog.PostCommand(command);
  });
  // Posting does not wait for the window, so the worker can finish before the main thread handles
  // a single event.
  worker.join();
  // The last command is awaited, since the other four must have arrived before it if the order
  // holds.
  ASSERT_TRUE(WaitFor([&] { return CountOf(dialog.log, "cmd5") == 1; }));
  std::vector<std::string> commands;
  for (const auto& entry : dialog.log) {
    // rfind with position 0 tests for a prefix, which skips entries such as "create" and "wrdy".
    if (entry.rfind("cmd", 0) == 0) commands.push_back(entry);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"cmd1", "cmd2", "cmd3", "cmd4", "cmd5"}));
  dialog.EndDialog(kLCmdOK);
}

TEST_F(WindowTest, CheckedSendOfNoCommandOnlyRefreshes) {
  RecordingDialog dialog;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceAsCreated, true));
  auto* control = new QWidget(dialog.View());
  // No command attached for the click kind: -1 refreshes the window only.
  int before = dialog.iUpdates;
  EXPECT_FALSE(LWindowSpecific::SendCommandWithKey(control, LEventKind::kClick, &dialog));
  // Exactly one refresh, although the call answers false because no command was sent.
  EXPECT_EQ(dialog.iUpdates, before + 1);
  EXPECT_EQ(CountOf(dialog.log, "cmd-1"), 0);
  LWindowSpecific::SetCommandId(control, LEventKind::kClick, 77);
  EXPECT_EQ(LWindowSpecific::GetCommandId(control, LEventKind::kClick), 77);
  // Sent and not posted, so the log already holds the command when the call returns.
  EXPECT_TRUE(LWindowSpecific::SendCommandWithKey(control, LEventKind::kClick, &dialog));
  EXPECT_EQ(CountOf(dialog.log, "cmd77"), 1);
  // Posting -1 is turned down as well, so the caller can tell that nothing was queued.
  EXPECT_FALSE(LWindowSpecific::PostCommand(control, -1, &dialog));
  // The window's own handling refreshes after every command but 'ahlp'.
  before = dialog.iUpdates;
  dialog.OnCommand(kLCmdHelp, 0);
  EXPECT_EQ(dialog.iUpdates, before);
  // Any number the window does not treat specially will do here. It shows the single refresh that
  // help leaves out.
  dialog.OnCommand(12, 0);
  EXPECT_EQ(dialog.iUpdates, before + 1);
  dialog.EndDialog(kLCmdOK);
  // Nothing reaches an ended window.
  EXPECT_FALSE(LWindowSpecific::SendCommand(control, 77, &dialog));
  EXPECT_EQ(CountOf(dialog.log, "cmd77"), 1);
}

TEST_F(WindowTest, OKStoresThePendingEditBeforeOnOK) {
  struct EditDialog : RecordingDialog {
    QLineEdit* pEdit = nullptr;
    std::string stored;
    std::string seenInOK;
    void OnCreate() override {
      pEdit = new QLineEdit(View());
      pEdit->setGeometry(10, 10, 120, 24);
      // A text input stores its value when its editing ends.
      QObject::connect(pEdit, &QLineEdit::editingFinished, [this] { stored = pEdit->text().toStdString(); });
    }
    bool OnOK() override {
      // Copies what was stored at this moment. Destroying the window could end the editing too,
      // and looking at the value afterwards would not show which came first.
      seenInOK = stored;
      return true;
    }
  } dialog;
  dialog.Create(300, 100, kLStyleDialog, false, nullptr);
  dialog.fnOnReady = [&] {
    After(0, [&] {
      // The input needs the focus first: editingFinished is emitted when the focus is lost or
      // Return is pressed.
      dialog.pEdit->setFocus();
      QTest::keyClicks(dialog.pEdit, "42 boxes");
      // The edit is still open here, so sending OK has to end it before OnOK is asked.
      dialog.SendCommand(kLCmdOK);
    });
  };
  EXPECT_TRUE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_EQ(dialog.seenInOK, "42 boxes");
}

TEST_F(WindowTest, NestedModalRunsDisableTheMainMenuOnce) {
  // Static, so that the lambda below can use it without capturing anything. It outlives the test
  // body and is therefore cleared first.
  static std::vector<bool> changes;
  changes.clear();
  LSetMainMenuEnabler([](bool bEnable) { changes.push_back(bEnable); });
  RecordingDialog outer;
  RecordingDialog inner;
  outer.Create(300, 200, kLStyleDialog, false, nullptr);
  outer.fnOnReady = [&] {
    After(0, [&] {
      inner.Create(200, 100, kLStyleDialog, false, nullptr);
      inner.fnOnReady = [&] { After(0, [&] { inner.SendCommand(kLCmdOK); }); };
      // The outer run alone counts as one. The inner run has not started yet.
      EXPECT_EQ(LGetAppModalCount(), 1);
      (void)inner.RunModal(&outer, kLPlaceOnOwner);
      // Back to one: the inner run took away just what it had added.
      EXPECT_EQ(LGetAppModalCount(), 1);
      outer.SendCommand(kLCmdOK);
    });
  };
  EXPECT_TRUE(outer.RunModal(nullptr, kLPlaceOnScreen));
  // The menu is switched off when the first run starts and on again when the last one ends. The
  // inner run adds no change of its own.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_EQ(LGetAppModalCount(), 0);
  // The enabler would otherwise stay set for the tests that follow.
  LSetMainMenuEnabler(nullptr);
}

TEST_F(WindowTest, ClosingAWindowEnablesItsOwnerAgain) {
  RecordingDialog owner;
  RecordingDialog dialog;
  owner.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, true));
  dialog.Create(200, 100, kLStyleDialog, false, owner.View());
  dialog.fnOnReady = [&] {
    // The owner is disabled by hand while the dialog is up, so the check after the run shows that
    // closing the dialog enabled it again.
    owner.PlatformWindow()->setEnabledFlag(false);
    After(0, [&] { dialog.SendCommand(kLCmdOK); });
  };
  EXPECT_TRUE(dialog.RunModal(&owner, kLPlaceOnOwner));
  EXPECT_TRUE(owner.PlatformWindow()->enabled());
  owner.EndDialog(kLCmdOK);
}

TEST_F(WindowTest, ModalOverAHiddenOwnerShowsTheOwnerFirst) {
  RecordingDialog owner;
  RecordingDialog dialog;
  owner.Create(300, 200, kLStyleDialog, false, nullptr);
  // The owner is built and placed but stays hidden, which is the state this test starts from.
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, /*bShow=*/false));
  ASSERT_FALSE(owner.IsVisible());
  bool bOwnerVisible = false;
  // No owner view is given here. The dialog learns about its owner from RunModal.
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  dialog.fnOnReady = [&] {
    // Read while the dialog is up, which shows that the owner appeared before it and not after the
    // run.
    bOwnerVisible = owner.IsVisible();
    After(0, [&] { dialog.SendCommand(kLCmdCancel); });
  };
  EXPECT_FALSE(dialog.RunModal(&owner, kLPlaceOnOwner));
  EXPECT_TRUE(bOwnerVisible);
  owner.EndDialog(kLCmdOK);
}

TEST_F(WindowTest, OnCreateThatEndsTheWindowSkipsTheLoop) {
  struct EndsAtOnce : RecordingDialog {
    void OnCreate() override {
      RecordingDialog::OnCreate();
      // Ends the window in the middle of the show sequence, before any loop has started.
      EndDialog(kLCmdOK);
    }
  } dialog;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  // The window was ended with OK, yet the answer is false because no loop ran that could have
  // taken the code.
  EXPECT_FALSE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_FALSE(dialog.IsCreated());
  // The log belongs to the object, so it can still be read after the window is gone.
  EXPECT_EQ(CountOf(dialog.log, "ready"), 0);
}

TEST_F(WindowTest, PanelDialogIsDestroyedByItsDestructor) {
  auto* dialog = new RecordingDialog;
  // Set before Create and in agreement with its bPanel argument.
  dialog->bIsPanel = true;
  dialog->Create(200, 100, kLStyleDialog, /*bPanel=*/true, nullptr);
  ASSERT_TRUE(dialog->ShowModeless(nullptr, kLPlaceAsCreated, true));
  EXPECT_TRUE(dialog->PlatformWindow()->isPanel());
  delete dialog;  // still up: the destructor tears the window down
}

TEST_F(WindowTest, RunModalInCharsSizesTheWindowInCharacterUnits) {
  RecordingDialog dialog;
  i32 w = 0;
  i32 h = 0;
  dialog.fnOnReady = [&] {
    // Taken while the window is up, because RunModalInChars returns after it has been destroyed.
    dialog.GetClientSize(&w, &h);
    After(0, [&] { dialog.SendCommand(kLCmdOK); });
  };
  // Read before any window exists. RunModalInChars creates the window itself, which is why this
  // test does not call Create.
  const float charWidth = dialog.CharWidth();
  const float charHeight = dialog.CharHeight();
  EXPECT_TRUE(dialog.RunModalInChars(nullptr, 30.0f, 10.0f));
  // Sizes go through whole points, so at most one point off per axis.
  const double scale = LWindow::GetBackingScale(nullptr);
  // Adding 0.5 before floor rounds to the nearest pixel: 30 characters of 7 pixels give 210.
  EXPECT_NEAR(w, std::floor(30.0f * charWidth + 0.5f), scale);
  EXPECT_NEAR(h, std::floor(10.0f * charHeight + 0.5f), scale);
}

TEST_F(WindowTest, WaitForCloseAnswersWhetherTheWindowIsStillUp) {
  RecordingDialog dialog;
  dialog.Create(200, 100, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(dialog.ShowModeless(nullptr, kLPlaceAsCreated, true));
  // Nothing ends the window during these 20 ms, so the wait runs out and answers true for still
  // up.
  EXPECT_TRUE(dialog.WaitForClose(20));
  After(0, [&] { dialog.SendCommand(kLCmdCancel); });
  // 5000 ms is just the limit. The queued Cancel closes the window during the wait, and the answer
  // becomes false.
  EXPECT_FALSE(dialog.WaitForClose(5000));
  EXPECT_EQ(CountOf(dialog.log, "cancel"), 1);
}

TEST_F(WindowTest, CommandsHandedToTheHostReachTheOwner) {
  RecordingDialog owner;
  RecordingDialog page;
  owner.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, true));
  page.Create(100, 100, kLStyleDialog, false, nullptr);
  // The page was created without an owner. It gets one here, and this is also where its commands
  // are routed.
  ASSERT_TRUE(page.ShowModeless(&owner, kLPlaceOnOwner, true));
  EXPECT_EQ(LWindow::FindCommandRoutingView(page.View()), owner.View());
  EXPECT_EQ(page.GetOwner(), &owner);
  page.PostCommandToHost(31);
  ASSERT_TRUE(WaitFor([&] { return CountOf(owner.log, "cmd31") == 1; }));
  // The command went past the page: only the owner's OnCommand saw it.
  EXPECT_EQ(CountOf(page.log, "cmd31"), 0);
  page.EndDialog(kLCmdOK);
  owner.EndDialog(kLCmdOK);
}

TEST_F(WindowTest, WindowWithChildWindowsClosesAndLeavesNoneAttached) {
  RecordingDialog owner;
  RecordingDialog first;
  RecordingDialog second;
  owner.Create(300, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, true));
  for (RecordingDialog* child : {&first, &second}) {
    child->Create(100, 100, kLStyleDialog, false, owner.View());
    ASSERT_TRUE(child->ShowModeless(&owner, kLPlaceOnOwner, true));
    // Attaches the child on the platform side too, which the owner has to undo when it closes.
    child->PlatformWindow()->setParentWindow(owner.PlatformWindow());
  }
  EXPECT_TRUE(owner.PlatformWindow()->hasChildWindows());
  owner.EndDialog(kLCmdOK);
  for (RecordingDialog* child : {&first, &second}) {
    // The children outlive the owner's window, so none may keep a pointer to it as transient
    // parent.
    EXPECT_EQ(child->PlatformWindow()->windowHandle()->transientParent(), nullptr);
    // Closing the owner detaches its children without ending them, so each one is ended
    // separately.
    EXPECT_TRUE(child->IsCreated());
    child->EndDialog(kLCmdOK);
  }
}
