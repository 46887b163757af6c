#pragma once

#include "foundation/LTypes.h"

// The maker's network end points. Each is a setting under the path "Maker"
// with the build's value as its default, so a test (or an installation behind
// a proxy) can point it elsewhere.

// The address the SMTP settings test sends RCPT TO (key "SmtpTestAddress").
void LGetSmtpTestAddress(char out[kLTextSize]);
// The product's web address, shown in the X-Mailer header ("WebAddress").
void LGetMakerWebAddress(char out[kLTextSize]);
// The host (and optional ":port") of the public-address and port test
// service ("TestServiceHost").
void LGetTestServiceHost(char out[kLTextSize]);
