#pragma once

#include <memory>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class LServiceEngineProxy;
class QWidget;

// The desktop's control of the background service's agent: a byte copy of the
// program ("KestrovaAgent") in the per-user data folder, its agent file
// ("com.orrindalesoftware.kestrova.agent.plist", ProgramArguments = the copy
// and "-service") and the agent process, started, found and stopped through
// LAgentLauncher. Queries to a running agent go over the main window's link
// when it is connected, else over a short-lived link of their own.
//
// Start and stop run in a progress window when a task owner view is set
// (gpServiceTaskOwner) and the call is on the main thread; otherwise they act
// without a window.
namespace LServiceAgent {

// "$XDG_DATA_HOME/Orrindale Software/Kestrova/" (with its slash).
void GetAgentFolder(char out[kLTextSize]);
// "$XDG_CONFIG_HOME/kestrova/LaunchAgents/" (with its slash).
void GetLaunchAgentsFolder(char out[kLTextSize]);
void GetAgentExecutable(char out[kLTextSize]);
void GetAgentFile(char out[kLTextSize]);

// The copy exists and has the running program's MD5, and its agent file exists.
[[nodiscard]] bool IsInstalledAndCurrent();
// Copies the running program to the agent's executable (replacing it in one
// step) and writes the agent file; never starts the agent. Always true: a
// failure shows at the next IsInstalledAndCurrent.
bool Install();
// Starts the agent from its agent file; true when it runs.
[[nodiscard]] bool Load();
// The window tasks: 0 done, 1 cancelled, 2 failed.
[[nodiscard]] int StartTask(LJobContext* job);
[[nodiscard]] int StopTask(LJobContext* job);
// False when an agent runs already (nothing to start) or starting failed.
[[nodiscard]] bool Start();
// False when no agent runs or the stop failed.
[[nodiscard]] bool Stop();
// Ends the agent process and waits until it has gone, without changing the
// browser-access setting (in a window when one can be shown); true when no
// agent runs afterwards.
[[nodiscard]] bool StopAndWait();
// Stops the agent (with a window only) and turns browser access off.
[[nodiscard]] bool Uninstall();
// Re-applies the browser-access setting: a running agent that does not
// answer is treated as disabled first. Always true.
bool EnsureRunning();
// A running agent answers ServiceMsgIsRunning and has the current version.
[[nodiscard]] bool QueryRunning();
// The agent's version text; false when no agent runs or it did not answer.
[[nodiscard]] bool GetVersion(char out[kLTextSize]);

// The link a query goes through: the current link when it is connected, else
// a new short-lived one kept in *temporary (null when it could not connect).
// The current link of the process is left as it was.
LServiceEngineProxy* OpenClient(std::unique_ptr<LServiceEngineProxy>* temporary);
void CloseClient(std::unique_ptr<LServiceEngineProxy>* temporary);

// A process of our agent runs (its pid file, checked against /proc and our
// user).
[[nodiscard]] bool IsAgentRunning();

// The program copied by Install (the running executable unless a test
// points it at another file).
void GetProgramPath(char out[kLTextSize]);
void SetProgramPathForTesting(const char* path);
// The longest wait of the start and stop tasks for the process to appear or
// go (a test may shorten it).
void SetTaskWaitLimitForTesting(u32 ms);

}  // namespace LServiceAgent

// Turns browser access off when it is on (which stops the service through
// the link). Always true.
bool DisableWebServerIfEnabled();
// EnsureRunning for the main window's initialisation; true.
bool StartAgentIfNeeded();

// The view that owns the agent's progress windows (null: no windows).
extern QWidget* gpServiceTaskOwner;

// Makes the view the owner of the agent's progress windows.
void LTakeServiceTaskOwner(QWidget* view);
// Gives them up while the view still owns them: a view that goes never
// takes the windows from one that took them after it.
void LReleaseServiceTaskOwner(QWidget* view);

// Holds the agent's progress windows for a view until it is released or
// destroyed (the Web Access page while it is up, the main window while it
// closes).
class LServiceTaskOwnership {
 public:
  LServiceTaskOwnership() = default;
  explicit LServiceTaskOwnership(QWidget* view) { Take(view); }
  ~LServiceTaskOwnership() { Release(); }
  LServiceTaskOwnership(const LServiceTaskOwnership&) = delete;
  LServiceTaskOwnership& operator=(const LServiceTaskOwnership&) = delete;

  void Take(QWidget* view);
  void Release();

 private:
  QWidget* pView = nullptr;
};
