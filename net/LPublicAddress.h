#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// The addresses the web server is shown under, and the maker's test service
// that tells the network's public address and whether a public port answers.
//
// Settings (current user): Routing/LocalAddressMode, PublicAddressMode,
// StaticIPAddress, DomainName, Error, ErrorKB, ErrorDisplayed.

// Local modes: 0 "Automatic", 1 "Static IP", 2 "Computer Host", 3 "Host
// FQDN", 4 "Use public IP"; another value counts as 0.
void GetAddressByMode(i32 iMode, char out[kLTextSize]);
// "%s [%s]": the mode's label and its address.
void FormatAddressMode(u32 iMode, char out[kLTextSize]);

// Public modes: 0 "Static IP (auto detect)", 1 "Static IP (specified)", 2
// "Use Domain Name", 3 "Not used". The address is DomainName for mode 2 and
// StaticIPAddress otherwise; when that is empty, the machine's address.
void GetPublicAddress(i32 iPublicMode, char out[kLTextSize]);
void SetPublicAddress(u32 iPublicMode, const char* szText);

// The machine's own address: the host name's (a public one preferred), else
// the first private address of an interface; 0 when none.
u32 LGetMachineIPv4();
// Tests: the address LGetMachineIPv4 answers (0 restores the lookup).
void LSetMachineIPv4ForTesting(u32 iAddress);

// The caller's public address as the test service sees it.
[[nodiscard]] int LLookupPublicIP(LJobContext* pJob, char out[kLTextSize]);
// Asks the test service to connect back to the public port: 0 reachable (or
// the service itself could not be reached), 1 stopped, 2 not reachable;
// the service's detail text.
[[nodiscard]] int LTestPublicPort(LJobContext* pJob, u16 iPort, char szDetail[kLTextSize]);

// The last routing problem and its help article number; false when none.
bool GetRoutingError(char szText[kLTextSize], u32* pKb);
// The problem when it has not been shown yet (and marks it shown).
bool ShouldShowRoutingError(char szText[kLTextSize], u32* pKb);
