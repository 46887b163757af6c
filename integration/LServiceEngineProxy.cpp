/*
 * Carries traffic both ways between the desktop and the background service over one named pipe. A
 * sender writes a message under the pipe lock and, for a command or request, sleeps until the link
 * thread finds the reply with the same sequence number. The link thread runs a loop that reads a
 * header, then its payload, and passes events and log lines to the main thread as copied blocks;
 * any read failure makes it drop the pipe and keep trying for a new one. The main thread connects
 * and disconnects, starting and stopping the agent process as needed. Desktop code reaches the
 * link through a process-wide pointer.
 */
#include "integration/LServiceEngineProxy.h"

#include <pthread.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "foundation/LLog.h"
#include "foundation/LMainLoop.h"
#include "integration/LServiceAgent.h"
#include "net/LServiceEngineNotify.h"
#include "net/LWebServer.h"
#include "webaccess/LServicePipeHeader.h"

std::atomic<LServiceEngineProxy*> gpServiceEngineProxy{nullptr};

namespace {

constexpr char kPipeName[] = "rivirezer";
constexpr u32 kCommandWaitMs = 20000;
constexpr u32 kRequestWaitMs = 10000;
// Limits each pause inside a payload, not the whole transfer: a sender that delivers some bytes at
// least every 10 s is not cut off.
constexpr u32 kPayloadWaitMs = 10000;
// How long Connect waits for the pipe of an agent it has just started.
constexpr u32 kFreshAgentWaitMs = 10000;

// The block queued for the main thread: what kind of message, the value, then
// the payload.
enum class Queued : u32 { kEvent = 1, kLogLine = 2 };
// For an event, id is the event's id and value its sequence field. For a log line, id is the level
// and value the offset of the text behind the time. The block stays inside this process, so its
// layout is not part of the pipe's format.
struct QueuedHead {
  Queued kind;
  u32 id;
  i64 value;
};

}  // namespace

LServiceEngineProxy::LServiceEngineProxy() {
  (void)replySignal.Create();
  gpServiceEngineProxy.store(this);
}

LServiceEngineProxy::~LServiceEngineProxy() {
  LServiceEngineProxy* self = this;
  // Clears the pointer only if it still names this link; one constructed later has already
  // replaced it and must stay registered.
  gpServiceEngineProxy.compare_exchange_strong(self, nullptr);
  // An event arriving from now on is dropped, not delivered to a half-gone link.
  mainHandler.Detach();
  Stop();
  replySignal.Close();
  std::lock_guard<std::mutex> guard(pipeLock);
  pipe.Close();
  bHasPipe = false;
}

i32 LServiceEngineProxy::PipeFd() {
  std::lock_guard<std::mutex> guard(pipeLock);
  return pipe.fd.Get();
}

bool LServiceEngineProxy::IsConnected() {
  return PipeFd() >= 0;
}

// The lock is held through the whole send, so messages cannot interleave and the sequence number
// matches the order on the pipe.
bool LServiceEngineProxy::SendMessage(u16 type, u32 id, const void* data, u32 length, u32* pSequence) {
  std::lock_guard<std::mutex> guard(pipeLock);
  if (!pipe.fd) return false;
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = type;
  // Without data the length still travels in the header, marked so that the reader does not wait
  // for bytes that never follow. A null pointer with length 5 sends a header saying 5 and no
  // payload.
  if (data == nullptr && length != 0) header.type = static_cast<u16>(type | kServicePipeNoPayload);
  header.id = id;
  header.length = length;
  header.sequence = ++sequence;
  if (pSequence != nullptr) *pSequence = header.sequence;
  const u64 payloadLength = (data != nullptr) ? length : 0;
  return ServicePipeSendMessage(pipe.fd.Get(), header, data, payloadLength, kServicePipeReplyBudget);
}

void LServiceEngineProxy::Notify(u32 id, const void* data, u32 length) {
  (void)SendMessage(kServiceMsgNotification, id, data, length, nullptr);
}

u32 LServiceEngineProxy::SendAndWait(u16 type, u32 id, const void* data, u32 length, std::vector<u8>* reply,
                                     u32 waitMs) {
  if (PipeFd() < 0) return 0;
  // Result, signal and buffer are prepared before sending, because the reply can arrive before
  // SendMessage has even returned.
  result.store(0);
  replySignal.Reset();
  {
    std::lock_guard<std::mutex> guard(replyLock);
    pReplyBuffer = reply;
  }
  u32 answer = 0;
  if (SendMessage(type, id, data, length, nullptr)) {
    // The reader answers for a caller that may be waiting at a higher priority.
    SetPriority(LGetThreadPriority(pthread_self()));
    if (replySignal.Wait(waitMs)) answer = result.load();
    SetPriority(kLThreadPriorityBackground);
  }
  // Withdraws the buffer under the lock the reader uses to fill it. After a time-out, a late reply
  // can then no longer write into a vector the caller may have destroyed.
  std::lock_guard<std::mutex> guard(replyLock);
  pReplyBuffer = nullptr;
  return answer;
}

u32 LServiceEngineProxy::SendCommand(u32 id, const void* data, u32 length) {
  return SendAndWait(kServiceMsgCommand, id, data, length, nullptr, kCommandWaitMs);
}

u32 LServiceEngineProxy::Request(u32 id, const void* data, u32 length, std::vector<u8>* reply) {
  return SendAndWait(kServiceMsgRequest, id, data, length, reply, kRequestWaitMs);
}

bool LServiceEngineProxy::ReadExact(i32 fd, void* buffer, u64 length, u32 waitMs) {
  u8* bytes = static_cast<u8*>(buffer);
  u64 done = 0;
  while (done < length) {
    // A stream may deliver fewer bytes than asked: for 10 bytes, a first recv of 4 leaves done at
    // 4 and the next asks for 6. Zero means the other end closed, and an empty socket leads to a
    // wait that a stop request can end.
    const ssize_t got = recv(fd, bytes + done, length - done, 0);
    if (got > 0) {
      done += static_cast<u64>(got);
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (WaitReadable(fd, waitMs) != kLWaitReady) return false;
  }
  return true;
}

// Notifications advance the sequence too, so one sent during a wait would make the awaited reply
// look late; hence the rule of one sending thread at a time. The locks are taken in the order
// pipeLock, replyLock.
void LServiceEngineProxy::HandleReply(u32 replySequence, u32 replyResult, const u8* payload, u32 length) {
  std::lock_guard<std::mutex> guard(pipeLock);
  // A late answer to an earlier message is not the answer awaited now.
  if (replySequence != sequence) return;
  result.store(replyResult);
  {
    std::lock_guard<std::mutex> replyGuard(replyLock);
    if (pReplyBuffer != nullptr) pReplyBuffer->assign(payload, payload + length);
  }
  // Set comes last, since the waiter reads the result and the reply as soon as it wakes.
  replySignal.Set();
}

// Splits the payload into two zero-ended strings, the time and the text, by overwriting the byte
// before the offset and the last byte. With length 20 and offset 9, bytes 8 and 19 become zero and
// the text starts at 9. An offset of 50 is cut to 19, which gives an empty text; fewer than 2
// bytes cannot hold both ends.
void LServiceEngineProxy::HandleLogLine(u32 level, u32 offset, u8* payload, u32 length) {
  if (length < 2) return;
  if (offset == 0) offset = 1;
  if (offset > length - 1) offset = length - 1;
  payload[offset - 1] = 0;
  payload[length - 1] = 0;
  std::vector<u8> block(sizeof(QueuedHead) + length);
  const QueuedHead head{Queued::kLogLine, level & 0xff, static_cast<i64>(offset)};
  std::memcpy(block.data(), &head, sizeof head);
  std::memcpy(block.data() + sizeof head, payload, length);
  mainHandler.Post(0, block.data(), block.size());
}

bool LServiceEngineProxy::ReadAndDispatch(i32 fd) {
  u8 raw[kServicePipeHeaderSize];
  if (!ReadExact(fd, raw, sizeof raw, kLWaitForever)) return false;
  const LServicePipeHeader header = DecodeServicePipeHeader(raw);
  // A wrong magic means the stream's position is lost, so the caller reconnects instead of
  // searching for the next header.
  if (header.magic != kServicePipeMagic) return false;
  const bool bHasPayload = (header.type & kServicePipeNoPayload) == 0 && header.length > 0;
  std::vector<u8> payload;
  if (bHasPayload) {
    payload.resize(header.length);
    if (!ReadExact(fd, payload.data(), header.length, kPayloadWaitMs)) return false;
  }
  const u32 length = bHasPayload ? header.length : 0;
  // The header fields change meaning with the type: a reply carries its result in id, while a log
  // line carries its level in id and its text offset in sequence.
  switch (header.type) {
    case kServiceMsgEvent:
      OnServiceNotify(header.id, length > 0 ? payload.data() : nullptr, length, header.sequence);
      break;
    case kServiceMsgReply:
      HandleReply(header.sequence, header.id, payload.data(), length);
      break;
    case kServiceMsgLogLine:
      HandleLogLine(header.id, header.sequence, payload.data(), length);
      break;
    default:
      break;  // a kind this side does not know: dropped
  }
  return true;
}

bool LServiceEngineProxy::Reconnect() {
  {
    // The lost connection goes at once, so senders fail fast meanwhile.
    std::lock_guard<std::mutex> guard(pipeLock);
    pipe.Close();
  }
  while (!IsStopRequested()) {
    if (Sleep(kReconnectPauseMs)) return false;
    LUniqueFd fd;
    // Connects into a local descriptor without the lock, so senders are not held up by the
    // attempt; only the handover is locked.
    LNamedPipe::Connect(fd.Slot(), kPipeName);
    std::lock_guard<std::mutex> guard(pipeLock);
    pipe.fd = std::move(fd);
    if (pipe.fd) return true;
  }
  return false;
}

void LServiceEngineProxy::Run() {
  while (!IsStopRequested()) {
    // With no descriptor both tests below fail and control falls through to Reconnect, as it does
    // after a failed read.
    const i32 fd = PipeFd();
    if (fd >= 0 && WaitReadable(fd, kLWaitForever) == kLWaitStopped) return;
    if (fd >= 0 && ReadAndDispatch(fd)) continue;
    if (IsStopRequested()) return;
    if (!Reconnect()) return;
  }
}

void LServiceEngineProxy::OnServiceNotify(u32 id, const void* data, u32 length, i64 value) {
  // One copied block: the head, then the payload.
  std::vector<u8> block(sizeof(QueuedHead) + (data != nullptr ? length : 0));
  const QueuedHead head{Queued::kEvent, id, value};
  std::memcpy(block.data(), &head, sizeof head);
  if (data != nullptr && length > 0) std::memcpy(block.data() + sizeof head, data, length);
  mainHandler.Post(0, block.data(), block.size());
}

void LServiceEngineProxy::PostToMainThread(u32 id) {
  OnServiceNotify(id, nullptr, 0, 0);
}

void LServiceEngineProxy::MainThreadHandler::OnNotifyData(u32, const void* pData, u64 iLengthOrValue) {
  if (pData == nullptr || iLengthOrValue < sizeof(QueuedHead)) return;
  QueuedHead head;
  // Copied out because the queued bytes need not be aligned for the struct.
  std::memcpy(&head, pData, sizeof head);
  const u8* rest = static_cast<const u8*>(pData) + sizeof head;
  const u64 restLength = iLengthOrValue - sizeof head;
  if (head.kind == Queued::kLogLine) {
    const char* timeText = reinterpret_cast<const char*>(rest);
    const char* text = reinterpret_cast<const char*>(rest + head.value);
    if (static_cast<u64>(head.value) < restLength) pLink->pOwner->OnServiceLogLine(timeText, text, head.id);
    return;
  }
  pLink->OnNotifyMainThread(head.id, restLength > 0 ? rest : nullptr, head.value);
}

void LServiceEngineProxy::OnNotifyMainThread(u32 id, const void* data, i64 value) {
  // The order lets the owner hear a start with the link already attempted, and a stop while the
  // pipe has not yet been closed by this request.
  if (id == ServiceMsgStartWebServer) Connect();
  pOwner->OnEngineNotify(id, data, value);
  if (id == ServiceMsgStopWebServer) Disconnect();
}

bool LServiceEngineProxy::ConnectPipeOnly() {
  if (IsConnected()) return true;
  {
    std::lock_guard<std::mutex> guard(pipeLock);
    if (!pipe.Connect(kPipeName)) return false;
  }
  return Start(kLThreadPriorityBackground);
}

void LServiceEngineProxy::ClosePipe() {
  // The thread may be running without a pipe while it reconnects, so both are checked. Stop
  // precedes the lock because the thread itself takes pipeLock and could otherwise never finish.
  if (!IsConnected() && !IsRunning()) return;
  Stop();
  std::lock_guard<std::mutex> guard(pipeLock);
  pipe.Close();
}

void LServiceEngineProxy::Connect() {
  if (IsConnected()) return;
  if (ConnectPipeOnly()) return;
  // Start also returns false when an agent is already running, so the attempt after this block
  // still matters. The loop tries up to 200 times, 50 ms apart, and gives up early if the agent's
  // process disappears.
  if (LServiceAgent::Start()) {
    // A freshly started agent makes its pipe a moment later.
    for (u32 waited = 0; waited < kFreshAgentWaitMs; waited += 50) {
      if (ConnectPipeOnly()) return;
      if (!LServiceAgent::IsAgentRunning()) break;
      LSleepMs(50);
    }
  }
  if (ConnectPipeOnly()) return;
  // Ends a link thread that may still be retrying from an earlier connection.
  ClosePipe();
  LGetLog().Log("Unable to start the background service!.", kLLogError);
}

void LServiceEngineProxy::Disconnect() {
  if (!IsConnected() && !IsRunning()) return;
  ClosePipe();
  (void)LServiceAgent::Stop();
}

void LNotifyServiceEngineFromDesktop(u32 id, const void* data, u64 length) {
  if (LServiceEngineProxy* link = gpServiceEngineProxy.load()) link->Notify(id, data, static_cast<u32>(length));
}

namespace {

void PostCommandToLink(u32 command) {
  if (LServiceEngineProxy* link = gpServiceEngineProxy.load()) link->PostToMainThread(command);
}

bool IsLinkConnected() {
  LServiceEngineProxy* link = gpServiceEngineProxy.load();
  return link != nullptr && link->IsConnected();
}

// Uses ConnectPipeOnly, so a settings call can join a running agent but never launches one.
bool ReconnectLink() {
  LServiceEngineProxy* link = gpServiceEngineProxy.load();
  return link != nullptr && link->ConnectPipeOnly();
}

}  // namespace

// The callbacks look up the current link at each call, so they may be installed before a link
// exists and keep working when it is replaced.
void LInstallDesktopServiceLink() {
  LSetServiceEngineNotify(&LNotifyServiceEngineFromDesktop);
  LWebServiceLink link;
  link.pPostCommand = &PostCommandToLink;
  link.pIsConnected = &IsLinkConnected;
  link.pReconnect = &ReconnectLink;
  LWebSetServiceLink(link);
}
