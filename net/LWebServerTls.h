#pragma once

#include <memory>

#include "foundation/LTypes.h"
#include "net/LTlsServer.h"

// The certificate that internet access serves: the files named by the
// settings WebServer/CertificateFile and WebServer/KeyFile when both are set,
// else a self-signed pair in the program's private settings folder, made on
// first use (the key readable by its owner only) and made again whenever the
// public address (or the machine's name) is no longer the one it names.

// The paths of the self-signed pair (they may not exist yet).
void LWebSelfSignedPaths(char szCertificate[kLTextSize], char szKey[kLTextSize]);

// The context to serve with; null, with the reason, when the settings' files
// cannot be used or the pair could not be made. Files named by the settings
// are never replaced; a self-signed pair that does not load, or that names
// other addresses than the current ones, is made anew.
[[nodiscard]] std::shared_ptr<const LTlsServerContext> LWebLoadPublicTls(char szError[kLTextSize]);
