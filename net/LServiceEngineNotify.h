#pragma once

#include "foundation/LTypes.h"

// Notifications from the web kit to the service engine (web server
// listening, routing check finished). The engine installs its receiver when it
// starts; without one a notification goes nowhere.
inline constexpr u32 kLNotifyWebServerListening = 0x1000013;
inline constexpr u32 kLNotifyRoutingCheckFinished = 0x100000c;

using LServiceEngineNotifyFunction = void (*)(u32 iId, const void* pData, u64 iSize);
// Installs the receiver (null removes it).
void LSetServiceEngineNotify(LServiceEngineNotifyFunction receiver);
void LNotifyServiceEngine(u32 iId, const void* pData, u64 iSize);
