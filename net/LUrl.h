#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Splits a URL into its host (with any ":port", at most 258 characters) and
// path (from the first single '/', "" when none, cut to pathSize - 1). Every
// "//" starts the host anew, so the scheme is skipped.
void LHttpSplitUrl(const char* szUrl, char szHost[kLTextSize], char* szPath, u64 pathSize);

// The URL a redirect's Location names, relative to the request URL: an
// absolute location as it is; "/..." on the request's scheme and host;
// otherwise relative to the request URL taken as a folder ("../" climbs one
// level, "./" is skipped). False when the location climbs above the host.
[[nodiscard]] bool LResolveRedirectUrl(LStringLong* pOut, const char* szRequestUrl, const char* szLocation);

// A well-formed web address: "scheme://host", an optional ":digits", and a
// path of printable ASCII without blanks or " # ' < > [ \ ] ^ ` { | } ~.
[[nodiscard]] bool IsValidUrl(const char* szText);
