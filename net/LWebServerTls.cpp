#include "net/LWebServerTls.h"

#include <unistd.h>

#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebServerAddress.h"

namespace {

// The names the self-signed certificate is made for: the public host (the
// address browsers on the internet use), this machine's name and loopback.
std::string CertificateNames() {
  char szPublic[kLTextSize];
  GetPublicServerAddress(szPublic);
  std::string names(szPublic);
  names = names.substr(0, names.find(':'));
  char szHost[kLTextSize] = {};
  if (gethostname(szHost, sizeof szHost - 1) == 0 && szHost[0] != 0) names += std::string(",") + szHost;
  names += ",localhost,127.0.0.1";
  return names;
}

}  // namespace

void LWebSelfSignedPaths(char szCertificate[kLTextSize], char szKey[kLTextSize]) {
  szCertificate[0] = szKey[0] = 0;
  char szBase[kLTextSize];
  if (!LPlatformGetUserFolder(kLPreferencesDirectory, szBase) || szBase[0] == 0) return;
  char szFolder[kLTextSize];
  LPathJoin(szFolder, szBase, "kestrova", "");
  if (!LFileExists(szFolder)) (void)LCreateFolderPath(szFolder, 0700);
  LPathJoin(szCertificate, szFolder, "internet-access", ".crt");
  LPathJoin(szKey, szFolder, "internet-access", ".key");
}

std::shared_ptr<const LTlsServerContext> LWebLoadPublicTls(char szError[kLTextSize]) {
  char szCertificate[kLTextSize];
  char szKey[kLTextSize];
  LPreferencesStore::ReadUserString("WebServer", "CertificateFile", "", szCertificate);
  LPreferencesStore::ReadUserString("WebServer", "KeyFile", "", szKey);
  if (szCertificate[0] != 0 && szKey[0] != 0) return LTlsServerContext::Load(szCertificate, szKey, szError);

  LWebSelfSignedPaths(szCertificate, szKey);
  if (szCertificate[0] == 0) {
    LStrCopyN(szError, "No private settings folder for the certificate", kLTextSize);
    return nullptr;
  }
  // The pair is kept while it names the addresses browsers use now; a new
  // public address (or host name) gets a new pair, or browsers would refuse
  // the old one for a name it does not hold.
  const std::string names = CertificateNames();
  if (LFileExists(szCertificate) && LFileExists(szKey) && LTlsCertificateHasNames(szCertificate, names.c_str())) {
    auto pContext = LTlsServerContext::Load(szCertificate, szKey, szError);
    if (pContext) return pContext;
  }
  if (!LTlsMakeSelfSignedPair(szCertificate, szKey, names.c_str(), szError)) return nullptr;
  return LTlsServerContext::Load(szCertificate, szKey, szError);
}
