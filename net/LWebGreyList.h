#pragma once

// The paths that known scanners and bots request. The request loop answers a
// request for one of them, or for any path ending in ".php" (any letter
// case), with 404 at once and penalizes the client.
extern const char* const gszaWebletURLPathGreyList[];
extern const unsigned kWebletURLPathGreyListCount;

// True when the decoded path (with its leading "/") is such a request.
[[nodiscard]] bool LWebIsBotPath(const char* szPath);
