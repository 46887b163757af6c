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
// The host (and optional ":port") of the online help pages ("HelpHost").
void LGetMakerHelpHost(char out[kLTextSize]);
// The maker's first web site, host only ("WebSiteHost"): the bug page, the
// newsletter page and the pages named without a leading '+'.
void LGetMakerWebSiteHost(char out[kLTextSize]);
// The maker's second web site, host only ("SecondWebSiteHost"): the pages
// named with a leading '+'.
void LGetMakerSecondWebSiteHost(char out[kLTextSize]);
// The host (and optional ":port") that serves the version file ("VersionHost").
void LGetMakerVersionHost(char out[kLTextSize]);
// The host and port of the crash-log upload ("CrashUploadHost").
void LGetMakerCrashUploadHost(char out[kLTextSize]);
// The maker's pages on the two social networks ("FacebookPage", "TwitterPage").
void LGetMakerFacebookPage(char out[kLTextSize]);
void LGetMakerTwitterPage(char out[kLTextSize]);
