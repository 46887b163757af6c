/*
 * Loads a PEM certificate chain and key into a shared OpenSSL server context, makes self-signed
 * pairs, and compares the names in a certificate file with a wanted list. Load returns the context
 * as a shared pointer and NewSession makes sessions from it. LTlsMakeSelfSignedPair builds key and
 * certificate in memory, then puts both on disk through temporary files. AlternativeNames gives a
 * name list one spelling, used both to write a certificate and to check one, so the two stay
 * comparable. OpenSSL keeps its errors in a per-thread queue, which TakeError and
 * LTlsCertificateHasNames empty.
 */
#include "net/LTlsServer.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "net/LIPv4.h"
#include "net/LTlsSessionParts.h"

namespace {

// 3650 days, or 315,360,000 seconds, which still fits a 32-bit long. Leap days are not counted, so
// the end falls two or three days short of ten calendar years.
constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

// The reason of the last OpenSSL failure after szWhat.
void TakeError(char szError[kLTextSize], const char* szWhat) {
  // ERR_get_error takes the oldest entry of this thread's queue; the rest is cleared below so that
  // a later failure cannot report a stale reason. With an empty queue the text is szWhat alone,
  // without the colon.
  char szReason[256] = {};
  const unsigned long iCode = ERR_get_error();
  if (iCode != 0) ERR_error_string_n(iCode, szReason, sizeof szReason);
  ERR_clear_error();
  LFormatToBuffer(szError, kLTextSize, "%s%s%s", szWhat, szReason[0] != 0 ? ": " : "", szReason);
}

// The three deleters let unique_ptr own OpenSSL objects, so the early returns below need no
// clean-up code.
struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
};
struct KeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct BioFree {
  void operator()(BIO* p) const { BIO_free(p); }
};

// The certificate serves as both issuer and subject of the context. The "hash" key identifier is
// computed from the subject's public key, so the key must be set in the certificate before that
// extension is added.
bool AddExtension(X509* pCertificate, int iNid, const char* szValue) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, pCertificate, pCertificate, nullptr, nullptr, 0);
  X509_EXTENSION* pExtension = X509V3_EXT_conf_nid(nullptr, &context, iNid, szValue);
  if (pExtension == nullptr) return false;
  // X509_add_ext stores a copy, so our extension is freed whether or not it succeeded; -1 appends
  // it after the others.
  const bool bOk = X509_add_ext(pCertificate, pExtension, -1) == 1;
  X509_EXTENSION_free(pExtension);
  return bOk;
}

// "DNS:name" or "IP:address" for each name of the list.
std::string AlternativeNames(const char* szNames) {
  std::string result;
  std::string list(szNames);
  size_t iStart = 0;
  while (iStart <= list.size()) {
    size_t iEnd = list.find(',', iStart);
    if (iEnd == std::string::npos) iEnd = list.size();
    std::string name = list.substr(iStart, iEnd - iStart);
    // Moved on before the checks below, because their continue would otherwise find the same name
    // forever.
    iStart = iEnd + 1;
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A name that would change the extension's own syntax is left out.
    if (name.empty() || name.find_first_of(",:= \t\r\n") != std::string::npos) continue;
    u8 octets[4];
    u16 iPort = 0;
    const bool bAddress = ParseIPv4WithPort(name.c_str(), octets, &iPort) && iPort == 0;
    if (!result.empty()) result += ',';
    result += (bAddress ? "IP:" : "DNS:") + name;
  }
  return result;
}

// The entries of an alternative-name list ("DNS:a,IP:1.2.3.4"), host names in
// lower case, as a set: the same names in another order or twice are the same.
std::set<std::string> NameSet(const std::string& alternatives) {
  std::set<std::string> names;
  size_t iStart = 0;
  while (iStart < alternatives.size()) {
    size_t iEnd = alternatives.find(',', iStart);
    if (iEnd == std::string::npos) iEnd = alternatives.size();
    std::string name = alternatives.substr(iStart, iEnd - iStart);
    // The prefix is lowered too, to "dns:" or "ip:", which is harmless as both sides of the
    // comparison pass through here. The cast keeps tolower defined for bytes above 127.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.insert(name);
    iStart = iEnd + 1;
  }
  return names;
}

// The DNS names and IPv4 addresses a certificate is made for, in the form
// AlternativeNames writes.
std::string CertificateAlternatives(X509* pCertificate) {
  std::string result;
  // Returns a decoded copy that we own and free at the end. Null means there is no usable
  // alternative-name extension, which gives an empty list.
  auto* pNames = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(pCertificate, NID_subject_alt_name, nullptr, nullptr));
  if (pNames == nullptr) return result;
  for (int i = 0; i < sk_GENERAL_NAME_num(pNames); ++i) {
    const GENERAL_NAME* pName = sk_GENERAL_NAME_value(pNames, i);
    std::string entry;
    if (pName->type == GEN_DNS) {
      const ASN1_IA5STRING* pText = pName->d.dNSName;
      // ASN.1 strings carry their own length, so the text is taken by length and not up to a zero
      // byte.
      entry = "DNS:" + std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(pText)),
                                   static_cast<size_t>(ASN1_STRING_length(pText)));
    } else if (pName->type == GEN_IPADD && ASN1_STRING_length(pName->d.iPAddress) == 4) {
      const unsigned char* pOctets = ASN1_STRING_get0_data(pName->d.iPAddress);
      entry = LFormatString("IP:%u.%u.%u.%u", pOctets[0], pOctets[1], pOctets[2], pOctets[3]).c_str();
    } else {
      entry = "other";  // made by someone else: never equal to names we make
    }
    if (!result.empty()) result += ',';
    result += entry;
  }
  GENERAL_NAMES_free(pNames);
  return result;
}

// The certificate's subject name. Only the first entry counts: " shop.local , b" gives
// "shop.local", and a list that is empty or starts with a comma gives "localhost".
std::string FirstName(const char* szNames) {
  std::string list(szNames);
  std::string name = list.substr(0, list.find(','));
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.empty() ? "localhost" : name;
}

// Writes the PEM text to a new file beside szPath (mode applies exactly,
// whatever the umask); the temporary path in szTemp.
bool WriteNewFile(const char* szPath, BIO* pText, mode_t iMode, char szTemp[kLTextSize]) {
  // The temporary file is in the same folder as its target, so the caller's rename stays within
  // one file system and replaces the old file in one step. A leftover from an interrupted run is
  // removed first, since O_EXCL refuses an existing file.
  LFormatToBuffer(szTemp, kLTextSize, "%s.new", szPath);
  (void)unlink(szTemp);
  LUniqueFd file(open(szTemp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, iMode));
  // The umask can take bits away from the mode given to open; fchmod sets them exactly.
  if (!file || fchmod(file.Get(), iMode) != 0) return false;
  char* pData = nullptr;
  // pData points into the BIO's own memory: it is not freed here and is valid only while pText
  // lives.
  const long iLength = BIO_get_mem_data(pText, &pData);
  long iDone = 0;
  // write may take only part of the data, so the loop goes on from where it stopped.
  while (iDone < iLength) {
    const ssize_t iWritten = write(file.Get(), pData + iDone, static_cast<size_t>(iLength - iDone));
    if (iWritten <= 0) return false;
    iDone += iWritten;
  }
  // The data must be on disk before the caller renames the file, or a crash could leave the final
  // name on an incomplete file. On failure the file stays behind for the caller to unlink.
  return fsync(file.Get()) == 0 && file.Close();
}

}  // namespace

LTlsServerContext::~LTlsServerContext() {
  // Drops only our reference. An SSL object made from the context holds its own, so a session may
  // outlive this object.
  SSL_CTX_free(pContext);
}

std::shared_ptr<const LTlsServerContext> LTlsServerContext::Load(const char* szCertificatePath, const char* szKeyPath,
                                                                 char szError[kLTextSize]) {
  szError[0] = 0;
  SSL_CTX* pNew = SSL_CTX_new(TLS_server_method());
  if (pNew == nullptr) {
    TakeError(szError, "No TLS context");
    return nullptr;
  }
  // Takes ownership at once, so each failing return below frees the context. The constructor is
  // private, which rules out make_shared.
  std::shared_ptr<const LTlsServerContext> pResult(new LTlsServerContext(pNew));
  SSL_CTX_set_min_proto_version(pNew, TLS1_2_VERSION);
  SSL_CTX_set_verify(pNew, SSL_VERIFY_NONE, nullptr);
  SSL_CTX_set_options(pNew, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  // A write may report success after part of the data, and a write that has to be repeated may
  // pass the same bytes from another address. Without the second mode OpenSSL rejects such a retry
  // as a bad write.
  SSL_CTX_set_mode(pNew, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (SSL_CTX_use_certificate_chain_file(pNew, szCertificatePath) != 1) {
    TakeError(szError, "Cannot read the certificate");
    return nullptr;
  }
  if (SSL_CTX_use_PrivateKey_file(pNew, szKeyPath, SSL_FILETYPE_PEM) != 1) {
    TakeError(szError, "Cannot read the private key");
    return nullptr;
  }
  if (SSL_CTX_check_private_key(pNew) != 1) {
    TakeError(szError, "The private key does not belong to the certificate");
    return nullptr;
  }
  return pResult;
}

LTlsSession* LTlsServerContext::NewSession(int fd) const {
  return LTlsNewSession(pContext, fd, /*bServer=*/true);
}

bool LTlsMakeSelfSignedPair(const char* szCertificatePath, const char* szKeyPath, const char* szNames,
                            char szError[kLTextSize]) {
  szError[0] = 0;
  std::unique_ptr<EVP_PKEY, KeyFree> pKey(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, X509Free> pCertificate(X509_new());
  if (!pKey || !pCertificate) {
    TakeError(szError, "Cannot make a key");
    return false;
  }
  X509* pCert = pCertificate.get();
  u8 serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) {
    TakeError(szError, "No random serial number");
    return false;
  }
  serial[0] &= 0x7f;  // a positive number
  // The number is copied into the certificate's own serial field, so the BIGNUM is freed either
  // way; BN_free accepts null.
  BIGNUM* pSerial = BN_bin2bn(serial, sizeof serial, nullptr);
  const bool bSerial = pSerial != nullptr && BN_to_ASN1_INTEGER(pSerial, X509_get_serialNumber(pCert)) != nullptr;
  BN_free(pSerial);
  const std::string subject = FirstName(szNames);
  const std::string alternatives = AlternativeNames(szNames);
  // Points into the certificate, so the entries added below change it directly, and there is
  // nothing to free.
  X509_NAME* pName = X509_get_subject_name(pCert);
  // The order matters. Version value 2 means X.509 v3, which extensions need; the subject is
  // complete before it is copied as issuer, which makes the certificate self-issued; the public
  // key precedes the "hash" extension; and signing comes last because it covers all the rest. The
  // start lies 3600 seconds back for clients whose clocks run slow. X509_sign returns the
  // signature's size, hence "> 0". OpenSSL refuses a CN longer than 64 characters, and then the
  // whole call fails.
  const bool bBuilt =
      bSerial && X509_set_version(pCert, 2) == 1 && X509_gmtime_adj(X509_getm_notBefore(pCert), -3600) != nullptr &&
      X509_gmtime_adj(X509_getm_notAfter(pCert), kValidSeconds) != nullptr &&
      X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(subject.c_str()),
                                 -1, -1, 0) == 1 &&
      X509_NAME_add_entry_by_txt(pName, "O", MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>("Kestrova Stock Manager"), -1, -1, 0) == 1 &&
      X509_set_issuer_name(pCert, pName) == 1 && X509_set_pubkey(pCert, pKey.get()) == 1 &&
      AddExtension(pCert, NID_basic_constraints, "critical,CA:FALSE") &&
      AddExtension(pCert, NID_key_usage, "critical,digitalSignature") &&
      AddExtension(pCert, NID_ext_key_usage, "serverAuth") && AddExtension(pCert, NID_subject_key_identifier, "hash") &&
      (alternatives.empty() || AddExtension(pCert, NID_subject_alt_name, alternatives.c_str())) &&
      X509_sign(pCert, pKey.get(), EVP_sha256()) > 0;
  if (!bBuilt) {
    TakeError(szError, "Cannot make the certificate");
    return false;
  }
  // Both texts are finished in memory before a file is touched.
  std::unique_ptr<BIO, BioFree> pKeyText(BIO_new(BIO_s_mem()));
  std::unique_ptr<BIO, BioFree> pCertificateText(BIO_new(BIO_s_mem()));
  if (!pKeyText || !pCertificateText ||
      PEM_write_bio_PrivateKey(pKeyText.get(), pKey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
      PEM_write_bio_X509(pCertificateText.get(), pCert) != 1) {
    TakeError(szError, "Cannot write the certificate");
    return false;
  }
  char szKeyTemp[kLTextSize];
  char szCertificateTemp[kLTextSize];
  // Both temporary files are written in full before the first rename, so a failed write leaves the
  // old pair in place.
  if (!WriteNewFile(szKeyPath, pKeyText.get(), 0600, szKeyTemp) ||
      !WriteNewFile(szCertificatePath, pCertificateText.get(), 0644, szCertificateTemp) ||
      rename(szKeyTemp, szKeyPath) != 0 || rename(szCertificateTemp, szCertificatePath) != 0) {
    LFormatToBuffer(szError, kLTextSize, "Cannot write %s: %s", szKeyPath, std::strerror(errno));
    (void)unlink(szKeyTemp);
    (void)unlink(szCertificateTemp);
    return false;
  }
  return true;
}

bool LTlsCertificateHasNames(const char* szCertificatePath, const char* szNames) {
  std::unique_ptr<BIO, BioFree> pFile(BIO_new_file(szCertificatePath, "r"));
  if (!pFile) {
    // A missing file is an ordinary answer here; its error must not stay queued for a later
    // TakeError.
    ERR_clear_error();
    return false;
  }
  // Reads the first certificate in the file, which in a chain file is the server's own.
  std::unique_ptr<X509, X509Free> pCertificate(PEM_read_bio_X509(pFile.get(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  if (!pCertificate) return false;
  // The wanted names go through AlternativeNames as well, so an entry left out when the
  // certificate was made is also left out here. If none remain, a certificate without alternative
  // names matches.
  return NameSet(CertificateAlternatives(pCertificate.get())) == NameSet(AlternativeNames(szNames));
}
