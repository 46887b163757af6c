#pragma once

#include "foundation/LTypes.h"

struct LWebRequest;

// The URL-encoded body of a form POST, read from the request's connection
// into its parameters; body values replace query values of the same name.
// The request loop reads it before a page runs; a page registered for raw
// POSTs (an upload form) reads it itself when the body is not multipart.

inline constexpr u64 kLWebMaxFormBody = 3000000;
// The replies to a body that is not read.
inline constexpr char kLWebReplyBodyTooLong[] = "HTTP/1.1 500 Content Length Too Long\r\nConnection: close\r\n\r\n";
inline constexpr char kLWebReplyBodyChunked[] = "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n";

enum class LWebFormBody : u8 {
  kRead,     // read (also when there is none)
  kTooLong,  // Content-Length above kLWebMaxFormBody: nothing read
  kChunked,  // a Transfer-Encoding: not supported, nothing read
  kBroken,   // the body did not arrive whole in time
};

// Reads Content-Length bytes, waiting up to their count in milliseconds plus
// iExtraMs.
[[nodiscard]] LWebFormBody LWebReadFormBody(LWebRequest* pRequest, u32 iExtraMs);

// True when the request's Content-Type is multipart (an upload).
[[nodiscard]] bool LWebIsMultipartBody(const LWebRequest* pRequest);
