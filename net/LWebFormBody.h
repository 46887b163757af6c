#pragma once

#include "foundation/LTypes.h"

struct LWebRequest;

// The URL-encoded body of a form POST, read from the request's connection
// into its parameters; body values replace query values of the same name.
// The request loop reads it before a page runs; a page registered for raw
// POSTs (an upload form) reads it itself when the body is not multipart.
//
// A body is read as its bytes arrive: its buffer grows from the budget that
// all bodies in flight share (LWebBodyMemory.h), never for the length it
// announces, and it must keep a minimum pace and end before the request's
// deadline, so that a client that announces much and sends little holds
// neither memory nor a connection for long.

inline constexpr u64 kLWebMaxFormBody = 3000000;
// Headers are due within this of the request line; a body within this more,
// plus the time its length takes at the minimum pace.
inline constexpr u32 kLWebRequestDeadlineMs = 60000;
// After this grace a body's average pace must stay at or above the minimum.
inline constexpr u32 kLWebBodyGraceMs = 10000;
inline constexpr u64 kLWebMinBodyBytesPerSecond = 16384;

// The replies to a body that is not read.
inline constexpr char kLWebReplyBodyTooLong[] = "HTTP/1.1 500 Content Length Too Long\r\nConnection: close\r\n\r\n";
inline constexpr char kLWebReplyBodyChunked[] = "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n";
inline constexpr char kLWebReplyBodyBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\nRetry-After: 10\r\n\r\n";

enum class LWebFormBody : u8 {
  kRead,     // read (also when there is none)
  kTooLong,  // Content-Length above kLWebMaxFormBody: nothing read
  kChunked,  // a Transfer-Encoding: not supported, nothing read
  kBusy,     // the bodies in flight hold all their memory: answer kLWebReplyBodyBusy
  kTooSlow,  // the body fell below the minimum pace or passed the request's deadline
  kBroken,   // the connection failed or was stopped before the body was whole
};

// Milliseconds left for a body's next bytes: while its average pace since
// iBodyStartMs (iRead of iLength bytes so far) keeps the minimum, and before
// the request's deadline; 0 when the body is too slow.
[[nodiscard]] u32 LWebBodyPaceLeftMs(const LWebRequest* pRequest, u64 iBodyStartMs, u64 iLength, u64 iRead);

// Reads Content-Length bytes; pRequest->iStartMs is when its request line
// ended (the monotonic clock of LMonotonicMs).
[[nodiscard]] LWebFormBody LWebReadFormBody(LWebRequest* pRequest);

// True when the request's Content-Type is multipart (an upload).
[[nodiscard]] bool LWebIsMultipartBody(const LWebRequest* pRequest);
