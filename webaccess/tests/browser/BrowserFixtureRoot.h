#pragma once

#include "foundation/LTypes.h"

// Makes szRoot the data root of the service under test: its own HOME and XDG
// folders inside it (each printed as a "NAME=value" line for the service's
// environment, and set for this process) and browser access switched on at a
// free loopback port. Returns that port.
u16 PrepareBrowserFixtureRoot(const char* szRoot);
