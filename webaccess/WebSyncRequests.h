#pragma once

#include "foundation/LTypes.h"

class LProfile;
struct LWebRequest;

// The synchronisation requests of the sibling programs. They carry no
// session: the access code "auth" (the business's Misc/Options SyncAuthKey)
// selects the business. Answers are raw text on the connection. Codes are
// compared in constant time, and an address that keeps presenting wrong
// codes is refused without a check for a while.

// True with pProfile moved to the business whose access code equals "auth";
// false with the refusal text in error.
[[nodiscard]] bool CheckLinkAuthKey(LWebRequest* pRequest, LProfile* pProfile, char error[kLTextSize]);

void WebLinkLocationsHandler(LWebRequest* pRequest);
void WebLinkQuantityChangeHandler(LWebRequest* pRequest);
void WebLinkSyncHandler(LWebRequest* pRequest);

// Removes the item exports of link-sync that a crashed service left in the
// Shared folder (run at the service's start); how many went.
u64 RemoveLeftoverSyncExports();

// Failures after which an address is refused unchecked (per 30 s, per 12 h).
inline constexpr u32 kLinkAuthShortLimit = 10;
inline constexpr u32 kLinkAuthLongLimit = 100;
// Wrong codes of all addresses together: 30 at once, then one check every
// 100 ms (at most 600 a minute), the right code always checked.
inline constexpr u32 kLinkAuthPaceBurst = 30;
inline constexpr u32 kLinkAuthPaceIntervalMs = 100;
class LGuessPacer;
LGuessPacer& WebLinkGuessPacer();
// How long a sync peer is waited for.
inline constexpr u32 kLinkSecondRequestMs = 7000;
inline constexpr u32 kLinkPeerCloseMs = 30000;
