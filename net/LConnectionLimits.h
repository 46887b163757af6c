#pragma once

#include "foundation/LTypes.h"

// How many connections the web server keeps at once, and the descriptor limit
// that allows them.
//
// Every connection costs one descriptor (its socket) and one thread; files,
// sessions and pictures that pages open need some more. The cap keeps both
// within what the process may have, so a crowd of idle or slow clients gets a
// "503 Service Unavailable" answer instead of leaving the server without
// descriptors or threads for everyone else.

// Raises the soft limit of open descriptors to the hard limit; the limit now
// in force.
u64 LRaiseDescriptorLimit();

// The connection cap for a descriptor limit: half of what remains after a
// reserve for files, at most 1000 connections (one thread each), at least 16.
[[nodiscard]] u64 LConnectionCapForDescriptors(u64 iDescriptorLimit);
// The cap for the process's present soft limit.
[[nodiscard]] u64 LWebConnectionCap();
