/*
 * Hands the command line of a new start to the instance already running, and carries it out there.
 * The sender packs the arguments into a fixed-size record and writes it to a socket from a helper
 * thread. The listener thread gathers exactly that many bytes and posts the record to the main
 * loop, so windows are touched on the main thread only. HandleCommandLine then rebuilds an argv
 * and passes it to the window; the process's own arguments take the same path at start-up.
 */
#include "gui/frame/LCommandLineHandOver.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LCommandLineTokenizer.h"
#include "foundation/LMainLoop.h"
#include "foundation/LNamedPipe.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LThread.h"
#include "gui/frame/LFrameText.h"
#include "gui/frame/LMainWindow.h"
#include "gui/frame/LMainWindowStartup.h"

namespace {

constexpr u32 kSenderWaitMs = 50000;
constexpr int kSliceMs = 200;
// Each idle slice costs 2, so the sender gives up on the 2500th: 2500 times 200 ms is 500 seconds.
// HandOverToRunningInstance stops it after 50 seconds already.
constexpr int kTimeoutBudget = 5000;
constexpr u32 kSurveyDelaySeconds = 120;

// Sends the record through the connected socket, in slices that check for a
// stop, giving up after about 2500 idle slices.
class LCommandLineSenderThread : public LThread {
 public:
  // Keeps both pointers without copying, so the socket slot and the record must outlive the
  // thread.
  LCommandLineSenderThread(const i32* pFd, const CommandLineRecord* record) : pSocket(pFd), pRecord(record) {}
  // Stops the thread here, while the members and the Run override still exist; in the base
  // destructor it would be too late.
  ~LCommandLineSenderThread() override { Stop(); }

 protected:
  void Run() override {
    const i32 fd = *pSocket;
    if (fd < 0 || IsStopRequested()) return;
    const auto* bytes = reinterpret_cast<const u8*>(pRecord);
    u64 sent = 0;
    int budget = kTimeoutBudget;
    while (sent < sizeof(CommandLineRecord)) {
      // MSG_NOSIGNAL turns a closed receiver into an error return, where SIGPIPE would by default
      // kill the process. A short write is normal, and the loop goes on from sent.
      const ssize_t n = send(fd, bytes + sent, sizeof(CommandLineRecord) - sent, MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
      if (n > 0) sent += u64(n);
      if (sent >= sizeof(CommandLineRecord)) return;
      // The stop signal is polled along with the socket, so a stop ends the wait at once and not
      // after the slice.
      pollfd entries[2] = {{StopSignal().ReadFd(), POLLIN, 0}, {fd, POLLOUT, 0}};
      const int ready = poll(entries, 2, kSliceMs);
      if (ready < 0 && errno != EINTR) return;
      if (ready == 0) {
        if (budget < 3) return;
        budget -= 2;
      }
      if (IsStopRequested()) return;
    }
  }

 private:
  const i32* pSocket;
  const CommandLineRecord* pRecord;
};

}  // namespace

void LFillCommandLineRecord(CommandLineRecord* record, int argc, char** argv) {
  *record = CommandLineRecord{};
  record->count = std::clamp(argc, 0, kLHandOverMaxArguments);
  for (i32 i = 0; i < record->count; ++i) {
    const std::string cut = LCutText(argv[i]);
    // Copies no NUL and checks no size: the zeroed record supplies the ending, and LCutText must
    // return a text that fits the field with room for it.
    std::memcpy(record->arguments[i], cut.data(), cut.size());
  }
}

// True means that a connection was made, not that the record arrived: a timeout or a thread that
// fails to start still gives true. False means that nothing could be connected to.
bool HandOverCommandLine(const char* pipeName, int argc, char** argv, u32 waitMs) {
  LUniqueFd socket;
  LNamedPipe::Connect(socket.Slot(), pipeName);
  if (!socket) return false;
  auto record = std::make_unique<CommandLineRecord>();
  LFillCommandLineRecord(record.get(), argc, argv);
  {
    LCommandLineSenderThread sender(socket.Slot(), record.get());
    if (sender.Start(kLThreadPriorityNormal)) (void)sender.FinishedSignal().Wait(waitMs);
  }  // the sender is stopped and waited for before the socket closes
  return true;
}

bool HandOverToRunningInstance() {
  return HandOverCommandLine(kLInstancePipeName, LGetProcessArgumentCount(), LGetProcessArguments(), kSenderWaitMs);
}

void LMainWindowPipeListenerThread::Run() {
  auto record = std::make_unique<CommandLineRecord>();
  auto* bytes = reinterpret_cast<u8*>(record.get());
  u64 received = 0;
  while (received < sizeof(CommandLineRecord)) {
    if (WaitReadable(fd.Get(), kLWaitForever) != kLWaitReady) return;
    for (;;) {
      // Asks only for the bytes still missing, so a record arriving in pieces is joined and the
      // buffer cannot overrun.
      const ssize_t n = recv(fd.Get(), bytes + received, sizeof(CommandLineRecord) - received, 0);
      if (n > 0) {
        received += u64(n);
        break;
      }
      if (n == 0) return;  // the sender went before the whole record
      if (errno == EINTR) break;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return;
    }
    if (IsStopRequested()) return;
  }
  LMainLoop* loop = LGetMainLoop();
  if (!loop) return;
  // The main thread takes the record over; this thread touches no window.
  std::shared_ptr<const CommandLineRecord> shared(record.release());
  loop->Post([shared] { DeliverHandedOverCommandLine(shared.get()); });
}

void DeliverHandedOverCommandLine(const CommandLineRecord* record) {
  // Looked up on delivery, since the window may have ended after the post.
  LMainWindow* window = gMainWindow;
  if (!window || !window->IsCreated()) return;
  HandleCommandLine(window, record);
}

void HandleCommandLine(LMainWindow* window, const CommandLineRecord* record) {
  // The count may come from another process, so it is clamped again before it indexes the fields.
  const i32 count = std::clamp(record->count, 0, kLHandOverMaxArguments);
  // The texts are copied so that a field without its NUL still ends.
  std::vector<std::string> texts;
  texts.reserve(u64(count));
  for (i32 i = 0; i < count; ++i)
    texts.emplace_back(record->arguments[i], strnlen(record->arguments[i], kLHandOverArgumentSize - 1));
  std::vector<char*> argv;
  // Pointers are taken only once texts is complete. Growth would move the strings, and short ones
  // hold their characters inside the object.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  // Only the program path was given, as in a plain second start, so the windows are brought back;
  // OnPipeMessage still follows.
  if (count == 1) window->RestoreWindows();
  if (count == 2 && texts[1] == "-surveysched") {
    // The survey belongs to the desktop integration, which runs or
    // reschedules it through its hooks.
    const LMainWindowStartupHooks& hooks = LGetMainWindowStartupHooks();
    // With another modal view open the survey is put off by 120 seconds. Both ways return before
    // OnPipeMessage, and a hook that is not set is skipped.
    if (!GetOtherModalView(window)) {
      if (hooks.runLikeSurvey) hooks.runLikeSurvey();
      return;
    }
    const int ownCount = LGetProcessArgumentCount();
    const char* executable = ownCount > 0 ? LGetProcessArguments()[0] : "";
    if (hooks.rescheduleLikeSurvey) hooks.rescheduleLikeSurvey(executable, kSurveyDelaySeconds);
    return;
  }
  window->OnPipeMessage(argv.data(), count);
}

void ProcessPendingCommandLine(LMainWindow* window) {
  if (window->bPendingCommandLine && !window->strPendingCommandLine.empty()) {
    // A copy, so the text stays valid if the window's code changes the member meanwhile. A pending
    // text is used in place of the process's arguments, and the ready command comes after the
    // command line on both paths.
    const std::string text = window->strPendingCommandLine;
    HandleCommandLineText(window, text.c_str());
    window->strPendingCommandLine.clear();
    window->SendCommand(kLCmdWindowReady);
    return;
  }
  auto record = std::make_unique<CommandLineRecord>();
  LFillCommandLineRecord(record.get(), LGetProcessArgumentCount(), LGetProcessArguments());
  HandleCommandLine(window, record.get());
  window->SendCommand(kLCmdWindowReady);
}

void HandleCommandLineText(LMainWindow* window, const char* text) {
  std::vector<std::string> tokens;
  LCommandLineTokenizer tokenizer(text);
  while (tokenizer.Next()) {
    const char* token = tokenizer.token.c_str();
    if (token && token[0]) tokens.emplace_back(token);
  }
  // Cleared before the window acts and even when no token was found, so the text does not count as
  // pending any more.
  window->bPendingCommandLine = false;
  if (tokens.empty()) return;
  std::vector<char*> argv;
  for (std::string& token : tokens) argv.push_back(token.data());
  argv.push_back(nullptr);
  // The first token takes the place of the program path, which the bare window skips. Three tokens
  // give a count of 3; the closing null is not counted.
  window->OnPipeMessage(argv.data(), i32(tokens.size()));
}
