#pragma once

#include "foundation/LStringMap.h"

// Reads a Cookie header ("a=1; b=two") into the map: each name (up to the
// next "=" or ";", at most 259 bytes) with its URL-decoded value (up to the
// next ";", at most 259 bytes); pairs with an empty name are skipped.
void ParseCookieHeader(LStringMap* pOut, const char* szHeader);
