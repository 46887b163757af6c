#pragma once

#include <memory>

#include "foundation/LTypes.h"

class LMainWindow;

// What the desktop program's life asks of the desktop integration beyond the
// main window: the installer step at launch, the crash catcher, and the
// Dock entry asked for by an install that goes on at exit. A null hook is
// skipped (the installer then lets the launch go on).
struct LDesktopHooks {
  bool (*runInstaller)() = nullptr;
  void (*installCrashCatcher)() = nullptr;
  void (*addToDock)() = nullptr;
};
void LSetDesktopHooks(const LDesktopHooks& hooks);
const LDesktopHooks& LGetDesktopHooks();

// The application's side of the desktop program's life: it makes the main
// window (the application's, through LSetMainWindowMaker), runs its start-up
// (the hand-over to a running instance, the listener for later starts, the
// checks), builds and shows it, runs the main loop, and at the end deletes
// the window. Quitting (Ctrl+Q, the quit command) and SIGTERM both end in the
// main window's orderly close; SIGTERM skips the exit-time prompts. Build one
// on the main thread once the Qt application and the main loop exist.
class LAppDelegate {
 public:
  LAppDelegate();
  ~LAppDelegate();
  LAppDelegate(const LAppDelegate&) = delete;
  LAppDelegate& operator=(const LAppDelegate&) = delete;

  // The installer step; makes the window object. False: end at once.
  bool WillFinishLaunching();
  // The start-up of the window; false when this process ends here (a
  // running instance took its command line).
  bool DidFinishLaunching();
  // The main loop, until the program quits.
  void RunLoop();
  // The end: the Dock entry when asked for, then the window object goes.
  void WillTerminate();
  // WillFinishLaunching, DidFinishLaunching, RunLoop and WillTerminate;
  // the process's exit status (0 also after a hand-over).
  int Run();

  LMainWindow* MainWindow() const { return pMainDialog.get(); }

  // Whether the program ends now that its last window has closed: yes
  // without a window object or once its view has gone (the window was
  // closed, by the window manager's close as by Quit); a window only hidden
  // (running in the background) answers its closing flag.
  bool ShouldTerminateAfterLastWindowClosed() const;

 private:
  // SIGTERM arrived (seen on the main thread): the window closes in order,
  // without the exit-time prompts, and the loop ends once it is gone.
  void OnTerminateSignal();
  // Closes the window in order without the exit-time prompts.
  void CloseForTerminate();
  void QuitWhenClosed();
  void WatchTerminateSignal();
  // While the main loop runs: when no window shows any more, the loop ends
  // if ShouldTerminateAfterLastWindowClosed says so.
  void EndAfterLastWindowClosed();

  std::unique_ptr<LMainWindow> pMainDialog;
  bool bTerminating = false;
  struct TerminateWatch;
  std::unique_ptr<TerminateWatch> pTerminate;
  struct LastWindowWatch;
  std::unique_ptr<LastWindowWatch> pLastWindow;
};

// The desktop program: the process-wide hooks, the Qt application and its
// main loop, then the delegate's run (main has installed the desktop
// resources). Answers the process's exit status.
int LRunDesktop();
