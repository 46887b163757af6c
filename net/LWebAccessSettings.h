#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// Browser access as the desktop's settings change it: the routing wizard's
// run, turning internet access off (with the router's port mapping removed),
// and the ports and address modes of the advanced routing options.

// The routing wizard: nothing (0) while the web server is off; otherwise the
// routing test with the stored ports, then AutoRouting on and the public port
// the test settled on stored. 1 when stopped. A problem found is stored in
// Routing/Error, not returned.
[[nodiscard]] int RunRoutingWizard(LJobContext* pJob);

// The message stored when the wizard was stopped.
inline constexpr char kRoutingWizardStopped[] =
    "Routing Wizard did not complete. Please re-run to verify connectivity.";
// Stores that the wizard was stopped (its problem text, no help article).
void NoteRoutingWizardStopped();

// Internet access on or off. Turning it off also removes the port mapping
// the wizard made on the router (UPnP): 0 done, 1 stopped, 2 the router did
// not answer (the setting is off either way).
[[nodiscard]] int SetPublicAccessEnabled(LJobContext* pJob, bool bEnabled);

// The public port as stored: PublicPort, else Port, else 1097.
[[nodiscard]] u16 StoredPublicPort();

// What the advanced routing options send.
struct LAdvancedRoutingEdit {
  i32 localMode = 0;
  u16 localPort = 1097;
  bool bConfirmLocalPort = false;  // the answer to the question about port 21
  i32 publicMode = 0;
  const char* publicAddress = "";
  u16 publicPort = 1097;
  bool bConfirmPublicPort = false;
};

// True for a port browsers refuse to use (the options ask before keeping it).
[[nodiscard]] bool IsBrowserBlockedPort(u16 port);

// Writes what changed in the dialog's order; a blocked port that was not
// confirmed stops there (false; what was written before stays). When
// anything changed the routing counts as untested again.
[[nodiscard]] bool SaveAdvancedRouting(const LAdvancedRoutingEdit& edit);
