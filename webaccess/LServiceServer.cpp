/*
 * Accepts desktop clients, runs a receiving thread for each and answers their messages on the main
 * thread. A connection thread reads a header, sets pending and wakes the main thread; ProcessAll
 * then finds the pending connection, ProcessMessage reads the payload, acts and sets done, and the
 * thread goes on to the next header. The client list is changed under both locks, so holding
 * either one is enough to walk it. Events and log lines take a separate way, through SendToAll to
 * the listed clients.
 */
#include "webaccess/LServiceServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"

std::atomic<LServiceServer*> gpServiceServer{nullptr};

namespace {

constexpr u32 kDoneWaitMs = 600000;
constexpr int kPayloadWaitMs = 10000;
// However slowly a payload trickles in, the main thread gives it no longer.
constexpr int kPayloadTotalMs = 30000;

}  // namespace

// ---- Connection ----

LServicePipeConnection::LServicePipeConnection(LServiceServer* pOwner, i32 connectionFd)
    : LPipeConnectionThread(connectionFd), pServer(pOwner) {
  (void)done.Create();
}

// Collects the 16 bytes over as many receives as it takes, for example 10 and then 6. The receive
// itself does not block, so waiting happens in WaitReadable alone. A closed peer gives 0 and ends
// it, even in the middle of a header.
bool LServicePipeConnection::ReceiveHeader(u8 bytes[kServicePipeHeaderSize]) {
  u64 have = 0;
  while (have < kServicePipeHeaderSize) {
    if (WaitReadable(fd.Get(), kLWaitForever) != kLWaitReady) return false;
    const ssize_t got = recv(fd.Get(), bytes + have, kServicePipeHeaderSize - have, MSG_DONTWAIT);
    if (got > 0) {
      have += static_cast<u64>(got);
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    return false;
  }
  return true;
}

void LServicePipeConnection::Run() {
  pServer->AddClient(this);
  for (;;) {
    u8 bytes[kServicePipeHeaderSize];
    if (!ReceiveHeader(bytes)) break;
    header = DecodeServicePipeHeader(bytes);
    if (header.magic != kServicePipeMagic) break;
    // Order matters: done is cleared before pending is set, or the reset could wipe out the main
    // thread's answer and leave this thread waiting. The header is filled in before both, because
    // the main thread reads it once pending is 1.
    done.Reset();
    pending.store(1);
    pServer->wake.Set();
    if (WaitReadable(done.ReadFd(), kDoneWaitMs) != kLWaitReady) break;
  }
  // Every exit from the loop comes here. The call waits for a running pass to end, so the main
  // thread is not left working on a connection that is going away.
  pServer->RemoveClient(this);
}

// ---- Server ----

LServiceServer::LServiceServer() : LPipeListener("rivirezer") {
  (void)wake.Create();
  char web[kLTextSize];
  LGetSharedSubfolder("Web", web);
  LStrCopyN(engine.webServer.listener.szWebRoot, web, sizeof engine.webServer.listener.szWebRoot);
  gpServiceServer.store(this);
}

LServiceServer::~LServiceServer() {
  Stop();
  gpServiceServer.store(nullptr);
}

void LServiceServer::OnNewConnection(i32* pFd) {
  CreateConnection(pFd);
}

void LServiceServer::CreateConnection(i32* pFd) {
  auto* pConnection = new LServicePipeConnection(this, *pFd);
  *pFd = -1;
  // Listed before it starts, so that the thread does not run outside the list; a failed start
  // takes it off again.
  threads.Add(pConnection);
  if (pConnection->Start(&threads, kLThreadPriorityNormal) != 0) threads.Remove(pConnection);
}

void LServiceServer::AddClient(LServicePipeConnection* pConnection) {
  std::lock_guard<LLockObject> processing(processLock);
  std::lock_guard<LLockObject> sending(sendLock);
  pClients = new ClientNode{pClients, pConnection};
}

void LServiceServer::RemoveClient(LServicePipeConnection* pConnection) {
  std::lock_guard<LLockObject> processing(processLock);
  std::lock_guard<LLockObject> sending(sendLock);
  for (ClientNode** ppNode = &pClients; *ppNode != nullptr; ppNode = &(*ppNode)->pNext) {
    if ((*ppNode)->pConnection != pConnection) continue;
    ClientNode* pNode = *ppNode;
    *ppNode = pNode->pNext;
    delete pNode;
    return;
  }
}

void LServiceServer::ProcessAll() {
  std::lock_guard<LLockObject> processing(processLock);
  // The wake signal does not say which client set it, so every client is looked at; those with
  // nothing pending return at once.
  for (ClientNode* pNode = pClients; pNode != nullptr; pNode = pNode->pNext) ProcessMessage(pNode->pConnection);
}

bool LServiceServer::ReadPayload(i32 fd, u8* buffer, u32 length) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPayloadTotalMs);
  u32 have = 0;
  while (have < length) {
    const ssize_t got = recv(fd, buffer + have, length - have, MSG_DONTWAIT);
    if (got > 0) {
      have += static_cast<u32>(got);
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, kPayloadWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
  }
  return true;
}

void LServiceServer::Reply(LServicePipeConnection* pConnection, u32 result, const void* payload, u32 length) {
  LServicePipeHeader reply;
  reply.magic = kServicePipeMagic;
  reply.type = kServiceMsgReply;
  reply.id = result;
  reply.length = length;
  // The client's own number goes back with the result, so it can match the answer to its question.
  reply.sequence = pConnection->header.sequence;
  std::lock_guard<LLockObject> sending(sendLock);
  // A reply that cannot go is lost; the client's own wait ends it.
  (void)ServicePipeSendMessage(pConnection->fd.Get(), reply, payload, length, kServicePipeReplyBudget);
}

void LServiceServer::ProcessMessage(LServicePipeConnection* pConnection) {
  if (pConnection->pending.load() == 0) return;
  LServicePipeHeader& header = pConnection->header;
  u8 stackBuffer[8192];
  std::vector<u8> heapBuffer;
  const u8* payload = nullptr;
  u32 payloadLength = 0;
  bool bComplete = true;
  if ((header.type & kServicePipeNoPayload) != 0) {
    // 0x8003 becomes 3, so the switch below sees the plain kind; header.length is then a value and
    // no bytes are read for it.
    header.type = static_cast<u16>(header.type & ~kServicePipeNoPayload);
  } else if (header.length > 0) {
    u8* buffer = stackBuffer;
    if (header.length > kMaxPayload) {
      bComplete = false;
      // The rest of the stream can no longer be framed: end the connection.
      shutdown(pConnection->fd.Get(), SHUT_RDWR);
    } else {
      if (header.length > sizeof stackBuffer) {
        heapBuffer.resize(header.length);
        buffer = heapBuffer.data();
      }
      bComplete = ReadPayload(pConnection->fd.Get(), buffer, header.length);
      payload = buffer;
      payloadLength = header.length;
    }
  }
  if (bComplete) {
    switch (header.type) {
      case kServiceMsgRequest:
        if (header.id == ServiceMsgGetVersion) {
          Reply(pConnection, 1, kServiceVersionText, sizeof kServiceVersionText);
        } else {
          Reply(pConnection, 0, nullptr, 0);
        }
        break;
      case kServiceMsgCommand: {
        u32 result = 0;
        if (header.id == ServiceMsgIsRunning) result = 1;
        if (header.id == ServiceMsgStopWebServer) result = 1;
        Reply(pConnection, result, nullptr, 0);
        // The reply goes out first; the stop only writes a byte here, and the service loop acts on
        // it after this pass.
        if (header.id == ServiceMsgStopWebServer) RequestStop();
        break;
      }
      case kServiceMsgNotification:
        HandleServerEngineNotify(&engine, header.id, payload, payloadLength);
        break;
      default:
        break;
    }
  }
  // pending is cleared before done is set: once released, the thread may mark its next message,
  // which a later clearing would lose.
  pConnection->pending.store(0);
  pConnection->done.Set();
}

void LServiceServer::SendToAll(const LServicePipeHeader& header, const void* a, u64 aLength, const void* b,
                               u64 bLength) {
  std::vector<u8> message(kServicePipeHeaderSize + aLength + bLength);
  EncodeServicePipeHeader(header, message.data());
  if (aLength > 0) std::memcpy(message.data() + kServicePipeHeaderSize, a, aLength);
  if (bLength > 0) std::memcpy(message.data() + kServicePipeHeaderSize + aLength, b, bLength);
  std::lock_guard<LLockObject> sending(sendLock);
  for (ClientNode* pNode = pClients; pNode != nullptr; pNode = pNode->pNext) {
    const i32 fd = pNode->pConnection->fd.Get();
    if (ServicePipeSendTimed(fd, message.data(), message.size(), kServicePipeBroadcastBudget)) continue;
    // A client that takes nothing more is cut off; its own thread sees the
    // end at its next receive and closes the descriptor it owns.
    shutdown(fd, SHUT_RDWR);
  }
}

void LServiceServer::BroadcastEvent(u32 id, const void* data, u32 value) {
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = kServiceMsgEvent;
  header.id = id;
  header.length = data != nullptr ? value : 0;
  // The value travels here even without data: null and 5 give length 0 and sequence 5.
  header.sequence = value;
  SendToAll(header, data, header.length, nullptr, 0);
}

void LServiceServer::Broadcast(const char* timeText, const char* text, u32 level) {
  const u64 timeLength = std::strlen(timeText) + 1;
  const u64 textLength = std::strlen(text) + 1;
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = kServiceMsgLogLine;
  header.id = level;
  header.length = static_cast<u32>(timeLength + textLength);
  // Tells the receiver where the second text starts: "10:15" and "Ready" give length 12 and
  // sequence 6, the NULs included.
  header.sequence = static_cast<u32>(timeLength);
  SendToAll(header, timeText, timeLength, text, textLength);
}

void LServiceServer::RequestStop() {
  const u8 one = 1;
  const int fd = StopSignal().WriteFd();
  if (fd >= 0) (void)!write(fd, &one, 1);
}

void LServiceServer::Stop() {
  if (bStopped) return;
  bStopped = true;
  // The listener goes first, so it adds no connection while the others are being stopped. The
  // engine's owner becomes the stub before the engine stops, so its notifications no longer reach
  // the clients.
  LThread::Stop();
  threads.StopAll();
  engine.pOwner = &engine.stub;
  StopServerEngine(&engine);
}
