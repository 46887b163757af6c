#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"

// Stop-aware sends, receives and waits on stream sockets.
//
// Every operation returns the job result: 0 done, 1 the job asked to stop,
// 2 failed, closed or timed out. Waits are cut into slices of at most 200 ms
// between which the job is asked whether to stop, so a stop request ends any
// of them within about 200 ms (a job that polls its stop pipe together with
// the socket, as LThread does, ends them at once). pJob may be null for a
// caller that cannot be stopped. A time-out of kLWaitForever waits without
// limit. Nothing here raises SIGPIPE.

// What is left of timeoutMs since iStartMs (LMonotonicMs); 0 when it is used
// up, kLWaitForever stays so.
u32 LRemainingMs(u64 iStartMs, u32 timeoutMs);

// Waits until *pFd has input (an error or hang-up counts: the following read
// reports it). 2 when *pFd is -1 or the time ran out.
[[nodiscard]] int LSocketWaitReadable(LJobContext* pJob, const int* pFd, u32 timeoutMs);
// The same wait for the datagram socket of the router discovery.
[[nodiscard]] int LSocketWaitReadableSelect(LJobContext* pJob, const int* pFd, u32 timeoutMs);
// Waits until *pFd can take more bytes.
[[nodiscard]] int LSocketWaitWritable(LJobContext* pJob, const int* pFd, u32 timeoutMs);

// One receive of at most size bytes once the socket is readable; size 0 gives
// 0 at once. An orderly close (0 bytes) or an error gives 2.
[[nodiscard]] int LSocketRecv(LJobContext* pJob, const int* pFd, void* pBuffer, u64 size, u64* pReceived,
                              u32 timeoutMs);
// LSocketRecv repeated until size bytes arrived; *pReceived counts what came
// before a failure too. The time-out covers the whole call.
[[nodiscard]] int LSocketRecvAll(LJobContext* pJob, const int* pFd, void* pBuffer, u64 size, u64* pReceived,
                                 u32 timeoutMs);
// Receives up to and including the first byte (not NUL) that is one of the
// delimiters, or size bytes when none comes first; no byte beyond it leaves the
// socket (the bytes are peeked first). *pReceived counts the bytes delivered.
[[nodiscard]] int LSocketRecvUntil(LJobContext* pJob, const int* pFd, void* pBuffer, u64 size, u64* pReceived,
                                   const char* szDelimiters, u32 timeoutMs);
// Sends every byte within timeoutMs counted from the call; length 0 gives 0
// without touching the descriptor.
[[nodiscard]] int LSocketSendAllPoll(LJobContext* pJob, const int* pFd, const void* pData, u64 length, u32 timeoutMs);
// The same with further send flags (MSG_MORE: more follows at once).
[[nodiscard]] int LSocketSendAllFlags(LJobContext* pJob, const int* pFd, const void* pData, u64 length, u32 timeoutMs,
                                      int iFlags);

// The same operations on an LSSLSocket.
// One read of at most size bytes; a peer that closed gives 2.
[[nodiscard]] int LSocketRead(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pReceived,
                              u32 timeoutMs);
// Reads until size bytes arrived; the time-out covers the whole call.
[[nodiscard]] int LSocketReceiveAll(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u32 timeoutMs);
// LSocketReceiveAll with the count of the bytes that arrived (size 0 gives 0).
[[nodiscard]] int LSocketReceiveAllCount(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size,
                                         u64* pReceived, u32 timeoutMs);
// LSocketRecvUntil on the socket: waits, then takes at most size bytes up to
// and including the first delimiter. With the socket's read-ahead on, the
// bytes come from its buffer, which one receive fills with whatever arrived.
// Every read here takes the read-ahead bytes first.
[[nodiscard]] int LSocketReadUntil(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pCount,
                                   const char* szDelimiters, u32 timeoutMs);
// Sends every byte within timeoutMs counted from the call.
[[nodiscard]] int LSocketSendAll(LJobContext* pJob, LSSLSocket* pSocket, const void* pData, u64 length, u32 timeoutMs);
// LSocketSendAll of a zero-terminated text.
[[nodiscard]] int LSocketSendText(LJobContext* pJob, LSSLSocket* pSocket, const char* szText, u32 timeoutMs);
