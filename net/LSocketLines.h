#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"

// Readers of one text line (ending at LF) from a stream socket. The line is
// read in peeked pieces of at most 48 bytes, so no byte after its LF leaves
// the socket: a request body or the next reply stays for the following reads.
// (A socket with its read-ahead on keeps those bytes in its buffer instead,
// where every later read of the socket finds them first.) The LF and one CR
// right before it are dropped.
//
// Results: 0 a line (also a partial one when the connection failed or the
// time ran out after at least one piece arrived), 1 stop requested, 2 nothing
// arrived, the connection failed or the time ran out. The time-out covers the
// whole line, so a peer that sends a byte now and then cannot hold a reader
// longer than that.

// A line into storage the caller owns; the reader never writes past capacity
// and writes no terminating zero (the caller puts one at data[length]).
struct LFixedLineBuffer {
  char* data = nullptr;
  u64 length = 0;
  u64 capacity = 0;
};

// Readers without a length limit.
inline constexpr u64 kLLineNoLimit = ~u64{0};

// Fixed buffer: a longer line is cut to the capacity, and the whole line
// through its LF is still taken from the socket.
[[nodiscard]] int LSocketReadLine(LJobContext* pJob, LSSLSocket* pSocket, LFixedLineBuffer* pLine, u32 timeoutMs);
[[nodiscard]] int LHttpReadLineFixed(LJobContext* pJob, const int* pFd, LFixedLineBuffer* pLine, u32 timeoutMs);

// Growable string (replaced by the line). With a maximum, the reader stops
// as soon as the line holds more than maxLength bytes (at most maxLength + 3)
// and returns 2 with those bytes in *pLine: a caller tells an over-long line
// (length above the maximum) from a closed connection; the rest of the line
// is left unread.
[[nodiscard]] int LSocketReadLineLong(LJobContext* pJob, LSSLSocket* pSocket, LStringLong* pLine, u32 timeoutMs,
                                      u64 maxLength = kLLineNoLimit);
[[nodiscard]] int LHttpReadLine(LJobContext* pJob, const int* pFd, LStringLong* pLine, u32 timeoutMs,
                                u64 maxLength = kLLineNoLimit);
