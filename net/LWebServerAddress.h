#pragma once

#include "foundation/LTypes.h"

// The addresses at which users reach the web server, as mails and pages show
// them: a host, then ":port" unless the port is 80.

inline constexpr u16 kLWebDefaultPort = 1097;

// The local server: the local address of the computer (the mode
// Routing/LocalAddressMode chooses) with WebServer/Port (0: 1097).
void GetLocalServerAddress(char out[kLTextSize]);
// The public server: the public address (Routing/PublicAddressMode) with
// WebServer/PublicPort, else WebServer/Port, else 1097.
void GetPublicServerAddress(char out[kLTextSize]);

// host + ":port", or the host alone for port 80.
void LWebFormatServerAddress(char out[kLTextSize], const char* szHost, u32 iPort);
// The ports as the settings give them.
u32 LWebLocalServerPort();
u32 LWebPublicServerPort();

// The hosts come from the Routing settings (the address modes and addresses
// the routing options store) and the machine's interfaces. Tests may pin them
// (null: back to the settings).
using LWebHostFunction = void (*)(char out[kLTextSize]);
void LWebSetServerHostFunctionsForTesting(LWebHostFunction local, LWebHostFunction publicHost);
