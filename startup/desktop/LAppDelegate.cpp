#include "startup/desktop/LAppDelegate.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LUniqueFd.h"
#include "gui/LHelpLinks.h"
#include "gui/LSystemServices.h"
#include "gui/frame/LBareMainWindow.h"
#include "gui/frame/LMainWindow.h"
#include "gui/frame/LMainWindowStartup.h"
#include "platform/LQtMainLoop.h"
#include "startup/LProcessStartup.h"
#include "startup/desktop/LDesktopIntegration.h"
#include "views/paint/LWindowPaintControls.h"

namespace {

// A platform chosen for Qt (offscreen in tests), an X server or a Wayland
// compositor to show windows on.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

LDesktopHooks gDesktopHooks;

// The write end of the terminate pipe, for the signal handler.
std::atomic<int> gTerminateWriteFd{-1};

void OnTerminate(int) {
  const int fd = gTerminateWriteFd.load();
  if (fd < 0) return;
  const char byte = 1;
  // Nothing more is safe here; a full pipe already holds the news.
  (void)!write(fd, &byte, 1);
}

void OpenUrl(const char* url) {
  (void)OpenURL(url);
}

constexpr int kClosedPollMs = 50;

// A window a person sees as one of the program's windows: not a tip, a
// pop-up menu or a balloon.
bool IsOrdinaryWindow(const QWidget* widget) {
  if (!widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer;
}

bool AnyWindowShown() {
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (IsOrdinaryWindow(top) && top->isVisible()) return true;
  }
  return false;
}

}  // namespace

void LSetDesktopHooks(const LDesktopHooks& hooks) {
  gDesktopHooks = hooks;
}

const LDesktopHooks& LGetDesktopHooks() {
  return gDesktopHooks;
}

// The terminate signal's way to the main thread: a pipe whose read end the
// main loop watches.
struct LAppDelegate::TerminateWatch {
  LUniqueFd readFd;
  LUniqueFd writeFd;
  std::unique_ptr<QSocketNotifier> notifier;
  struct sigaction previous {};
  bool bInstalled = false;

  bool Install(LAppDelegate* delegate) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    readFd.Reset(fds[0]);
    writeFd.Reset(fds[1]);
    gTerminateWriteFd.store(fds[1]);
    notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, delegate] {
      char bytes[16];
      while (read(readFd.Get(), bytes, sizeof(bytes)) > 0) {
      }
      delegate->OnTerminateSignal();
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bInstalled = sigaction(SIGTERM, &action, &previous) == 0;
    return bInstalled;
  }

  ~TerminateWatch() {
    if (bInstalled) sigaction(SIGTERM, &previous, nullptr);
    gTerminateWriteFd.store(-1);
  }
};

// The platform's notice that the program's last window has closed: every
// window that goes from the screen has the question asked once the event
// that hid it is done (a window closed in order is destroyed by then).
struct LAppDelegate::LastWindowWatch : public QObject {
  explicit LastWindowWatch(LAppDelegate* delegate) : pDelegate(delegate) { qApp->installEventFilter(this); }
  ~LastWindowWatch() override { qApp->removeEventFilter(this); }
  LastWindowWatch(const LastWindowWatch&) = delete;
  LastWindowWatch& operator=(const LastWindowWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !bAsked) {
      const auto* widget = qobject_cast<const QWidget*>(watched);
      if (widget && IsOrdinaryWindow(widget)) {
        bAsked = true;
        QTimer::singleShot(0, this, [this] {
          bAsked = false;
          pDelegate->EndAfterLastWindowClosed();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

  LAppDelegate* pDelegate;
  bool bAsked = false;
};

LAppDelegate::LAppDelegate() = default;

LAppDelegate::~LAppDelegate() {
  pLastWindow.reset();
  pTerminate.reset();
  pMainDialog.reset();
}

bool LAppDelegate::WillFinishLaunching() {
  if (gDesktopHooks.runInstaller && !gDesktopHooks.runInstaller()) return false;
  pMainDialog = LMakeMainWindow();
  return pMainDialog != nullptr;
}

bool LAppDelegate::DidFinishLaunching() {
  if (!pMainDialog) return false;
  if (!MainWindowStartup(pMainDialog.get())) return false;
  CreateMainWindow(pMainDialog.get());
  // Every hook is in place by now (the About box's with the main window).
  (void)LCheckDesktopHooks();
  // Shown whatever the start-up setting says; the setting only decides
  // whether the creation itself shows it.
  pMainDialog->Show(true);
  return true;
}

void LAppDelegate::WatchTerminateSignal() {
  if (pTerminate) return;
  pTerminate = std::make_unique<TerminateWatch>();
  if (!pTerminate->Install(this)) LogText("The desktop program cannot watch for the terminate signal");
}

void LAppDelegate::RunLoop() {
  WatchTerminateSignal();
  // A terminate signal handled during the start-up (inside a question's
  // loop, or before the window existed) has already asked the loop to end:
  // the window is closed in order now instead, and no loop is entered.
  if (bTerminating) {
    if (pMainDialog && pMainDialog->View()) CloseForTerminate();
    return;
  }
  pLastWindow = std::make_unique<LastWindowWatch>(this);
  (void)QApplication::exec();
  pLastWindow.reset();
}

bool LAppDelegate::ShouldTerminateAfterLastWindowClosed() const {
  const LMainWindow* window = pMainDialog.get();
  if (!window || !window->View()) return true;
  if (window->View()->parentWidget()) return window->IsClosing();
  return true;
}

void LAppDelegate::EndAfterLastWindowClosed() {
  if (AnyWindowShown() || !ShouldTerminateAfterLastWindowClosed()) return;
  LogText("The last window has closed: the program ends");
  QApplication::quit();
}

void LAppDelegate::OnTerminateSignal() {
  LogText("Terminate signal: the program closes");
  bTerminating = true;
  LMainWindow* window = pMainDialog.get();
  if (!window || !window->View()) {
    QApplication::quit();
    return;
  }
  CloseForTerminate();
  QuitWhenClosed();
}

void LAppDelegate::CloseForTerminate() {
  // The system ends the program: no exit-time prompts.
  pMainDialog->bSystemQuit = true;
  pMainDialog->bSkipExitPrompts = true;
  pMainDialog->Close();
}

void LAppDelegate::QuitWhenClosed() {
  // A close waits while another window runs modally (that window is
  // cancelled first); the loop ends once the main window is gone.
  if (!pMainDialog || !pMainDialog->View()) {
    QApplication::quit();
    return;
  }
  QTimer::singleShot(kClosedPollMs, qApp, [this] { QuitWhenClosed(); });
}

void LAppDelegate::WillTerminate() {
  pTerminate.reset();
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "ContinueInstallAtExit", "", value);
  if (value[0] && value[0] != '0') {
    if (gDesktopHooks.addToDock) gDesktopHooks.addToDock();
    (void)LSetPreferenceString("Settings", "ContinueInstallAtExit", "0");
  }
  // A loop that ended without the window's close (the last event of a
  // session) still closes it in order.
  if (pMainDialog && pMainDialog->View()) pMainDialog->Close();
  pMainDialog.reset();
}

int LAppDelegate::Run() {
  // From the start on: a terminate signal that comes while the window is
  // being made waits for the main loop, which then closes the window in
  // order.
  WatchTerminateSignal();
  if (!WillFinishLaunching()) return 0;
  if (!DidFinishLaunching()) {
    WillTerminate();
    return 0;
  }
  RunLoop();
  WillTerminate();
  return 0;
}

int LRunDesktop() {
  // Without a display Qt would abort the process; say why and end instead.
  if (!HasDisplay()) {
    std::fputs(
        "kestrova: no display for the desktop program (set DISPLAY, or run it over ssh -X); "
        "kestrova -service runs the background service.\n",
        stderr);
    return 1;
  }
  // The same process-wide hooks as the service: the log, e-mail sending,
  // purchasing's rules in the inventory core, the partner e-mail check.
  const LProcessStartup startup(LProcessRole::kDesktop);
  LInstallDesktopIntegration();
  if (gDesktopHooks.installCrashCatcher) gDesktopHooks.installCrashCatcher();
  // Qt sees only the program's name: the arguments are the program's own
  // (kept by the process set-up) and must not be read as Qt's options.
  static char programName[] = "kestrova";
  static char* qtArguments[] = {programName, nullptr};
  int qtArgumentCount = 1;
  QApplication application(qtArgumentCount, qtArguments);
  // Qt has just applied the environment's locale to every category.
  LPinNumericLocale();
  // Hiding the main window keeps the program running.
  QApplication::setQuitOnLastWindowClosed(false);
  if (!LInstallQtMainLoop()) return 1;
  LSetUrlOpener(&OpenUrl);
  LInstallPaintViewFactory();
  int status = 0;
  {
    LAppDelegate delegate;
    status = delegate.Run();
  }
  LRemoveQtMainLoop();
  return status;
}
