#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// Making public access work: find the public address, have the router
// forward the public port (UPnP), and ask the maker's test service to connect
// back. The outcome is stored in the settings (Routing/Error, ErrorKB,
// Tested, StaticIPAddress, PublicAddressMode, UpdateuPNP, LocalAddressMode);
// nothing is shown from here. A stop request returns 1 without storing
// anything more.

// The whole routing test. *pPublicPort may be changed (a machine with its own
// public address uses its local port). 0 reachable, 1 stopped, 2 a problem
// (stored).
[[nodiscard]] int RunRoutingWizardCore(LJobContext* pJob, u16 iLocalPort, u16* pPublicPort);

// The quick check of the service when the wizard ran before: repeats the
// UPnP mapping when it was made that way and notes a changed public address.
// 0 checked (a problem is stored), 1 stopped.
[[nodiscard]] int CheckPublicAddress(LJobContext* pJob, u16 iLocalPort, const u16* pPublicPort);
