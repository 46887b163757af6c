#pragma once

#include <netinet/in.h>

#include "foundation/LTypes.h"

// Finding where mail for a domain goes, and the name this machine greets
// mail servers with.

// The mail exchanger of a domain, port 25: the exchange of the first MX
// record of a DNS query (class IN, type MX), or the domain itself when it has
// none. A domain text with ':' and a port names the host and port directly,
// without DNS. szExchanger (may be null) receives the host name used. When
// nothing resolves the address is 255.255.255.255, which a connect refuses
// at once, and the result is false.
bool LResolveMx(sockaddr_in* pOut, const char* szDomain, char* szExchanger = nullptr);

// The exchange name of the first MX record of a DNS answer (preferences are
// not compared); false when there is none or the answer is malformed.
bool LParseMxAnswer(const u8* pAnswer, int iLength, char* out, int outSize);

// The name for EHLO and HELO: the reverse lookup of the machine's private
// IPv4 address, else the canonical name of its host name, else "127.0.0.1".
// Looked up once per process, since a slow resolver would otherwise delay
// every message.
void LGetLocalHostName(char out[kLTextSize]);
