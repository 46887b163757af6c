#pragma once

// Whether the process has installed the network layer's hooks: the receiver
// of the service's own notifications (the service) and the desktop's link to
// the service. The start-up check asks these.
bool LIsServiceEngineNotifySet();
bool LWebIsServiceLinkSet();
