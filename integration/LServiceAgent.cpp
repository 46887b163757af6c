/*
 * Installs a copy of the running program as a background agent and starts, stops and questions it.
 * Whether it runs is decided by looking for a process of the installed copy. Start and Stop first
 * send a command over the service pipe; failing that, they use a task window, if a view owns the
 * service tasks and the call is on the main thread, or a way without one. The web server's on or
 * off state is a preference that several of these calls read or switch off.
 */
#include "integration/LServiceAgent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LMainLoop.h"
#include "foundation/LMd5.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "integration/LAgentLauncher.h"
#include "integration/LServiceEngineProxy.h"
#include "net/LWebServer.h"
#include "webaccess/LServicePipeHeader.h"
#include "windows/integration/DesktopWindows.h"

#include <fcntl.h>
#include <sys/file.h>

// Parent for the task windows, not owned here. A view must release itself before it is destroyed,
// or the next task window would get a dangling parent.
QWidget* gpServiceTaskOwner = nullptr;

namespace {

constexpr char kAgentName[] = "KestrovaAgent";
constexpr char kAgentFileName[] = "com.orrindalesoftware.kestrova.agent.plist";
constexpr char kAgentLabel[] = "com.orrindalesoftware.kestrova.agent";

char gProgramPathForTesting[kLTextSize] = {};
// Upper limit for WaitForAgent, counted in its 100 ms sleeps.
u32 gTaskWaitLimitMs = 15000;

// fallback begins with "/" and is joined to HOME only; a variable that is unset or not an absolute
// path is passed over.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + fallback;
}

bool FolderExists(const char* path) {
  return access(path, F_OK) == 0;
}

std::string AgentFileText(const char* agentExecutable) {
  std::string text;
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text +=
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
  text += "<plist version=\"1.0\">\n";
  text += "<dict>\n";
  text += std::string("   <key>Label</key>\n   <string>") + kAgentLabel + "</string>\n";
  text += "   <key>ProgramArguments</key>\n   <array>\n";
  text += std::string("      <string>") + agentExecutable + "</string>\n";
  text += "      <string>-service</string>\n   </array>\n";
  text += "   <key>OnDemand</key>\n   <false/>\n";
  text += "   <key>RunAtLoad</key>\n   <false/>\n";
  text += "</dict>\n</plist>\n";
  return text;
}

// Qt widgets may be used on the main thread only, so a caller on another thread gets the way
// without a window.
bool CanShowWindow() {
  return gpServiceTaskOwner != nullptr && LIsMainThread();
}

int RunInWindow(const char* title, int (*task)(LJobContext*)) {
  return DesktopRunTaskWindow(gpServiceTaskOwner, title, /*bIndeterminate=*/true, task);
}

// Waits for the agent to appear (bRunning) or to go; 0 done, 1 cancelled, 2
// when it did not happen within the limit. fnEachRound runs before each
// look but the first.
int WaitForAgent(LJobContext* job, bool bRunning, const char* status, void (*fnEachRound)() = nullptr) {
  // With the limit at 15000 the agent is looked for at 0, 100 and so on up to 15000, 151 times,
  // before the wait fails. Each round looks again first, so an agent that changes during the last
  // sleep still counts as done.
  for (u32 waited = 0; LServiceAgent::IsAgentRunning() != bRunning; waited += 100) {
    if (job->IsStopRequested()) return kLJobCancelled;
    if (waited >= gTaskWaitLimitMs) return kLJobFailed;
    job->SetStatusText(status, 0);
    (void)job->Sleep(100);
    if (fnEachRound) fnEachRound();
  }
  return kLJobDone;
}

// Asks the agent to end. An agent that is still starting ignores the
// request until it can stop in order (the service's start delay), so the
// stop asks again while the agent is there; one that is past its start
// ends on the first request and the others find it stopping or gone.
void AskAgentToEnd() {
  char executable[kLTextSize];
  LServiceAgent::GetAgentExecutable(executable);
  (void)LAgentLauncher::Remove(executable);
}

// An empty value and one starting with "0" are off; anything else is on.
bool IsFlagOn(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "", value);
  return value[0] != 0 && value[0] != '0';
}

}  // namespace

namespace LServiceAgent {

void GetAgentFolder(char out[kLTextSize]) {
  // The closing slash matters: GetAgentExecutable appends the file name directly. The agents
  // folder below follows the same rule.
  const std::string folder = XdgFolder("XDG_DATA_HOME", "/.local/share") + "/Orrindale Software/Kestrova/";
  LStrCopyN(out, folder.c_str(), kLTextSize);
}

void GetLaunchAgentsFolder(char out[kLTextSize]) {
  const std::string folder = XdgFolder("XDG_CONFIG_HOME", "/.config") + "/kestrova/LaunchAgents/";
  LStrCopyN(out, folder.c_str(), kLTextSize);
}

void GetAgentExecutable(char out[kLTextSize]) {
  char folder[kLTextSize];
  GetAgentFolder(folder);
  LStrCopyN(out, (std::string(folder) + kAgentName).c_str(), kLTextSize);
}

void GetAgentFile(char out[kLTextSize]) {
  char folder[kLTextSize];
  GetLaunchAgentsFolder(folder);
  LStrCopyN(out, (std::string(folder) + kAgentFileName).c_str(), kLTextSize);
}

void GetProgramPath(char out[kLTextSize]) {
  if (gProgramPathForTesting[0] != 0) {
    LStrCopyN(out, gProgramPathForTesting, kLTextSize);
    return;
  }
  // One byte is kept back because readlink writes no terminator; when it fails, out becomes empty.
  const ssize_t length = readlink("/proc/self/exe", out, kLTextSize - 1);
  out[length > 0 ? length : 0] = 0;
}

void SetProgramPathForTesting(const char* path) {
  LStrCopyN(gProgramPathForTesting, path != nullptr ? path : "", kLTextSize);
}

void SetTaskWaitLimitForTesting(u32 ms) {
  gTaskWaitLimitMs = ms;
}

// True when the copy has the same content as the running program and the agent file exists. After
// the program is updated the digests differ, until Install copies it again.
bool IsInstalledAndCurrent() {
  char folder[kLTextSize], executable[kLTextSize], program[kLTextSize], agentFile[kLTextSize];
  GetAgentFolder(folder);
  // The cheap checks come first, as the digests below read both programs in full.
  if (!FolderExists(folder)) return false;
  GetAgentExecutable(executable);
  if (!LFileExists(executable)) return false;
  GetProgramPath(program);
  // 32 hexadecimal digits and the terminator.
  char programDigest[33], agentDigest[33];
  LMd5File(program, programDigest);
  LMd5File(executable, agentDigest);
  if (std::strcmp(programDigest, agentDigest) != 0) return false;
  GetAgentFile(agentFile);
  return LFileExists(agentFile);
}

// Answers true whatever the steps did; IsInstalledAndCurrent tells whether the result is usable.
bool Install() {
  char folder[kLTextSize], executable[kLTextSize], program[kLTextSize];
  GetAgentFolder(folder);
  if (!FolderExists(folder)) (void)LCreateFolderPath(folder, 0777);
  GetAgentExecutable(executable);
  GetProgramPath(program);
  // Written beside the old copy and renamed over it, so a running agent keeps
  // its own file and a reader never sees half a program.
  (void)LCopyFile(program, executable);
  char agentsFolder[kLTextSize], agentFile[kLTextSize];
  GetLaunchAgentsFolder(agentsFolder);
  if (!FolderExists(agentsFolder)) {
    (void)LCreateFolderPath(agentsFolder, 0700);
    chmod(agentsFolder, 0700);
  }
  GetAgentFile(agentFile);
  const std::string text = AgentFileText(executable);
  LUniqueFd fd(open(agentFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd && flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
    (void)LWriteAll(fd.Get(), text.data(), text.size());
    // The mode given to open is reduced by the umask, while fchmod sets exactly 0644.
    fchmod(fd.Get(), 0644);
  }
  return true;
}

bool Load() {
  char agentFile[kLTextSize], executable[kLTextSize];
  GetAgentFile(agentFile);
  GetAgentExecutable(executable);
  return LAgentLauncher::Load(agentFile, executable);
}

int StartTask(LJobContext* job) {
  if (job->IsStopRequested()) return kLJobCancelled;
  // A successful load is not enough: the task is done only when the agent's process is found.
  if (!Load()) return kLJobFailed;
  return WaitForAgent(job, /*bRunning=*/true, "Starting the web server...");
}

int StopTask(LJobContext* job) {
  if (job->IsStopRequested()) return kLJobCancelled;
  char executable[kLTextSize];
  GetAgentExecutable(executable);
  // Only this first request can fail the task. The repeats through AskAgentToEnd ignore their
  // result and leave the verdict to the wait.
  if (!LAgentLauncher::Remove(executable)) return kLJobFailed;
  return WaitForAgent(job, /*bRunning=*/false, "Stopping the web server...", &AskAgentToEnd);
}

// Gives the main connection when it is up, otherwise a new link owned by *temporary, or null when
// the pipe cannot be reached. The caller must not delete the pointer, and must not use it after
// CloseClient.
LServiceEngineProxy* OpenClient(std::unique_ptr<LServiceEngineProxy>* temporary) {
  temporary->reset();
  // Read before a new link is made, because this value is put back further down.
  LServiceEngineProxy* current = gpServiceEngineProxy.load();
  if (current != nullptr && current->IsConnected()) return current;
  auto link = std::make_unique<LServiceEngineProxy>();
  // The short-lived link does not take the main window's place.
  gpServiceEngineProxy.store(current);
  if (!link->ConnectPipeOnly()) return nullptr;
  *temporary = std::move(link);
  return temporary->get();
}

// Closes only the link OpenClient made; when the main connection was used, *temporary is empty and
// that connection stays open.
void CloseClient(std::unique_ptr<LServiceEngineProxy>* temporary) {
  if (*temporary) (*temporary)->ClosePipe();
  temporary->reset();
}

bool Start() {
  if (IsAgentRunning()) return false;
  std::unique_ptr<LServiceEngineProxy> temporary;
  LServiceEngineProxy* link = OpenClient(&temporary);
  bool bResult = false;
  if (link != nullptr && link->SendCommand(ServiceMsgStartWebServer, nullptr, 0) != 0) {
    bResult = false;
  } else if (CanShowWindow() && RunInWindow("Starting the web server.", &StartTask) == 0) {
    bResult = true;
  } else {
    // Load does not poll for the agent here, whereas StartTask calls the same Load and then waits
    // for the process.
    bResult = Load();
  }
  CloseClient(&temporary);
  return bResult;
}

bool Stop() {
  if (!IsAgentRunning()) return false;
  std::unique_ptr<LServiceEngineProxy> temporary;
  LServiceEngineProxy* link = OpenClient(&temporary);
  if (link != nullptr && link->SendCommand(ServiceMsgStopWebServer, nullptr, 0) != 0) {
    CloseClient(&temporary);
    return true;
  }
  // Without a window StopTask is not run and only the preference is switched off; StopAndWait is
  // the call that ends the process without a window too.
  if (CanShowWindow() && RunInWindow("Stopping the web server.", &StopTask) != 0) {
    CloseClient(&temporary);
    return false;
  }
  (void)DisableWebServerIfEnabled();
  CloseClient(&temporary);
  return true;
}

// Judged by looking for the agent again, not by the task's result, so an agent that ends late
// still counts as stopped.
bool StopAndWait() {
  if (!IsAgentRunning()) return true;
  if (CanShowWindow()) {
    (void)RunInWindow("Stopping the web server.", &StopTask);
  } else {
    LSyncJobContext job;
    (void)StopTask(&job);
  }
  return !IsAgentRunning();
}

// A failed or cancelled stop leaves the preference as it was. The copied program and its agent
// file stay on disk.
bool Uninstall() {
  if (CanShowWindow() && RunInWindow("Stopping the web server.", &StopTask) != 0) return false;
  (void)DisableWebServerIfEnabled();
  return true;
}

bool EnsureRunning() {
  if (IsAgentRunning()) {
    if (QueryRunning()) return true;
    // QueryRunning is also false for an agent of another version. The process is looked for again
    // because it may have ended during the query.
    if (IsAgentRunning()) (void)DisableWebServerIfEnabled();
  }
  SetWebServerEnabled(IsFlagOn("WebServer", "Enabled"));
  return true;
}

bool QueryRunning() {
  if (!IsAgentRunning()) return false;
  char version[kLTextSize];
  // The versions must match exactly before the agent is asked whether its server runs. GetVersion
  // has closed its own link by then, so a second one may be opened here.
  if (!GetVersion(version) || std::strcmp(version, kServiceVersionText) != 0) return false;
  std::unique_ptr<LServiceEngineProxy> temporary;
  LServiceEngineProxy* link = OpenClient(&temporary);
  const bool bRunning = link != nullptr && link->SendCommand(ServiceMsgIsRunning, nullptr, 0) != 0;
  CloseClient(&temporary);
  return bRunning;
}

bool GetVersion(char out[kLTextSize]) {
  out[0] = 0;
  if (!IsAgentRunning()) return false;
  std::unique_ptr<LServiceEngineProxy> temporary;
  LServiceEngineProxy* link = OpenClient(&temporary);
  std::vector<u8> reply;
  bool bAnswered = false;
  if (link != nullptr && link->Request(ServiceMsgGetVersion, nullptr, 0, &reply) != 0) {
    // The reply is raw bytes without a terminator; it is cut to leave room for one.
    const u64 length = reply.size() < kLTextSize - 1 ? reply.size() : kLTextSize - 1;
    std::memcpy(out, reply.data(), length);
    out[length] = 0;
    bAnswered = true;
  }
  CloseClient(&temporary);
  return bAnswered;
}

// Looks afresh on each call, which the polling in WaitForAgent depends on.
bool IsAgentRunning() {
  char executable[kLTextSize];
  GetAgentExecutable(executable);
  pid_t pid = 0;
  return LAgentLauncher::FindAgent(&pid, executable);
}

}  // namespace LServiceAgent

bool DisableWebServerIfEnabled() {
  if (IsFlagOn("WebServer", "Enabled")) SetWebServerEnabled(false);
  return true;
}

bool StartAgentIfNeeded() {
  (void)LServiceAgent::EnsureRunning();
  return true;
}

void LTakeServiceTaskOwner(QWidget* view) {
  gpServiceTaskOwner = view;
}

void LReleaseServiceTaskOwner(QWidget* view) {
  // Clears the pointer only while view is still the owner. If A takes it, then B, a late release
  // by A leaves B in place.
  if (view != nullptr && gpServiceTaskOwner == view) gpServiceTaskOwner = nullptr;
}

void LServiceTaskOwnership::Take(QWidget* view) {
  // Gives up the view held before, so that one object stands for one view at a time.
  Release();
  pView = view;
  LTakeServiceTaskOwner(view);
}

void LServiceTaskOwnership::Release() {
  LReleaseServiceTaskOwner(pView);
  pView = nullptr;
}
