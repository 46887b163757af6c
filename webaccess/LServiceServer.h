#pragma once

#include <atomic>

#include "foundation/LLockObject.h"
#include "foundation/LPipeListenerWithThreads.h"
#include "foundation/LSignalObject.h"
#include "foundation/LTypes.h"
#include "webaccess/LServicePipeHeader.h"
#include "webaccess/ServerEngine.h"

class LServiceServer;

// One connected desktop client. Its thread only receives headers: it marks
// the message pending, wakes the service's main thread and waits until the
// main thread has read the payload and replied, so the socket is read by one
// thread at a time.
class LServicePipeConnection : public LPipeConnectionThread {
 public:
  LServicePipeConnection(LServiceServer* pOwner, i32 connectionFd);

  LServiceServer* pServer;
  std::atomic<u8> pending{0};
  LServicePipeHeader header;
  LSignalObject done;

 protected:
  void Run() override;

 private:
  // True when 16 bytes came; false ends the connection.
  bool ReceiveHeader(u8 bytes[kServicePipeHeaderSize]);
};

// The service side of the pipe ".spipe.rivirezer": the accept loop (its stop
// signal is the whole service's stop signal), one connection thread per
// client, message processing on the main thread, and the broadcasts of
// events and log lines to every client.
//
// Lock order: the processing lock before the send lock. The main thread holds
// the processing lock for a whole pass; connection threads hold both while
// they join or leave the client list; broadcasts hold only the send lock, so
// replies, events and log lines never interleave on one socket.
class LServiceServer : public LPipeListener, public LEngineNotifyHandler {
 public:
  LServiceServer();
  ~LServiceServer() override;

  // The accept loop hands every client here.
  void OnNewConnection(i32* pFd) override;
  virtual void CreateConnection(i32* pFd);
  // Handles the connection's pending message, if any (main thread).
  void ProcessMessage(LServicePipeConnection* pConnection);
  // One pass over every client (main thread, takes the processing lock).
  void ProcessAll();
  virtual void BroadcastEvent(u32 id, const void* data, u32 value);
  void Broadcast(const char* timeText, const char* text, u32 level);
  void OnEngineNotify(u32 id, const void* data, u32 length) override { BroadcastEvent(id, data, length); }
  // Writes one byte into the stop signal (safe in a signal handler).
  void RequestStop();
  // The orderly stop: listener, connections, engine; may run more than once.
  // (It hides LThread::Stop, which stops only the accept loop.)
  void Stop();
  int StopReadFd() const { return StopSignal().ReadFd(); }

  // The largest payload taken; a longer message ends nothing but is dropped
  // unread (its connection is closed).
  static constexpr u32 kMaxPayload = 1u << 20;

  ServerEngine engine;
  LSignalObject wake;
  LLockObject sendLock;
  LLockObject processLock;
  LDetachedThreadList threads;

 private:
  friend class LServicePipeConnection;
  struct ClientNode {
    ClientNode* pNext;
    LServicePipeConnection* pConnection;
  };
  void AddClient(LServicePipeConnection* pConnection);
  void RemoveClient(LServicePipeConnection* pConnection);
  bool ReadPayload(i32 fd, u8* buffer, u32 length);
  void Reply(LServicePipeConnection* pConnection, u32 result, const void* payload, u32 length);
  void SendToAll(const LServicePipeHeader& header, const void* a, u64 aLength, const void* b, u64 bLength);
  ClientNode* pClients = nullptr;
  bool bStopped = false;
};

// Set by the constructor, cleared by the destructor.
extern std::atomic<LServiceServer*> gpServiceServer;
