#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/LNamedPipe.h"
#include "foundation/LQueuedNotifyDataHandler.h"
#include "foundation/LSignalObject.h"
#include "foundation/LThread.h"
#include "foundation/LTypes.h"

// What the owner of a service link (the main window) hears from the
// background service, always on the main thread: the service's events and the
// lines of its log. Both default to doing nothing, so an owner overrides only
// what it shows.
class LEngineNotifyHandler {
 public:
  virtual ~LEngineNotifyHandler() = default;
  // An event of the service (or a start/stop request posted by the desktop
  // itself); value is the event's sequence field.
  virtual void OnEngineNotify(u32 id, const void* data, i64 value) {}
  // A line the service wrote into its log; level 0 info, 1 error, 2 warning.
  virtual void OnServiceLogLine(const char* timeText, const char* text, i32 level) {}
};

// The owner a link has until one is set: it ignores everything.
class LEngineNotifyHandlerStub : public LEngineNotifyHandler {};

// The desktop's client of the service pipe "rivirezer". The owner's thread
// (the main thread) sends notifications, commands and requests; the link's own
// thread reads the socket and hands events and log lines to the main thread,
// and reconnects every 100 ms after the service went away. Replies are matched
// by sequence number, so a late reply is never taken for the answer to a later
// message. A link is used for sending from one thread at a time.
//
// Every link makes itself the process's current link (gpServiceEngineProxy)
// while it exists.
class LServiceEngineProxy : public LThread {
 public:
  LServiceEngineProxy();
  ~LServiceEngineProxy() override;
  LServiceEngineProxy(const LServiceEngineProxy&) = delete;
  LServiceEngineProxy& operator=(const LServiceEngineProxy&) = delete;

  // Sends a notification; no answer is awaited. Nothing without a pipe.
  void Notify(u32 id, const void* data, u32 length);
  // Sends a command and waits up to 20 s for its reply: the reply's result,
  // or 0 without a pipe, when a send failed or no reply came in time.
  [[nodiscard]] u32 SendCommand(u32 id, const void* data, u32 length);
  // The same for a request (10 s); the reply's payload is copied to *reply.
  [[nodiscard]] u32 Request(u32 id, const void* data, u32 length, std::vector<u8>* reply);

  // Main thread: connects (starting the agent once when the pipe does not
  // answer) and starts the link thread; logs "Unable to start the background
  // service!." when that does not help.
  void Connect();
  // Main thread: stops the link thread, closes the pipe, stops the agent.
  void Disconnect();
  // Connects the pipe without starting the agent and starts the thread; true
  // when connected (the agent control's short-lived links).
  bool ConnectPipeOnly();
  // Stops the thread and closes the pipe, nothing more.
  void ClosePipe();

  bool IsConnected();
  void SetOwner(LEngineNotifyHandler* owner) { pOwner = owner != nullptr ? owner : &stub; }

  // Called on the link thread for each event: queues a copy of it for the
  // main thread.
  virtual void OnServiceNotify(u32 id, const void* data, u32 length, i64 value);
  // Called on the main thread for each queued event: a start request
  // connects, then the owner hears it, then a stop request disconnects.
  virtual void OnNotifyMainThread(u32 id, const void* data, i64 value);
  // Queues a request of the desktop itself (start or stop of the web server)
  // as if it were an event, from any thread.
  void PostToMainThread(u32 id);

  // The reconnect pause after the service went away.
  static constexpr u32 kReconnectPauseMs = 100;

 protected:
  void Run() override;

 private:
  class MainThreadHandler : public LQueuedNotifyDataHandler {
   public:
    explicit MainThreadHandler(LServiceEngineProxy* link) : pLink(link) {}
    void OnNotifyData(u32 iCode, const void* pData, u64 iLengthOrValue) override;
    LServiceEngineProxy* pLink;
  };

  // Reads exactly length bytes, waiting up to waitMs at a time; false on end,
  // error, stop or time-out.
  bool ReadExact(i32 fd, void* buffer, u64 length, u32 waitMs);
  bool ReadAndDispatch(i32 fd);
  void HandleReply(u32 sequence, u32 result, const u8* payload, u32 length);
  void HandleLogLine(u32 level, u32 offset, u8* payload, u32 length);
  // Sends one message; false when it could not be sent.
  bool SendMessage(u16 type, u32 id, const void* data, u32 length, u32* pSequence);
  u32 SendAndWait(u16 type, u32 id, const void* data, u32 length, std::vector<u8>* reply, u32 waitMs);
  // Waits for the pause, then connects a fresh pipe; false when told to stop.
  bool Reconnect();
  i32 PipeFd();

  MainThreadHandler mainHandler{this};
  LEngineNotifyHandlerStub stub;
  LEngineNotifyHandler* pOwner = &stub;
  u32 sequence = 0;
  std::mutex pipeLock;  // guards the pipe's descriptor between sender and reconnect
  LNamedPipe pipe;
  bool bHasPipe = false;
  LSignalObject replySignal;
  std::atomic<u32> result{0};
  std::mutex replyLock;
  std::vector<u8>* pReplyBuffer = nullptr;
};

// The main window's link, for the life of the main window.
class MainEngineProxy : public LServiceEngineProxy {
 public:
  MainEngineProxy() = default;
  ~MainEngineProxy() override = default;
};

// The process's current link, or null.
extern std::atomic<LServiceEngineProxy*> gpServiceEngineProxy;

// Raises a service notification from anywhere in the desktop: through the
// current link when there is one, else nothing. Installed as the web kit's
// notification receiver and service link by LInstallDesktopServiceLink.
void LNotifyServiceEngineFromDesktop(u32 id, const void* data, u64 length);
// Connects the web kit's settings calls (SetWebServerEnabled, the port) to the
// current link; done once by the desktop at start-up.
void LInstallDesktopServiceLink();
