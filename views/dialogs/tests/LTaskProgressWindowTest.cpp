// The task window: work on the main thread whose waits keep the interface
// alive, a Cancel that stops it in bounded time without leaving a half
// written file, and a message box shown from inside the task.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "DialogTestSupport.h"
#include "foundation/LFileReplace.h"
#include "gui/LAppModal.h"
#include "gui/LWindowPlatform.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/ControlTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/LTaskProgressWindow.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KWindowTest::After;

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Writes a count file of `total` lines, one every 40 ms, into a temporary file
// that replaces the target only when every line is written; a stop removes
// the temporary file and leaves the target as it was.
class CountFileTask : public LTaskProgressWindow {
 public:
  explicit CountFileTask(std::string target) : LTaskProgressWindow("Writing Count File"), path(std::move(target)) {}

  i32 RunTask() override {
    const std::string temp = path + ".part";
    FILE* file = fopen(temp.c_str(), "w");
    if (!file) return 2;
    SetStatusText("Writing the count file", 0);
    for (lines = 0; lines < total; ++lines) {
      SetProgress(lines / double(total));
      SetStatusText(("Line " + std::to_string(lines + 1)).c_str(), 1);
      if (lines == 2 && bSnap) KWindowTest::SaveScreen(PlatformWindow(), "task-window");
      if (Sleep(40)) {
        fclose(file);
        remove(temp.c_str());
        return 1;
      }
      fprintf(file, "item %d\n", lines);
    }
    fclose(file);
    return rename(temp.c_str(), path.c_str()) == 0 ? 0 : 2;
  }

  std::string path;
  int total = 50;
  int lines = 0;
  bool bSnap = false;
};

class TaskWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder = KTest::MakeTempDir("task");
  }
  std::string folder;
};

TEST_F(TaskWindowTest, TaskRunsToItsEndWithTheMenuOffMeanwhile) {
  KDialogTest::MenuWatch menu;
  CountFileTask task(folder + "/count.txt");
  task.bSnap = true;
  bool bMenuOff = false;
  After(100, [&] { bMenuOff = !KDialogTest::MenuWatch::bEnabled; });
  EXPECT_EQ(task.Run(nullptr), 0);
  EXPECT_TRUE(bMenuOff);
  EXPECT_TRUE(KDialogTest::MenuWatch::bEnabled);
  EXPECT_EQ(task.lines, 50);
  EXPECT_EQ(KTest::ReadFile(folder + "/count.txt").size(), std::string("item 10\n").size() * 40 + 10 * 7);
  EXPECT_FALSE(task.View());
  EXPECT_TRUE(task.IsStopRequested());  // finished: cancelled from then on
}

TEST_F(TaskWindowTest, CancelStopsTheTaskSoonAndLeavesNoFile) {
  struct Case {
    const char* label;
    std::function<void(CountFileTask*)> cancel;
  };
  const Case cases[] = {
      {"Cancel button", [](CountFileTask*) { ClickModal(i32(kLCmdCancel)); }},
      {"Escape", [](CountFileTask* t) { QTest::keyClick(t->PlatformWindow(), Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string target = folder + "/count.txt";
    ASSERT_TRUE(KTest::WriteFile(target, "the count of last week\n"));
    CountFileTask task(target);
    // Far longer than any cancel can take, so that a late timer on a busy
    // machine still finds the task running.
    task.total = 1000;
    Clock::time_point cancelledAt;
    bool bButtonOff = false, bStillShown = false;
    // Cancel once a few lines are written (however slowly the window came
    // up), while the task still has most of its work before it.
    std::function<void()> cancelWhenUnderWay = [&] {
      if (task.lines < 3) return After(20, cancelWhenUnderWay);
      cancelledAt = Clock::now();
      c.cancel(&task);
      QWidget* cancel = LWindow::FindControlById(task.View(), i32(kLCmdCancel));
      bButtonOff = cancel && !cancel->isEnabled();
      bStillShown = task.View() != nullptr;
    };
    After(100, cancelWhenUnderWay);
    EXPECT_EQ(task.Run(nullptr), 1);
    // Within a few of the task's 40 ms waits, with room for a busy machine.
    EXPECT_LT(MsSince(cancelledAt), 3000);
    EXPECT_TRUE(bButtonOff);
    EXPECT_TRUE(bStillShown);
    EXPECT_GE(task.lines, 3);
    EXPECT_LT(task.lines, task.total);
    EXPECT_EQ(KTest::ReadFile(target), "the count of last week\n");
    EXPECT_FALSE(Exists(target + ".part"));
  }
}

// Waits on a pipe: what another thread writes wakes it, a silent pipe times
// out, and a Cancel ends even a long wait at once.
class PipeTask : public LTaskProgressWindow {
 public:
  PipeTask() : LTaskProgressWindow("Receiving") {}
  i32 RunTask() override { return fnWork ? fnWork(this) : 0; }
  std::function<i32(PipeTask*)> fnWork;
};

TEST_F(TaskWindowTest, WaitsWakeOnDataTimeOutAndEndOnCancel) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  PipeTask task;
  int readyAtOnce = -1, silent = -1, woken = -1, cancelled = -1, empty = -1;
  bool slept = true;
  long long wokenMs = 0, cancelMs = 0;
  task.fnWork = [&](PipeTask* t) {
    slept = t->Sleep(0);
    silent = t->WaitReadable(fds[0], 0);
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      (void)!write(fds[1], "x", 1);
    });
    const auto start = Clock::now();
    woken = t->WaitReadable(fds[0], 10000);
    wokenMs = MsSince(start);
    writer.join();
    readyAtOnce = t->WaitReadable(fds[0], 0);
    char c;
    (void)!read(fds[0], &c, 1);
    LPollSet none;
    empty = t->WaitReadableAny(&none, 50);
    After(100, [] { ClickModal(i32(kLCmdCancel)); });
    const auto cancelStart = Clock::now();
    cancelled = t->WaitReadable(fds[0], 10000);
    cancelMs = MsSince(cancelStart);
    return cancelled == kLWaitStopped ? 1 : 0;
  };
  EXPECT_EQ(task.Run(nullptr), 1);
  EXPECT_FALSE(slept);
  EXPECT_EQ(silent, kLWaitTimedOut);
  EXPECT_EQ(woken, kLWaitReady);
  // Woken by the data or the Cancel, not by the wait's 10 s running out (a
  // loaded machine may take a while to deliver either).
  EXPECT_LT(wokenMs, 5000);
  EXPECT_EQ(readyAtOnce, kLWaitReady);
  EXPECT_EQ(empty, kLWaitTimedOut);
  EXPECT_EQ(cancelled, kLWaitStopped);
  EXPECT_LT(cancelMs, 5000);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(TaskWindowTest, MessageBoxInsideATaskIsAnsweredAndTheTaskGoesOn) {
  PipeTask task;
  bool bAfterMessage = false;
  char heading[kLTextSize] = {}, button[kLTextSize] = {};
  task.fnWork = [&](PipeTask* t) {
    WhenModal(
        [&] {
          LWindow* box = LWindowFromView(KDialogTest::ModalContent());
          ASSERT_NE(box, nullptr);
          box->GetButtonText(1, button);
          snprintf(heading, sizeof heading, "%s", qPrintable(KDialogTest::ModalWindow()->windowTitle()));
          KDialogTest::SaveModal("task-window-message");
          ClickModal(1);
        },
        t->PlatformWindow());
    LJobContextShowMessageF(t, "The file %s could not be read.", "stock.csv");
    bAfterMessage = !t->IsStopRequested();
    return 0;
  };
  EXPECT_EQ(task.Run(nullptr), 0);
  EXPECT_TRUE(bAfterMessage);
  EXPECT_STREQ(button, "Continue");
  EXPECT_STREQ(heading, "Receiving");
}

TEST_F(TaskWindowTest, TaskWithoutOwnerViewAttachesToTheModalDialog) {
  ControlDialog dialog;
  LWindow* owner = reinterpret_cast<LWindow*>(1);
  i32 result = -1;
  dialog.fnOnReady = [&] {
    After(0, [&] {
      PipeTask task;
      task.fnWork = [&](PipeTask* t) {
        owner = t->Owner();
        return 0;
      };
      result = task.Run(nullptr);
      dialog.EndDialog(kLCmdOK);
    });
  };
  dialog.Create(300, 120, kLStyleDialog, false, nullptr);
  EXPECT_TRUE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(owner, &dialog);

  PipeTask alone;
  alone.fnWork = [&](PipeTask* t) {
    owner = t->Owner();
    return 2;
  };
  EXPECT_EQ(alone.Run(nullptr), 2);
  EXPECT_EQ(owner, nullptr);
}

TEST_F(TaskWindowTest, ScopedWindowClosesAtOnceOnCancel) {
  KDialogTest::MenuWatch menu;
  LScopedTaskProgressWindow window("Opening CSV");
  ASSERT_TRUE(window.Prepare(nullptr));
  window.ShowAndBeginModal();
  EXPECT_FALSE(KDialogTest::MenuWatch::bEnabled);
  After(100, [] { ClickModal(i32(kLCmdCancel)); });
  int rounds = 0;
  while (!window.Sleep(20)) ++rounds;
  EXPECT_GT(rounds, 0);
  EXPECT_FALSE(window.View());  // gone at once, not when the work returns
  EXPECT_TRUE(KDialogTest::MenuWatch::bEnabled);
  window.Finish();
}

// Every text of the window shows whole in the font that draws it, or ends
// short of Cancel when it is cut at its tail, at the usual font size and at
// a large one; the box picture shows at the left.
TEST_F(TaskWindowTest, TextsShowWholeAndClearOfCancel) {
  const QFont usual = QApplication::font();
  for (const double points : {usual.pointSizeF(), usual.pointSizeF() * 1.5}) {
    SCOPED_TRACE(points);
    QFont font = usual;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    LScopedTaskProgressWindow window("Opening CSV");
    ASSERT_TRUE(window.Prepare(nullptr));
    window.ShowAndBeginModal();
    window.SetStatusText("Reading stock.csv", 0);
    window.SetStatusText("Line 12", 1);
    (void)window.Sleep(0);
    QWidget* view = window.View();
    auto* picture =
        dynamic_cast<LCocoaImageControlImpl*>(LWindowPlatform::FindControlById(view, LTaskProgressWindow::kIconId));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->image().isNull());
    const QRect cancel = LWindowPlatform::FindControlById(view, i32(kLCmdCancel))->geometry();
    for (const i32 id :
         {LTaskProgressWindow::kStatus0Id, LTaskProgressWindow::kStatus1Id, LTaskProgressWindow::kFooterId}) {
      auto* label = qobject_cast<QLabel*>(LWindowPlatform::FindControlById(view, id));
      ASSERT_NE(label, nullptr) << id;
      const QRect rect = label->geometry();
      EXPECT_FALSE(rect.intersects(cancel)) << label->text().toStdString();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
      EXPECT_LE(label->fontMetrics().height(), label->contentsRect().height()) << label->text().toStdString();
      EXPECT_LE(rect.right(), view->width()) << label->text().toStdString();
    }
    KWindowTest::SaveScreen(window.PlatformWindow(),
                            points == usual.pointSizeF() ? "task-window-texts" : "task-window-texts-large");
    window.Finish();
  }
  QApplication::setFont(usual);
}

}  // namespace
