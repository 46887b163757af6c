#pragma once

#include "foundation/LTypes.h"

// The wire format between the background service and its desktop clients:
// every message is a 16-byte header, little-endian without padding, followed
// by `length` payload bytes unless bit kServicePipeNoPayload of the type says
// that the length travels as a plain value.
struct LServicePipeHeader {
  u16 magic = 0;
  u16 type = 0;
  u32 id = 0;
  u32 length = 0;
  u32 sequence = 0;
};

inline constexpr u64 kServicePipeHeaderSize = 16;
inline constexpr u16 kServicePipeMagic = 0x1234;
inline constexpr u16 kServicePipeNoPayload = 0x8000;

// Message kinds.
inline constexpr u16 kServiceMsgNotification = 1;
inline constexpr u16 kServiceMsgCommand = 2;
inline constexpr u16 kServiceMsgRequest = 3;
inline constexpr u16 kServiceMsgEvent = 0x11;
inline constexpr u16 kServiceMsgReply = 0x12;
inline constexpr u16 kServiceMsgLogLine = 0x13;

// Message ids.
inline constexpr u32 ServiceMsgRestartWebServer = 1;
inline constexpr u32 ServiceMsgWebSettingsChanged = 0x1000005;
inline constexpr u32 ServiceMsgRoutingChecked = 0x100000c;
inline constexpr u32 ServiceMsgStartWebServer = 0x100000d;
inline constexpr u32 ServiceMsgStopWebServer = 0x100000e;
inline constexpr u32 ServiceMsgIsRunning = 0x100000f;
inline constexpr u32 ServiceMsgGetVersion = 0x1000010;
inline constexpr u32 ServiceMsgWebServerListening = 0x1000013;

// The version text the service answers, sent with its NUL.
inline constexpr char kServiceVersionText[] = "8.04EN";

// Send budgets: 2 is taken for each 200 ms wait on a full socket.
inline constexpr i32 kServicePipeReplyBudget = 15000;
inline constexpr i32 kServicePipeBroadcastBudget = 1000;

void EncodeServicePipeHeader(const LServicePipeHeader& header, u8 out[kServicePipeHeaderSize]);
LServicePipeHeader DecodeServicePipeHeader(const u8 in[kServicePipeHeaderSize]);

// Sends every byte on a non-blocking socket. A partial send advances; while
// the socket would block it waits up to 200 ms for room, and each wait that
// runs out takes 2 from the budget. Gives up (false) when a wait runs out
// with the budget below 3, when the wait fails, or on any send error but
// EAGAIN.
[[nodiscard]] bool ServicePipeSendTimed(i32 fd, const void* data, u64 length, i32 budget);

// Sends a header and its payload (may be null for none) as one timed send.
[[nodiscard]] bool ServicePipeSendMessage(i32 fd, const LServicePipeHeader& header, const void* payload,
                                          u64 payloadLength, i32 budget);
